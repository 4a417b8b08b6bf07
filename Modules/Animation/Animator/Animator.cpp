// The animator's stored fields, life cycle, graph, outputs, bindings and culling.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimationPlayableOutput.h"
#include "Modules/Animation/Animator/AnimatorTree.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Motivra/Controller/ConstantRelease.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Playables/ClipSetBindings.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

using namespace motivra;

ObjectTypeInfo Animator::s_TypeRecord;

namespace
{
// Object event kinds: a renderer's visibility (0, 1), any object's destruction (2).
constexpr int32_t kEventDestroyed = 2;
// Sent by ClearBindings to whoever listens on the animator. OnTargetEvent reacts to destruction
// only.
constexpr int32_t kEventBindingsCleared = 3;
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Outputs(label), m_TargetingOutputs(label), m_Allocator(label), m_Scratch(label),
      m_CallbackTargets(label), m_ControllerPlayables(label), m_TrackedRenderers(label),
      m_ReportedParameterErrors(label), m_ControllerUser(this), m_ClipUsers(this), m_Dependants(this), m_Playback(label)
{
}

Animator::~Animator()
{
    // Frees what was allocated from m_Allocator. The own set and the evaluation output are tested
    // because ReleaseControllerBindings leaves them null once it has freed them.
    ReleaseHumanRecords();
    UnregisterTargetCallbacks();
    ReleaseAnimatorControllerBindings(m_ControllerBindings, m_Allocator);
    if (m_OwnSetBindings != nullptr)
        DestroyAnimationSetBindings(m_OwnSetBindings, m_Allocator);
    if (m_EvaluationOutput != nullptr)
        DestroyAnimationEvaluationOutput(m_EvaluationOutput, m_Allocator);
}

template <class V> void Animator::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    m_Stored.Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::SetDefaultValues()
{
    Behaviour::SetDefaultValues();
    m_Stored.m_CullingMode = kAnimatorAlwaysAnimate;
    m_Stored.m_UpdateMode = kAnimatorUpdateNormal;
    m_Stored.m_ApplyRootMotion = false;
    m_Stored.m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Builds nothing while the game object is inactive; BuildBindings returns early then.
    Rebind();
}

void Animator::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    // Follows the base class's step because ClearBindings asks IsAddedToManager whether to stop
    // the graph and drop the controller playable.
    ClearBindings();
    // Renderers are remembered by instance id, so one that is already gone resolves to null and is
    // skipped.
    for (int32_t id : m_TrackedRenderers)
        if (Object* renderer = PPtrResolveInstanceID(id))
            Object::RemoveEventCallback(renderer, &Animator::OnRendererEvent, this);
    m_TrackedRenderers.clear();
}

void Animator::CleanupBeforeDestroy()
{
    // Bindings go first, while the graph and its playables still exist to be told; then the
    // controller playable, the output's source, and the graph itself.
    ClearBindings();
    if (PlayableGraph* graph = GetGraph())
    {
        DestroyControllerPlayable();
        if (m_AnimatorOutput != nullptr)
            m_AnimatorOutput->SetSourcePlayable(nullptr);
        if (PlayableGraphManager* manager = GetPlayableGraphManager())
            manager->DestroyGraph(m_Graph);
        (void)graph;
    }
    // The output belongs to the destroyed graph, so the pointer must not outlive it.
    m_AnimatorOutput = nullptr;
    m_Graph = PlayableGraphHandle();
    m_Dependants.Clear();
    for (int32_t id : m_TrackedRenderers)
        if (Object* renderer = PPtrResolveInstanceID(id))
            Object::RemoveEventCallback(renderer, &Animator::OnRendererEvent, this);
    m_TrackedRenderers.clear();
    // Each output told calls RemoveOutput and detaches itself: walk a copy.
    dynamic_array<AnimationPlayableOutput*> outputs(m_TargetingOutputs);
    for (AnimationPlayableOutput* output : outputs)
        output->OnTargetDestroyed(this);
    m_TargetingOutputs.clear();
    m_Outputs.clear();
    Behaviour::CleanupBeforeDestroy();
}

RuntimeAnimatorController* Animator::GetController() const
{
    // Null when the id resolves to nothing or to an object of another type.
    return dynamic_object_cast<RuntimeAnimatorController>(PPtrResolveInstanceID(m_Stored.m_Controller.m_InstanceID));
}

