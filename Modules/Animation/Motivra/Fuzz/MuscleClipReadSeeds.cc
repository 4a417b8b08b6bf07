// Writes the muscle clip reader's seeds: clips written by the engine's writer (streamed, dense and
// constant curves; an empty one), each for both readers. Usage: MuscleClipReadSeeds <folder>.
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"
#include "Modules/Animation/Motivra/TestSupport/MuscleClipHolder.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

#include <cstdio>

using namespace motivra;
using namespace motivra::testing;

// Builds three clips of growing content (nothing, then streamed and constant curves, then dense
// curves as well) and writes each under modes 0 and 1, six seeds in all. A failed write does not
// stop the rest but turns the exit code to 1; a wrong argument count gives 2.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MuscleClipReadSeeds <folder>\n");
        return 2;
    }
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind)
    {
        MuscleClipHolder holder;
        ClipMuscleConstant& muscle = holder.Create();
        ClipWriter writer;
        // Kind 2 runs this block too, so "all" keeps the curves and constants of "streamed".
        if (kind >= 1)
        {
            writer.AddStreamedCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -1.0f, 0.0f}});
            writer.AddStreamedCurve({{0.25f, 2.0f, 0.0f, 0.0f}});
            writer.SetConstants({1.0f, 2.0f});
        }
        if (kind == 2)
        {
            // The ten values fill 5 × 2, so counts and list have to change together.
            writer.SetDense(0.0f, 4.0f, 5, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
            muscle.m_IndexArray[0] = 0;
            muscle.m_IndexArray[20] = 4;
            muscle.m_LoopTime = true;
        }
        muscle.m_Clip.Set(writer.Build(holder.GetAllocator()));
        const dynamic_array<uint8_t> bytes = holder.Write();
        const char* names[3] = {"empty", "streamed", "all"};
        for (uint8_t mode = 0; mode < 2; ++mode)
            ok &= WriteSelectedFuzzSeed(argv[1], names[kind], mode, 0, bytes);
    }
    return ok ? 0 : 1;
}
