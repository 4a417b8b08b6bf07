// Writes the rich-text fuzzer's seed corpus: eight setting bytes, then UTF-16 texts with every tag,
// quads with their attributes, broken markup, tabs, line feeds and words to wrap.
// Usage: RichTextSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static std::string Seed(const std::string& settings, const std::string& ascii)
{
    std::string bytes = settings;
    for (char c : ascii)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

static int WriteSeeds(const std::string& folder)
{
    // Rich text on, snapping on, width 10, unlimited height, scale 1.25, line spacing 1.25, grid 1.25,
    // tab size 4.
    const std::string rich("\x06\x28\x28\x01\x05\x05\x05\x04", 8);
    const std::string wrapped("\x0e\x00\x20\x40\x05\x05\x05\x02", 8);
    const std::string fitted("\x87\x28\x28\x41\x05\x05\x05\x84", 8);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"tags", Seed(rich, "<b>bold</b> <i>it</i> <color=#ff000080>c</color> <size=20>s</size>")},
        {"material", Seed(rich, "<material=2>m</material><material=9>x</material>")},
        {"quad", Seed(rich, "a<quad size=20 x=0.5 y=0 width=2 height=1 material=1 color=red>b</quad>")},
        {"broken", Seed(rich, "<b>x <x> </quad> <bold> <b=1>y</b> <")},
        {"wrap", Seed(wrapped, "ab ab\tab\nabababababab a")},
        {"fit", Seed(fitted, "<size=0>aa</size> bb\n\nW")},
    };
    return WriteSeedFiles(folder, seeds);
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
