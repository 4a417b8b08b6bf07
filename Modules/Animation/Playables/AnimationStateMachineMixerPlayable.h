#pragma once
// The mixer through which one state machine plays one motion set of a layer. Port 0 holds the
// current state's mixer, port 1 the next state's, port 2 the interruption pose; while an interrupted
// transition plays the pose moves to port 0 and the mixer that was current to port 2. Each state
// mixer has one clip playable per input and its own pose playable last.
#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"

#include <cstdint>

class AnimationStateMachineMixerPlayable final : public AnimationMixerPlayable,
                                                 public motivra::StateMachineMixerOps
{
public:
    AnimationStateMachineMixerPlayable();

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;

    // 1 gives port 0, 0 gives port 1.
    Playable* GetStateMixer(int32_t flag) const { return GetInput(flag ^ 1); }
    Playable* GetInterruptionInput() const { return GetInput(m_InterruptionPort); }
    int32_t GetInterruptionPort() const { return m_InterruptionPort; }
    void BeginInterruption(bool poseFlag);
    void EndInterruption();
    void SyncInterruption(bool interrupted, bool poseFlag);
    // The clips the state machine names by their entry in this set.
    void SetAnimationSet(const motivra::AnimationSet* set) { m_AnimationSet = set; }

    // What the state-machine update drives.
    void SetStateWeight(int32_t role, float weight) override;
    int32_t GetStateInputCount(int32_t role) const override;
    float GetStateInputWeight(int32_t role, int32_t input) const override;
    void SetStateInputWeight(int32_t role, int32_t input, float weight) override;
    void SetStateClip(int32_t role, int32_t input, int32_t clipIndex) override;
    bool StateInputPlaysClip(int32_t role, int32_t input) const override;
    float GetStateClipLength(int32_t role, int32_t input) const override;
    void SetStateClipLeaf(int32_t role, int32_t input, const motivra::ClipLeafParameters& leaf) override;
    void SetStateClipTime(int32_t role, int32_t input, const motivra::ClipStateParameters& parameters) override;
    motivra::ClipTimeParameter* GetStateClipTimeParameter(int32_t role, int32_t input) override;
    int32_t GetStateClipMessageMask(int32_t role, int32_t input) const override;
    void SetStateClipMessageMask(int32_t role, int32_t input, int32_t mask) override;
    void CaptureStatePose(int32_t role) override;
    void CaptureInterruptionPose() override;
    void SwapAfterTransition() override { EndInterruption(); }
    void ShowInterruptedPose(bool ikOnFeet) override { BeginInterruption(ikOnFeet); }

private:
    // The state mixer of the role; null while the role's port holds the pose.
    AnimationMixerPlayable* RoleMixer(int32_t role) const;
    AnimationClipPlayable* RoleClip(int32_t role, int32_t input) const;

    int32_t m_InterruptionPort = 2;
    const motivra::AnimationSet* m_AnimationSet = nullptr;
    motivra::ClipTimeParameter m_NoTimeParameter;
};
