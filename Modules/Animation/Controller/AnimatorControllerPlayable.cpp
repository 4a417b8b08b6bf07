// AnimatorControllerPlayable: setting the controller, its runtime records and sub-graph, the frame's
// state-machine updates and layer weights, the behaviour instances and the playable's passes.
// Parameters and state queries are in AnimatorControllerPlayableQueries.cpp, memory images in
// AnimatorControllerPlayableImages.cpp.
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"

#include <cstring>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

using namespace motivra;

namespace
{
// Turns a controller asset into a running playable. Setting a controller releases what the
// previous one made, allocates runtime memory from the new constant, builds a sub-graph of mixers
// under one layer mixer and clones the behaviours that are not shared. In a frame,
// PrepareFrameStep updates the state machines and then the layer weights, and EndFrame closes the
// first evaluation. Behaviour messages sent during an update can reset or release the controller,
// which is why validity is tested again after it.
const uint32_t kBehaviourHideFlags = 61;

// A behaviour class shared between animators is used as it is, never instantiated per animator.
bool IsSharedBetweenAnimators(const MonoBehaviour& behaviour)
{
    ScriptingClassPtr attribute = GetAnimationScriptingClasses().sharedBetweenAnimatorsAttribute;
    if (behaviour.GetClass() == nullptr)
        return false;
    // The attribute class is asked when the scripting side supplies it; otherwise the flag in the
    // script cache decides. With neither, the behaviour counts as not shared.
    if (attribute != nullptr)
        return ScriptingClassHasAttribute(behaviour.GetClass(), attribute);
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators != 0;
}

const AnimationSet* ControllerAnimationSet(const RuntimeAnimatorController* controller)
{
    // Null both without a controller and for one whose animation set has not been built yet.
    const AnimationSetBindings* bindings = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    return bindings != nullptr ? bindings->m_AnimationSet : nullptr;
}

uint32_t BoolValueCount(const ControllerConstant& constant)
{
    uint32_t count = 0;
    if (!constant.m_Values.IsNull())
        for (uint32_t i = 0; i < constant.m_Values->m_Count; ++i)
        {
            // Triggers are stored among the bool values, so both types count: a bool, a float and
            // a trigger give 2. The result is the length of the trigger mask.
            const uint32_t type = constant.m_Values->m_ValueArray[i].m_Type;
            count += type == kBoolType || type == kTriggerType ? 1u : 0u;
        }
    return count;
}
} // namespace

void AnimatorControllerPlayable::Memory::Release(memory::Allocator& allocator)
{
    DestroyControllerInput(m_Input, allocator);
    // A nonzero blob size marks memory held as one block, which is freed in a single call;
    // otherwise it is taken apart record by record. The size must therefore still be intact here
    // and is zeroed only at the end.
    if (m_BlobSize != 0)
        allocator.Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, allocator);
    DestroyControllerWorkspace(m_Workspace, allocator);
    m_Constant = nullptr;
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_BlobSize = 0;
}

AnimatorControllerPlayable::AnimatorControllerPlayable() : AnimationPlayable(kClassController), m_BehaviourPlayer(this)
{
    m_TypeTag = 3;
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // Cleanup released everything when the graph destroyed the playable; a playable freed
    // without it (never added to a graph) lets go here.
    ReleaseController();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animatorControllerPlayable;
}

bool AnimatorControllerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return klass == GetScriptClass() || AnimationPlayable::IsOfScriptClass(klass);
}

Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetSenderBehaviourVectorDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetBehaviourVectorDescription() : nullptr;
}

