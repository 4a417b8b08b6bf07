// Playables: ports and connections, the local clock, and the script notifications of a visit.
#include "Modules/Animation/Director/Playable.h"

#include <cmath>

#include "Modules/Animation/Director/PlayableConnections.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Director/ScriptPlayableMethods.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

#include <limits>

// Runs one node of a playable graph: its port links, its local clock and the callbacks into its
// managed object. Linking edits a port record drawn from the manager's pool and marks the node and
// its graph as changed in topology. An advance of the clock leaves flags for seek, loop and hold,
// which MakeScriptFrameData later turns into the frame data that scripts receive. Callbacks go
// through InvokeCallback, which needs a resolved method set and a live managed object. The manager
// must outlive its playables, since the destructor returns the record and the handle node to it.
static PlayableGraphManager& Manager()
{
    return *GetPlayableGraphManager();
}

// Starts with no inputs and one unconnected output port on a level 0 record. A given object wins
// over the class; a class alone gets an object made here. With neither, the method set id stays 0
// and no script callback is sent.
Playable::Playable(int32_t kind, ScriptingObjectPtr managedObject, ScriptingClassPtr managedClass)
    : m_Connections(Manager().GetConnectionsPool().Acquire(0)), m_Duration(std::numeric_limits<double>::max()),
      m_Kind(kind)
{
    AppendPort(m_Connections->m_Outputs, PlayablePort{0.0f, nullptr});
    if (managedObject == nullptr && managedClass != nullptr)
        managedObject = CreateScriptingObject(managedClass);
    if (managedObject != nullptr)
    {
        // The strong handle keeps the managed object alive until Cleanup or the destructor
        // releases it.
        m_ManagedObject.AcquireStrong(managedObject);
        m_MethodSetId = Manager().GetScriptMethods(GetScriptingObjectClass(managedObject));
    }
}

Playable::~Playable()
{
    PlayableGraphManager& manager = Manager();
    manager.GetConnectionsPool().Release(m_Connections);
    // The node may already be null here, because Cleanup releases it early for a playable with a
    // managed object.
    manager.GetPlayableNodes().Release(m_HandleNode);
    m_ManagedObject.ReleaseAndClear();
}

bool Playable::CanEvaluateInJob() const
{
    // Any id other than 0 keeps the playable out of jobs, even a negative one, for which
    // InvokeCallback sends nothing.
    return m_MethodSetId == 0;
}

static void ResizePorts(dynamic_array<PlayablePort>& ports, int32_t count)
{
    // The callers have checked the range, as a negative count cast to size_t would become a huge
    // size. New ports start at weight 0, unlike the weight 1 of an appended connection.
    ports.resize_initialized(size_t(count), PlayablePort{0.0f, nullptr}, true);
}

void Playable::SetInputCount(int32_t count)
{
    if (count < 0)
        RaiseArgumentException("Playable Input Count cannot be a negative number.");
    if (count > kMaxPlayablePortCount)
        RaiseArgumentException("Playable Input Count is too large.");
    ResizePorts(m_Connections->m_Inputs, count);
}

void Playable::SetOutputCount(int32_t count)
{
    if (count < 0)
        RaiseArgumentException("Playable Output Count cannot be a negative number.");
    if (count > kMaxPlayablePortCount)
        RaiseArgumentException("Playable Output Count is too large.");
    ResizePorts(m_Connections->m_Outputs, count);
}

void Playable::SetInputWeight(int32_t port, float weight)
{
    // A negative weight or a port outside the range is ignored without an error, so the old weight
    // stays.
    if (weight < 0.0f || port < 0 || port >= GetInputCount())
        return;
    m_Connections->m_Inputs[port].weight = weight;
}

float Playable::GetInputWeight(int32_t port) const
{
    if (port < 0 || port >= GetInputCount())
        return -1.0f;
    return m_Connections->m_Inputs[port].weight;
}

void Playable::SetTime(double time)
{
    m_Time = time;
    // Makes the next AdvanceTime keep this time instead of adding its delta: after a seek to 2.0,
    // that advance still leaves 2.0.
    m_Flags |= kFlagTimeSet;
    if ((m_Flags & kFlagPropagateSetTime) == 0)
        return;
    // Inputs get the same time, not scaled by speed. Each input's own propagate flag decides
    // whether this version passes it further down.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (Playable* input = GetInput(i))
            input->SetTime(time);
}

void Playable::BroadcastToInputs(int32_t message, void* data)
{
    // This version does nothing with the message except forward it, so a subclass has to override
    // the method to react to one.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (Playable* input = GetInput(i))
            input->BroadcastToInputs(message, data);
}

