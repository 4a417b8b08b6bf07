#pragma once
// The component that plays an animator controller on its game object: it owns a playable graph with
// the output "AnimatorOuput" whose source is its controller playable, accepts the animation outputs
// of user graphs that target it, binds the evaluated values to its hierarchy once, and is updated in
// two steps per frame (or per fixed step) that the graph manager runs as output processors.
#include <cstdint>

#include "Modules/Animation/Animator/AnimatorBindings.h"
#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Modules/Animation/Controller/AnimatorRecord.h"
#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Motivra/Memory/ScratchStack.h"
#include "Modules/Animation/Playables/AnimationEvaluation.h"
#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AnimationPlayableOutput;
class AnimatorControllerPlayable;
class PlayableGraph;
class PlayableOutput;
class RuntimeAnimatorController;
struct AnimatorJob;
struct MessageDescriptor;
namespace motivra
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ControllerConstant;
struct ControllerMemory;
} // namespace motivra

// A human avatar's records for the body steps, made with the bindings from the avatar constant.
struct AnimatorHumanRecords
{
    motivra::AvatarInput* input = nullptr;
    motivra::AvatarOutput* output = nullptr;
    motivra::AvatarWorkspace* workspace = nullptr;
    motivra::AvatarMemory* memory = nullptr;
};

enum AnimatorCullingMode : int32_t
{
    kAnimatorAlwaysAnimate = 0,
    kAnimatorCullTransformWrites = 1,
    kAnimatorCullEverything = 2,
};

enum AnimatorUpdateMode : int32_t
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

// The parameter results beyond those of the controller playable.
enum AnimatorParameterResultBits : int32_t
{
    kAnimatorParameterSuccess = 1,
    kAnimatorParameterNotBound = 64,
};

// What "OnAnimatorMoveBuiltin" carries; a receiver that moves the object itself sets `handled`.
struct AnimatorMoveBuiltin
{
    float deltaPosition[3];
    float rootRotation[4];
    float humanScale;
    bool handled;
};

struct AnimatorOutputEntry
{
    PlayableOutput* output = nullptr;
    Playable* source = nullptr;
    int32_t sourcePort = 0;
};

