/*
 * Moves a state machine's mixers and pose between three ports and forwards the state-machine
 * update's per-role calls to the playables below them. Calls that address a state's input look the
 * playable up afresh through RoleMixer or RoleClip; when the port holds something else they do
 * nothing or return a neutral value. m_InterruptionPort records the layout, 2 normally and 0 while
 * the pose stands in for the current state, so BeginInterruption and EndInterruption must change
 * it together with the connections.
 */
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/PlayableConnections.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

using namespace motivra;

namespace
{
AnimationPosePlayable* AsPose(Playable* playable)
{
    AnimationPlayable* animation = AnimationPlayable::AsAnimation(playable);
    // The class tag is compared first because the static_cast itself checks nothing.
    return animation != nullptr && animation->GetAnimationClass() == AnimationPlayable::kClassPose
               ? static_cast<AnimationPosePlayable*>(animation)
               : nullptr;
}
} // namespace

AnimationStateMachineMixerPlayable::AnimationStateMachineMixerPlayable() : AnimationMixerPlayable(kClassStateMachineMixer)
{
    // The weights match a machine at rest: the current state at full weight, the next state and
    // the pose silent.
    Playable::SetInputCount(3);
    Playable::SetInputWeight(0, 1.0f);
    Playable::SetInputWeight(1, 0.0f);
    Playable::SetInputWeight(2, 0.0f);
}

ScriptingClassPtr AnimationStateMachineMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationMixerPlayable;
}

bool AnimationStateMachineMixerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return klass == GetAnimationScriptingClasses().animationMixerPlayable || AnimationMixerPlayable::IsOfScriptClass(klass);
}

// Expects the normal layout, with m_InterruptionPort at 2. At 0, pose and current would be the
// same playable and it would be connected twice.
void AnimationStateMachineMixerPlayable::BeginInterruption(bool poseFlag)
{
    // Both pointers are read before the disconnects, since the ports no longer lead to the
    // playables afterwards.
    Playable* pose = GetInput(m_InterruptionPort);
    Playable* current = GetInput(0);
    if (AnimationPosePlayable* p = AsPose(pose))
        p->SetWrittenFlag(poseFlag);
    DisconnectInput(0);
    DisconnectInput(m_InterruptionPort);
    Connect(pose, this, 0, 0);
    Connect(current, this, 0, 2);
    // The mixer parked on port 2 stays connected but adds nothing to the result. Port 0 keeps the
    // weight handling of SetStateWeight, which now acts on the pose.
    SetInputWeight(2, 0.0f);
    m_InterruptionPort = 0;
}

