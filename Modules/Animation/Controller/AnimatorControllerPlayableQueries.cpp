// AnimatorControllerPlayable: parameters, layer and state queries, and go-to requests.
#include <cmath>
#include <limits>

#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

using namespace motivra;

// Reads and writes a controller's live parameters, reports what state a layer is in, and records
// requests to move a layer to another state. Lookups go through the constant, which describes
// parameters, layers and state machines, and the index found there addresses the separate memory
// block that holds the changing values. Parameter calls share AccessParameter and this lookup and
// return a result code. Go-to calls switch nothing themselves: they fill the layer's request in
// the input block and raise a flag on the state machine memory. A controller that is not valid is
// turned away before its data is touched.
int32_t AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t type, uint32_t otherType, bool setter,
                                                  int32_t& index) const
{
    if (!IsValid())
        return kParameterControllerNotValid;
    const ValueArrayConstant* values = m_Memory.m_Constant->m_Values.Get();
    const int32_t position = FindValueIndex(values, id);
    if (position < 0)
        return kParameterDoesNotExist;
    // A parameter driven by a curve can be read but not set; -1 marks a position without a curve,
    // and positions past the curve count are free to set. This comes before the type test, so
    // setting a curve-driven parameter with the wrong type reports the curve.
    if (setter && m_ParameterCurves != nullptr && uint32_t(position) < m_ParameterCurveCount &&
        m_ParameterCurves[position] != -1)
        return kParameterIsControlledByCurve;
    const ValueConstant& entry = values->m_ValueArray[position];
    if (entry.m_Type != type && entry.m_Type != otherType)
        return kParameterTypeMismatch;
    // The position in the value list is not the storage slot. An integer at position 2 whose
    // m_Index is 0 lives in m_IntValues[0]. The output is written only on success.
    index = int32_t(entry.m_Index);
    return kParameterOK;
}

namespace
{
// Picks the value array by element type. There is no general definition, so using a type without a
// specialization fails to link.
template <class T> T* ValuesOf(ValueArray& values);
template <> float* ValuesOf<float>(ValueArray& values)
{
    return values.m_FloatValues.Get();
}
template <> int32_t* ValuesOf<int32_t>(ValueArray& values)
{
    return values.m_IntValues.Get();
}
template <> bool* ValuesOf<bool>(ValueArray& values)
{
    return values.m_BoolValues.Get();
}
} // namespace

// One body serves both directions: a setter copies `value` into the slot, a getter copies the slot
// into `value`. On any failure code neither side is changed.
template <class T>
int32_t AnimatorControllerPlayable::AccessParameter(uint32_t id, uint32_t type, uint32_t otherType, bool setter,
                                                    T& value) const
{
    int32_t index = 0;
    const int32_t result = FindParameter(id, type, otherType, setter, index);
    if (result != kParameterOK)
        return result;
    T& slot = ValuesOf<T>(*m_Memory.m_Memory->m_Values)[index];
    if (setter)
        slot = value;
    else
        value = slot;
    return result;
}

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    return AccessParameter(id, kFloatType, kFloatType, false, value);
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    return AccessParameter(id, kFloatType, kFloatType, true, value);
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    return AccessParameter(id, kInt32Type, kInt32Type, false, value);
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    return AccessParameter(id, kInt32Type, kInt32Type, true, value);
}

// Triggers are stored with the bools, so both types are accepted here and in SetBool; the float
// and integer calls pass the same type twice to allow just one.
int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    return AccessParameter(id, kBoolType, kTriggerType, false, value);
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    return AccessParameter(id, kBoolType, kTriggerType, true, value);
}

// An invalid controller fails silently, while a bad index on a valid one also logs. With two
// layers, 0 and 1 pass, and -1 and 2 warn.
bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && uint32_t(layer) < m_Memory.m_Constant->m_LayerCount)
        return true;
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layer).c_str(),
                        m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

