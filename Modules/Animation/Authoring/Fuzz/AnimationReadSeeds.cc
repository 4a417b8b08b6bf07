// Writes the legacy animation reader's seeds: components of each wrap mode, culling type and update
// list, for each reader, each with play bytes of steady steps and a two-state snapshot; the event
// handlers follow the mode's bits. Usage: AnimationReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/Animation/Authoring/Fuzz/AnimationReadFuzzSupport.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"

// Crosses a table of component settings with three reader values and the event handlers, and lays
// out each input in the order the fuzzer takes it apart: stored length, component, play bytes,
// then snapshot. The mode is handed to the seed writer as its own argument and is not pushed into
// the input. One clip serves all the components, and a failed write does not stop the run but
// turns the exit code into 1.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimationReadSeeds <folder>\n");
        return 2;
    }
    EnsureAnimationFuzzWorld();
    const struct
    {
        const char* name;
        int32_t wrapMode;
        int32_t cullingType;
        bool physics;
    } kinds[] = {{"loop", kWrapModeLoop, 0, false},
                 {"pingpong", kWrapModePingPong, 0, true},
                 {"once", kWrapModeOnce, 3, false},
                 {"clamp", kWrapModeClampForever, 1, false},
                 {"unknown", 3, 0, false}};
    bool ok = true;
    AnimationClip* referenced = AuthoredFuzzClip();
    for (const auto& kind : kinds)
    {
        Animation* animation = NewObject<Animation>();
        animation->m_WrapMode = kind.wrapMode;
        animation->m_CullingType = kind.cullingType;
        animation->m_AnimatePhysics = kind.physics;
        animation->m_Animation = PPtr<AnimationClip>(referenced);
        animation->m_Animations.push_back(PPtr<AnimationClip>(referenced));
        for (uint8_t reader = 0; reader < 3; ++reader)
            for (uint8_t handler = kHandlerNone; handler <= kHandlerPlayQueued; ++handler)
            {
                // Bits 0-1 hold the reader, bits 2-4 the handler, and bit 5 picks the awake mode.
                // Reader 2 with handler 3 on a looping component gives 2 + 12 + 32 = 46, from
                // which the fuzzer gets back (46 >> 2) & 7 = 3.
                const uint8_t mode = uint8_t(reader | (handler << 2) | (kind.wrapMode == kWrapModeLoop ? 0x20 : 0));
                const dynamic_array<uint8_t> stored = WriteFuzzAnimation(*animation, mode);
                dynamic_array<uint8_t> input(kMemTempAlloc);
                // Low byte first, as the fuzzer joins them: 300 stored bytes become 44 and 1.
                input.push_back(uint8_t(stored.size() & 0xFF));
                input.push_back(uint8_t(stored.size() >> 8));
                input.insert(input.end(), stored.begin(), stored.end());
                input.push_back(uint8_t(handler % 4));             // how the clip starts
                input.push_back(uint8_t(handler == 3 ? 96 : 160)); // speed -1 or 1
                // The fuzzer turns a byte into byte / 255 * 0.2 seconds, so the steps begin near
                // 0.016 and each adds about 0.0055.
                for (int i = 0; i < kAnimationReadUpdates; ++i)
                    input.push_back(uint8_t(21 + 7 * i)); // steps up to 0.2 s
                // Whole records, since the fuzzer divides what is left by the record size to get
                // its count.
                for (size_t b = 0; b < 2 * kAnimationStateSnapshotSize; ++b)
                    input.push_back(uint8_t(b % 5 == 0 ? 1 : 0x3F));
                const std::string name = std::string(kind.name) + "-h" + std::to_string(handler);
                ok &= WriteSelectedFuzzSeed(argv[1], name, mode, 0, input.data(), input.size());
            }
        DestroyObjectImmediate(animation, false);
    }
    return ok ? 0 : 1;
}