// Releases everything made for the controller but leaves m_Controller itself to the caller. It can
// run repeatedly, for instance from Cleanup and again from the destructor, so each step leaves its
// fields empty.
void AnimatorControllerPlayable::ReleaseController()
{
    ClearGraph();
    DestroyBehaviours();
    DeallocateBindings();
    m_Memory.Release(m_Allocator);
    m_TimingWeights.clear();
    // The mask points into the workspace that was just released.
    m_TriggerMask = nullptr;
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again changes nothing, so this call cannot be used to force a
    // rebuild.
    if (controller == m_Controller)
        return;
    const bool wasMultithreaded = IsMultithreaded();
    // What the previous controller made is its own; none of it is reused.
    ReleaseController();
    m_Controller = controller;
    // The graph is built from the runtime memory and writes to it, so memory comes first.
    // Behaviours are cloned last, because a clone's Awake can run code that resets the animator.
    AllocateMemory();
    GenerateGraph();
    SetupBehaviours();
    SetNeedsBinding();
    m_Multithreaded = controller != nullptr && controller->GetMultiThreadedStateMachine() ? 1 : 0;
    // Compared with the value read before the switch; a new check is requested only when the
    // answer flips.
    if (IsMultithreaded() != wasMultithreaded && GetGraph() != nullptr)
        GetGraph()->RequestJobSafetyCheck();
}

void AnimatorControllerPlayable::AllocateMemory()
{
    if (m_Controller == nullptr)
        return;
    const ControllerConstant* constant = m_Controller->GetControllerConstant();
    // An asset without a constant gives a warning and leaves the memory unset, and GenerateGraph
    // and SetupBehaviours then do nothing.
    if (constant == nullptr)
    {
        WarningStringObject(FormatString("The Animator Controller (%s) you have used is not valid. Animations will "
                                         "not play",
                                         m_Controller->GetName())
                                .c_str(),
                            m_Controller->GetInstanceID());
        return;
    }
    m_Memory.m_Constant = constant;
    m_Memory.m_Input = CreateControllerInput(*constant, m_Allocator);
    m_Memory.m_Memory = CreateControllerMemory(*constant, m_Allocator);
    m_Memory.m_Workspace = CreateControllerWorkspace(*constant, m_Allocator);
    m_Memory.m_BlobSize = 0;
    // One failed allocation gives up all three records, so later code never meets a partial set.
    if (m_Memory.m_Input == nullptr || m_Memory.m_Memory == nullptr || m_Memory.m_Workspace == nullptr)
    {
        m_Memory.Release(m_Allocator);
        return;
    }
    // The timing weights are one scratch buffer shared by the state machines, so it takes the size
    // of the largest: machines with 1 and 3 motion sets need 3 entries.
    uint32_t largestSetCount = 0;
    for (uint32_t i = 0; i < constant->m_StateMachineCount; ++i)
        largestSetCount = std::max(largestSetCount, constant->m_StateMachineArray[i]->m_MotionSetCount);
    m_TimingWeights.resize_initialized(largestSetCount, 0.0f);
    // Borrowed from the workspace, not owned; it is never freed on its own.
    m_TriggerMask = m_Memory.m_Workspace->m_BoolScratch;
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t machine,
                                                                                     uint32_t motionSet) const
{
    // A slot inside the bounds can still be null when no layer uses that motion set.
    if (machine >= m_StateMachineCount || motionSet >= m_MachineMixers[machine].m_Count)
        return nullptr;
    return m_MachineMixers[machine].m_Mixers[motionSet];
}

void AnimatorControllerPlayable::ClearGraph()
{
    // Through the handle: when the graph goes away its playables may be freed before this one.
    if (m_LayerMixer != nullptr && GetGraph() != nullptr && m_LayerMixerHandle.Resolve() == m_LayerMixer)
        GetGraph()->DestroySubtree(m_LayerMixerHandle);
    m_LayerMixer = nullptr;
    m_LayerMixerHandle = PlayableHandle::Null();
    // These arrays hold only pointers to mixers; the mixers belong to the graph. With the count
    // back at 0, a second call finds nothing to free in the loop.
    for (uint32_t i = 0; i < m_StateMachineCount; ++i)
    {
        m_Allocator.Deallocate(m_MachineMixers[i].m_Mixers);
        m_Allocator.Deallocate(m_MachineMixers[i].m_Ops);
    }
    m_Allocator.Deallocate(m_MachineMixers);
    m_MachineMixers = nullptr;
    m_StateMachineCount = 0;
}

