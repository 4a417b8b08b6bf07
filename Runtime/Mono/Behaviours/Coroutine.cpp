// Coroutine records: stepping, what a yielded value schedules, references.
#include "Runtime/Mono/Behaviours/Coroutine.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"

namespace
{
// Drives coroutines one step at a time. Run calls MoveNext on the enumerator; if there is more,
// ProcessCurrent reads the yielded value and HandleYieldedValue turns it into a delayed call, an
// operation callback or a link to another coroutine, which later come back through Continue or
// Run. Each of these pending continuations owns a reference, and Cleanup gives it back, ending the
// record at zero. A record that a managed object still points to outlives that end until
// ReleaseFromManaged. This counter rises and falls with the records created and destroyed.
int32_t s_LiveCoroutines = 0;

// Delayed-call modes of the continuations.
const int32_t kNextFrame = kRunDynamicFrameRate | kWaitForNextFrame;
const int32_t kNextFixedStep = kRunFixedFrameRate;
const int32_t kAtEndOfFrame = kEndOfFrame;

void ReleaseOperation(Coroutine* coroutine)
{
    // The field is emptied before the release, so the record never points to an operation whose
    // reference it has given up.
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        coroutine->asyncOperation = nullptr;
        operation->Release();
    }
}

void Destroy(Coroutine* coroutine)
{
    ReleaseOperation(coroutine);
    delete coroutine;
    --s_LiveCoroutines;
}

// Takes the reference that the delayed call owns; CleanupCallback is handed over to return it. The
// behaviour must be set, as its instance ID identifies the target. Without a manager the reference
// is returned at once.
void Schedule(Coroutine* coroutine, int32_t mode, float delay)
{
    ++coroutine->refCount;
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
    {
        Coroutine::Cleanup(coroutine);
        return;
    }
    delayed->CallDelayed(&Coroutine::Continue, coroutine->behaviour->GetInstanceID(), coroutine,
                         &Coroutine::CleanupCallback, mode, delay, 0.0f);
}

// MoveNext's answer; threw says the step raised (the invocation logged it).
bool InvokeMoveNext(Coroutine* coroutine, bool& threw)
{
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    // The behaviour is null for a coroutine that was removed from it, and the log context is then
    // 0.
    const int32_t context = coroutine->behaviour != nullptr ? coroutine->behaviour->GetInstanceID() : 0;
    ScriptingExceptionPtr exception = nullptr;
    bool result = false;
    if (ScriptingMethodPtr setup = GetCoreScriptingClasses().setupCoroutineInvokeMoveNext)
    {
        ScriptingInvocation invocation(setup);
        invocation.logContextInstanceID = context;
        invocation.arguments.AddObject(enumerator);
        // The managed helper delivers its answer by writing through this address, so result must
        // stay in scope for the whole invocation.
        invocation.arguments.AddIntPtr(reinterpret_cast<intptr_t>(&result));
        invocation.Invoke(&exception);
    }
    else
    {
        ScriptingInvocation invocation(enumerator, coroutine->moveNext);
        invocation.logContextInstanceID = context;
        result = invocation.InvokeReturnBool(&exception);
    }
    threw = exception != nullptr;
    return !threw && result;
}

// Null on either side counts as no match, so a core class that was not found simply disables its
// case.
bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && ScriptingClassHasParent(klass, base);
}

void ContinueAfterOperation(Object* target, void* userData)
{
    Coroutine::Continue(target, userData);
}

// The next step runs when the operation completes; an operation that is done
// already, or that another coroutine waits for, only delays it a frame.
void WaitForOperation(Coroutine* coroutine, AsyncOperation* operation)
{
    MonoBehaviour* behaviour = coroutine->behaviour;
    if (operation->IsDone() || operation->HasCompletionCallback())
    {
        // Both cases wait one frame, but only an operation that is still running, and so has
        // another waiter, is reported.
        if (!operation->IsDone())
            LogMessage("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                       "operation can only be yielded once.",
                       0, "", 0, kLogModeError, behaviour->GetInstanceID());
        Schedule(coroutine, kNextFrame, 0.0f);
        return;
    }
    // This reference belongs to the completion callback and is returned through CleanupCallback.
    // It is separate from the one the record takes on the operation below, which lasts until the
    // record waits for another operation, is stopped or is destroyed.
    ++coroutine->refCount;
    operation->SetCompletionCallback(&ContinueAfterOperation, behaviour, coroutine, &Coroutine::CleanupCallback);
    ReleaseOperation(coroutine);
    operation->AddRef();
    coroutine->asyncOperation = operation;
}

