/*
 * Advances a state machine by one frame: the current state moves on first, then a goto request or
 * the transition search may start a transition, and last a running transition progresses and
 * perhaps completes. The helpers share one `Update`, whose references let them change output and
 * memory directly. Clips must be connected before a state is evaluated, and the evaluation writes
 * the mixer input weights that auto weights, clip messages and the final blend read afterwards.
 * When a transition completes, memory switches to the new state at once, while the mixers are
 * swapped at the start of the following update.
 */
#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"

#include "Modules/Animation/Motivra/Controller/BlendTreeWeights.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace motivra
{

namespace
{

constexpr int32_t kMaskEnterMoveIK = kStateMessageEnter | kStateMessageMove | kStateMessageIK;   // 25
constexpr int32_t kMaskExitMoveIK = kStateMessageExit | kStateMessageMove | kStateMessageIK;     // 26
constexpr int32_t kMaskUpdateMoveIK = kStateMessageUpdate | kStateMessageMove | kStateMessageIK; // 28
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Everything one update works on.
struct Update
{
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;

    // Gives 0 without mixers, so loops bounded by it never index a null `m_Mixers`. Otherwise the
    // smaller count wins: 3 sets in the constant data and 2 in memory give 2.
    uint32_t MotionSetCount() const
    {
        return output.m_Mixers == nullptr ? 0 : std::min(machine.m_MotionSetCount, memory.m_MotionSetCount);
    }
    StateMachineMixerOps* Mixer(uint32_t set) const { return output.m_Mixers[set]; }
    // An index out of range gives null, which callers must check.
    const StateConstant* State(uint32_t index) const
    {
        return index < machine.m_StateCount ? machine.m_StateConstantArray[index].Get() : nullptr;
    }
    uint32_t StateIndex(int32_t role) const
    {
        return role == kCurrentState ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
    }
    // Normalized time reached by the role's last evaluation. `EvaluateState` reads it as the
    // previous time and overwrites it when the clips have been served.
    float& TimeSlot(int32_t role)
    {
        return role == kCurrentState ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    }
    float& DurationSlot(int32_t role)
    {
        return role == kCurrentState ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    }
    float& SpeedModifierSlot(int32_t role)
    {
        return role == kCurrentState ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;
    }
    int32_t& MessageMask(int32_t role)
    {
        return role == kCurrentState ? output.m_CurrentStateMessages : output.m_NextStateMessages;
    }
    // The controller counts 1 on its first evaluation and 2 from the end of that frame on.
    int32_t FirstEvalMask() const { return input.m_FirstEval == 1 ? kMaskEnterMoveIK : kMaskUpdateMoveIK; }

    // A parameter of the kind by ID; false when the ID is 0 or names none of that kind.
    bool FindParameter(uint32_t id, uint32_t type, float& value) const
    {
        // `value` is written only once every check has passed, so a caller can preload a default
        // and ignore the result, as the cycle offset does.
        if (id == 0 || input.m_Values == nullptr)
            return false;
        const int32_t found = FindValueIndex(workspace.m_Parameters, id);
        if (found < 0)
            return false;
        const ValueConstant& entry = workspace.m_Parameters->m_ValueArray[found];
        if (entry.m_Type != type)
            return false;
        // `m_Index` counts within the array of the entry's own type, hence a separate range check
        // for each type. Bools come back as 1 or 0.
        if (type == kFloatType && entry.m_Index < input.m_Values->m_FloatCount)
            value = input.m_Values->m_FloatValues[entry.m_Index];
        else if (type == kBoolType && entry.m_Index < input.m_Values->m_BoolCount)
            value = input.m_Values->m_BoolValues[entry.m_Index] ? 1.0f : 0.0f;
        else
            return false;
        return true;
    }
};

// Stores the parameter's multiplier alone in the role's slot and returns the full speed. The
// state's own sign is dropped here, but a negative input speed or multiplier still makes the
// result negative. With input speed 1, multiplier 2 and state speed −1.5 the slot gets 2 and the
// result is 3.
float ComputeStateSpeed(Update& u, const StateConstant& state, int32_t role)
{
    float multiplier = 1.0f;
    if (!u.FindParameter(state.m_SpeedParamID, kFloatType, multiplier))
        multiplier = 1.0f;
    u.SpeedModifierSlot(role) = multiplier;
    return u.input.m_Speed * multiplier * std::fabs(state.m_Speed);
}

// The leaves of the state's blend trees into the state mixers; gives the base duration.
float EvaluateStateBlendTrees(Update& u, const StateConstant& state, int32_t role)
{
    float mirrorValue = 0.0f;
    // A mirror parameter, when found, replaces the state's constant setting rather than combining
    // with it.
    const bool mirror =
        u.FindParameter(state.m_MirrorParamID, kBoolType, mirrorValue) ? mirrorValue != 0.0f : state.m_Mirror;
    float cycleOffset = state.m_CycleOffset;
    u.FindParameter(state.m_CycleOffsetParamID, kFloatType, cycleOffset);
    // Mirroring shifts the cycle by half. The offset is clamped before that is added, so a
    // mirrored state with offset 1.7 gets 1.5, and one with 0.25 gets 0.75.
    const float stateOffset = (mirror ? 0.5f : 0.0f) + std::min(std::max(cycleOffset, 0.0f), 1.0f);

    const BlendTreeBufferSet* buffers = u.workspace.m_BlendTreeBuffers;
    // From the highest motion set down: each set's duration counts with what the sets above it
    // leave of the timing (v = product of 1 − their timing weights).
    float duration = 0.0f;
    // Share of the timing still to be given out. With durations 2 and 4 and timing weights 1 and
    // 0.25 for sets 0 and 1, set 1 adds 4 × 0.25 = 1 and leaves 0.75, then set 0 adds 0.75 × 2 =
    // 1.5, giving 2.5. Skipped sets take no share.
    float left = 1.0f;
    for (uint32_t i = u.MotionSetCount(); i-- > 0;)
    {
        StateMachineMixerOps* mixer = u.Mixer(i);
        if (mixer == nullptr)
            continue;
        const int32_t inputs = mixer->GetStateInputCount(role);
        // All inputs, the pose included, start from 0; otherwise a clip that is no longer among
        // the leaves would keep its weight from the previous frame. This also covers sets without
        // a blend tree.
        for (int32_t k = 0; k < inputs; ++k)
            mixer->SetStateInputWeight(role, k, 0.0f);
        const BlendTreeConstant* tree = GetStateBlendTree(state, i);
        if (tree == nullptr || buffers == nullptr || i >= buffers->m_Count)
            continue;
        BlendTreeInput& treeInput = *buffers->m_Inputs[i];
        BlendTreeOutput& leaves = *buffers->m_Outputs[i];
        // Mind the names: the tree's `m_Values` takes the parameter definitions and its
        // `m_Parameters` their current values.
        treeInput.m_Values = u.workspace.m_Parameters;
        treeInput.m_Parameters = u.input.m_Values;
        EvaluateBlendTree(*tree, treeInput, leaves, *buffers->m_Workspaces[i], u.input.m_AnimationSet);
        // A clip ID of −1 ends the list before `m_Count` is reached.
        for (uint32_t l = 0; l < leaves.m_Count && leaves.m_Leaves[l].m_ClipID != -1; ++l)
        {
            const BlendTreeLeaf& leaf = leaves.m_Leaves[l];
            if (leaf.m_LeafIndex >= inputs - 1)
                continue; // more leaves than the mixer has clip inputs
            mixer->SetStateInputWeight(role, leaf.m_LeafIndex, leaf.m_Weight);
            ClipLeafParameters parameters;
            // The sign of the state's speed is kept here, unlike in `ComputeStateSpeed`, so the
            // clip is told of backward playback.
            parameters.m_Speed = state.m_Speed * leaf.m_ReciprocalDuration;
            // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
            parameters.m_Mirror = mirror != leaf.m_Mirror;
            parameters.m_CycleOffset = stateOffset + leaf.m_CycleOffset;
            parameters.m_NameID = state.m_NameID;
            parameters.m_PathID = state.m_PathID;
            parameters.m_FullPathID = state.m_FullPathID;
            parameters.m_TagID = state.m_TagID;
            parameters.m_Loop = state.m_Loop;
            mixer->SetStateClipLeaf(role, leaf.m_LeafIndex, parameters);
        }
        // Without timing weights set 0 alone decides the duration.
        const float timing =
            u.input.m_MotionSetTimingWeights == nullptr ? (i == 0 ? 1.0f : 0.0f) : u.input.m_MotionSetTimingWeights[i];
        duration += left * leaves.m_Duration * timing;
        left -= left * timing;
    }
    return duration;
}

// Blend trees come first, because their duration turns delta time into normalized time. `carry` is
// for the frame in which a goto starts: the next state's stored time is then taken as its
// position, plus carried-over seconds, instead of being advanced.
void EvaluateState(Update& u, uint32_t stateIndex, int32_t role, bool carry)
{
    const StateConstant* state = u.State(stateIndex);
    if (state == nullptr)
        return;
    float& timeSlot = u.TimeSlot(role);
    float& durationSlot = u.DurationSlot(role);

    float d = EvaluateStateBlendTrees(u, *state, role);
    // A state without a duration counts as one second long, which keeps the divisions below
    // defined.
    if (d == 0.0f)
        d = 1.0f;
    // Kept before speed is applied; while an interrupted transition plays, `UpdateStateMachine`
    // computes a duration from it.
    if (role == kNextState)
        u.memory.m_NextStateBaseDuration = d;
    const float v = ComputeStateSpeed(u, *state, role);
    // A state with zero speed never ends, and carried-over seconds divided by infinity add
    // nothing. With d = 2 and v = 0.5 the state lasts 4 seconds, and a frame of 0.1 seconds
    // advances it by 0.025.
    durationSlot = v == 0.0f ? kInfinity : d / std::fabs(v);
    const float advance = v * u.input.m_DeltaTime / d;

    GotoStateRequest* request = u.input.m_GotoState;
    float time;
    // A request with state ID 0 moves the state under evaluation to the requested offset without a
    // transition. Half a second carried over into a state of 2 seconds adds 0.25 to the offset.
    if (u.memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        time = request->m_NormalizedTimeOffset + request->m_CarriedOverSeconds / durationSlot;
        // The previous time is placed one frame's advance before the new position, so clips see an
        // ordinary step instead of the distance of the jump.
        timeSlot = time - advance;
        u.memory.m_ActiveGotoState = false;
        // Cleared once used, so a later evaluation does not add the same seconds again.
        request->m_CarriedOverSeconds = 0.0f;
    }
    else if (carry && request != nullptr)
    {
        time = u.memory.m_NextStatePreviousTime + request->m_CarriedOverSeconds / durationSlot;
        timeSlot = time - advance;
        request->m_CarriedOverSeconds = 0.0f;
    }
    else
        time = timeSlot + advance;

    float timeParameter = 0.0f;
    const bool hasTimeParameter = u.FindParameter(state->m_TimeParamID, kFloatType, timeParameter);
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
    {
        StateMachineMixerOps* mixer = u.Mixer(i);
        if (mixer == nullptr)
            continue;
        const int32_t inputs = mixer->GetStateInputCount(role);
        bool anyWeighted = false;
        // Stops before the pose input, which is the last one; a role without inputs skips the
        // loop.
        for (int32_t k = 0; k + 1 < inputs; ++k)
        {
            const float weight = mixer->GetStateInputWeight(role, k);
            if (weight == 0.0f || !mixer->StateInputPlaysClip(role, k))
                continue;
            anyWeighted = anyWeighted || weight > 0.0f;
            if (ClipTimeParameter* pair = mixer->GetStateClipTimeParameter(role, k))
            {
                // The pair settles over two updates: when the parameter goes from 0 to 0.5 and
                // stays there, (0, 0) becomes (0, 0.5), then (0.5, 0.5), and is left alone after
                // that.
                if (!hasTimeParameter)
                    pair->m_Previous = -1.0f;
                else if (timeParameter != pair->m_Previous)
                {
                    pair->m_Previous = pair->m_Current;
                    pair->m_Current = timeParameter;
                }
            }
            const float length = mixer->GetStateClipLength(role, k);
            ClipStateParameters parameters;
            parameters.m_IKOnFeet = state->m_IKOnFeet;
            // A time parameter replaces the state's clock for the clip position: 0.25 on a clip of
            // 2 seconds shows second 0.5. `m_NormalizedTime` still carries the state's own clock.
            parameters.m_Time = (hasTimeParameter ? timeParameter : time) * length;
            parameters.m_PreviousTime = timeSlot * length;
            parameters.m_Memory = &u.memory;
            parameters.m_FirstEval = u.input.m_FirstEval;
            parameters.m_WriteDefaultValues = state->m_WriteDefaultValues;
            parameters.m_NormalizedTime = time;
            parameters.m_Duration = durationSlot;
            parameters.m_StateSpeed = state->m_Speed;
            parameters.m_SpeedModifier = u.SpeedModifierSlot(role);
            mixer->SetStateClipTime(role, k, parameters);
            // Only an empty mask is filled, so a message already given to the clip this frame is
            // kept.
            if (weight > 0.0f && mixer->GetStateClipMessageMask(role, k) == kStateMessageNone)
                mixer->SetStateClipMessageMask(role, k, u.FirstEvalMask());
        }
        if (inputs > 0)
        {
            // With no weighted clip and default values not to be written, the pose input takes
            // over at full weight.
            const bool holdPose = !anyWeighted && !state->m_WriteDefaultValues;
            mixer->SetStateInputWeight(role, inputs - 1, holdPose ? 1.0f : 0.0f);
            if (holdPose)
                mixer->CaptureStatePose(role);
            u.output.m_DefaultPoseUsed = holdPose;
        }
    }
    if (u.MessageMask(role) == kStateMessageNone)
        u.MessageMask(role) = u.FirstEvalMask();
    // Must come after the clip loop, which still needs the old value for `m_PreviousTime`.
    timeSlot = time;
    u.output.m_IKOnFeet = u.output.m_IKOnFeet || state->m_IKOnFeet;
}

// Assigns the tree's clips to the inputs in node order and empties the rest: nodes with no clip, 7
// and 3 on three clip inputs give 7, 3, −1. Clips beyond the last clip input are dropped.
void ConnectStateClips(Update& u, int32_t role)
{
    const StateConstant* state = u.State(u.StateIndex(role));
    if (state == nullptr)
        return;
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
    {
        StateMachineMixerOps* mixer = u.Mixer(i);
        const BlendTreeConstant* tree = GetStateBlendTree(*state, i);
        if (mixer == nullptr || tree == nullptr)
            continue;
        // For a role without a state mixer this is −1, and neither loop below touches an input.
        const int32_t clipInputs = mixer->GetStateInputCount(role) - 1;
        int32_t next = 0;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            const uint32_t clip = tree->m_NodeArray[n]->m_ClipID;
            if (clip == kNoClip)
                continue;
            if (next < clipInputs)
                mixer->SetStateClip(role, next, int32_t(clip));
            ++next;
        }
        for (; next < clipInputs; ++next)
            mixer->SetStateClip(role, next, -1);
    }
}

// Callers test the result against zero, so the count itself carries no meaning. During an
// interrupted transition the frozen pose stands in for the current state and counts as weighted,
// whatever the inputs say. A held pose input counts too.
int32_t HasWeightedInputs(Update& u, uint32_t set, int32_t role)
{
    if (role == kCurrentState && u.memory.m_InInterruptedTransition)
        return 1;
    if (set >= u.MotionSetCount() || u.Mixer(set) == nullptr)
        return 0;
    StateMachineMixerOps* mixer = u.Mixer(set);
    int32_t weighted = 0;
    for (int32_t k = 0; k < mixer->GetStateInputCount(role); ++k)
        if (mixer->GetStateInputWeight(role, k) != 0.0f)
            ++weighted;
    return weighted;
}

// Replaces the mask of every input of the role: weighted ones get `mask`, the others none. Passing
// `kStateMessageNone` therefore clears them all. The current role is skipped while the frozen pose
// stands in its place.
void NotifyStateClips(Update& u, int32_t mask, int32_t role)
{
    if (role == kCurrentState && u.memory.m_InInterruptedTransition)
        return;
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
    {
        StateMachineMixerOps* mixer = u.Mixer(i);
        if (mixer == nullptr)
            continue;
        for (int32_t k = 0; k < mixer->GetStateInputCount(role); ++k)
            mixer->SetStateClipMessageMask(role, k,
                                           mixer->GetStateInputWeight(role, k) > 0.0f ? mask : kStateMessageNone);
    }
}

// Brings the mixers in line with memory, which already names the new state as current. Until this
// runs, `kCurrentState` still reaches the mixer of the state that was left.
void RestoreAfterTransition(Update& u)
{
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
        if (StateMachineMixerOps* mixer = u.Mixer(i))
            mixer->SwapAfterTransition();
    u.memory.m_CleanAfterTransition = false;
    u.memory.m_InInterruptedTransition = false;
}

void SetAutoWeights(Update& u)
{
    // Runs over the count in memory, so sets without a mixer are written as well. A running
    // transition may replace these values later in the update.
    for (uint32_t i = 0; i < u.memory.m_MotionSetCount; ++i)
        u.memory.m_MotionSetAutoWeightArray[i] = HasWeightedInputs(u, i, kCurrentState) != 0 ? 1.0f : 0.0f;
}

struct SearchResult
{
    bool started = false;
    // Taken from the list evaluated last. When set, the transition gets no delta time in this
    // frame, just the overshoot.
    bool lastFired = false;
    float overshoot = 0.0f;
    bool aborted = false;
};

// The transition lists in priority order, as the running transition allows interrupting it.
SearchResult SearchTransitions(Update& u, const TransitionConstant* active, bool wasInTransition, float previousTime)
{
    SearchResult search;
    StateMachineMemory& memory = u.memory;
    const uint32_t groups = GetTransitionGroupCount(active);
    const int32_t source = active == nullptr ? 0 : active->m_InterruptionSource;
    uint32_t orderedLimit = 0xFFFFFFFFu;
    int32_t kind = 0;
    const bool ordered = wasInTransition && active != nullptr && active->m_OrderedInterruption;
    if (ordered)
    {
        // Where the running transition came from: 0 no particular state, 1 the current state, 2
        // another one.
        kind = memory.m_TransitionSourceStateIndex == -1                                    ? 0
               : memory.m_TransitionSourceStateIndex == int32_t(memory.m_CurrentStateIndex) ? 1
                                                                                            : 2;
        orderedLimit = static_cast<uint32_t>(GetOrderedInterruptionGroup(source, kind));
    }
    const ConditionContext context{u.workspace.m_Parameters};
    for (uint32_t g = 0; g < groups && !search.started; ++g)
    {
        // Which list: 0 any state, 1 current state, 2 next state.
        int32_t list = 0;
        // Any-state transitions come first in every case. Source then destination gives the order
        // 0, 1, 2, while a destination-first setting gives 0, 2, 1 when three groups are searched.
        if (g == 1)
            list = active == nullptr || source == kInterruptionSource || source == kInterruptionSourceThenDestination
                       ? 1
                       : 2;
        else if (g == 2)
            list = source == kInterruptionSourceThenDestination ? 2 : 1;
        const OffsetPtr<TransitionConstant>* transitions = nullptr;
        uint32_t count = 0;
        int32_t sourceIndex = -1;
        TransitionTiming timing;
        timing.m_Values = u.input.m_Values;
        if (list == 0)
        {
            transitions = u.machine.m_AnyStateTransitionConstantArray.Get();
            count = u.machine.m_AnyStateTransitionCount;
        }
        else
        {
            const uint32_t index = list == 1 ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
            const StateConstant* state = u.State(index);
            if (state != nullptr)
            {
                transitions = state->m_TransitionConstantArray.Get();
                count = state->m_TransitionCount;
            }
            sourceIndex = int32_t(index);
        }
        if (list == 2)
        {
            // The next state has not been evaluated yet in this frame, so its earlier time is
            // worked out backwards: at 0.5, with a frame of 0.1 seconds, speed 1 and a duration of
            // 2, it is 0.45.
            timing.m_Time = memory.m_NextStatePreviousTime;
            timing.m_PreviousTime = timing.m_Time - u.input.m_DeltaTime * u.input.m_Speed / memory.m_NextStateDuration;
        }
        else
        {
            // The current state has already been advanced, so the slot holds the new time and
            // `previousTime` the old one. During an interrupted transition the two are equal.
            timing.m_Time = memory.m_CurrentStatePreviousTime;
            timing.m_PreviousTime = previousTime;
        }
        if (ordered)
        {
            // Groups after the limit are emptied. In the limiting group only transitions listed
            // before the running one may interrupt it: index 2 leaves entries 0 and 1, and a
            // negative index leaves none.
            if (g > orderedLimit)
                count = 0;
            else if (g == orderedLimit && kind != 2)
                count = std::min<uint32_t>(count, uint32_t(std::max(memory.m_TransitionIndex, 0)));
        }
        if (count == 0 || transitions == nullptr)
            continue;
        TransitionResult result;
        search.started = EvaluateTransitions(transitions, count, timing, result, context, u.machine, u.input, u.output,
                                             memory, u.workspace, sourceIndex);
        search.lastFired = result.m_Fired;
        search.overshoot = result.m_ExitOvershoot;
        // Asked after each evaluated list, so that nothing further is done for an animator that is
        // gone.
        if (IsStateMachineUpdateAborted(u.input))
        {
            search.aborted = true;
            return search;
        }
    }
    return search;
}

} // namespace