void Animator::SetController(RuntimeAnimatorController* controller)
{
    // No controller is stored as id 0. Setting the same controller again leaves the bindings and
    // the playable's state untouched.
    const int32_t id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Stored.m_Controller.m_InstanceID)
        return;
    ClearBindings();
    // CreateControllerPlayable makes a playable only when there is none, so the old one has to go
    // before Rebind can make one for the new controller.
    DestroyControllerPlayable();
    m_Stored.m_Controller.m_InstanceID = id;
    Rebind();
}

void Animator::SetCullingMode(int32_t mode)
{
    m_Stored.m_CullingMode = mode;
    SetupCulling();
}

void Animator::SetUpdateMode(int32_t mode)
{
    m_Stored.m_UpdateMode = mode;
    ApplyUpdateModeToGraph();
}

PlayableGraph* Animator::GetGraph() const
{
    return m_Graph.Resolve();
}

void Animator::RegisterWithManager()
{
    // Both parts may already exist from BuildBindings, which creates them as well; only what is
    // lacking is made here.
    if (!m_Graph.IsValid())
        CreatePlayableGraph();
    if (m_ControllerPlayable == nullptr)
        CreateControllerPlayable();
    if (PlayableGraph* graph = GetGraph())
        graph->Play();
}

void Animator::UnregisterFromManager()
{
    if (PlayableGraph* graph = GetGraph())
        graph->Stop();
}

void Animator::ApplyUpdateModeToGraph()
{
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr)
        return;
    int32_t prepare = 0, process = 0;
    // Asks for the playing phases whatever the graph's state. Only the prepare phase is handed on;
    // the process phase reaches the graph through the output's CollectProcessors.
    AnimationPlayableOutput::GetPhases(GetUpdateMode(), true, prepare, process);
    graph->SetUpdatePhase(prepare);
}

void Animator::CreatePlayableGraph()
{
    PlayableGraphManager* manager = GetPlayableGraphManager();
    if (manager == nullptr)
        return;
    PlayableGraph* graph = manager->CreateGraph();
    m_Graph = graph->GetHandle();
    m_AnimatorOutput = graph->CreateOutput<AnimationPlayableOutput>("AnimatorOuput");
    // The target is set before the source. With no source yet this only attaches the output;
    // setting the source afterwards adds it to m_Outputs.
    m_AnimatorOutput->SetTarget(this);
    if (m_ControllerPlayable != nullptr)
        m_AnimatorOutput->SetSourcePlayable(m_ControllerPlayable);
    graph->SetTimeUpdateMode(GetUpdateMode() == kAnimatorUpdateUnscaledTime ? kGraphTimeUpdateUnscaledTime
                                                                            : kGraphTimeUpdateScaledTime);
    ApplyUpdateModeToGraph();
}

void Animator::CreateControllerPlayable()
{
    RuntimeAnimatorController* controller = GetController();
    PlayableGraph* graph = GetGraph();
    // Needs the graph, and with it m_AnimatorOutput, which is created together with the graph.
    if (controller == nullptr || graph == nullptr)
        return;
    if (m_ControllerPlayable == nullptr)
    {
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(controller);
        // Behaviours made by the controller keep the graph on the main thread.
        if (!playable->CanEvaluateInJob())
            graph->LeaveJobList();
        // Does more than set a pointer: the output binds itself again, which calls AddOutput here,
        // releases the controller bindings and collects the controller playables anew.
        m_AnimatorOutput->SetSourcePlayable(playable);
        m_ControllerPlayable = playable;
        playable->LinkControllerUser(m_ControllerUser);
    }
    // Reached for an existing playable too, but an animator outside the manager does not start its
    // graph.
    if (IsAddedToManager())
        graph->Play();
}

void Animator::DestroyControllerPlayable()
{
    // The member is cleared before the source is taken away. Taking it away calls RemoveOutput,
    // which would otherwise recognise the playable and reset the playback mode as well; the local
    // copy keeps the handle for the last step.
    AnimatorControllerPlayable* playable = m_ControllerPlayable;
    m_ControllerPlayable = nullptr;
    m_ControllerUser.Clear();
    PlayableGraph* graph = GetGraph();
    if (playable == nullptr || graph == nullptr)
        return;
    if (m_AnimatorOutput != nullptr)
        m_AnimatorOutput->SetSourcePlayable(nullptr);
    graph->DestroyPlayable(playable->GetHandle());
}

void Animator::Rebind()
{
    // While bound values are being written the bindings must stay in place, so Rebind,
    // ClearBindings and BuildBindings all do nothing then.
    if ((m_Flags & kFlagWritingBindings) != 0)
        return;
    BuildBindings();
    SetupCulling();
}

