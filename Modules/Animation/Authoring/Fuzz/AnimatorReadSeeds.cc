// Writes the animator reader's seeds: animators of each culling and update mode, with and without
// their own hierarchy, for each reader, with the authored controller or the reference they keep, and
// frame bytes of steady steps and actions. Usage: AnimatorReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/Fuzz/AnimatorReadFuzzSupport.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"

// The run makes 45 seeds: five kinds of animator, each for three readers and three sets of extra
// mode bits. One controller serves them all, and each animator is changed in memory only and
// destroyed after its nine seeds. Any argument count but one folder ends with exit code 2.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimatorReadSeeds <folder>\n");
        return 2;
    }
    EnsureAnimatorFuzzWorld();
    AnimatorController* controller = AnimatorFuzzController();
    const struct
    {
        const char* name;
        int32_t culling;
        int32_t update;
        bool hierarchy;
    } kinds[] = {{"always", kAnimatorAlwaysAnimate, kAnimatorUpdateNormal, true},
                 {"physics", kAnimatorAlwaysAnimate, kAnimatorUpdateAnimatePhysics, true},
                 {"unscaled", kAnimatorCullTransformWrites, kAnimatorUpdateUnscaledTime, true},
                 {"cull-everything", kAnimatorCullEverything, kAnimatorUpdateNormal, true},
                 {"no-hierarchy", kAnimatorAlwaysAnimate, kAnimatorUpdateNormal, false}};
    bool ok = true;
    for (const auto& kind : kinds)
    {
        Animator* animator = NewObject<Animator>();
        animator->SetDefaultValues();
        AnimatorRecord& stored = animator->GetStoredFields();
        stored.m_CullingMode = kind.culling;
        stored.m_UpdateMode = kind.update;
        stored.m_HasTransformHierarchy = kind.hierarchy;
        stored.m_Controller.m_InstanceID = controller->GetInstanceID();
        // The reader number fills the low two bits and the extras sit above them, so joining them
        // with "or" loses nothing: reader 2 with extras 12 gives mode 14.
        for (uint8_t reader = 0; reader < 3; ++reader)
            for (uint8_t extra : {uint8_t(4), uint8_t(4 | 8), uint8_t(0)})
            {
                const uint8_t mode = uint8_t(reader | extra);
                const dynamic_array<uint8_t> bytes = WriteFuzzAnimator(*animator, mode);
                dynamic_array<uint8_t> input(kMemTempAlloc);
                // The length goes in front of the animator's bytes, low byte first, so 300 bytes
                // are announced as 0x2C, 0x01. Two bytes can express at most 65535.
                input.push_back(uint8_t(bytes.size() & 0xFF));
                input.push_back(uint8_t(bytes.size() >> 8));
                input.insert(input.end(), bytes.begin(), bytes.end());
                for (int frame = 0; frame < kAnimatorReadFrames; ++frame)
                {
                    // Each frame takes two bytes, step first. With extras 4, frame 1 appends 45
                    // and then 41; adding the extras shifts the action sequence between seeds of
                    // the same animator.
                    input.push_back(uint8_t(40 + 5 * frame));            // steps up to 0.2 s
                    input.push_back(uint8_t((frame * 37 + extra) & 0xFF)); // every kind of action
                }
                const std::string name = std::string(kind.name) + "-r" + std::to_string(reader) + "-x" +
                                         std::to_string(extra);
                // A failed write is remembered without ending the loops, so the remaining seeds
                // are still written and the exit code becomes 1.
                ok &= WriteSelectedFuzzSeed(argv[1], name, mode, 0, input.data(), input.size());
            }
        DestroyObjectImmediate(animator, false);
    }
    return ok ? 0 : 1;
}
