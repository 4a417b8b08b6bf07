#pragma once
// Calls run after a delay and then, with an interval, again and again: each a coroutine on the host
// behaviour, listed under a name so that it can be cancelled by that name, by a prefix of it, or
// with every other call. A call that ran out takes itself off the list.
#include "Game/Scripts/Actions/ActionAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "StandIns/Kestrom/KestromDelegates.h"

// (parameters, source): what a delayed call runs.
struct DelayedCallback : KestromDelegate
{
    static KestromClass* ManagedClass();
};

struct DelayedCallRunner;

// The coroutine of one call: the first wait, the call, and the repeats while the interval is not 0.
struct DelayedCallTask : KestromObject
{
    float delay;
    DelayedCallback* callback;
    EventArgs* parameters;
    KestromObject* source;
    float interval;
    int32_t step;
    KestromObject* current;
    DelayedCallRunner* runner;

    static KestromClass* ManagedClass();

    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}

private:
    void Call();
};

struct DelayedCall : KestromObject
{
    DelayedCallTask* task;
    KestromString* name;
    ActionAsset* action;

    static KestromClass* ManagedClass();
};

struct DelayedCallRunner : KestromObject
{
    ManagedList<DelayedCall>* calls;
    OrvixEngine::MonoBehaviour* host;

    static KestromClass* ManagedClass();
    static DelayedCallRunner* New(OrvixEngine::MonoBehaviour* host);
    void Construct(OrvixEngine::MonoBehaviour* behaviour);

    // The integer is carried for callers that pass one and not read.
    void Schedule(DelayedCallback* callback, ActionAsset* action, EventArgs* parameters, KestromObject* source,
                  KestromString* name, int32_t unused, float delay, float interval);
    // From the most recently scheduled: exact names (ordinal), or names beginning with the key; each
    // match's action is stopped, then its task, and it leaves the list.
    void Cancel(KestromString* key, bool prefixMode);
    // Stops every task; the actions are not told.
    void CancelAll();
    // Takes the task's entry off the list (a call that ran out).
    void Forget(DelayedCallTask* task);
};