// Makes the next state the current one. In the normal layout ports 0 and 1 trade places; after an
// interruption all three ports rotate and the pose returns to port 2.
void AnimationStateMachineMixerPlayable::EndInterruption()
{
    if (m_InterruptionPort != 0)
    {
        Playable* formerCurrent = GetInput(0);
        Playable* formerNext = GetInput(1);
        DisconnectInput(0);
        DisconnectInput(1);
        Connect(formerNext, this, 0, 0);
        Connect(formerCurrent, this, 0, 1);
        // The former current mixer is emptied for its next use as the next state. The loop stops
        // one short of the end to spare the pose in the last input: with 4 inputs it clears 0, 1
        // and 2.
        if (IsConnectedPlayable(formerCurrent) && formerCurrent->GetInputCount() > 1)
            for (int32_t i = 0; i + 1 < formerCurrent->GetInputCount(); ++i)
            {
                formerCurrent->SetInputWeight(i, 0.0f);
                AnimationPlayable* input = AsAnimation(formerCurrent->GetInput(i));
                if (input != nullptr && input->GetAnimationClass() == kClassClip)
                    static_cast<AnimationClipPlayable*>(input)->SetClip(nullptr);
            }
    }
    else
    {
        Playable* pose = GetInput(0);
        Playable* next = GetInput(1);
        Playable* formerCurrent = GetInput(2);
        DisconnectInput(0);
        DisconnectInput(1);
        DisconnectInput(2);
        // Example: ports holding pose, B, A become B, A, pose. A's clips and input weights are
        // left as they were in this branch.
        Connect(next, this, 0, 0);
        Connect(formerCurrent, this, 0, 1);
        Connect(pose, this, 0, 2);
        m_InterruptionPort = 2;
        // The pose is no longer shown, so the flag that BeginInterruption may have set is taken
        // back.
        if (AnimationPosePlayable* p = AsPose(pose))
            p->SetWrittenFlag(false);
    }
    // Whichever branch ran, ports 1 and 2 end up silent; port 0's weight is not set here.
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

// Acts only when the wanted state and the layout differ, so repeated calls with the same flag
// change nothing. Because EndInterruption is called only with the port at 0, it always takes the
// rotating branch from here.
void AnimationStateMachineMixerPlayable::SyncInterruption(bool interrupted, bool poseFlag)
{
    if (!interrupted && m_InterruptionPort == 0)
        EndInterruption();
    else if (interrupted && m_InterruptionPort != 0)
        BeginInterruption(poseFlag);
}

AnimationMixerPlayable* AnimationStateMachineMixerPlayable::RoleMixer(int32_t role) const
{
    // GetStateMixer flips its flag, so the current role passes 1 to reach port 0. During an
    // interruption port 0 holds the pose, the class test fails and the current role has no mixer.
    AnimationPlayable* input = AsAnimation(GetStateMixer(role == kCurrentState ? 1 : 0));
    if (input == nullptr || input->GetAnimationClass() != kClassMixer)
        return nullptr;
    return static_cast<AnimationMixerPlayable*>(input);
}

// Null for an index out of range and also for the pose in the last input, so callers may walk the
// whole input count without treating the pose specially.
AnimationClipPlayable* AnimationStateMachineMixerPlayable::RoleClip(int32_t role, int32_t input) const
{
    AnimationMixerPlayable* mixer = RoleMixer(role);
    if (mixer == nullptr || input < 0 || input >= mixer->GetInputCount())
        return nullptr;
    AnimationPlayable* playable = AsAnimation(mixer->GetInput(input));
    return playable != nullptr && playable->GetAnimationClass() == kClassClip
               ? static_cast<AnimationClipPlayable*>(playable)
               : nullptr;
}

// Sets the weight of the port itself, not of the state mixer's inputs, so it still takes effect
// when the pose is on port 0.
void AnimationStateMachineMixerPlayable::SetStateWeight(int32_t role, float weight)
{
    SetInputWeight(role == kCurrentState ? 0 : 1, weight);
}

// The count includes the pose input; a mixer with 3 clips and its pose reports 4.
int32_t AnimationStateMachineMixerPlayable::GetStateInputCount(int32_t role) const
{
    AnimationMixerPlayable* mixer = RoleMixer(role);
    return mixer == nullptr ? 0 : mixer->GetInputCount();
}

float AnimationStateMachineMixerPlayable::GetStateInputWeight(int32_t role, int32_t input) const
{
    AnimationMixerPlayable* mixer = RoleMixer(role);
    return mixer == nullptr ? 0.0f : mixer->GetInputWeight(input);
}

void AnimationStateMachineMixerPlayable::SetStateInputWeight(int32_t role, int32_t input, float weight)
{
    if (AnimationMixerPlayable* mixer = RoleMixer(role))
        mixer->SetInputWeight(input, weight);
}

void AnimationStateMachineMixerPlayable::SetStateClip(int32_t role, int32_t input, int32_t clipIndex)
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    if (clip == nullptr)
        return;
    const void* owner = nullptr;
    // An index outside the set, or no set at all, leaves owner null and so clears the clip. With 3
    // clips, 0 to 2 select one, while -1 and 3 clear.
    if (clipIndex >= 0 && m_AnimationSet != nullptr && uint32_t(clipIndex) < m_AnimationSet->m_ClipCount)
        owner = m_AnimationSet->m_Clips[clipIndex].m_Owner;
    // The cast relies on m_Owner pointing at an AnimationClip, which is what
    // CreateAnimationSetBindings supplies as each source's owner.
    clip->SetClip(const_cast<AnimationClip*>(static_cast<const AnimationClip*>(owner)));
}