void Animator::UnregisterTargetCallbacks()
{
    // The callbacks carry this animator as user data, so they must be gone before it is.
    for (Object* target : m_CallbackTargets)
        Object::RemoveEventCallback(target, &Animator::OnTargetEvent, this);
    m_CallbackTargets.clear();
}

void Animator::OnTargetEvent(void* userData, Object* object, int32_t eventKind)
{
    if (eventKind != kEventDestroyed)
        return;
    Animator& animator = *static_cast<Animator*>(userData);
    // The bindings must drop the object now, since they would otherwise point at a destroyed
    // target. It also leaves the callback list, so UnregisterTargetCallbacks does not touch it
    // later.
    ForgetAnimatorTarget(animator.m_ControllerBindings, object);
    for (size_t i = 0; i < animator.m_CallbackTargets.size(); ++i)
        if (animator.m_CallbackTargets[i] == object)
        {
            animator.m_CallbackTargets.erase(animator.m_CallbackTargets.begin() + i);
            break;
        }
}

void Animator::ReleaseControllerBindings()
{
    // Jobs may still be writing through the bindings, so they are waited for before any of the
    // memory below is freed.
    WaitForJobFence(m_WriteFence);
    UnregisterTargetCallbacks();
    ReleaseAnimatorControllerBindings(m_ControllerBindings, m_Allocator);
    if (m_OwnSetBindings != nullptr)
        DestroyAnimationSetBindings(m_OwnSetBindings, m_Allocator);
    m_OwnSetBindings = nullptr;
    // May point to a set that belongs to the controller, so it is only cleared. m_OwnSetBindings
    // is the set made and destroyed here.
    m_SetBindings = nullptr;
    if (m_EvaluationOutput != nullptr)
        DestroyAnimationEvaluationOutput(m_EvaluationOutput, m_Allocator);
    m_EvaluationOutput = nullptr;
    m_HasControllerBindings = false;
    // The constant holds pointers into the released set and default values, so it is reset along
    // with them.
    m_EvaluationConstant = AnimationEvaluationConstant();
}

void Animator::ClearBindings()
{
    if ((m_Flags & kFlagWritingBindings) != 0)
        return;
    // Listeners are told before anything is released.
    Object::InvokeEventCallbacks(this, kEventBindingsCleared);
    ReleaseControllerBindings();
    ReleaseHumanRecords();
    motivra::DestroyMinimalControllerConstant(m_MinimalController, m_Allocator);
    motivra::DestroyControllerMemory(m_MinimalControllerMemory, m_Allocator);
    m_MinimalController = nullptr;
    m_MinimalControllerMemory = nullptr;
    m_AvatarBindings = AnimatorAvatarBindings();
    // Each playable keeps bindings of its own, made in HandOutBindings from the evaluation
    // constant.
    for (const AnimatorOutputEntry& entry : m_Outputs)
        ForEachAnimationPlayable(AnimationPlayable::AsAnimation(entry.source),
                                 [](AnimationPlayable& p) { p.DeallocateBindings(); });
    m_ClipUsers.Clear();
    // Comes after the loop over m_Outputs, because destroying the playable removes an entry from
    // that list.
    if (!IsAddedToManager())
        if (PlayableGraph* graph = GetGraph())
        {
            graph->Stop();
            DestroyControllerPlayable();
        }
    m_PlaybackMode = kPlaybackNormal;
}

