// Starting and stopping a behaviour's coroutines.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// A behaviour without a game object counts as inactive, so a scriptable object is refused by both
// StartCoroutine functions below.
bool GameObjectActive(const MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Cancels the behaviour's coroutine continuations the predicate picks.
template <class Predicate> void CancelContinuations(MonoBehaviour& behaviour, Predicate predicate)
{
    // Without a manager there are no continuations to cancel.
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
        return;
    // The callback is passed as a plain function pointer and cannot capture, so the predicate
    // travels through the user pointer. The context lives on this stack frame and is good just for
    // the duration of the call.
    struct Context
    {
        Predicate* predicate;
    } context{&predicate};
    // An entry is matched by instance ID and by Coroutine::Continue as its function, which is why
    // its user data can be cast to Coroutine. Returning 1 picks the entry.
    delayed->CancelCallDelayed(
        behaviour.GetInstanceID(), &Coroutine::Continue,
        [](void* entry, void* user) -> int
        { return (*static_cast<Context*>(user)->predicate)(static_cast<Coroutine*>(entry)) ? 1 : 0; },
        &context);
}

// LinkCoroutine adds at the head, so the tail is the oldest. After starting A, B and C the list
// reads C, B, A: this returns A, and following prev from there visits A, B, C in starting order.
// An empty list gives null.
Coroutine* Oldest(Coroutine* head)
{
    Coroutine* last = head;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}
} // namespace

void MonoBehaviour::LinkCoroutine(Coroutine* coroutine)
{
    coroutine->prev = nullptr;
    coroutine->next = m_Coroutines;
    if (m_Coroutines != nullptr)
        m_Coroutines->prev = coroutine;
    m_Coroutines = coroutine;
    coroutine->linked = true;
}

void MonoBehaviour::UnlinkCoroutine(Coroutine* coroutine)
{
    // Makes a second unlink harmless. An unlinked record has no prev, so without this test it
    // would be taken for the head and m_Coroutines would be overwritten with its null next, losing
    // the whole list.
    if (!coroutine->linked)
        return;
    if (coroutine->prev != nullptr)
        coroutine->prev->next = coroutine->next;
    else
        m_Coroutines = coroutine->next;
    if (coroutine->next != nullptr)
        coroutine->next->prev = coroutine->prev;
    // Cleared links mean that a loop must not step on from a record after unlinking it.
    coroutine->next = nullptr;
    coroutine->prev = nullptr;
    coroutine->linked = false;
}

// Looks up the enumerator's own MoveNext and Current, then runs the first step before returning.
// The out parameter is set just when something still holds the record afterwards; the result is
// false when the start was refused or that first run threw.
bool MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method, Coroutine*& coroutine)
{
    coroutine = nullptr;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingMethodPtr moveNext = enumerator != nullptr && common.iEnumeratorMoveNext != nullptr
                                      ? GetScriptingVirtualMethod(enumerator, common.iEnumeratorMoveNext)
                                      : nullptr;
    ScriptingMethodPtr current = enumerator != nullptr && common.iEnumeratorGetCurrent != nullptr
                                     ? GetScriptingVirtualMethod(enumerator, common.iEnumeratorGetCurrent)
                                     : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        // The method is null when the coroutine came from StartCoroutineFromEnumerator, so there
        // is no name to print.
        const core::string text = method != nullptr
                                      ? FormatString("Coroutine '%s' couldn't be started!", GetScriptingMethodName(method))
                                      : core::string("Coroutine couldn't be started!");
        LogMessage(text.c_str(), 0, "", 0, kLogModeLog, GetInstanceID());
        return false;
    }
    Coroutine* record = NewCoroutineRecord();
    // The strong handle keeps the managed enumerator from being collected while the native record
    // is what refers to it.
    record->enumerator.AcquireStrong(enumerator);
    record->method = method;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = this;
    // This first reference belongs to this function. It keeps the record valid through Run even if
    // the coroutine ends there, and Cleanup gives it back.
    record->refCount = 1;
    LinkCoroutine(record);
    coroutine = record;
    bool threw = false;
    Coroutine::Run(record, threw);
    // Read before Cleanup, after which the record may be gone. A count of 1 means that nobody else
    // kept it, so the coroutine is over; 2 means that another holder remains and the caller may
    // have the pointer.
    const int32_t count = record->refCount;
    Coroutine::Cleanup(record);
    if (count > 1)
        return true;
    // A null coroutine is not a failure in itself: one that finished in its first run also ends
    // here, with true.
    coroutine = nullptr;
    return !threw;
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!GameObjectActive(*this))
    {
        LogMessage(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                                GetName())
                       .c_str(),
                   0, "", 0, kLogModeError, GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
    {
        LogMessage(FormatString("Coroutine '%s' couldn't be started!", name).c_str(), 0, "", 0, kLogModeError,
                   GetInstanceID());
        return nullptr;
    }
    Coroutine* started = nullptr;
    InvokeMethodOrCoroutineChecked(method, argument, &started);
    return CreateManagedCoroutine(started);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator)
{
    if (!GameObjectActive(*this))
    {
        LogMessage(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName())
                .c_str(),
            0, "", 0, kLogModeError, GetInstanceID());
        return nullptr;
    }
    // The result of CreateCoroutine is not needed: started stays null both for a refused start and
    // for a coroutine that already ended.
    Coroutine* started = nullptr;
    CreateCoroutine(enumerator, nullptr, started);
    return CreateManagedCoroutine(started);
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    // Coroutines from StartCoroutineFromEnumerator carry no method, so they never match a name.
    auto named = [name](Coroutine* c)
    { return c->method != nullptr && std::strcmp(GetScriptingMethodName(c->method), name) == 0; };
    CancelContinuations(*this, named);
    // Goes from oldest to newest and ends at the first match: of two listed coroutines with the
    // same name, the one started earlier is taken out.
    for (Coroutine* c = Oldest(m_Coroutines); c != nullptr; c = c->prev)
        if (named(c))
        {
            Coroutine::RemoveFromBehaviour(c);
            return;
        }
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    // Also picks a nested record whose waiting coroutine runs this enumerator. The waiting pointer
    // can be null and is tested before use.
    CancelContinuations(*this,
                        [enumerator](Coroutine* c)
                        {
                            return c->enumerator.Resolve() == enumerator ||
                                   (c->nested && c->waiting != nullptr && c->waiting->enumerator.Resolve() == enumerator);
                        });
    for (Coroutine* c = Oldest(m_Coroutines); c != nullptr; c = c->prev)
        if (c->enumerator.Resolve() == enumerator)
        {
            Coroutine::RemoveFromBehaviour(c);
            return;
        }
}

void MonoBehaviour::StopCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // The pointer is compared here and not read, apart from the nested records that wait on it.
    CancelContinuations(*this, [coroutine](Coroutine* c)
                        { return c == coroutine || (c->nested && c->waiting == coroutine); });
    Coroutine::RemoveFromBehaviour(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines == nullptr)
        return;
    CancelContinuations(*this, [](Coroutine*) { return true; });
    // Searches again from the head on each pass, because the removed record's links can no longer
    // be followed. The loop ends when the list is empty, so it relies on RemoveFromBehaviour
    // unlinking the record.
    while (Coroutine* oldest = Oldest(m_Coroutines))
        Coroutine::RemoveFromBehaviour(oldest);
}