bool AnimationStateMachineMixerPlayable::StateInputPlaysClip(int32_t role, int32_t input) const
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    return clip != nullptr && clip->GetClip() != nullptr;
}

float AnimationStateMachineMixerPlayable::GetStateClipLength(int32_t role, int32_t input) const
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    return clip == nullptr ? 0.0f : clip->GetClipLength();
}

void AnimationStateMachineMixerPlayable::SetStateClipLeaf(int32_t role, int32_t input, const ClipLeafParameters& leaf)
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    if (clip == nullptr)
        return;
    clip->SetClipSpeed(leaf.m_Speed);
    clip->SetMirror(leaf.m_Mirror);
    clip->SetCycleOffset(leaf.m_CycleOffset);
    AnimatorStateInfo& info = clip->GetStateInfo();
    info.m_ShortNameHash = int32_t(leaf.m_NameID);
    info.m_PathHash = int32_t(leaf.m_PathID);
    info.m_FullPathHash = int32_t(leaf.m_FullPathID);
    info.m_TagHash = int32_t(leaf.m_TagID);
    info.m_Loop = leaf.m_Loop;
}

void AnimationStateMachineMixerPlayable::SetStateClipTime(int32_t role, int32_t input,
                                                          const ClipStateParameters& parameters)
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    if (clip == nullptr)
        return;
    clip->SetTime(parameters.m_Time);
    clip->SetPreviousTime(parameters.m_PreviousTime);
    AnimatorStateInfo& info = clip->GetStateInfo();
    info.m_NormalizedTime = parameters.m_NormalizedTime;
    info.m_Length = parameters.m_Duration;
    info.m_Speed = parameters.m_StateSpeed;
    info.m_SpeedMultiplier = parameters.m_SpeedModifier;
    // The flag has the opposite sense: a state that writes default values passes false.
    clip->SetDefaultsFlag(!parameters.m_WriteDefaultValues);
}

// The result points into the clip playable, so it must not outlive it, and callers have to handle
// null.
ClipTimeParameter* AnimationStateMachineMixerPlayable::GetStateClipTimeParameter(int32_t role, int32_t input)
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    if (clip == nullptr)
        return nullptr;
    return &clip->m_TimeParameter;
}

int32_t AnimationStateMachineMixerPlayable::GetStateClipMessageMask(int32_t role, int32_t input) const
{
    AnimationClipPlayable* clip = RoleClip(role, input);
    return clip == nullptr ? int32_t(kStateMessageNone) : clip->GetMessageMask();
}

void AnimationStateMachineMixerPlayable::SetStateClipMessageMask(int32_t role, int32_t input, int32_t mask)
{
    if (AnimationClipPlayable* clip = RoleClip(role, input))
        clip->SetMessageMask(mask);
}

void AnimationStateMachineMixerPlayable::CaptureStatePose(int32_t role)
{
    AnimationMixerPlayable* mixer = RoleMixer(role);
    // The empty check keeps the index below from becoming -1.
    if (mixer == nullptr || mixer->GetInputCount() == 0)
        return;
    if (AnimationPosePlayable* pose = AsPose(mixer->GetInput(mixer->GetInputCount() - 1)))
        pose->RequestCapture();
}

void AnimationStateMachineMixerPlayable::CaptureInterruptionPose()
{
    // Going through m_InterruptionPort finds the pose in either layout.
    if (AnimationPosePlayable* pose = AsPose(GetInput(m_InterruptionPort)))
        pose->RequestCapture();
}
