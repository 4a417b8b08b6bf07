#pragma once
// The playable that runs one animator controller in a playable graph: it owns the controller's
// runtime records, builds the sub-graph through which the states are blended (a layer mixer with one
// state-machine mixer per layer), runs every state machine once a frame, turns layer weights into
// mixer weights, and answers parameters, state queries and go-to requests. It makes the
// controller's behaviour instances and is their sender.
#include <cstddef>
#include <cstdint>

#include "Modules/Animation/Controller/StateMachineBehaviourDispatch.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
class ObjectUserList;
class RuntimeAnimatorController;

// Results of the parameter operations.
enum AnimatorParameterResult : int32_t
{
    kParameterOK = 0,
    kParameterTypeMismatch = 2,
    kParameterDoesNotExist = 4,
    kParameterControllerNotValid = 8,
    kParameterIsControlledByCurve = 16,
};

// Which state of a layer a state query reads.
enum AnimatorStateWhich : int32_t
{
    kStateCurrent = 0,
    kStateNext = 1,
    kStateExit = 2,
    kStateInterrupted = 3,
};

class AnimatorControllerPlayable final : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    // The runtime records of the controller being played.
    class Memory
    {
    public:
        virtual ~Memory() = default;
        // Frees input, memory (as one block when it is an image) and workspace; all null afterwards.
        void Release(motivra::memory::Allocator& allocator);

        const motivra::ControllerConstant* m_Constant = nullptr;
        motivra::ControllerInput* m_Input = nullptr;
        motivra::ControllerMemory* m_Memory = nullptr;
        motivra::ControllerWorkspace* m_Workspace = nullptr;
        uint64_t m_BlobSize = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    bool CanEvaluateInJob() const override { return IsMultithreaded(); }
    void PrepareFrame(const PlayableFrameData& frame) override;
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    void Cleanup() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output) override;
    void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override;
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CapturePoses(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& evaluated) override;
    void ProcessEvents(AnimationEventList& events, float weight) override;
    // Links the animator's controller list with the controller's users (once), then the inputs.
    void RegisterUser(ObjectUserList& user) override;
    void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& playables) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;
    Object* GetAsset() const override;

    // A controller with behaviours runs managed code inside the state-machine update, so it stays on
    // the main thread whatever its multithreaded flag says.
    bool IsMultithreaded() const { return m_Multithreaded != 0 && m_BehaviourInstances.empty(); }

    // Releases what a previous controller left, then builds the records, sub-graph and behaviours.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    void UpdateStateMachines(float deltaTime);
    // The frame step: `force` evaluates even while a restored image plays back.
    void PrepareFrameStep(float deltaTime, bool force);
    void EndFrame();
    void BindStateClips();
    // Links the user-list node with the controller's users.
    void LinkControllerUser(ObjectUserList& user);

    bool SetupBehaviours();
    void DestroyBehaviours();
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }

    bool IsValid() const { return m_Memory.m_Memory != nullptr; }
    bool IsSenderValid() const override { return IsValid(); }
    bool HasBehaviourInstances() const override { return !m_BehaviourInstances.empty(); }
    const dynamic_array<int32_t>& GetBehaviourInstances() const override { return m_BehaviourInstances; }
    const StateMachineBehaviourVectorDescription* GetSenderBehaviourVectorDescription() const override;

    bool ValidateLayerIndex(int32_t layer) const;
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    // False when no layer of motion set 0 has the state.
    bool FindStateInLayers(uint32_t id, int32_t& layer, int32_t& stateIndex) const;
    void GotoState(int32_t layer, uint32_t stateID, bool fixedTime, float time, float transitionDuration,
                   float transitionTime);
    void Play(int32_t layer, uint32_t stateID, float normalizedTime)
    {
        GotoState(layer, stateID, false, normalizedTime, 0.0f, 0.0f);
    }

    // The controller memory as one relocatable block from the playable's allocator (recording).
    void CompactMemory();
    // Copies a recorded memory over the current block (a new block when it does not fit, or when the
    // memory is not one block yet); playback starts.
    void RestoreMemory(const motivra::ControllerMemory& blob);

    const Memory& GetMemory() const { return m_Memory; }
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(uint32_t machine, uint32_t motionSet) const;
    StateMachineBehaviourPlayer& GetBehaviourPlayer() { return m_BehaviourPlayer; }
    const int32_t* GetParameterCurveMap() const { return m_ParameterCurves; }
    // The values of the set being evaluated that the playable's subtree takes for values without
    // curves; null while the bindings are not allocated.
    const motivra::ValueArray* GetBindingsValues() const { return m_BindingsValues; }
    void SetParameterCurve(uint32_t parameterIndex, int32_t bindingIndex);

private:
    struct MachineMixers
    {
        AnimationStateMachineMixerPlayable** m_Mixers = nullptr;
        // The same mixers as the state-machine update drives them.
        motivra::StateMachineMixerOps** m_Ops = nullptr;
        uint32_t m_Count = 0;
    };

    void AllocateMemory();
    void GenerateGraph();
    void ClearGraph();
    void UpdateLayerWeights();
    // Timing weights and the state machine's input, workspace and output wiring for one machine.
    void PrepareStateMachine(uint32_t machine, float deltaTime, motivra::StateMachineInput& input);
    int32_t FindParameter(uint32_t id, uint32_t type, uint32_t otherType, bool setter, int32_t& index) const;
    // Reads the parameter into `value`, or a setter writes `value` into it.
    template <class T>
    int32_t AccessParameter(uint32_t id, uint32_t type, uint32_t otherType, bool setter, T& value) const;
    void ReleaseController();
    void EvaluateWithParameterCurves(bool rootPass, const AnimationEvaluationConstant& constant,
                                     const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    // Not braced: a label in braces would be taken as the first element.
    dynamic_array<int32_t> m_BehaviourInstances = dynamic_array<int32_t>(kMemDynamicArray);
    StateMachineBehaviourPlayer m_BehaviourPlayer;
    int32_t* m_ParameterCurves = nullptr;
    uint32_t m_ParameterCurveCount = 0;
    motivra::ValueArray* m_BindingsValues = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    PlayableHandle m_LayerMixerHandle;
    MachineMixers* m_MachineMixers = nullptr;
    uint32_t m_StateMachineCount = 0;
    uint8_t m_Multithreaded = 1;
    dynamic_array<float> m_TimingWeights = dynamic_array<float>(kMemAnimation);
    // The bool scratch each machine's workspace reads through.
    uint8_t* m_TriggerMask = nullptr;
};