namespace
{
template <class T> T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    // Null means either a zero count or a failed allocation. Elements are value-initialised, so
    // arrays of pointers start out null. The arrays go back through Deallocate without
    // destructors, so use this only for types that need none.
    if (count == 0)
        return nullptr;
    T* items = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    if (items != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            new (&items[i]) T();
    return items;
}

// One state mixer: `count` clip playables and the pose last, every weight 0.
AnimationMixerPlayable* MakeStateMixer(PlayableGraph& graph, uint32_t count)
{
    AnimationMixerPlayable* mixer = graph.CreatePlayable<AnimationMixerPlayable>();
    // One more input than clips: a count of 3 puts clips on inputs 0 to 2 and the pose on input 3.
    mixer->SetInputCount(int32_t(count + 1));
    for (uint32_t k = 0; k < count; ++k)
    {
        AnimationPlayable::Connect(graph.CreatePlayable<AnimationClipPlayable>(), mixer, 0, int32_t(k));
        mixer->SetInputWeight(int32_t(k), 0.0f);
    }
    AnimationPlayable::Connect(graph.CreatePlayable<AnimationPosePlayable>(), mixer, 0, int32_t(count));
    mixer->SetInputWeight(int32_t(count), 0.0f);
    return mixer;
}
} // namespace

