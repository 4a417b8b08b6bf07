// Writes the projector and reflection probe fuzzer's seed corpus with the components' own writers: a
// default projector and a filled orthographic one, each for the binary and the safe reader.
// Usage: ProbeReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Forward/Fuzz/ProbeFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    ProbeFuzzScope scope;
    Projector* plain = scope.NewProjector();
    Projector* filled = scope.NewProjector();
    filled->SetOrthographic(true);
    filled->SetOrthographicSize(3.5f);
    filled->SetNearClipPlane(0.5f);
    filled->SetFarClipPlane(40.0f);
    filled->SetAspectRatio(1.5f);
    filled->SetIgnoreLayers(0x30u);
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "projector-default", mode, kProbeFuzzProjector, WriteObjectBytes(*plain, 0));
        WriteSelectedFuzzSeed(folder, "projector-orthographic", mode, kProbeFuzzProjector, WriteObjectBytes(*filled, 0));
    }
    scope.Destroy(plain);
    scope.Destroy(filled);
    return 0;
}
