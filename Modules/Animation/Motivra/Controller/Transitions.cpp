/*
 * Decides when a state is left and records the start of the transition. EvaluateTransitions goes
 * through one list in priority order: the exit-time window comes first, then the conditions, the
 * self-transition rule and a trial walk through the selectors. Only when these pass are triggers
 * marked and the memory changed, and the selectors are then walked again with messages sent. A
 * message handler can change parameters or destroy the animator, so the outcome of that second
 * walk is checked before the destination is stored. The last two functions describe which lists
 * can interrupt a running transition.
 */
#include "Modules/Animation/Motivra/Controller/Transitions.h"

#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <cmath>

namespace motivra
{

// Finds the parameter by identifier, then reads the value array of its type at the parameter's own
// m_Index, which is a different number from its position in the constant. A failed lookup gives
// false even for the negated modes, so a missing parameter blocks a transition instead of letting
// an if-not test pass.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* parameters,
                       const ValueArray& values)
{
    const uint32_t mode = condition.m_ConditionMode;
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual)
        return false;
    const int32_t found = FindValueIndex(parameters, condition.m_EventID);
    if (found < 0)
        return false;
    const ValueConstant& parameter = parameters->m_ValueArray[found];
    const uint32_t index = parameter.m_Index;
    const float threshold = condition.m_EventThreshold;
    switch (parameter.m_Type)
    {
    case kInt32Type:
    {
        if (index >= values.m_IntCount)
            return false;
        // Compared as a float because the threshold is stored as one. Beyond 2^24 neighbouring
        // integers share a float, so 16777217 equals a threshold of 16777216.
        const float value = float(values.m_IntValues[index]);
        if (mode == kConditionEquals)
            return value == threshold;
        if (mode == kConditionNotEqual)
            return !(value == threshold);
        if (mode == kConditionGreater)
            return value > threshold;
        return mode == kConditionLess && value < threshold;
    }
    // Floats know only greater and less, both strict: 0.5 against a threshold of 0.5 fails either
    // way, and the equality modes end in false.
    case kFloatType:
    {
        if (index >= values.m_FloatCount)
            return false;
        const float value = values.m_FloatValues[index];
        if (mode == kConditionGreater)
            return value > threshold;
        return mode == kConditionLess && value < threshold;
    }
    // Bools and triggers share one value array and the same two tests. They part only in
    // ConsumeTriggers, which marks triggers alone.
    case kBoolType:
    case kTriggerType:
        if (index >= values.m_BoolCount)
            return false;
        if (mode == kConditionIf)
            return values.m_BoolValues[index];
        return mode == kConditionIfNot && !values.m_BoolValues[index];
    default:
        return false;
    }
}

namespace
{

// Stops at the first failure. An empty list holds, so a caller that wants at least one condition
// has to look at the count itself, as EvaluateTransition does.
bool AllConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                       const ValueArrayConstant* parameters, const ValueArray& values)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i], parameters, values))
            return false;
    return true;
}

// Without a messenger nothing can report the animator as gone, so the evaluation goes on.
bool AnimatorGone(const StateMachineInput& input)
{
    return input.m_Messenger != nullptr && input.m_Messenger->IsAnimatorGone();
}

// Follows selectors from the destination. Only a committing walk marks the transition type, sends
// the selector messages and marks triggers; a trial walk says where the chain ends.
uint32_t FollowSelectors(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                         const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                         StateMachineMemory* memory, StateMachineWorkspace* workspace)
{
    // A trial walk passes null for both the memory and the workspace, so each use of either below
    // has to stay behind this flag.
    const bool commit = memory != nullptr;
    // A chain longer than the selectors runs in a circle.
    for (uint32_t hops = 0; hops <= machine.m_SelectorStateCount; ++hops)
    {
        // Tested on each pass, because the destination may just have come from a selector's
        // transition. With two selectors the loop allows three passes: two hops and the one that
        // returns the state.
        if ((commit && AnimatorGone(input)) || destination == kNoState)
            return kNoState;
        if (!IsSelectorDestination(destination))
            return destination;
        const SelectorStateConstant& selector =
            *machine.m_SelectorStateConstantArray[destination - kSelectorStateEncoding];
        if (commit)
        {
            // Added to what the caller stored, so a chain that leaves one machine and enters
            // another keeps both marks.
            memory->m_TransitionType |= selector.m_IsEntry ? kTransitionThroughEntry : kTransitionThroughExit;
            StateMachineMessenger* messenger = input.m_Messenger;
            if (messenger != nullptr && messenger->AcceptsStateMachineMessages())
            {
                messenger->SendStateMachineMessage(selector.m_IsEntry ? kStateMessageMachineEnter
                                                                      : kStateMessageMachineExit,
                                                   selector.m_FullPathID, input.m_LayerIndex);
                // The handler just called may have destroyed the animator, so the walk ends before
                // it reads parameter values again.
                if (messenger->IsAnimatorGone())
                    return kNoState;
            }
        }
        // The first passing transition wins. In a committing walk the conditions are read after
        // the message was sent, so they see what a handler changed and can choose differently from
        // the trial.
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t t = 0; t < selector.m_TransitionCount && taken == nullptr; ++t)
            if (EvaluateSelectorTransition(*selector.m_TransitionConstantArray[t], parameters, values))
                taken = selector.m_TransitionConstantArray[t].Get();
        if (taken == nullptr)
            return kNoState;
        // Only the transition taken has its triggers marked; those read by rejected ones are left
        // alone.
        if (commit)
            ConsumeTriggers(taken->m_ConditionConstantArray.Get(), taken->m_ConditionCount, parameters, *workspace);
        destination = taken->m_Destination;
    }
    return kNoState;
}

} // namespace