void AnimatorControllerPlayable::GenerateGraph()
{
    ClearGraph();
    PlayableGraph* graph = GetGraph();
    if (m_Controller == nullptr || !IsValid() || graph == nullptr)
        return;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    m_LayerMixer = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    m_LayerMixerHandle = m_LayerMixer->GetHandle();
    if (GetInputCount() == 0)
        SetInputCount(1);
    AnimationPlayable::Connect(m_LayerMixer, this, 0, 0);

    m_MachineMixers = NewArray<MachineMixers>(m_Allocator, constant.m_StateMachineCount);
    // If the array could not be allocated the count stays 0, and the loops over the state machines
    // never touch the null pointer.
    m_StateMachineCount = m_MachineMixers != nullptr ? constant.m_StateMachineCount : 0;
    for (uint32_t s = 0; s < m_StateMachineCount; ++s)
    {
        const uint32_t sets = constant.m_StateMachineArray[s]->m_MotionSetCount;
        m_MachineMixers[s].m_Mixers = NewArray<AnimationStateMachineMixerPlayable*>(m_Allocator, sets);
        m_MachineMixers[s].m_Ops = NewArray<StateMachineMixerOps*>(m_Allocator, sets);
        // Both arrays must exist before the count admits any index. ClearGraph frees them whatever
        // the count says.
        m_MachineMixers[s].m_Count = m_MachineMixers[s].m_Mixers != nullptr && m_MachineMixers[s].m_Ops ? sets : 0;
    }

    const AnimationSet* set = ControllerAnimationSet(m_Controller);
    ControllerMemory& memory = *m_Memory.m_Memory;
    m_LayerMixer->SetInputCount(int32_t(constant.m_LayerCount));
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        const uint32_t s = layer.m_StateMachineIndex;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        // A layer that names no existing state machine gets no mixer, and its input on the layer
        // mixer stays unconnected.
        if (s >= m_StateMachineCount)
            continue;
        memory.m_StateMachineMemory[s]->m_InInterruptedTransition = false;
        AnimationStateMachineMixerPlayable* machine = graph->CreatePlayable<AnimationStateMachineMixerPlayable>();
        machine->SetAnimationSet(set);
        AnimationPlayable::Connect(machine, m_LayerMixer, 0, int32_t(l));
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : memory.m_LayerWeights[l]);
        // Sized for the largest blend tree of the machine, so a change of state needs new clips
        // but no new inputs. A largest tree of 5 nodes gives 6 inputs per state mixer, counting
        // the pose.
        const uint32_t clips = LargestBlendTreeNodeCount(*constant.m_StateMachineArray[s]);
        machine->SetInputCount(3);
        AnimationPlayable::Connect(MakeStateMixer(*graph, clips), machine, 0, 0);
        AnimationPlayable::Connect(MakeStateMixer(*graph, clips), machine, 0, 1);
        AnimationPlayable::Connect(graph->CreatePlayable<AnimationPosePlayable>(), machine, 0, 2);
        // Inputs 0 and 1 are the two state mixers and input 2 is a pose; all the weight starts on
        // input 0.
        machine->SetInputWeight(0, 1.0f);
        machine->SetInputWeight(1, 0.0f);
        machine->SetInputWeight(2, 0.0f);
        if (m < m_MachineMixers[s].m_Count)
        {
            // The same mixer is stored under two types: m_Mixers serves the lookups made here,
            // while m_Ops is handed to the state machine update. Layers that share a machine take
            // different slots through their motion set index.
            m_MachineMixers[s].m_Mixers[m] = machine;
            m_MachineMixers[s].m_Ops[m] = machine;
        }
    }

    // A separate loop after the layers, because PrepareStateMachine hands over the m_Ops arrays
    // and those must be filled by then.
    for (uint32_t s = 0; s < m_StateMachineCount; ++s)
    {
        StateMachineInput input;
        PrepareStateMachine(s, 0.0f, input);
        // Replaces the speed taken from the controller input, so the start does not depend on the
        // speed set at that moment.
        input.m_Speed = 1.0f;
        StartStateMachine(*constant.m_StateMachineArray[s], input, *m_Memory.m_Workspace->m_StateMachineOutput[s],
                          *memory.m_StateMachineMemory[s], *m_Memory.m_Workspace->m_StateMachineWorkspace[s]);
    }
    // Has to follow the start of the machines, as it reads their automatic weights.
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::PrepareStateMachine(uint32_t s, float deltaTime, StateMachineInput& input)
{
    const ControllerConstant& constant = *m_Memory.m_Constant;
    ControllerMemory& memory = *m_Memory.m_Memory;
    // The buffer is shared, so weights left by the previous machine are wiped first. For the same
    // reason a prepared input holds good only until the next call to this method.
    std::fill(m_TimingWeights.begin(), m_TimingWeights.end(), 0.0f);
    GotoStateRequest* request = nullptr;
    int32_t owningLayer = 0;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex != s)
            continue;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        float weight = 0.0f;
        // The layer with motion set 0 owns the machine: it counts in full and supplies the state
        // request and the layer index. A synced layer adds its weight only when it affects timing:
        // at weight 0.4 the buffer holds 1.0 and 0.4, otherwise 1.0 and 0.0.
        if (m == 0)
        {
            weight = 1.0f;
            request = &m_Memory.m_Input->m_GotoStateRequests[l];
            owningLayer = int32_t(l);
        }
        else if (layer.m_SyncedLayerAffectsTiming)
            weight = memory.m_LayerWeights[l];
        if (m < m_TimingWeights.size())
            m_TimingWeights[m] = weight;
    }
    input.m_DeltaTime = deltaTime;
    input.m_AnimationSet = ControllerAnimationSet(m_Controller);
    input.m_Speed = m_Memory.m_Input->m_Speed;
    input.m_Values = memory.m_Values.Get();
    input.m_MotionSetTimingWeights = m_TimingWeights.data();
    // Stays null when no layer uses motion set 0 of this machine.
    input.m_GotoState = request;
    input.m_FirstEval = memory.m_FirstEval;
    input.m_Messenger = &m_BehaviourPlayer;
    input.m_LayerIndex = owningLayer;
    StateMachineWorkspace& workspace = *m_Memory.m_Workspace->m_StateMachineWorkspace[s];
    workspace.m_Parameters = constant.m_Values.Get();
    // The address of the member is passed, not the mask, so a change to m_TriggerMask during the
    // update shows through it.
    workspace.m_TriggerResetMask = &m_TriggerMask;
    m_Memory.m_Workspace->m_StateMachineOutput[s]->m_Mixers =
        s < m_StateMachineCount && m_MachineMixers[s].m_Count != 0 ? m_MachineMixers[s].m_Ops : nullptr;
}