ScriptingClassPtr Playable::GetScriptClass() const
{
    if (ScriptingObjectPtr object = GetManagedObject())
        return GetScriptingObjectClass(object);
    return GetCoreScriptingClasses().playable;
}

double WrapPlayableTime(double time, double duration, int32_t wrapMode)
{
    if (wrapMode == kPlayableWrapHold)
        return time < duration ? time : duration;
    // With a duration of 3.0, a time of 7.5 loops to 1.5. A duration of nearly zero gives 0.0,
    // because fmod by zero would yield NaN and poison the clock.
    if (wrapMode == kPlayableWrapLoop && time >= duration)
        return std::fabs(duration) <= 1e-6 ? 0.0 : std::fmod(time, duration);
    return time;
}

void Playable::AdvanceTime(double delta)
{
    // Looped and held describe a single advance, so the previous result is dropped even when a
    // seek skips the clock below.
    m_Flags &= ~(kFlagLooped | kFlagHeld);
    if ((m_Flags & kFlagTimeSet) == 0)
    {
        m_PreviousTime = m_Time;
        if (m_WrapMode == kPlayableWrapClamp)
        {
            // Clamp stops at the end: 1.75 plus 0.5 with a duration of 2.0 gives 2.0 and sets the
            // done flag. Later advances leave that flag set; SendGraphStart clears it.
            const double advanced = m_Time + delta;
            m_Time = advanced < m_Duration ? advanced : m_Duration;
            if (std::fabs(m_Time - m_Duration) <= 1e-30)
                m_Flags |= kFlagDone;
        }
        else
        {
            const double wrapped = WrapPlayableTime(m_Time + delta, m_Duration, m_WrapMode);
            // A wrap shows as time that did not move forward: from 1.75, a step of 0.5 with a
            // duration of 2.0 lands on 0.25.
            if (m_WrapMode == kPlayableWrapLoop && wrapped <= m_PreviousTime)
                m_Flags |= kFlagLooped;
            // Exact comparison works here, because WrapPlayableTime returns the duration itself
            // once the time reaches it.
            if (m_WrapMode == kPlayableWrapHold && wrapped == m_Duration)
                m_Flags |= kFlagHeld;
            m_Time = wrapped;
        }
    }
    // Records for the script frame data whether this advance was free of a seek. It must run
    // before the seek flag is cleared below, which limits one SetTime to suppressing one advance.
    if ((m_Flags & kFlagTimeSet) == 0)
        m_Flags |= kFlagAdvancedWithoutSeek;
    else
        m_Flags &= ~kFlagAdvancedWithoutSeek;
    m_Flags &= ~kFlagTimeSet;
}

void Playable::MarkTopologyChanged()
{
    m_Flags |= kFlagTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkTopologyChanged();
}

bool Playable::SetInputConnection(Playable* input, int32_t port)
{
    dynamic_array<PlayablePort>& inputs = m_Connections->m_Inputs;
    if (port >= 0 && port < int32_t(inputs.size()))
    {
        if (inputs[port].playable == kPortTakenByNonPlayable)
            return false;
        // The port keeps its weight; just the playable is replaced.
        inputs[port].playable = input;
    }
    else if (port == -1)
    {
        // Grow may swap the record for a larger one, which leaves the inputs reference above on
        // the old record. The append below therefore reads m_Connections again. With room for 4
        // ports, the swap comes before the fourth input is added, as 3 + 1 reaches 4.
        if (m_Connections->m_Inputs.size() + 1 >= m_Connections->m_Inputs.capacity())
            Manager().GetConnectionsPool().Grow(m_Connections);
        AppendPort(m_Connections->m_Inputs, PlayablePort{1.0f, input});
    }
    else
        return false;
    MarkTopologyChanged();
    return true;
}

bool Playable::SetOutputConnection(Playable* output, int32_t port)
{
    if (port == -1)
        port = 0;
    dynamic_array<PlayablePort>& outputs = m_Connections->m_Outputs;
    if (port < 0 || port >= int32_t(outputs.size()))
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (IsConnectedPlayable(outputs[port].playable))
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 port)
                        .c_str());
        return false;
    }
    outputs[port].playable = output;
    MarkTopologyChanged();
    return true;
}

void Playable::DisconnectInputSlot(int32_t port)
{
    if (port < 0 || port >= GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port).c_str());
        return;
    }
    // Clears this side of the link alone; DisconnectInput handles both sides. The weight goes back
    // to 1, not to the 0 of a freshly sized port.
    m_Connections->m_Inputs[port] = PlayablePort{1.0f, nullptr};
    MarkTopologyChanged();
}

