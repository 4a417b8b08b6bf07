#pragma once
// The coroutine helpers of the core module: OrvixEngine.ConditionYieldInstruction (a yield that waits
// while its StillWaiting says so) and OrvixEngine.SetupCoroutine, whose entry points the engine's
// coroutine driver calls.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// Completes an abstract enumerator class whose MoveNext answers a waiting property: adds the abstract
// property a subclass overrides and maps the enumerator's methods to the class's own.
void CompleteWaitingEnumerator(KestromClass* klass, const char* waitingProperty);

struct ConditionYieldInstruction : KestromObject
{
    static KestromClass* ManagedClass();

    // The enumerator: the current value is always null, advancing answers StillWaiting (a virtual
    // call of the subclass's property), resetting does nothing.
    bool MoveNext();
    KestromObject* get_Current() { return nullptr; }
    void Reset() {}
};

struct SetupCoroutine
{
    static KestromClass* ManagedClass();

    // Stores the enumerator's MoveNext as one byte at the address; a zero address is an argument error.
    static void InvokeMoveNext(KestromObject* enumerator, void* returnValueAddress);
    // The named method of the object (instance, public or not), with the argument when there is one.
    static KestromObject* InvokeMember(KestromObject* behaviour, KestromString* name, KestromObject* variable);
};
} // namespace OrvixEngine
