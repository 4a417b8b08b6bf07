// The avatar body steps of an animator with a human avatar: after the root-motion pass the body's
// motion about its pivot foot; after the animation pass the goals the evaluated pose reaches, the
// IK pass and the avatar's skeleton pose. They run inside the animator's own jobs, on its records.
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Motivra/Controller/AvatarBodySteps.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

using namespace motivra;

namespace
{
// The tests run from the outside in, so each pointer is known to be set before the next one is
// read through it. An avatar whose skeleton has no nodes counts as not human.
bool IsHuman(const AvatarConstant* constant)
{
    return constant != nullptr && !constant->m_Human.IsNull() && !constant->m_Human->m_Skeleton.IsNull() &&
           constant->m_Human->m_Skeleton->m_NodeCount != 0;
}
} // namespace

// The pointer is kept, not a copy, so the constant must outlive its use here. A constant that
// fails IsHuman is stored as null, which makes CreateHumanRecords return false. Bindings are
// cleared while the old avatar is still set and rebuilt only after the new one is in place.
void Animator::SetHumanAvatar(const AvatarConstant* constant)
{
    ClearBindings();
    m_HumanAvatar = IsHuman(constant) ? constant : nullptr;
    Rebind();
}

// Gives all four records or none. The step methods test only m_Human.output and then use input,
// workspace and memory unchecked, so a partly filled set must never remain. Calling it again first
// frees the previous set.
bool Animator::CreateHumanRecords()
{
    ReleaseHumanRecords();
    if (m_HumanAvatar == nullptr)
        return false;
    m_Human.input = CreateAvatarInput(m_Allocator);
    m_Human.output = CreateAvatarOutput(*m_HumanAvatar, false, m_Allocator);
    m_Human.workspace = CreateAvatarWorkspace(*m_HumanAvatar, m_Allocator);
    m_Human.memory = CreateAvatarMemory(m_Allocator);
    if (m_Human.input == nullptr || m_Human.output == nullptr || m_Human.workspace == nullptr ||
        m_Human.memory == nullptr)
    {
        ReleaseHumanRecords();
        return false;
    }
    // The default pose is optional; with one, the skeleton pose holds sensible values before the
    // first evaluation writes it.
    if (m_HumanAvatar->m_DefaultPose.Get() != nullptr && m_Human.output->m_SkeletonPose != nullptr)
        CopyTransformPose(*m_HumanAvatar->m_DefaultPose, *m_Human.output->m_SkeletonPose);
    return true;
}

// Each pointer is tested on its own, so this also cleans up after a creation that failed halfway.
// Resetting the struct at the end makes a second call do nothing.
void Animator::ReleaseHumanRecords()
{
    if (m_Human.input != nullptr)
        ReleaseAvatarRecord(m_Human.input, m_Allocator);
    if (m_Human.output != nullptr)
        DestroyAvatarOutput(m_Human.output, m_Allocator);
    if (m_Human.workspace != nullptr)
        DestroyAvatarWorkspace(m_Human.workspace, m_Allocator);
    if (m_Human.memory != nullptr)
        DestroyAvatarMemory(m_Human.memory, m_Allocator);
    m_Human = AnimatorHumanRecords();
}