void Playable::DisconnectOutputSlot(int32_t port)
{
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", port).c_str());
        return;
    }
    m_Connections->m_Outputs[port] = PlayablePort{1.0f, nullptr};
    MarkTopologyChanged();
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    if (IsConnectedPlayable(target))
    {
        // The source side goes first, as it refuses an occupied port before the target has been
        // touched. A null source is accepted and sets an existing target port to null.
        if (source != nullptr && !source->SetOutputConnection(target, sourceOutputPort))
            return false;
        if (!target->SetInputConnection(source, targetInputPort))
        {
            // Takes back the source's link so that a refused connection is not left half made. The
            // port is mapped from -1 to 0 just as SetOutputConnection did.
            if (source != nullptr)
                source->m_Connections->m_Outputs[sourceOutputPort == -1 ? 0 : sourceOutputPort].playable = nullptr;
            return false;
        }
        return true;
    }
    if (target == kPortTakenByNonPlayable && source != nullptr)
        return source->SetOutputConnection(kPortTakenByNonPlayable, sourceOutputPort);
    return true;
}

void Playable::DisconnectInput(int32_t port)
{
    if (port < 0 || port >= GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port).c_str());
        return;
    }
    // Read before the slot is cleared, since the input is needed afterwards to clear its output
    // side.
    Playable* input = m_Connections->m_Inputs[port].playable;
    DisconnectInputSlot(port);
    if (IsConnectedPlayable(input) && input->GetOutputCount() > 0)
        input->DisconnectOutputSlot(0);
    MarkTopologyChanged();
}

void Playable::DisconnectFromOutputs()
{
    for (int32_t i = 0; i < GetOutputCount(); ++i)
    {
        Playable* output = GetOutput(i);
        if (output == nullptr)
            continue;
        // An output port stores its target but not the target's port number, so the target's
        // inputs are searched for this playable.
        for (int32_t port = 0; port < output->GetInputCount(); ++port)
            if (output->GetInput(port) == this)
            {
                output->DisconnectInput(port);
                break;
            }
    }
}

void Playable::DisconnectAllInputs()
{
    // Slots are emptied but not removed, so the count and the indices stay valid during the walk.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (GetInput(i) != nullptr)
            DisconnectInput(i);
}

PlayableHandle Playable::GetHandle()
{
    return MakeDirectorHandle<PlayableHandle>(m_HandleNode, Manager().GetPlayableNodes(), this);
}

int32_t Playable::GetInputCount() const
{
    return int32_t(m_Connections->m_Inputs.size());
}

int32_t Playable::GetOutputCount() const
{
    return int32_t(m_Connections->m_Outputs.size());
}

Playable* Playable::GetInput(int32_t port) const
{
    if (port < 0 || port >= GetInputCount())
        return nullptr;
    Playable* input = m_Connections->m_Inputs[port].playable;
    // Hides the marker of a port taken by something other than a playable, so that callers can
    // dereference any non-null result.
    return IsConnectedPlayable(input) ? input : nullptr;
}

Playable* Playable::GetOutput(int32_t port) const
{
    if (port < 0 || port >= GetOutputCount())
        return nullptr;
    Playable* output = m_Connections->m_Outputs[port].playable;
    return IsConnectedPlayable(output) ? output : nullptr;
}

const PlayablePort* Playable::GetInputPorts() const
{
    // The raw ports can hold that marker, unlike GetInput's result. The pointer goes stale when an
    // append or a resize moves the ports.
    return m_Connections->m_Inputs.data();
}

int32_t Playable::GetConnectionsLevel() const
{
    return m_Connections->m_Level;
}

// Script notifications.

ScriptFrameData Playable::MakeScriptFrameData(const PlayableFrameData& frame) const
{
    ScriptFrameData data;
    data.frameId = frame.frameId;
    data.deltaTime = frame.deltaTime;
    data.edgeWeight = frame.edgeWeight;
    data.effectiveWeight = frame.effectiveWeight;
    data.effectiveSpeed = frame.effectiveSpeed;
    // Seek is reported whenever the last advance was not seek-free, which includes a playable that
    // has not advanced yet.
    data.flags = (frame.evaluationKind == kFrameEvaluationManualEvaluate ? ScriptFrameData::kManualEvaluation : 0) |
                 ((m_Flags & kFlagAdvancedWithoutSeek) == 0 ? ScriptFrameData::kSeekOccurred : 0) |
                 ((m_Flags & kFlagLooped) != 0 ? ScriptFrameData::kLooped : 0) |
                 ((m_Flags & kFlagHeld) != 0 ? ScriptFrameData::kHeld : 0);
    return data;
}

void Playable::ResolveMethodSet()
{
    if (ScriptingObjectPtr object = GetManagedObject())
        m_MethodSetId = Manager().GetScriptMethods(GetScriptingObjectClass(object));
}