void AnimatorControllerPlayable::UpdateStateMachines(float deltaTime)
{
    // Cleared before any early return, so a request from the previous frame does not carry over.
    SetCaptureRequest(false);
    if (!IsValid() || m_StateMachineCount == 0)
        return;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    const uint32_t boolCount = BoolValueCount(constant);
    // The mask gathers the triggers consumed by all machines in this update, so it is cleared once
    // here and not per machine.
    if (m_TriggerMask != nullptr)
        std::memset(m_TriggerMask, 0, boolCount);
    for (uint32_t s = 0; s < m_StateMachineCount; ++s)
    {
        StateMachineInput input;
        PrepareStateMachine(s, deltaTime, input);
        StateMachineMemory& machine = *m_Memory.m_Memory->m_StateMachineMemory[s];
        StateMachineOutput& output = *m_Memory.m_Workspace->m_StateMachineOutput[s];
        UpdateStateMachine(*constant.m_StateMachineArray[s], input, output, machine,
                           *m_Memory.m_Workspace->m_StateMachineWorkspace[s]);
        // An interrupted transition asks for the current pose to be captured; one such machine is
        // enough to raise the request for the whole playable.
        if (machine.m_InInterruptedTransition || output.m_Interrupted)
            SetCaptureRequest(true);
        machine.m_ResetPlayableGraph = false;
        // A behaviour message reset or released the controller: nothing of it is left to update.
        if (IsStateMachineUpdateAborted(input) || !IsValid())
            return;
    }
    ValueArray& values = *m_Memory.m_Memory->m_Values;
    // Triggers are reset only after the last machine has run. If two machines wait on the same
    // trigger, the second still sees it set in this update. Entry i of the mask belongs to bool
    // value i.
    for (uint32_t i = 0; i < boolCount && i < values.m_BoolCount; ++i)
        if (m_TriggerMask[i] != 0)
            values.m_BoolValues[i] = false;
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::UpdateLayerWeights()
{
    if (m_LayerMixer == nullptr || !IsValid())
        return;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    const ControllerMemory& memory = *m_Memory.m_Memory;
    for (uint32_t l = 0; l < constant.m_LayerCount && int32_t(l) < m_LayerMixer->GetInputCount(); ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        const float weight = memory.m_LayerWeights[l];
        // Layers without a state machine or motion set keep a factor of 1, so their own weight
        // applies unchanged.
        float automatic = 1.0f;
        if (layer.m_StateMachineIndex < memory.m_StateMachineCount)
        {
            const StateMachineMemory& machine = *memory.m_StateMachineMemory[layer.m_StateMachineIndex];
            if (layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount)
                automatic = machine.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
        }
        // The input weight includes the machine's automatic weight, the layer weight does not: a
        // weight of 0.5 with an automatic weight of 0.4 gives 0.2 and 0.5. Layer 0 is the base and
        // stays at 1 in both.
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : weight * automatic);
        m_LayerMixer->SetLayerWeight(int32_t(l), l == 0 ? 1.0f : weight);
        m_LayerMixer->SetLayerAdditive(int32_t(l), IsAdditiveLayer(layer.m_LayerBlendingMode));
    }
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    PrepareFrameStep(float(frame.deltaTime), false);
}

