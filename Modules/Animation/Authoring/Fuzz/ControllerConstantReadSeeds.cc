// Writes the controller constant reader's seeds: the test fixture's controller (two states, a blend
// tree, a selector, a trigger transition), an empty constant and the authoring library's compiled
// example (a 1D blend, an exit selector, conditions on a float and a trigger), each for both
// readers.
// Usage: ControllerConstantReadSeeds <folder>.
#include "Modules/Animation/Authoring/ControllerAuthoring.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

#include <cstdio>
#include <string>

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
    CompiledController compiled;
    std::string error;
    if (!CompileController(LocomotionExampleController(), compiled, &error))
    {
        std::fprintf(stderr, "the example controller does not compile: %s\n", error.c_str());
        return 1;
    }
    const dynamic_array<uint8_t> seeds[3] = {WriteControllerConstant(*BuildFixtureController(arena), arena),
                                             WriteControllerConstant(empty, arena),
                                             WriteControllerConstant(*compiled.constant, arena)};
    const char* names[3] = {"fixture", "empty", "compiled"};
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind)
        for (uint8_t mode = 0; mode < 2; ++mode)
            ok &= WriteSelectedFuzzSeed(argv[1], names[kind], mode, 0, seeds[kind]);
    return ok ? 0 : 1;
}
