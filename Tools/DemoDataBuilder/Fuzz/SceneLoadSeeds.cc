// Writes the scene fuzzer's seed: the demo bundle's first scene as the demo data writer makes it.
// Usage: SceneLoadSeeds <folder>.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Tools/DemoDataBuilder/Fuzz/SceneFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string bundle = WriteFuzzDemoBundle();
    if (bundle.empty())
        return 1;
    std::ifstream in(bundle + "/Data/level0", std::ios::binary);
    const std::vector<char> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folder = bundle.substr(0, bundle.rfind('/'));
    std::system(("rm -rf '" + folder + "'").c_str());
    if (level.empty())
    {
        fprintf(stderr, "SceneLoadSeeds: the demo bundle has no first scene\n");
        return 1;
    }
    return WriteFuzzSeed(argv[1], "level0", level) ? 0 : 1;
}