// The first matching class decides. A value of no known kind waits one frame, as does a managed
// AsyncOperation whose native pointer is null. The coroutine's behaviour must be set.
void HandleYieldedValue(Coroutine* coroutine, ScriptingObjectPtr value)
{
    MonoBehaviour* behaviour = coroutine->behaviour;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = GetScriptingObjectClass(value);
    if (DerivesFrom(klass, core.waitForSeconds))
    {
        // The wait time is the first field of the managed object, directly behind its header.
        const float seconds = *reinterpret_cast<const float*>(reinterpret_cast<const char*>(value) + kKestromObjectHeaderSize);
        if (std::isnan(seconds))
        {
            // A NaN delay would break the time-ordered queue; the wait is
            // infinite, so the coroutine is held until it is stopped.
            LogMessage("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.", 0,
                       "", 0, kLogModeError, behaviour->GetInstanceID());
            // No callback will ever return this reference; RemoveFromBehaviour does so when it
            // finds waitsForever set.
            ++coroutine->refCount;
            coroutine->waitsForever = true;
            return;
        }
        Schedule(coroutine, kNextFrame, seconds);
        return;
    }
    if (DerivesFrom(klass, core.waitForFixedUpdate))
    {
        Schedule(coroutine, kNextFixedStep, 0.0f);
        return;
    }
    if (DerivesFrom(klass, core.waitForEndOfFrame))
    {
        Schedule(coroutine, kAtEndOfFrame, -1.0f);
        return;
    }
    const ScriptingClassPtr enumeratorClass = GetCommonScriptingClasses().iEnumerator;
    if (enumeratorClass != nullptr && klass != nullptr && ScriptingClassIsSubclassOf(klass, enumeratorClass))
    {
        Coroutine* nested = nullptr;
        // Taken before the nested coroutine is created, because its first steps can already run
        // inside CreateCoroutine. If it stays pending, this becomes the reference of the waiting
        // link.
        ++coroutine->refCount;
        if (!behaviour->CreateCoroutine(value, nullptr, nested))
        {
            // The nested one threw at once: the link it would have held is
            // dropped and this coroutine ends with its step.
            Coroutine::Cleanup(coroutine);
            return;
        }
        if (nested == nullptr)
        {
            // No nested record is left to wait for, so the link's reference goes back. A plain
            // decrement does it, since the record goes on being used and Schedule takes a
            // reference of its own.
            --coroutine->refCount;
            Schedule(coroutine, kNextFrame, 0.0f);
            return;
        }
        nested->nested = true;
        coroutine->nested = true;
        // The two pointers mirror each other: the nested record resumes its waiter through
        // waiting, and awaited lets the waiter detach itself when it is stopped first.
        nested->waiting = coroutine;
        coroutine->awaited = nested;
        return;
    }
    if (DerivesFrom(klass, core.asyncOperation))
    {
        AsyncOperation* operation =
            *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(value) + kKestromObjectHeaderSize);
        if (operation != nullptr)
        {
            WaitForOperation(coroutine, operation);
            return;
        }
    }
    if (DerivesFrom(klass, core.coroutine))
    {
        Coroutine* other = *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(value) + kKestromObjectHeaderSize);
        if (other == nullptr || other->done)
        {
            // What was yielded has already ended, so the next step runs right away in the same
            // call. The extra reference keeps the record alive during that step.
            ++coroutine->refCount;
            // Zero says that the step used up the last reference and the record may be gone, so
            // only a nonzero answer leaves a reference to return.
            if (Coroutine::Continue(behaviour, coroutine) != 0)
                Coroutine::Cleanup(coroutine);
            return;
        }
        if (other->waiting != nullptr)
        {
            LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
                       "for another coroutine!",
                       0, "", 0, kLogModeLog, behaviour->GetInstanceID());
            return;
        }
        ++coroutine->refCount;
        other->waiting = coroutine;
        coroutine->awaited = other;
        return;
    }
    Schedule(coroutine, kNextFrame, 0.0f);
}

void ProcessCurrent(Coroutine* coroutine)
{
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    ScriptingInvocation invocation(enumerator, coroutine->current);
    // An enumerator can be a struct; its methods expect a pointer to the value itself and not to
    // the boxed object.
    if (ScriptingClassIsValueType(GetScriptingMethodClass(coroutine->current)))
        invocation.object = static_cast<ScriptingObjectPtr>(UnboxScriptingObject(enumerator));
    invocation.logContextInstanceID = coroutine->behaviour->GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = invocation.Invoke(&exception);
    // Nothing is scheduled after an exception, so no new reference is taken and the coroutine does
    // not go on from here.
    if (exception != nullptr)
        return;
    if (value == nullptr)
        Schedule(coroutine, kNextFrame, 0.0f);
    else
        HandleYieldedValue(coroutine, value);
}
} // namespace

