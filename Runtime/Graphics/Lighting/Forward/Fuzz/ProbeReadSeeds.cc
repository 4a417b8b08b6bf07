// Writes the projector and reflection probe fuzzer's seed corpus with the components' own writers: a
// default projector and a filled orthographic one, a default reflection probe and a realtime one, each for the binary and the safe reader.
// Usage: ProbeReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Forward/Fuzz/ProbeFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Builds four components, serialises each with its own writer and saves the bytes as fuzzer seeds
// in the folder given as the only argument. The ProbeFuzzScope comes first, since creating
// components depends on the class registry it sets up. Two components keep their defaults and two
// are filled with other values, so the seeds cover both plain and changed fields. The components
// are destroyed before the scope ends and takes the manager and registry down.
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
    ReflectionProbe* probe = scope.NewReflectionProbe();
    ReflectionProbe* realtime = scope.NewReflectionProbe();
    realtime->m_Mode = kReflectionProbeRealtime;
    realtime->m_RefreshMode = kReflectionProbeRefreshEveryFrame;
    realtime->m_TimeSlicingMode = kReflectionProbeIndividualFaces;
    realtime->m_Resolution = 64;
    realtime->m_BoxSize = Vector3f(4.0f, 3.0f, 8.0f);
    realtime->m_BoxOffset = Vector3f(0.5f, 0.0f, -1.0f);
    realtime->m_BoxProjection = 1;
    realtime->m_Importance = 3;
    realtime->m_BakedTexture = PPtr<Object>(int32_t(5));
    // The mode supplies the reader bit of the fuzzer's first byte: 0 for the binary reader, 1 for
    // the safe one. It never reaches 2, so the byte-order bit stays clear. Four seeds per round
    // make eight in total.
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "probe-default", mode, kProbeFuzzReflectionProbe, WriteObjectBytes(*probe, 0));
        WriteSelectedFuzzSeed(folder, "probe-realtime", mode, kProbeFuzzReflectionProbe,
                              WriteObjectBytes(*realtime, 0));
        WriteSelectedFuzzSeed(folder, "projector-default", mode, kProbeFuzzProjector, WriteObjectBytes(*plain, 0));
        WriteSelectedFuzzSeed(folder, "projector-orthographic", mode, kProbeFuzzProjector, WriteObjectBytes(*filled, 0));
    }
    scope.Destroy(plain);
    scope.Destroy(filled);
    scope.Destroy(probe);
    scope.Destroy(realtime);
    return 0;
}
