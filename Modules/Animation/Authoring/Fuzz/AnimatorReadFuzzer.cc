// Reads any bytes as a stored Animator (binary, or by the type-tree reader through the current tree
// or a version-2 one; AnimatorReadFuzzSupport.h), puts it on a small rig with an authored controller
// (or whatever controller it references), awakes it and runs 30 frames of its graph and its two
// steps under parameters, go-to requests, speeds, enabling and a destroyed target drawn from the
// input; then writes the animator again and destroys the rig.
#include <cstddef>
#include <cstdint>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/Fuzz/AnimatorReadFuzzSupport.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void Act(Animator& animator, uint8_t action)
{
    static const char* const kNames[] = {"Go", "On", "Speed", "Missing"};
    const int32_t id = Animator::StringToHash(kNames[action & 3]);
    switch ((action >> 2) & 7)
    {
    case 0: break;
    case 1: animator.SetTrigger(id); break;
    case 2: animator.SetBool(id, (action & 0x20) != 0); break;
    case 3: animator.ResetTrigger(id); break;
    case 4: animator.Play(int32_t(action >> 6) - 1, Animator::StringToHash((action & 1) != 0 ? "B" : "A"), 0.5f); break;
    case 5: animator.SetSpeed(float(int32_t(action >> 5) - 2)); break;
    case 6: animator.SetEnabled(!animator.GetEnabled()); break;
    default:
    {
        AnimatorStateInfo info;
        animator.GetCurrentAnimatorStateInfo(int32_t(action >> 5) - 1, info);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    EnsureAnimatorFuzzWorld();
    AnimatorController* controller = AnimatorFuzzController();
    const uint8_t mode = data[0];
    size_t stored = size_t(data[1]) | (size_t(data[2]) << 8);
    const uint8_t* rest = data + 3;
    size_t remaining = size - 3;
    if (stored > remaining)
        stored = remaining;

    GameObject* rig = GameObjectWorld::NewGameObject("rig");
    GameObject* arm = GameObjectWorld::NewGameObject("arm", rig);
    Animator* animator = NewObject<Animator>();
    animator->SetDefaultValues();
    ReadFuzzAnimator(*animator, mode, rest, stored);
    rest += stored;
    remaining -= stored;
    if ((mode & 4) != 0)
        animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
    rig->AddComponentInternal(animator);
    animator->AwakeAfterLoad(0);

    for (int frame = 0; frame < kAnimatorReadFrames; ++frame)
    {
        const uint8_t step = remaining > 0 ? rest[0] : 16;
        const uint8_t action = remaining > 1 ? rest[1] : 0;
        const size_t used = remaining < 2 ? remaining : 2;
        rest += used;
        remaining -= used;
        Act(*animator, action);
        if ((mode & 8) != 0 && frame == kAnimatorReadFrames / 2 && arm != nullptr)
        {
            DestroyObjectImmediate(arm, false);
            arm = nullptr;
        }
        StepAnimatorFuzzFrame(float(step) / 255.0f * 0.2f);
    }

    WriteObjectBytes(*animator, 0);
    DestroyObjectImmediate(rig, false);
    StepAnimatorFuzzFrame(0.0f); // the graph goes with the next command processing
    return 0;
}