void AnimatorControllerPlayable::PrepareFrameStep(float deltaTime, bool force)
{
    if (!IsValid() || GetInputCount() == 0 || GetInput(0) == nullptr)
        return;
    ControllerMemory& memory = *m_Memory.m_Memory;
    // In playback an ordinary frame must not advance the state machines; a caller that wants a
    // step anyway passes force.
    if (!force && memory.m_InPlayback)
        return;
    // m_FirstEval goes from 0 to 1 on the first step with a nonzero delta time, and EndFrame then
    // moves it to 2. Steps of zero length leave it at 0, so they do not use up the first
    // evaluation.
    if (deltaTime != 0.0f && memory.m_FirstEval == 0)
        memory.m_FirstEval = 1;
    UpdateStateMachines(deltaTime);
    // The update may have sent messages that released the controller, so the memory must not be
    // used before this test.
    if (!IsValid())
        return;
    AnimationPlayable* topmost = FindTopmost();
    if (topmost == nullptr)
        return;
    if (NeedsBinding() || SubtreeNeedsBinding() || !IsBound())
        SetNeedsBinding();
    // The request was raised on this playable and is passed on to the topmost one.
    if (CaptureRequested())
        topmost->SetCaptureRequest(true);
}

void AnimatorControllerPlayable::EndFrame()
{
    if (IsValid() && m_Memory.m_Memory->m_FirstEval == 1)
        m_Memory.m_Memory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::BindStateClips()
{
    if (!IsValid() || m_Controller == nullptr)
        return;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    for (uint32_t s = 0; s < m_StateMachineCount; ++s)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[s];
        const StateMachineMemory& memory = *m_Memory.m_Memory->m_StateMachineMemory[s];
        for (uint32_t m = 0; m < m_MachineMixers[s].m_Count; ++m)
        {
            AnimationStateMachineMixerPlayable* mixer = m_MachineMixers[s].m_Mixers[m];
            if (mixer == nullptr)
                continue;
            const int32_t roles[2] = {kNextState, kCurrentState};
            const uint32_t states[2] = {memory.m_NextStateIndex, memory.m_CurrentStateIndex};
            for (int32_t r = 0; r < 2; ++r)
            {
                // The clips of the next state are always set; those of the current state are left
                // alone while the interruption port is 0.
                if (roles[r] == kCurrentState && mixer->GetInterruptionPort() == 0)
                    continue;
                // An index beyond the state count means there is no such state, for example no
                // next state outside a transition.
                if (states[r] >= machine.m_StateCount)
                    continue;
                const BlendTreeConstant* tree = GetStateBlendTree(*machine.m_StateConstantArray[states[r]], m);
                if (tree == nullptr)
                    continue;
                // Inputs are numbered over the nodes that carry a clip, not over all nodes. A tree
                // whose nodes hold kNoClip, 7 and 9 puts clip 7 on input 0 and clip 9 on input 1.
                int32_t input = 0;
                for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
                    if (tree->m_NodeArray[n]->m_ClipID != kNoClip)
                        mixer->SetStateClip(roles[r], input++, int32_t(tree->m_NodeArray[n]->m_ClipID));
            }
        }
    }
}

