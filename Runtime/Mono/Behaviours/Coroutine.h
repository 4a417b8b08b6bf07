#pragma once
// One running coroutine: a managed enumerator a behaviour steps over several
// frames. What it yields says when the next step runs; every pending
// continuation (a delayed call, the waiting link of an awaited coroutine) and
// a step in progress hold one reference on the record.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

struct Coroutine
{
    Coroutine* next = nullptr;
    Coroutine* prev = nullptr;
    bool linked = false;
    ScriptingGCHandle enumerator;
    ScriptingMethodPtr method = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    bool managedReference = false;
    bool done = false;
    // Waits for something that never comes (a NaN wait): held until stopped.
    bool waitsForever = false;
    Coroutine* waiting = nullptr;
    Coroutine* awaited = nullptr;
    bool nested = false;
    // The operation this one waits for (or last waited for), one reference held.
    AsyncOperation* asyncOperation = nullptr;

    static bool Run(Coroutine* coroutine, bool& threw);
    static int Continue(Object* object, void* userData);
    // False when the record was destroyed.
    static bool Cleanup(Coroutine* coroutine);
    static void CleanupCallback(void* userData);
    static void RemoveFromBehaviour(Coroutine* coroutine);
    static void ReleaseFromManaged(Coroutine* coroutine);
};

// The managed Coroutine object for a record (null for null).
ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine);
// A new record, counted among the live ones.
Coroutine* NewCoroutineRecord();
// Records alive now (tests check they all go).
int32_t GetLiveCoroutineCount();