// Overwrites both fields of the result, so one object can serve a whole list. An exit is crossed
// when the previous time lies before it and the new time at or after it; with updates that adjoin,
// landing exactly on the exit therefore counts once.
void EvaluateTransition(const TransitionConstant& transition, const TransitionTiming& timing, TransitionResult& result,
                        const ConditionContext& context)
{
    result.m_Fired = transition.m_ConditionCount != 0;
    result.m_ExitOvershoot = 0.0f;
    if (transition.m_HasExitTime)
    {
        result.m_Fired = false;
        const float exit = transition.m_ExitTime;
        const float previous = timing.m_PreviousTime;
        const float time = timing.m_Time;
        // Beyond 1 the exit is compared with the times as they are, without wrapping: exit 2.5,
        // previous time 2.4 and new time 2.6 give a crossing with an overshoot of 0.1.
        if (exit > 1.0f)
        {
            if (!(previous < exit && exit <= time))
                return;
            result.m_ExitOvershoot = time - exit;
        }
        else
        {
            // Up to 1 the exit recurs, so the times are shifted by a whole loop number before
            // comparing. Exit 0.9, previous 1.8 and time 2.1 become 0.8 and 1.1 within loop 1, a
            // crossing with an overshoot of 0.2.
            const float previousLoop = std::trunc(previous);
            const float loop = std::trunc(time);
            // The second test catches an exit that lies early in the new loop. Exit 0.1, previous
            // 1.8 and time 2.2 fail against loop 1, as 0.8 is already past the exit; against loop
            // 2 they are -0.2 and 0.2, which crosses with an overshoot of 0.1.
            if (previous - previousLoop < exit && exit <= time - previousLoop)
                result.m_ExitOvershoot = (time - previousLoop) - exit;
            else if (previousLoop != loop && previous - loop < exit && exit <= time - loop)
                result.m_ExitOvershoot = (time - loop) - exit;
            else
                return;
        }
        result.m_Fired = true;
    }
    // Without values nothing fires, even after a crossing. The overshoot may then be non-zero, as
    // it may when a condition fails below, so it means something only while m_Fired is true.
    if (!result.m_Fired || timing.m_Values == nullptr)
    {
        result.m_Fired = false;
        return;
    }
    result.m_Fired = AllConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionCount,
                                       context.m_Parameters, *timing.m_Values);
}

bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* parameters,
                                const ValueArray& values)
{
    return AllConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionCount, parameters,
                             values);
}

// Records which triggers to reset and leaves the parameter values as they are, so a condition read
// afterwards can still find the trigger set. The mask is indexed like the bool array, by the
// parameter's m_Index.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant* parameters, StateMachineWorkspace& workspace)
{
    // Either level may be absent. Nothing is recorded then, and the transition can still start.
    if (workspace.m_TriggerResetMask == nullptr || *workspace.m_TriggerResetMask == nullptr)
        return;
    uint8_t* mask = *workspace.m_TriggerResetMask;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i];
        // A trigger tested with if-not was found unset, so it has nothing to reset.
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const int32_t found = FindValueIndex(parameters, condition.m_EventID);
        if (found >= 0 && parameters->m_ValueArray[found].m_Type == kTriggerType)
            mask[parameters->m_ValueArray[found].m_Index] = 1;
    }
}

// The committing form of the walk. Its messages, trigger marks and type marks happen hop by hop,
// also when the chain then ends without a state, so the caller has to be ready to restore the
// type.
uint32_t ResolveDestinationState(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                                 const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    return FollowSelectors(machine, parameters, values, destination, input, &memory, &workspace);
}

