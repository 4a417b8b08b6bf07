/*
 * Runs callbacks after a delay, and optionally at an interval, as coroutines on a host behaviour.
 * Schedule creates a task, which is the coroutine's enumerator, and a DelayedCall entry that keeps
 * it in the runner's list under a name. The engine then drives MoveNext through the waits and
 * calls. A one-time task removes its own entry through Forget, while Cancel and CancelAll stop the
 * coroutine and remove the entry themselves.
 */
#include "Game/Scripts/Actions/DelayedCallRunner.h"

#include <algorithm>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// An ordinal comparison, character by character: "hit" matches "hit-left", and an empty prefix
// matches any name. The length test comes first so that std::equal does not read past a shorter
// text. The prefix itself must not be null.
bool BeginsWith(const KestromString* text, const KestromString* prefix)
{
    if (text == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return prefix->length <= text->length && std::equal(prefix->chars, prefix->chars + prefix->length, text->chars);
}
} // namespace

// The two parameter types and their order have to agree with the slots that DelayedCallTask::Call
// fills.
KestromClass* DelayedCallback::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "DelayedCallback", ManagedTypeRecord<void>(),
                                   {ManagedTypeRecord<EventArgs*>(), ManagedTypeRecord<KestromObject*>()});
    return s_Class;
}

KestromClass* DelayedCallTask::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<DelayedCallTask>(GameImage(), "", "DelayedCallTask", nullptr)
                                       .Field<&DelayedCallTask::delay>("delay")
                                       .Field<&DelayedCallTask::callback>("callback")
                                       .Field<&DelayedCallTask::parameters>("parameters")
                                       .Field<&DelayedCallTask::source>("source")
                                       .Field<&DelayedCallTask::interval>("interval")
                                       .Field<&DelayedCallTask::step>("step", kKestromFieldPrivate)
                                       .Field<&DelayedCallTask::current>("current", kKestromFieldPrivate)
                                       .Field<&DelayedCallTask::runner>("runner", kKestromFieldPrivate)
                                       .Method<&DelayedCallTask::MoveNext>("MoveNext")
                                       .Method<&DelayedCallTask::get_Current>("get_Current")
                                       .Method<&DelayedCallTask::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

void DelayedCallTask::Call()
{
    // Checked when the call falls due, not when it is scheduled, so a missing callback shows up
    // only after the delay.
    if (callback == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    void* slots[2] = {parameters, source};
    KestromDelegateInvoke(callback, slots);
}

// Step 0 is a task not yet started, step 1 one whose delay has passed, and step 2 one that
// repeats. With a delay of 2 and an interval of 0.5 the calls come at about 2, 2.5 and 3 seconds
// and so on; with an interval of 0 there is just the one at 2.
bool DelayedCallTask::MoveNext()
{
    switch (step)
    {
    case 0:
        step = 1;
        current = OrvixEngine::WaitForSeconds::New(delay);
        return true;
    case 1:
    {
        // A call that throws ends its task, which then leaves the list as a finished one does.
        struct Leave
        {
            DelayedCallTask* task;
            // True from the outset, so that a return and an exception out of Call() both reach
            // Forget; the repeating path has to clear it explicitly.
            bool done = true;
            ~Leave()
            {
                if (done)
                    task->runner->Forget(task);
            }
        } leave{this};
        Call();
        // The interval is compared with a tolerance, so one that is almost zero also means a
        // single call.
        if (FloatCompare::NearlyEqual(interval, 0.0))
            return false;
        // Cleared once another call is certain to follow, which keeps the entry listed and open to
        // Cancel.
        leave.done = false;
        step = 2;
        current = OrvixEngine::WaitForSeconds::New(interval);
        return true;
    }
    default:
        // The step stays at 2, so each resume makes one call and then waits another interval,
        // until the coroutine is stopped.
        Call();
        current = OrvixEngine::WaitForSeconds::New(interval);
        return true;
    }
}

// The list entry of one scheduled call: name is what Cancel matches, action is what Cancel stops
// besides the timer, and task is the identity used by StopCoroutine and Forget.
KestromClass* DelayedCall::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<DelayedCall>(GameImage(), "", "DelayedCall", nullptr)
                                       .Field<&DelayedCall::task>("task")
                                       .Field<&DelayedCall::name>("name")
                                       .Field<&DelayedCall::action>("action")
                                       .Done();
    return s_Class;
}