// Returns false when the step's own reference was the last one. The record may then be destroyed
// and must not be touched, and threw is the only other result a caller may use.
bool Coroutine::Run(Coroutine* coroutine, bool& threw)
{
    ++coroutine->refCount;
    const bool more = InvokeMoveNext(coroutine, threw);
    // The count is read before Cleanup, since afterwards the record may no longer exist.
    const int32_t count = coroutine->refCount;
    Cleanup(coroutine);
    if (count == 1)
        return false;
    // After an exception the waiter is not resumed; its link is dropped when this record's last
    // reference goes.
    if (threw)
        return true;
    if (!more)
    {
        if (Coroutine* waiting = coroutine->waiting)
        {
            // Both ends of the link are cleared before the waiter runs, so this record's later
            // Cleanup does not return the waiter's reference a second time.
            waiting->awaited = nullptr;
            coroutine->waiting = nullptr;
            if (waiting->behaviour != nullptr)
            {
                // Set before the waiter runs: if it yields this same coroutine again, it continues
                // at once and does not wait for something that has ended.
                coroutine->done = true;
                bool ignored = false;
                Run(waiting, ignored);
            }
            Cleanup(waiting);
        }
        return true;
    }
    // The step itself may have stopped the coroutine, which clears the behaviour; the yielded
    // value is then ignored.
    if (coroutine->behaviour != nullptr)
        ProcessCurrent(coroutine);
    return true;
}

int Coroutine::Continue(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // A coroutine removed from its behaviour has a null behaviour here, so a late call is refused
    // before it runs managed code. The 1 means that the record still exists.
    if (object == nullptr || object != coroutine->behaviour)
    {
        LogMessage("Coroutine continue failure", 0, "", 0, kLogModeError);
        return 1;
    }
    bool threw = false;
    return Run(coroutine, threw) ? 1 : 0;
}

void Coroutine::CleanupCallback(void* userData)
{
    Cleanup(static_cast<Coroutine*>(userData));
}

bool Coroutine::Cleanup(Coroutine* coroutine)
{
    if (--coroutine->refCount > 0)
        return true;
    coroutine->done = true;
    if (Coroutine* waiting = coroutine->waiting)
    {
        // The waiter is not run, it only loses the reference of the link. Clearing both ends first
        // keeps the recursive call from coming back to this record.
        coroutine->waiting = nullptr;
        waiting->awaited = nullptr;
        Cleanup(waiting);
    }
    if (Coroutine* awaited = coroutine->awaited)
    {
        // The awaited coroutine goes on by itself, but must no longer resume this one. No
        // reference is returned, because the link's reference was on this record, which has just
        // reached zero.
        awaited->waiting = nullptr;
        coroutine->awaited = nullptr;
    }
    if (coroutine->behaviour != nullptr)
        coroutine->behaviour->UnlinkCoroutine(coroutine);
    coroutine->enumerator.ReleaseAndClear();
    // The managed object still points here, so the memory stays until ReleaseFromManaged; only its
    // contents have been let go.
    if (coroutine->managedReference)
        return true;
    Destroy(coroutine);
    return false;
}

// Detaches the coroutine from its behaviour and returns the reference of a wait on another
// coroutine, an endless wait or an operation. The first two cases return at once, as Cleanup may
// have destroyed the record.
void Coroutine::RemoveFromBehaviour(Coroutine* coroutine)
{
    if (coroutine->behaviour != nullptr)
        coroutine->behaviour->UnlinkCoroutine(coroutine);
    coroutine->behaviour = nullptr;
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiting = nullptr;
        coroutine->awaited = nullptr;
        Cleanup(coroutine);
        return;
    }
    if (coroutine->waitsForever)
    {
        coroutine->waitsForever = false;
        Cleanup(coroutine);
        return;
    }
    // A pending completion would resume a coroutine that no longer belongs to
    // its behaviour: take it back (its cleanup drops the waiting reference).
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        // Emptied first: taking the callback back can drop the last reference, and Destroy would
        // otherwise release the operation as well.
        coroutine->asyncOperation = nullptr;
        operation->CleanupCoroutine();
        operation->Release();
    }
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->managedReference)
        return;
    // At zero, Cleanup has already ended the coroutine and kept the record just for the managed
    // object, so it is destroyed now. With references left, clearing the flag lets the last
    // Cleanup destroy it.
    if (coroutine->refCount == 0)
    {
        if (coroutine->linked)
        {
            LogMessage("coroutine->IsInList()", 0, "", 0, kLogModeError);
            return;
        }
        Destroy(coroutine);
        return;
    }
    coroutine->managedReference = false;
}

ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    ScriptingObjectPtr managed = klass != nullptr ? CreateScriptingObject(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    // Set only once the managed object exists. If its creation failed with the flag set, no
    // managed object would ever release the record.
    coroutine->managedReference = true;
    *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(managed) + kKestromObjectHeaderSize) = coroutine;
    return managed;
}

int32_t GetLiveCoroutineCount()
{
    return s_LiveCoroutines;
}

Coroutine* NewCoroutineRecord()
{
    ++s_LiveCoroutines;
    return new Coroutine();
}