// Does nothing without human records or without a motion in the evaluation output. The avatar's
// transform must be filled in before ComputeBodyPivotMotion, which gets it through the memory
// record.
void Animator::RunHumanMotionStep(float deltaTime)
{
    if (m_Human.output == nullptr || m_EvaluationOutput == nullptr || m_EvaluationOutput->m_Motion == nullptr)
        return;
    MotionOutput& motion = *m_EvaluationOutput->m_Motion;
    motion.m_DeltaTime = deltaTime;
    m_Human.input->m_DeltaTime = deltaTime;
    // The avatar stands where the animator's transform is.
    AvatarMemory& memory = *m_Human.memory;
    // The unused fourth lane is 0 for the position but 1 for the scale below.
    memory.m_AvatarX.t =
        float4(m_AvatarBindings.rootPosition.x, m_AvatarBindings.rootPosition.y, m_AvatarBindings.rootPosition.z, 0.0f);
    const Quaternionf& q = m_AvatarBindings.rootRotation;
    memory.m_AvatarX.q = float4(q.x, q.y, q.z, q.w);
    memory.m_AvatarX.s =
        float4(m_AvatarBindings.rootScale.x, m_AvatarBindings.rootScale.y, m_AvatarBindings.rootScale.z, 1.0f);
    // The motion belongs to the evaluation output; the avatar output only looks at it.
    m_Human.output->m_Motion = &motion;
    ComputeBodyPivotMotion(*m_HumanAvatar, *m_Human.input, memory, m_Human.workspace->m_X, *m_Human.output);
    // The loan ends with the step, so the avatar output keeps no pointer to a motion it does not
    // own.
    m_Human.output->m_Motion = nullptr;
}

// The evaluated pose is copied into the avatar output first, so the steps work on that copy. Goals
// come before the IK pass and the skeleton pose is written last, since each step takes up the
// records the previous one was given.
void Animator::RunHumanPoseSteps(float deltaTime)
{
    if (m_Human.output == nullptr || m_EvaluationOutput == nullptr || m_EvaluationOutput->m_Pose == nullptr)
        return;
    AvatarOutput& output = *m_Human.output;
    AvatarInput& input = *m_Human.input;
    AvatarWorkspace& workspace = *m_Human.workspace;
    AvatarMemory& memory = *m_Human.memory;
    *output.m_HumanPose = *m_EvaluationOutput->m_Pose;
    input.m_DeltaTime = deltaTime;
    output.m_Motion = m_EvaluationOutput->m_Motion;
    ComputeHumanGoals(*m_HumanAvatar, input, output, memory, workspace, input.m_Switches[1] != 0);
    // The IK pass runs each frame; a forced update recomputes the hints.
    workspace.m_Flags[0] = m_AvatarBindings.forced ? 1 : 0;
    workspace.m_Flags[1] = 1;
    SolveHumanIKStep(*m_HumanAvatar, output, memory, workspace);
    WriteHumanSkeletonPose(*m_HumanAvatar, output, memory, workspace);
    output.m_Motion = nullptr;
    // Stays true only while every update so far had a zero delta. With deltas 0, 0 and 0.02 it
    // ends as true, true, false, and this line can never turn it back on. It changes after the
    // steps, so they still see the old value.
    memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
    m_AvatarBindings.poseWritten = true;
}

// One valid controller with the pass enabled on this layer is enough. A negative layer gives
// false.
bool Animator::WantsIKPass(int32_t layer) const
{
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
    {
        // An invalid playable is skipped before its memory is read.
        if (!playable->IsValid())
            continue;
        const ControllerConstant& constant = *playable->GetMemory().m_Constant;
        // Layers past a controller's own count do not count.
        if (layer >= 0 && uint32_t(layer) < constant.m_LayerCount && constant.m_LayerArray[layer]->m_IKPass)
            return true;
    }
    return false;
}

// The running flag covers both the message to the game object and the state machine behaviours,
// and is cleared only when both are done. Without a game object, or without a handler for the
// message, the behaviours still get their call.
void Animator::SendAnimatorIK(int32_t layer)
{
    m_Flags |= kFlagIKRunning;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->WillHandleMessage(kAnimatorIKMessage))
    {
        MessageData data;
        data.SetData<int32_t>(layer, &PseudoTypes::Int);
        gameObject->SendMessage(kAnimatorIKMessage, data);
    }
    {
        // The inner braces end this scope before the flag is cleared.
        DisallowImmediateDestroyScope noDestroy;
        FireStateMachineBehaviours(kStateMessageIK);
    }
    m_Flags &= ~uint32_t(kFlagIKRunning);
}