bool AnimatorControllerPlayable::SetupBehaviours()
{
    // True also when there is nothing to do: without valid memory, or when the instances exist
    // already.
    if (!IsValid() || !m_BehaviourInstances.empty())
        return true;
    const StateMachineBehaviourVector& behaviours = m_Controller->GetBehaviours();
    m_BehaviourInstances.reserve(behaviours.size());
    m_BehaviourPlayer.SetPlayable(this);
    core::string className;
    for (size_t i = 0; i < behaviours.size(); ++i)
    {
        const int32_t id = behaviours[i].GetInstanceID();
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(PPtrResolveInstanceID(id));
        if (behaviour == nullptr || behaviour->GetClass() == nullptr)
        {
            // The original ID is kept even when it gives no usable behaviour, so that entry i of
            // the instances always matches entry i of the controller's list. A failed clone holds
            // its place with 0 for the same reason.
            m_BehaviourInstances.push_back(id);
            continue;
        }
        // Taken before cloning, because the error below needs the name after Awake has run and the
        // list may be empty by then.
        className = GetScriptingClassName(behaviour->GetClass());
        if (IsSharedBetweenAnimators(*behaviour))
        {
            m_BehaviourInstances.push_back(id);
            continue;
        }
        MonoBehaviour* clone = dynamic_object_cast<MonoBehaviour>(CloneObject(behaviour));
        if (clone != nullptr)
            clone->SetHideFlags(kBehaviourHideFlags);
        m_BehaviourInstances.push_back(clone != nullptr ? clone->GetInstanceID() : 0);
        // The clone's Awake may have reset the animator, which empties the controller's list.
        if (m_Controller->GetBehaviours().empty())
        {
            // Instances made so far are destroyed and the memory is released, which leaves the
            // playable without a valid controller memory. The return at once also ends the use of
            // the emptied list.
            DestroyBehaviours();
            m_Memory.Release(m_Allocator);
            ErrorString(FormatString("An animator Reset was caused during %s::Awake. This will lead to undefined "
                                     "behaviour",
                                     className.c_str())
                            .c_str());
            return false;
        }
    }
    // False for a controller that has no behaviours at all, so a false result does not by itself
    // mean a failure.
    return !m_BehaviourInstances.empty();
}

void AnimatorControllerPlayable::DestroyBehaviours()
{
    for (int32_t id : m_BehaviourInstances)
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(PPtrResolveInstanceID(id));
        // A shared behaviour is the controller's own object and not a clone, so it is left alone.
        // IDs that no longer resolve are passed over.
        if (behaviour != nullptr && !IsSharedBetweenAnimators(*behaviour))
            DestroyObjectImmediate(behaviour, false);
    }
    // The empty list is what lets SetupBehaviours create instances again.
    m_BehaviourInstances.clear();
}

void AnimatorControllerPlayable::Cleanup()
{
    ReleaseController();
    m_Controller = nullptr;
    AnimationPlayable::Cleanup();
}

void AnimatorControllerPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Controller == nullptr)
        return;
    // Clips that do not resolve are left out, so positions in the result need not match the
    // controller's clip indices. A clip listed twice is added twice.
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClipList())
        if (AnimationClip* clip = dynamic_object_cast<AnimationClip>(PPtrResolveInstanceID(reference.GetInstanceID())))
            clips.push_back(clip);
}

void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimationPlayable*>& playables)
{
    playables.push_back(this);
}

void AnimatorControllerPlayable::LinkControllerUser(ObjectUserList& user)
{
    if (m_Controller == nullptr)
        return;
    // Every rebind registers the animator again: a second link would deliver each controller
    // message twice.
    ObjectUserList& controllerUsers = m_Controller->GetUserList();
    // An index of -1 marks a link that is not registered, so it does not count as an existing
    // connection even if it still points to this controller's list.
    for (size_t i = 0; i < user.GetLinkCount(); ++i)
        if (user.GetLink(i).index != -1 && user.GetLink(i).pointer == &controllerUsers)
            return;
    ObjectUserList::Link(user, controllerUsers);
}

void AnimatorControllerPlayable::RegisterUser(ObjectUserList& user)
{
    LinkControllerUser(user);
    AnimationPlayable::RegisterUser(user);
}

void AnimatorControllerPlayable::CapturePoses(const AnimationEvaluationConstant& constant,
                                              const AnimationEvaluationOutput& evaluated)
{
    if (IsValid() && GetInputCount() > 0)
        AnimationPlayable::CapturePoses(constant, evaluated);
    // Cleared even when nothing was captured, so a request is not served again on a later
    // evaluation.
    SetCaptureRequest(false);
}
