#pragma once
// The playable of every node that produces animation (kind Animation): how an animator binds a tree
// of them to its animation set, evaluates it in two passes (root motion, then values and poses),
// and collects clips, clip playables and events from it. Inputs are resolved as effective inputs:
// a playable of another kind in a port is looked through, at the same port, to the animation
// playable below it.
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Motivra/Clip/ClipRootMotion.h"
#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class AnimationClip;
class AnimationClipPlayable;
class Object;

// The state info a script receives for a state, copied into the events of its clips.
struct AnimatorStateInfo
{
    int32_t m_FullPathHash = 0;
    int32_t m_ShortNameHash = 0;
    int32_t m_PathHash = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 1.0f;
    float m_SpeedMultiplier = 1.0f;
    int32_t m_TagHash = 0;
    bool m_Loop = false;
};

// One clip's events to fire for a step, between two clip times.
struct AnimationEventRecord
{
    AnimationClip* m_Clip = nullptr;
    AnimatorStateInfo m_StateInfo;
    float m_StateWeight = 1.0f;
    int32_t m_InstanceID = 0;
    float m_Weight = 0.0f;
    float m_Time = 0.0f;         // clip seconds
    float m_PreviousTime = 0.0f; // clip seconds
    float m_Speed = 1.0f;
    bool m_Fire = true;
};
typedef dynamic_array<AnimationEventRecord> AnimationEventList;

class ObjectUserList;

class AnimationPlayable : public Playable
{
public:
    enum Class : int32_t
    {
        kClassBase = 0,
        kClassClip,
        kClassMixer,
        kClassLayerMixer,
        kClassPose,
        kClassStateMachineMixer,
        kClassController,
    };

    explicit AnimationPlayable(Class animationClass);
    ~AnimationPlayable() override;

    void Cleanup() override;
    bool SetInputConnection(Playable* input, int32_t port) override;

    virtual void Bind(const AnimationEvaluationConstant& constant);
    virtual void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                    AnimationEvaluationOutput& output);
    virtual void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                   AnimationEvaluationOutput& output);
    virtual void CollectAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual void CapturePoses(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& evaluated);
    virtual void ProcessEvents(AnimationEventList& events, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& playables);
    virtual void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables);
    // Links the user's list (an animator's controller list) with what the tree plays, once.
    virtual void RegisterUser(ObjectUserList& user);
    virtual void AllocateBindings(const AnimationEvaluationConstant& constant);
    virtual void DeallocateBindings();
    virtual bool HasInputsChanged() const;
    virtual bool QueryInputsFlag() const;
    virtual Object* GetAsset() const { return nullptr; }
    virtual void SetEventMode(int32_t mode) { (void)mode; }

    // Connects as Playable::Connect does, then clears the inputs-changed flags of both.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    void DisconnectInput(int32_t port);

    // The animation playable in the port, looking through playables of other kinds; null for none.
    AnimationPlayable* GetEffectiveInput(int32_t port) const;
    // Drops and takes the bindings again before the next pass; marks the topmost playable above.
    void SetNeedsBinding();
    AnimationPlayable* FindTopmost();

    Class GetAnimationClass() const { return m_AnimationClass; }
    bool NeedsBinding() const { return m_NeedsBinding; }
    bool SubtreeNeedsBinding() const { return m_SubtreeNeedsBinding; }
    void ClearSubtreeNeedsBinding() { m_SubtreeNeedsBinding = false; }
    bool IsBound() const { return m_Bound; }
    bool CaptureRequested() const { return m_CaptureRequest; }
    void SetCaptureRequest(bool request) { m_CaptureRequest = request; }
    motivra::memory::Allocator& GetAllocator() { return m_Allocator; }

    static AnimationPlayable* AsAnimation(Playable* playable);

protected:
    motivra::memory::MotivraAllocator m_Allocator{kMemAnimation};
    bool m_InputsChanged = false;
    bool m_CaptureRequest = false;
    bool m_NeedsBinding = false;
    bool m_SubtreeNeedsBinding = false;
    bool m_Bound = false;
    int32_t m_ReferencedObject = 0; // instance ID

private:
    Class m_AnimationClass;
};

// Where a clip plays in a state: the state's normalized time and duration (seconds when the flag
// is set, else clip lengths).
struct ClipStateReference
{
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f;
    bool m_DurationInSeconds = false;
};

struct ClipPlayableMemory;

// The leaf that plays one clip: its sampling memory, its normalized time, the sampled values and
// root motion it writes into the evaluation output.
class AnimationClipPlayable final : public AnimationPlayable
{
public:
    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    void AdvanceTime(double delta) override;
    void SetTime(double time) override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output) override;
    void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override;
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables) override;
    void ProcessEvents(AnimationEventList& events, float weight) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;
    Object* GetAsset() const override;
    void SetEventMode(int32_t mode) override { m_EventMode = mode; }

    // A different clip needs new bindings.
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }
    float GetClipLength() const;
    float GetNormalizedTime() const { return m_NormalizedTime; }
    float GetPreviousTime() const { return m_PreviousTime; }
    void SetPreviousTime(float seconds) { m_PreviousTime = seconds; }
    float GetSpeed() const { return m_ClipSpeed; }
    void SetClipSpeed(float speed) { m_ClipSpeed = speed; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    void SetDefaultsFlag(bool flag) { m_DefaultsFlag = flag; }
    void SetRelativeToStart(bool relative) { m_RelativeToStart = relative; }
    void SetTimeOverride(float previous, float current)
    {
        m_TimeOverride[0] = previous;
        m_TimeOverride[1] = current;
    }
    void SetStateReference(const ClipStateReference* reference) { m_StateReference = reference; }
    AnimatorStateInfo& GetStateInfo() { return m_StateInfo; }
    int32_t GetEventMode() const { return m_EventMode; }
    int32_t GetAdvanceState() const { return m_AdvanceState; }
    // The message mask and time parameter a state machine keeps in its clips.
    int32_t GetMessageMask() const { return m_MessageMask; }
    void SetMessageMask(int32_t mask) { m_MessageMask = mask; }
    motivra::ClipTimeParameter m_TimeParameter;

    // The phase of a normalized time as the clip samples it; `cycles` gets its whole cycles.
    float ClipPhase(float normalizedTime, float referenceTime, float* cycles) const;

private:
    motivra::ClipMotionInput MakeMotionInput(const AnimationEvaluationConstant& constant) const;
    void WriteValues(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                     AnimationEvaluationOutput& output, const float* sampled, bool allValues);
    void ClearToDefaults(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                         AnimationEvaluationOutput& output);

    ClipPlayableMemory* m_Memory = nullptr;
    const motivra::ClipMuscleConstant* m_ClipConstant = nullptr;
    const motivra::AnimationSetClip* m_ClipBindings = nullptr;
    float m_NormalizedTime = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_ClipSpeed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_DefaultsFlag = true;
    float m_TimeOverride[2] = {-1.0f, -1.0f};
    int32_t m_AdvanceState = 0;
    int32_t m_EventMode = 128;
    int32_t m_MessageMask = 128;
    const ClipStateReference* m_StateReference = nullptr;
    AnimatorStateInfo m_StateInfo;
    AnimationClip* m_Clip = nullptr;
    bool m_WrittenFlag = true;
    bool m_RelativeToStart = false;
    bool m_HasHumanCurves = false;
    bool m_HasRootMotionCurves = false;
};