KestromClass* DelayedCallRunner::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<DelayedCallRunner>(GameImage(), "", "DelayedCallRunner", nullptr)
            .Field<&DelayedCallRunner::calls>("calls", kKestromFieldPrivate)
            .Field<&DelayedCallRunner::host>("host", kKestromFieldPrivate)
            .Method<&DelayedCallRunner::Construct>(".ctor")
            .Method<&DelayedCallRunner::Schedule>("Schedule")
            .Method<&DelayedCallRunner::Cancel>("Cancel")
            .Method<&DelayedCallRunner::CancelAll>("CancelAll")
            .Done();
    return s_Class;
}

DelayedCallRunner* DelayedCallRunner::New(OrvixEngine::MonoBehaviour* behaviour)
{
    auto* runner = static_cast<DelayedCallRunner*>(KestromAllocateObject(ManagedClass()));
    runner->Construct(behaviour);
    return runner;
}

void DelayedCallRunner::Construct(OrvixEngine::MonoBehaviour* behaviour)
{
    // The list has to exist before the other methods run, since they use it untested. The host is
    // not checked until a coroutine is started or stopped.
    calls = ManagedList<DelayedCall>::New();
    host = behaviour;
}

// The unnamed integer plays no part. The task's step is not set here: MoveNext relies on a new
// object's fields being zero to begin with the delay.
void DelayedCallRunner::Schedule(DelayedCallback* callback, ActionAsset* action, EventArgs* parameters,
                                 KestromObject* source, KestromString* name, int32_t, float delay, float interval)
{
    auto* task = static_cast<DelayedCallTask*>(KestromAllocateObject(DelayedCallTask::ManagedClass()));
    task->delay = delay;
    task->callback = callback;
    task->parameters = parameters;
    task->source = source;
    task->interval = interval;
    task->runner = this;
    auto* call = static_cast<DelayedCall*>(KestromAllocateObject(DelayedCall::ManagedClass()));
    call->task = task;
    call->name = name;
    call->action = action;
    // Listed first: a call of delay 0 may run out inside the start.
    calls->Add(call);
    NotNull(host)->StartCoroutine(task);
}

// Cancels each match, not just the first. With the key "fade", prefix mode takes both "fade-in"
// and "fade-out", while exact mode takes only calls named "fade". In prefix mode an entry without
// a name throws.
void DelayedCallRunner::Cancel(KestromString* key, bool prefixMode)
{
    // Runs from the end so that RemoveAt(i) shifts only entries already visited; going forward
    // would skip the one after each removal.
    for (int32_t i = calls->Count() - 1; i >= 0; --i)
    {
        DelayedCall* call = (*calls)[i];
        if (!(prefixMode ? BeginsWith(call->name, key)
                         : ManagedObjectEquals(ManagedStringObject(call->name), ManagedStringObject(key))))
            continue;
        ActionAsset::Stop(call->action);
        NotNull(host)->StopCoroutine(call->task);
        calls->RemoveAt(i);
    }
}

// Drops the timers alone: unlike Cancel, it does not call ActionAsset::Stop on the entries'
// actions.
void DelayedCallRunner::CancelAll()
{
    for (int32_t i = calls->Count() - 1; i >= 0; --i)
    {
        NotNull(host)->StopCoroutine((*calls)[i]->task);
        calls->RemoveAt(i);
    }
}

// Matches by task rather than by name, since several calls may share a name. Finding nothing is
// normal: a callback that cancels its own call has already removed the entry by the time its task
// gets here.
void DelayedCallRunner::Forget(DelayedCallTask* task)
{
    for (int32_t i = 0; i < calls->Count(); ++i)
        if ((*calls)[i]->task == task)
        {
            calls->RemoveAt(i);
            return;
        }
}

namespace
{
// Builds the four class records at registration, so the first Schedule finds them ready.
const KestromImageRegistrar s_DelayedCallRunnerRegistrar(
    []
    {
        DelayedCallback::ManagedClass();
        DelayedCallTask::ManagedClass();
        DelayedCall::ManagedClass();
        DelayedCallRunner::ManagedClass();
    });
} // namespace