// `info` is filled only after every check has passed, so a false result leaves the caller's record
// as it was.
bool AnimatorControllerPlayable::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    const uint32_t s = constant.m_LayerArray[layer]->m_StateMachineIndex;
    // The index must fit both the constant and the memory, since each keeps its own count and both
    // arrays are addressed with it.
    if (s >= constant.m_StateMachineCount || s >= m_Memory.m_Memory->m_StateMachineCount)
        return false;
    const StateMachineConstant& machine = *constant.m_StateMachineArray[s];
    const StateMachineMemory& memory = *m_Memory.m_Memory->m_StateMachineMemory[s];
    uint32_t index = kNoState;
    float time = 0.0f, duration = 0.0f, modifier = 1.0f;
    switch (which)
    {
    case kStateCurrent:
        index = memory.m_CurrentStateIndex;
        time = memory.m_CurrentStatePreviousTime;
        duration = memory.m_CurrentStateDuration;
        modifier = memory.m_CurrentStateSpeedModifier;
        break;
    case kStateNext:
        // The next-state fields count only during a transition; outside one the query reports no
        // state.
        if (!memory.m_InTransition)
            return false;
        index = memory.m_NextStateIndex;
        time = memory.m_NextStatePreviousTime;
        duration = memory.m_NextStateDuration;
        modifier = memory.m_NextStateSpeedModifier;
        break;
    case kStateExit:
        index = memory.m_ExitStateIndex;
        time = memory.m_ExitStatePreviousTime;
        duration = memory.m_ExitStateDuration;
        modifier = memory.m_ExitStateSpeedModifier;
        break;
    case kStateInterrupted:
        index = memory.m_InterruptedStateIndex;
        time = memory.m_InterruptedStatePreviousTime;
        duration = memory.m_InterruptedStateDuration;
        modifier = memory.m_InterruptedStateSpeedModifier;
        break;
    default:
        return false;
    }
    // Bounds the remembered index before it addresses the state array, so a slot without a usable
    // state gives false.
    if (index >= machine.m_StateCount)
        return false;
    const StateConstant& state = *machine.m_StateConstantArray[index];
    info.m_ShortNameHash = int32_t(state.m_NameID);
    info.m_PathHash = int32_t(state.m_PathID);
    info.m_FullPathHash = int32_t(state.m_FullPathID);
    info.m_NormalizedTime = time;
    info.m_Length = duration;
    // The state's own speed comes from the constant and the multiplier from memory; they are
    // reported separately, not multiplied.
    info.m_Speed = state.m_Speed;
    info.m_SpeedMultiplier = modifier;
    info.m_TagHash = int32_t(state.m_TagID);
    info.m_Loop = state.m_Loop;
    return true;
}

// The lowest matching layer wins: an id present in layers 1 and 2 yields 1. The outputs stay
// unchanged when nothing matches.
bool AnimatorControllerPlayable::FindStateInLayers(uint32_t id, int32_t& layer, int32_t& stateIndex) const
{
    if (!IsValid())
        return false;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& entry = *constant.m_LayerArray[l];
        // Layers with a nonzero motion set index are passed over because GotoState refuses them as
        // synchronized.
        if (entry.m_StateMachineMotionSetIndex != 0 || entry.m_StateMachineIndex >= constant.m_StateMachineCount)
            continue;
        const int32_t found = FindStateIndexById(*constant.m_StateMachineArray[entry.m_StateMachineIndex], id);
        if (found >= 0)
        {
            layer = int32_t(l);
            stateIndex = found;
            return true;
        }
    }
    return false;
}

void AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateID, bool fixedTime, float time,
                                           float transitionDuration, float transitionTime)
{
    if (!IsValid() || m_Memory.m_Constant == nullptr)
        return;
    const int32_t controllerID = m_Controller != nullptr ? m_Controller->GetInstanceID() : 0;
    // Layer -1 asks for a search by state id. Id 0 names no state to search for, so it goes
    // straight to layer 0.
    if (layer == -1)
    {
        int32_t stateIndex = 0;
        if (stateID == 0)
            layer = 0;
        else if (!FindStateInLayers(stateID, layer, stateIndex))
        {
            WarningStringObject("Animator.GotoState: State could not be found", controllerID);
            // Keeps the index invalid so that the check below ends the call, which logs a second
            // warning about layer -1.
            layer = -1;
        }
    }
    if (!ValidateLayerIndex(layer))
        return;
    const ControllerConstant& constant = *m_Memory.m_Constant;
    const LayerConstant& entry = *constant.m_LayerArray[layer];
    if (entry.m_StateMachineIndex == kNoState)
        return;
    if (entry.m_StateMachineIndex >= constant.m_StateMachineCount)
    {
        WarningStringObject("Animator.GotoState: Cannot find statemachine", controllerID);
        return;
    }
    if (entry.m_StateMachineMotionSetIndex != 0)
    {
        WarningStringObject("Calling Animator.GotoState on Synchronize layer", controllerID);
        return;
    }
    StateMachineMemory& memory = *m_Memory.m_Memory->m_StateMachineMemory[entry.m_StateMachineIndex];
    // Negative infinity means no start time was given. If the layer already rests in the requested
    // state, it plays on undisturbed; otherwise the state starts at 0. An explicit time, even 0,
    // always files a request.
    if (time == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo current;
        if (!memory.m_InTransition && GetAnimatorStateInfo(layer, kStateCurrent, current) &&
            (uint32_t(current.m_ShortNameHash) == stateID || uint32_t(current.m_PathHash) == stateID ||
             uint32_t(current.m_FullPathHash) == stateID))
            return;
        time = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    // Each layer has one request record, so a later call overwrites the values of an earlier one.
    GotoStateRequest& request = m_Memory.m_Input->m_GotoStateRequests[layer];
    request.m_StateID = stateID;
    request.m_FixedDuration = fixedTime;
    // The time goes to just one of two fields: 0.5 with fixedTime set gives offset 0 and 0.5
    // carried-over seconds; without it, offset 0.5 and 0 seconds.
    request.m_NormalizedTimeOffset = fixedTime ? 0.0f : time;
    request.m_CarriedOverSeconds = fixedTime ? time : 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}
