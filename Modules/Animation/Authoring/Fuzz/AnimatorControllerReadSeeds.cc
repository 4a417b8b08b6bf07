// Writes the controller reader's seeds: an empty controller, the two-state and the locomotion
// examples over the fuzz world's clips, and the locomotion example with a behaviour range, for both
// reader modes. Usage: AnimatorControllerReadSeeds <folder>.
#include <cstdio>

#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Authoring/Fuzz/AnimatorControllerFuzzSupport.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Builds a fresh controller per kind, serializes it once and stores the same bytes under both
// modes, since the mode only selects how the fuzzer reads them. The kinds build on each other: the
// first stays as it was created, and the last is the locomotion example with behaviour data added
// by hand. Authoring and writing results are gathered in one flag, so a failure lets the other
// seeds be written and shows in the exit code.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimatorControllerReadSeeds <folder>\n");
        return 2;
    }
    EnsureControllerFuzzWorld();
    const std::vector<AnimationClip*>& clips = ControllerFuzzClips();
    bool ok = true;
    const char* names[4] = {"empty", "two-state", "locomotion", "behaviours"};
    for (int kind = 0; kind < 4; ++kind)
    {
        AnimatorController* controller = NewFuzzController();
        if (kind == 1)
            ok &=
                AuthorAnimatorController(TwoStateExampleController(0.25f), {clips[0], clips[1]}, *controller, nullptr);
        // Takes in kind 3 as well, which needs the authored states before its behaviour range is
        // added.
        if (kind >= 2)
            ok &= AuthorAnimatorController(LocomotionExampleController(), {clips[0], clips[1], clips[2]}, *controller,
                                           nullptr);
        if (kind == 3)
        {
            StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescriptionForEditing();
            // The range {0, 2} covers the two indices pushed next, so the three lines have to
            // change together.
            description.m_StateMachineBehaviourRanges.push_back(
                {StateKey{ControllerNameHash("Base.Move"), 0}, StateRange{0, 2}});
            description.m_StateMachineBehaviourIndices.push_back(0);
            description.m_StateMachineBehaviourIndices.push_back(1);
            controller->GetBehavioursForEditing().push_back(PPtr<MonoBehaviour>(12345));
            controller->SetMultiThreadedStateMachine(false);
        }
        const dynamic_array<uint8_t> bytes = WriteObjectBytes(*controller, 0);
        for (uint8_t mode = 0; mode < 2; ++mode)
            ok &= WriteSelectedFuzzSeed(argv[1], names[kind], mode, 0, bytes);
    }
    return ok ? 0 : 1;
}