// False covers four outcomes: no values, no entry that could start, an animator gone during the
// chain, and a chain that a handler cut short. A vanished animator leaves the memory in the middle
// of the start, so a caller has to check for it before going on.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                         const TransitionTiming& timing, TransitionResult& result, const ConditionContext& context,
                         const StateMachineConstant& machine, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                         int32_t sourceStateIndex)
{
    if (timing.m_Values == nullptr)
        return false;
    const ValueArray& values = *timing.m_Values;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *transitions[i];
        EvaluateTransition(transition, timing, result, context);
        if (!result.m_Fired)
            continue;
        // The rule holds only while no transition is running. During one, an entry that leads back
        // to the current state may start as an interruption.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition &&
            transition.m_DestinationState == memory.m_CurrentStateIndex)
        {
            // Cleared so that a refused last entry does not leave a fired result behind after the
            // loop.
            result.m_Fired = false;
            continue;
        }
        // A chain of selectors that reaches no state starts nothing.
        if (FollowSelectors(machine, context.m_Parameters, values, transition.m_DestinationState, input, nullptr,
                            nullptr) == kNoState)
        {
            result.m_Fired = false;
            continue;
        }
        // Comes after the trial walk, so an entry whose chain leads nowhere leaves the triggers to
        // the entries below it.
        ConsumeTriggers(transition.m_ConditionConstantArray.Get(), transition.m_ConditionCount, context.m_Parameters,
                        workspace);
        // These are the two memory fields that change before the destination is certain. The walk
        // adds its marks to the type, so the start mark has to be in place before it.
        const bool wasInTransition = memory.m_InTransition;
        const uint32_t previousType = memory.m_TransitionType;
        memory.m_InTransition = true;
        memory.m_TransitionType = kTransitionStarted;
        const uint32_t next = ResolveDestinationState(machine, context.m_Parameters, values,
                                                      transition.m_DestinationState, input, memory, workspace);
        // Has to come before the kNoState test: the walk returns kNoState for a vanished animator
        // too, and the memory is not to be written in that case.
        if (AnimatorGone(input))
            return false;
        if (next == kNoState)
        {
            // A message handler changed the parameters under the chain: nothing starts.
            memory.m_InTransition = wasInTransition;
            memory.m_TransitionType = previousType;
            result.m_Fired = false;
            return false;
        }
        memory.m_NextStateIndex = next;
        // Counts within the list passed in, so it identifies a transition only together with the
        // source state index stored next to it.
        memory.m_TransitionIndex = int32_t(i);
        memory.m_TransitionSourceStateIndex = sourceStateIndex;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        // With an exit time the start is the exit itself, not the moment the update noticed it:
        // exit 0.9 seen at 1.1 stores 0.9, and the 0.2 left over is carried as overshoot.
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : timing.m_Time;
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateRequest* request = input.m_GotoState)
        {
            request->m_StateID = 0;
            request->m_NormalizedTimeOffset = transition.m_TransitionOffset;
            // Turns the overshoot from a share of the state's duration into seconds: 0.2 past the
            // exit of a 1.5 second state carries over 0.3. An infinite duration is taken out
            // first, because zero overshoot times infinity would be NaN.
            request->m_CarriedOverSeconds = std::isinf(memory.m_CurrentStateDuration)
                                                ? 0.0f
                                                : result.m_ExitOvershoot * memory.m_CurrentStateDuration;
        }
        output.m_NextStateMessages = kStateMessageEnter | kStateMessageMove | kStateMessageIK;
        return true;
    }
    return false;
}

// The count includes group 0, which GetOrderedInterruptionGroup gives to the any-state list.
// Sources 1 and 2 therefore add one list to it, and sources 3 and 4 add two.
uint32_t GetTransitionGroupCount(const TransitionConstant* activeTransition)
{
    if (activeTransition == nullptr)
        return 2;
    switch (activeTransition->m_InterruptionSource)
    {
    case kInterruptionSource:
    case kInterruptionDestination:
        return 2;
    case kInterruptionSourceThenDestination:
    case kInterruptionDestinationThenSource:
        return 3;
    default:
        return 0;
    }
}

// Gives the place of the running transition's list in the search order, or -1 when the
// interruption source leaves that list out. Source 3 puts kind 1 at place 1 and kind 2 at place 2;
// source 4 swaps them. For sources 1 to 4 the highest place is one less than
// GetTransitionGroupCount, and the two have to stay in step.
int32_t GetOrderedInterruptionGroup(int32_t interruptionSource, int32_t kind)
{
    // Decided before the switch, because the any-state list comes first whatever the source is,
    // kInterruptionNone included.
    if (kind == 0)
        return 0;
    switch (interruptionSource)
    {
    case kInterruptionSource:
        return kind == 1 ? 1 : -1;
    case kInterruptionDestination:
        return kind == 2 ? 1 : -1;
    case kInterruptionSourceThenDestination:
        return kind == 1 ? 1 : (kind == 2 ? 2 : -1);
    case kInterruptionDestinationThenSource:
        return kind == 2 ? 1 : (kind == 1 ? 2 : -1);
    default:
        return -1;
    }
}

} // namespace motivra
