// Writes the input-script fuzzer's seed corpus: every event kind with its arguments, comments and
// blank lines, quoted text with escapes, and lines the reader refuses. Usage: InputScriptSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static int WriteSeeds(const std::string& folder)
{
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"touches", "0 touch-down 1 10 20\n0.5 touch-move 1 12 20\n1 touch-up 1 12 20\n2 touch-cancel 2 0 0\n"},
        {"lifecycle", "# focus\n\n0 focus-out\n0 focus-in\n1 background\n1 foreground\n2 memory-warning\n9 quit\n"},
        {"accel-text", "2 accel 0 -1 0.5\n3 text \"a \\\"b\\\"\"\n"},
        {"capture", "2.96 capture shot.png 2\n3 capture ../up.png 1\n3 capture a.png 17\n"},
        {"keys", "0 key-down 27\n0.5 key-up 27\n1 key-down 669\n1 key-up 670\n"},
        {"refused", "1 quit\n0 quit\n0 touch-down 1.5 1 1\n0 text \"open\n"},
        {"numbers", "1e3 accel 1e-3 -0 3.5e+2\n1e3 touch-down 1000000 -1 2\n"},
    };
    return WriteSeedFiles(folder, seeds);
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