class Animator : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animator)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Flags : uint32_t
    {
        kFlagRootMotionRunning = 1u << 1,
        kFlagIKRunning = 1u << 2,
        kFlagEventsRunning = 1u << 3,
        kFlagWritingBindings = 0x10,
    };
    enum PlaybackMode : int32_t
    {
        kPlaybackNormal = 0,
        kPlaybackPlayback = 1,
        kPlaybackRecord = 2,
    };

    Animator(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // Stored fields.
    RuntimeAnimatorController* GetController() const;
    void SetController(RuntimeAnimatorController* controller);
    int32_t GetCullingMode() const { return m_Stored.m_CullingMode; }
    void SetCullingMode(int32_t mode);
    int32_t GetUpdateMode() const { return m_Stored.m_UpdateMode; }
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_Stored.m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_Stored.m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_Stored.m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_Stored.m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_Stored.m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow)
    {
        m_Stored.m_AllowConstantClipSamplingOptimization = allow;
    }
    AnimatorRecord& GetStoredFields() { return m_Stored; }

    // Life cycle of the bindings and the graph.
    void Rebind();
    void ClearBindings();
    void BuildBindings();
    // Builds the bindings when they are missing; false when the animator stays unbound.
    bool EnsureBound();
    bool IsBound() const { return m_AvatarBindings.ready && m_HasControllerBindings; }
    void AddOutput(PlayableOutput* output);
    void RemoveOutput(PlayableOutput* output);
    // Every output that targets the animator, with a source or not: told when the animator goes.
    void AttachTargetingOutput(AnimationPlayableOutput* output);
    void DetachTargetingOutput(AnimationPlayableOutput* output);
    void CollectControllerPlayables();
    void OnGraphChanged(Playable* source, int32_t port);
    void ApplyUpdateModeToGraph();
    void DestroyControllerPlayable();
    void SetupCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }

    // Parameters and state queries.
    static int32_t StringToHash(const char* name);
    int32_t SetBool(int32_t id, bool value);
    int32_t SetTrigger(int32_t id);
    int32_t ResetTrigger(int32_t id);
    bool GetCurrentAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info) const;
    void Play(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration = 0.0f,
              float transitionTime = 0.0f);
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void StopPlayback();
    bool HasBoundPlayables() const { return !m_Outputs.empty(); }
    // The warning of a failed parameter call, once per animator and name; false when it was
    // reported before (or the code is no failure of a parameter).
    bool ReportParameterError(int32_t result, const char* name);

    // A human avatar constant (not owned; it must outlive the animator's bindings). No avatar asset
    // loads in this system, so only a caller that has one (the kernels' test humanoid) sets it; the
    // bindings are rebuilt and the frame then runs the avatar body steps into the avatar output.
    void SetHumanAvatar(const motivra::AvatarConstant* constant);
    const motivra::AvatarOutput* GetHumanAvatarOutput() const { return m_Human.output; }
    const motivra::AvatarMemory* GetHumanAvatarMemory() const { return m_Human.memory; }

    // The frame update: the two output processors and the step they share.
    static void PrepareStep(const dynamic_array<PlayableOutput*>& outputs);
    static void ProcessStep(const dynamic_array<PlayableOutput*>& outputs);
    static void UpdateAnimators(const dynamic_array<PlayableOutput*>& outputs, bool prepare, bool process, bool forced);

    // What the frame update and the tests read.
    PlayableGraph* GetGraph() const;
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    AnimationPlayableOutput* GetAnimatorOutput() const { return m_AnimatorOutput; }
    const dynamic_array<AnimatorOutputEntry>& GetOutputs() const { return m_Outputs; }
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables() const { return m_ControllerPlayables; }
    const AnimatorControllerBindings& GetControllerBindings() const { return m_ControllerBindings; }
    AnimatorAvatarBindings& GetAvatarBindings() { return m_AvatarBindings; }
    const AnimationEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    const dynamic_array<int32_t>& GetTrackedRenderers() const { return m_TrackedRenderers; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetPlaybackMode() const { return m_PlaybackMode; }
    AvatarPlayback& GetPlayback() { return m_Playback; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Animator() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    friend struct AnimatorFrame;

    void CreatePlayableGraph();
    void CreateControllerPlayable();
    bool BindController();
    void ReleaseControllerBindings();
    void FillEvaluationConstant();
    void HandOutBindings();
    bool ComputeVisibility() const;
    void RemoveTrackedRenderer(int32_t instanceID);
    static void OnRendererEvent(void* userData, Object* object, int32_t eventKind);
    static void OnTargetEvent(void* userData, Object* object, int32_t eventKind);
    void UnregisterTargetCallbacks();

    // The frame's pieces (AnimatorFrame.cpp).
    void RefreshStaleBindings(AnimatorJob& job);
    void EvaluateRootMotion(AnimatorJob& job);
    void EvaluateAnimation(AnimatorJob& job);
    void WriteValues();
    // The avatar body steps (AnimatorHuman.cpp): the pivot motion after the root-motion pass, the
    // goals, IK pass and skeleton pose after the animation pass.
    bool CreateHumanRecords();
    void ReleaseHumanRecords();
    void RunHumanMotionStep(float deltaTime);
    void RunHumanPoseSteps(float deltaTime);
    void FireAnimationEvents(AnimatorJob& job);
    bool FireStateMachineBehaviours(uint32_t messages);
    // Whether a valid controller playable's controller asks for an IK pass on the layer.
    bool WantsIKPass(int32_t layer) const;
    void SendAnimatorIK(int32_t layer);
    void ApplyRootMotion(float deltaTime);
    void FinishUpdate(float deltaTime);

    AnimatorRecord m_Stored;
    AnimationEvaluationConstant m_EvaluationConstant;
    dynamic_array<AnimatorOutputEntry> m_Outputs;
    dynamic_array<AnimationPlayableOutput*> m_TargetingOutputs;
    bool m_Visible = true;
    uint32_t m_Flags = 0;
    motivra::memory::MotivraAllocator m_Allocator;
    // The temporaries of this animator's evaluation jobs, kept from frame to frame.
    motivra::memory::ScratchStack m_Scratch;
    AnimatorAvatarBindings m_AvatarBindings;
    const motivra::AvatarConstant* m_HumanAvatar = nullptr;
    AnimatorHumanRecords m_Human;
    motivra::AnimationSetBindings* m_OwnSetBindings = nullptr;
    // A one-state controller the animator holds for itself, with its memory; released with the
    // bindings.
    motivra::ControllerConstant* m_MinimalController = nullptr;
    motivra::ControllerMemory* m_MinimalControllerMemory = nullptr;
    const motivra::AnimationSetBindings* m_SetBindings = nullptr;
    AnimatorControllerBindings m_ControllerBindings;
    bool m_HasControllerBindings = false;
    AnimationEvaluationOutput* m_EvaluationOutput = nullptr;
    JobFence m_WriteFence;
    dynamic_array<Object*> m_CallbackTargets;
    // Root motion results.
    Vector3f m_DeltaPosition = Vector3f::zero;
    Quaternionf m_DeltaRotation = Quaternionf::identity;
    Vector3f m_Velocity = Vector3f::zero;
    Vector3f m_AngularVelocity = Vector3f::zero;
    float m_Speed = 1.0f;
    bool m_FireEvents = true;
    bool m_HasStateMachineBehaviours = false;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables;
    int32_t m_LayerCount = 0;
    dynamic_array<int32_t> m_TrackedRenderers;
    dynamic_array<uint32_t> m_ReportedParameterErrors;
    ObjectUserList m_ControllerUser;
    ObjectUserList m_ClipUsers;
    ObjectUserList m_Dependants;
    AvatarPlayback m_Playback;
    int32_t m_PlaybackMode = kPlaybackNormal;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    PlayableGraphHandle m_Graph;
    AnimationPlayableOutput* m_AnimatorOutput = nullptr;
};

void RegisterAnimatorClass();