void Animator::BuildBindings()
{
    if ((m_Flags & kFlagWritingBindings) != 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Starts from nothing on each build. For an animator not added to the manager this also
    // destroys the controller playable, and CreateControllerPlayable below makes a new one.
    ClearBindings();
    // No avatar class exists: an animator with its own hierarchy gets an empty generic avatar whose
    // root is its own transform, one without gets nothing.
    if (!GetHasTransformHierarchy())
        return;
    Transform* root = static_cast<Transform*>(gameObject->GetTransformComponent());
    if (root == nullptr)
        return;
    m_AvatarBindings.root = root;
    m_AvatarBindings.ownedAvatar = true;
    m_AvatarBindings.ready = true;
    // The root's world pose at the time of binding.
    m_AvatarBindings.rootPosition = root->GetPosition();
    m_AvatarBindings.rootRotation = root->GetRotation();
    m_AvatarBindings.rootScale = root->GetWorldScaleLossy();
    CreateHumanRecords();

    if (!m_Graph.IsValid())
        CreatePlayableGraph();
    // Has to come before BindController: it puts the output into m_Outputs, which that reads, and
    // adding an output releases any controller bindings already built.
    CreateControllerPlayable();
    if (!BindController())
        return;
    FillEvaluationConstant();
    HandOutBindings();
    m_HasStateMachineBehaviours = false;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        m_HasStateMachineBehaviours = m_HasStateMachineBehaviours || playable->HasBehaviourInstances();
}

bool Animator::BindController()
{
    RuntimeAnimatorController* controller = GetController();
    // With a single output and a controller, the controller's ready-made set is borrowed. In other
    // cases the clips of all outputs are gathered and a set is built for this animator alone; if
    // there are no clips it stays null and the binding fails below.
    if (m_Outputs.size() == 1 && controller != nullptr)
        m_SetBindings = controller->GetAnimationSetBindings();
    else
    {
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        for (const AnimatorOutputEntry& entry : m_Outputs)
            if (AnimationPlayable* playable = AnimationPlayable::AsAnimation(entry.source))
                playable->CollectAnimationClips(clips);
        // The links tie this animator to the clips its set was built from; ClearBindings drops
        // them.
        for (AnimationClip* clip : clips)
            if (clip != nullptr)
                ObjectUserList::Link(m_ClipUsers, clip->GetUserList());
        if (!clips.empty())
            m_OwnSetBindings = CreateAnimationSetBindings(clips.data(), uint32_t(clips.size()), m_Allocator);
        m_SetBindings = m_OwnSetBindings;
    }
    if (m_SetBindings == nullptr || m_AvatarBindings.root == nullptr)
        return false;
    // On failure no callbacks are registered and m_HasControllerBindings stays false.
    if (!BuildAnimatorControllerBindings(*m_SetBindings, *m_AvatarBindings.root,
                                         GetAllowConstantClipSamplingOptimization(), m_Allocator, m_ControllerBindings))
        return false;
    CollectAnimatorTargets(m_ControllerBindings, m_CallbackTargets);
    // Each bound object reports its destruction to OnTargetEvent, so the bindings can forget it.
    for (Object* target : m_CallbackTargets)
        Object::AddEventCallback(target, &Animator::OnTargetEvent, this);
    m_HasControllerBindings = true;
    return true;
}

void Animator::FillEvaluationConstant()
{
    AnimationEvaluationConstant& constant = m_EvaluationConstant;
    // Starts from the defaults, so nothing from an earlier binding is carried over.
    constant = AnimationEvaluationConstant();
    if (m_SetBindings == nullptr)
        return;
    constant.m_AnimationSet = m_SetBindings->m_AnimationSet;
    constant.m_SetBindings = m_SetBindings;
    constant.m_DefaultValues = m_ControllerBindings.defaults;
    constant.m_HasBoundValues = true;
    // Root motion needs both the animator's setting and a set that contains it.
    constant.m_HasRootMotion = GetApplyRootMotion() && m_SetBindings->m_AnimationSet->m_HasRootMotion;
    if (m_Human.output != nullptr)
    {
        // The graph evaluates a human pose and the motion the body steps read.
        constant.m_IsHuman = true;
        constant.m_HasRootMotionNode = true;
        constant.m_HumanMask = human::FullHumanPoseMask();
    }
    const AnimatorControllerBindings& bindings = m_ControllerBindings;
    // A negative index means that the set does not drive this part of the root, and the constant
    // keeps its default. The test also prevents -1 from turning into a huge unsigned index.
    if (bindings.rootPositionIndex >= 0)
        constant.m_RootIndices.position = uint32_t(bindings.rootPositionIndex);
    if (bindings.rootRotationIndex >= 0)
        constant.m_RootIndices.rotation = uint32_t(bindings.rootRotationIndex);
    if (bindings.rootScaleIndex >= 0)
        constant.m_RootIndices.scale = uint32_t(bindings.rootScaleIndex);
    // BuildBindings arrives here with no output left; the test keeps a repeated call from leaking
    // the earlier one.
    if (m_EvaluationOutput != nullptr)
        DestroyAnimationEvaluationOutput(m_EvaluationOutput, m_Allocator);
    m_EvaluationOutput = CreateAnimationEvaluationOutput(constant, m_Allocator);
}

void Animator::HandOutBindings()
{
    for (const AnimatorOutputEntry& entry : m_Outputs)
    {
        AnimationPlayable* root = AnimationPlayable::AsAnimation(entry.source);
        // Two passes: the old bindings of the whole tree are released before any playable receives
        // new ones.
        ForEachAnimationPlayable(root, [](AnimationPlayable& p) { p.DeallocateBindings(); });
        ForEachAnimationPlayable(root, [this](AnimationPlayable& p) { p.Bind(m_EvaluationConstant); });
        // The tree forwards it to every playable below.
        if (root != nullptr)
            root->RegisterUser(m_ControllerUser);
    }
}

bool Animator::EnsureBound()
{
    // Binds on demand, and the result is asked again at the end because BuildBindings may return
    // without binding.
    if (!IsBound())
        BuildBindings();
    // Passed on at each call, so a changed m_Speed reaches the playable without a rebind.
    if (m_ControllerPlayable != nullptr && GetController() != nullptr)
        m_ControllerPlayable->SetSpeed(m_Speed);
    return IsBound();
}

void Animator::AddOutput(PlayableOutput* output)
{
    if (output == nullptr)
        return;
    // A known output keeps its entry with the source and port recorded earlier; to change these it
    // must be removed first.
    for (const AnimatorOutputEntry& entry : m_Outputs)
        if (entry.output == output)
            return;
    m_Outputs.push_back(AnimatorOutputEntry{output, output->GetSourcePlayable(), output->GetSourceOutputPort()});
    // The clip set depends on the outputs, so bindings built for the previous list no longer fit.
    ReleaseControllerBindings();
    CollectControllerPlayables();
}

void Animator::AttachTargetingOutput(AnimationPlayableOutput* output)
{
    for (AnimationPlayableOutput* known : m_TargetingOutputs)
        if (known == output)
            return;
    // Holds outputs that point here, with or without a source. m_Outputs holds only those bound
    // with one.
    m_TargetingOutputs.push_back(output);
}

void Animator::DetachTargetingOutput(AnimationPlayableOutput* output)
{
    // An output that is not listed is ignored, so detaching twice does no harm.
    for (size_t i = 0; i < m_TargetingOutputs.size(); ++i)
        if (m_TargetingOutputs[i] == output)
        {
            m_TargetingOutputs.erase(m_TargetingOutputs.begin() + i);
            return;
        }
}

void Animator::RemoveOutput(PlayableOutput* output)
{
    for (size_t i = 0; i < m_Outputs.size(); ++i)
    {
        if (m_Outputs[i].output != output)
            continue;
        // Compares with the source recorded in the entry, not with the output's present one.
        // Losing the controller playable also ends any special playback mode.
        if (m_ControllerPlayable != nullptr && m_Outputs[i].source == m_ControllerPlayable)
        {
            m_PlaybackMode = kPlaybackNormal;
            m_ControllerPlayable = nullptr;
            m_ControllerUser.Clear();
        }
        m_Outputs.erase(m_Outputs.begin() + i);
        CollectControllerPlayables();
        // AddOutput admits no duplicates, so the search can stop at the first match.
        return;
    }
}

void Animator::CollectControllerPlayables()
{
    m_ControllerPlayables.clear();
    dynamic_array<AnimationPlayable*> found(kMemTempAlloc);
    // Reads the output's present source instead of the recorded one, and skips sources that are
    // not animation playables.
    for (const AnimatorOutputEntry& entry : m_Outputs)
        if (AnimationPlayable* playable = AnimationPlayable::AsAnimation(entry.output->GetSourcePlayable()))
            playable->CollectControllerPlayables(found);
    for (AnimationPlayable* playable : found)
    {
        // Makes the cast below valid, since the collected playables are only known as animation
        // playables.
        if (playable->GetAnimationClass() != AnimationPlayable::kClassController)
            continue;
        AnimatorControllerPlayable* controller = static_cast<AnimatorControllerPlayable*>(playable);
        m_ControllerPlayables.push_back(controller);
        // Behaviour messages name the animator as their first argument.
        controller->GetBehaviourPlayer().SetOwner(this);
        // The recorded count only ever grows.
        if (controller->IsValid() && int32_t(controller->GetMemory().m_Constant->m_LayerCount) > m_LayerCount)
            m_LayerCount = int32_t(controller->GetMemory().m_Constant->m_LayerCount);
    }
}

void Animator::OnGraphChanged(Playable* source, int32_t port)
{
    (void)port;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    AnimationPlayable* facing = AnimationPlayable::AsAnimation(source);
    // Binds again only when the inputs really changed and there were bindings before; an unbound
    // animator is left to EnsureBound.
    if (facing != nullptr && facing->HasInputsChanged() && IsBound())
    {
        // Replaces only the controller part. The avatar bindings and human records stay, unlike in
        // BuildBindings. If binding fails, the animator remains without controller bindings.
        ReleaseControllerBindings();
        if (BindController())
        {
            FillEvaluationConstant();
            HandOutBindings();
        }
    }
    // Runs whether or not anything was bound again, since the tree may have gained or lost
    // controllers.
    CollectControllerPlayables();
}