// Without a messenger an update never counts as aborted.
bool IsStateMachineUpdateAborted(const StateMachineInput& input)
{
    return input.m_Messenger != nullptr && input.m_Messenger->IsAnimatorGone();
}

void StartStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                       StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    if (constant.m_StateCount == 0)
        return;
    Update u{constant, input, output, memory, workspace};
    // Connected first, because `EvaluateState` gives no time to inputs that play no clip; the auto
    // weights follow since they read the weights it sets.
    ConnectStateClips(u, kCurrentState);
    EvaluateState(u, memory.m_CurrentStateIndex, kCurrentState, false);
    SetAutoWeights(u);
}

void UpdateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                        StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    Update u{constant, input, output, memory, workspace};
    output.m_Interrupted = false;
    if (constant.m_StateCount == 0)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0.0f;
        return;
    }
    // Read before a goto or the search can set the flag; it later tells an interruption from a
    // transition that starts from rest.
    const bool wasInTransition = memory.m_InTransition;
    output.m_TransitionCompleted = false;
    output.m_CurrentStateMessages = kStateMessageNone;
    output.m_NextStateMessages = kStateMessageNone;
    output.m_InterruptedStateMessages = kStateMessageNone;
    NotifyStateClips(u, kStateMessageNone, kCurrentState);
    NotifyStateClips(u, kStateMessageNone, kNextState);
    // Has to precede every use of the current role below, or the new state would be evaluated into
    // the old state's mixer.
    if (memory.m_CleanAfterTransition)
        RestoreAfterTransition(u);
    // A frozen pose is left alone here: during an interrupted transition the first test sees a
    // weight and the second is ruled out by the flag.
    if (HasWeightedInputs(u, 0, kCurrentState) == 0 ||
        (memory.m_ResetPlayableGraph && !memory.m_InInterruptedTransition))
        ConnectStateClips(u, kCurrentState);
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
        if (StateMachineMixerOps* mixer = u.Mixer(i))
        {
            // Default for frames without a transition, which return before the blend at the end is
            // reached.
            mixer->SetStateWeight(kCurrentState, 1.0f);
            mixer->SetStateWeight(kNextState, 0.0f);
        }

    // Saved before `EvaluateState` overwrites it, as the search needs both ends of this frame's
    // step.
    const float previousTime = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
        EvaluateState(u, memory.m_CurrentStateIndex, kCurrentState, false);
    else if (const StateConstant* current = u.State(memory.m_CurrentStateIndex))
    {
        // The frozen pose does not advance in time, but the duration is still refreshed because
        // the transition's progress depends on it.
        const float v = ComputeStateSpeed(u, *current, kCurrentState);
        memory.m_CurrentStateDuration = v == 0.0f ? kInfinity : memory.m_NextStateBaseDuration / std::fabs(v);
        output.m_CurrentStateMessages = kMaskUpdateMoveIK;
    }
    if (wasInTransition)
    {
        // Copied in every frame that begins in a transition, because a goto or the search may
        // replace the next state before an interruption is known.
        memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
        memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
        memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
    }
    SetAutoWeights(u);

    bool found = false;
    GotoStateRequest* request = input.m_GotoState;
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID != 0)
    {
        const int32_t target = FindStateIndexById(constant, request->m_StateID);
        // An unknown state ID starts nothing and leaves the request active.
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(target);
            // −1 because this transition comes from the request and not from a transition list.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTimeOffset;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_FixedTransition = request->m_FixedDuration;
            memory.m_NextStatePreviousTime = request->m_NormalizedTimeOffset + request->m_TransitionTime;
            output.m_Interrupted = wasInTransition;
            output.m_NextStateMessages = kMaskEnterMoveIK;
            found = true;
        }
    }
    if (input.m_Messenger == nullptr)
        return;

    const TransitionConstant* active = GetActiveTransition(constant, memory);
    SearchResult search;
    // While a transition begun by a goto runs, no list is searched, so only another goto can
    // interrupt it.
    if (!found && !memory.m_InDynamicTransition)
    {
        search = SearchTransitions(u, active, wasInTransition, previousTime);
        if (search.aborted)
            return;
        output.m_Interrupted = wasInTransition && search.started;
    }

    if (output.m_Interrupted)
    {
        output.m_InterruptedStateMessages = kMaskExitMoveIK;
        // The pose takes the current port at the first interruption only; further ones just
        // capture it anew. The flag stays set until `RestoreAfterTransition` clears it.
        if (!memory.m_InInterruptedTransition)
        {
            for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
                if (StateMachineMixerOps* mixer = u.Mixer(i))
                    mixer->ShowInterruptedPose(output.m_IKOnFeet);
            memory.m_InInterruptedTransition = true;
        }
        for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
            if (StateMachineMixerOps* mixer = u.Mixer(i))
                mixer->CaptureInterruptionPose();
    }

    if (!memory.m_InTransition)
        return;
    // The clips are connected when the next state may have changed or the graph was reset; other
    // frames keep them.
    if (found || search.started || memory.m_ResetPlayableGraph)
        ConnectStateClips(u, kNextState);
    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    const float currentDuration = memory.m_CurrentStateDuration;
    // Fixed transitions count in seconds, others in fractions of the current state. With a frame
    // of 0.1 seconds, a state of 2 seconds and a transition duration of 0.25, progress grows by
    // 0.4 or 0.2.
    float advance = 0.0f;
    if (!search.lastFired)
        advance =
            input.m_DeltaTime * input.m_Speed / (fixed ? 1.0f : (currentDuration == 0.0f ? 1.0f : currentDuration));
    // The overshoot is normalized to the current state, so a fixed transition turns it into
    // seconds: 0.1 of a 2-second state is 0.2. An infinite duration is replaced by 1 to keep the
    // sum finite.
    const float scale = fixed ? (std::isinf(currentDuration) ? 1.0f : currentDuration) : 1.0f;
    // A transition of zero duration completes in the same frame.
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0.0f ? 1.0f : (advance + search.overshoot * scale) / memory.m_TransitionDuration;

    EvaluateState(u, memory.m_NextStateIndex, kNextState, found && memory.m_InDynamicTransition);
    if (const StateConstant* next = u.State(memory.m_NextStateIndex))
        output.m_IKOnFeet = output.m_IKOnFeet || next->m_IKOnFeet;
    // Replaces the masks that `EvaluateState` has just filled in, and relies on the weights it
    // set.
    if (found)
        NotifyStateClips(u, kMaskEnterMoveIK, kNextState);

    const float progress = std::min(memory.m_TransitionTime, 1.0f);
    for (uint32_t i = 0; i < u.MotionSetCount(); ++i)
    {
        StateMachineMixerOps* mixer = u.Mixer(i);
        if (mixer == nullptr)
            continue;
        const bool currentWeighted = HasWeightedInputs(u, i, kCurrentState) != 0;
        const bool nextWeighted = HasWeightedInputs(u, i, kNextState) != 0;
        float blend = progress;
        // If only one state has weighted inputs, it is shown in full and the fade moves to the
        // motion set's auto weight. At progress 0.3 a set weighted only in the next state gets
        // auto weight 0.3, one weighted only in the current state 0.7.
        if (!currentWeighted && nextWeighted)
        {
            memory.m_MotionSetAutoWeightArray[i] = progress;
            blend = 1.0f;
        }
        else if (!nextWeighted && currentWeighted)
        {
            memory.m_MotionSetAutoWeightArray[i] = 1.0f - progress;
            blend = 0.0f;
        }
        mixer->SetStateWeight(kCurrentState, 1.0f - blend);
        mixer->SetStateWeight(kNextState, blend);
    }

    if (memory.m_TransitionTime < 1.0f)
        return;
    output.m_TransitionCompleted = true;
    // The exit values must be copied before the next state's values overwrite the current ones
    // below.
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
    output.m_CurrentStateMessages = kMaskExitMoveIK;
    // Still reaches the clips of the state being left, since the mixers have not been swapped yet.
    NotifyStateClips(u, kMaskExitMoveIK, kCurrentState);
    memory.m_InTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionOffset = 0.0f;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    // Makes the next update swap the mixers before it evaluates anything.
    memory.m_CleanAfterTransition = true;
}

} // namespace motivra
