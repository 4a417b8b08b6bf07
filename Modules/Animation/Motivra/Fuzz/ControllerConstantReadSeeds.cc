// Writes the controller constant reader's seeds: the test fixture's controller (two states, a blend
// tree, a selector, a trigger transition) and an empty constant, each for both readers.
// Usage: ControllerConstantReadSeeds <folder>.
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

#include <cstdio>

using namespace motivra;
using namespace motivra::testing;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ControllerConstantReadSeeds <folder>\n");
        return 2;
    }
    memory::ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant empty;
    const dynamic_array<uint8_t> seeds[2] = {WriteControllerConstant(*BuildFixtureController(arena), arena),
                                             WriteControllerConstant(empty, arena)};
    const char* names[2] = {"fixture", "empty"};
    bool ok = true;
    for (int kind = 0; kind < 2; ++kind)
        for (uint8_t mode = 0; mode < 2; ++mode)
            ok &= WriteSelectedFuzzSeed(argv[1], names[kind], mode, 0, seeds[kind]);
    return ok ? 0 : 1;
}