void Playable::InvokeCallback(int32_t callback, const ScriptFrameData* frame, bool withPlayerData,
                              ScriptingObjectPtr playerData)
{
    // An id of 0 with a managed object present means the methods are not looked up yet, so a
    // second try is made here. If the id is still 0 or is negative, nothing is sent.
    ResolveMethodSetIfNeeded();
    if (m_MethodSetId <= 0)
        return;
    ScriptingObjectPtr object = GetManagedObject();
    if (object == nullptr)
        return;
    ScriptingMethodPtr method = Manager().GetMethods(m_MethodSetId).methods[callback];
    if (method == nullptr)
        return;
    InvokeScriptPlayableMethod(method, object, GetHandle(), frame, withPlayerData, playerData);
}

void Playable::SendGraphStart()
{
    // Start and stop alternate: a second start is ignored until a stop has been sent, after which
    // the graph can start again with the done flag cleared.
    if ((m_Flags & kFlagGraphStartSent) != 0 && (m_Flags & kFlagGraphStopSent) == 0)
        return;
    m_Flags = (m_Flags | kFlagGraphStartSent) & ~(kFlagGraphStopSent | kFlagDone);
    InvokeCallback(kScriptPlayableOnGraphStart, nullptr, false, nullptr);
}

void Playable::SendGraphStop()
{
    if ((m_Flags & kFlagGraphStartSent) == 0 || (m_Flags & kFlagGraphStopSent) != 0)
        return;
    // Set before the callback, so a stop requested from inside it returns at the check above.
    m_Flags |= kFlagGraphStopSent;
    InvokeCallback(kScriptPlayableOnGraphStop, nullptr, false, nullptr);
}

void Playable::SendPlayStateNotifications(const PlayableFrameData& frame)
{
    // Graph start comes before the play or pause callback, and graph stop after it, so scripts see
    // their state changes inside a start and stop pair.
    if (frame.evaluationKind == kFrameEvaluationGraphStart || frame.evaluationKind == kFrameEvaluationManualEvaluate)
        SendGraphStart();
    if (frame.effectivePlayState != m_NotifiedPlayState)
    {
        // Stored before the callbacks run. The initial -1 matches neither playing nor another real
        // state, so the first visit notifies.
        m_NotifiedPlayState = frame.effectivePlayState;
        OnPlayStateChanged(frame.effectivePlayState);
        ResolveMethodSetIfNeeded();
        if (m_MethodSetId > 0 && GetManagedObject() != nullptr)
        {
            const ScriptFrameData data = MakeScriptFrameData(frame);
            InvokeCallback(frame.effectivePlayState == kPlayableStatePlaying ? kScriptPlayableOnBehaviourPlay
                                                                             : kScriptPlayableOnBehaviourPause,
                           &data, false, nullptr);
        }
    }
    if (frame.evaluationKind == kFrameEvaluationGraphStop)
        SendGraphStop();
}

void Playable::PrepareFrame(const PlayableFrameData& frame)
{
    // Quick exit for purely native playables, which have no script methods, companion or managed
    // object.
    if (m_MethodSetId == 0 && m_Companion == nullptr && !m_ManagedObject.HasHandle())
        return;
    ResolveMethodSetIfNeeded();
    // The companion runs ahead of the script's own callback, and also for a negative id, which
    // ends the method just below.
    if (m_Companion != nullptr && m_MethodSetId != 0)
        m_Companion->OnPrepareFrame(GetManagedObject(), float(m_Time));
    if (m_MethodSetId <= 0)
        return;
    const ScriptFrameData data = MakeScriptFrameData(frame);
    InvokeCallback(kScriptPlayablePrepareFrame, &data, false, nullptr);
}

void Playable::ProcessFrame(const PlayableFrameData& frame, ScriptingObjectPtr playerData)
{
    ResolveMethodSetIfNeeded();
    if (m_MethodSetId <= 0)
        return;
    const ScriptFrameData data = MakeScriptFrameData(frame);
    InvokeCallback(kScriptPlayableProcessFrame, &data, true, playerData);
}

void Playable::Cleanup()
{
    // Both callbacks need the managed object and the handle, so they come before any release. A
    // graph stop that was already sent is not repeated.
    SendGraphStop();
    InvokeCallback(kScriptPlayableOnPlayableDestroy, nullptr, false, nullptr);
    if (m_Companion != nullptr)
    {
        m_Companion->Release();
        m_Companion = nullptr;
    }
    if (m_ManagedObject.HasHandle())
    {
        m_ManagedObject.ReleaseAndClear();
        // With the id at 0 and no managed object, later callbacks do nothing. Clearing the node
        // keeps the destructor from releasing it twice.
        m_MethodSetId = 0;
        Manager().GetPlayableNodes().Release(m_HandleNode);
        m_HandleNode = nullptr;
    }
}
