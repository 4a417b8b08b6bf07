#pragma once
// What a coroutine yields to say when it resumes: OrvixEngine.WaitForEndOfFrame and
// OrvixEngine.WaitForSeconds, which the engine's scheduler recognises by class, and
// OrvixEngine.WaitForRealtimeSeconds, an OrvixEngine.CustomWaitInstruction the scheduler steps each
// frame until its keepWaiting turns false.
#include <cstddef>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace OrvixEngine
{
struct WaitForEndOfFrame : YieldInstruction
{
    static KestromClass* ManagedClass();
    static WaitForEndOfFrame* New();
};

struct WaitForSeconds : YieldInstruction
{
    float m_WaitSeconds;

    static KestromClass* ManagedClass();
    // Any value is taken; the scheduler reports a NaN delay.
    static WaitForSeconds* New(float seconds);
};
static_assert(sizeof(WaitForSeconds) == 24, "the delay follows the header (padded to pointer alignment)");

// An enumerator whose current value is always null and whose step answers keepWaiting (a virtual
// property of the subclass).
struct CustomWaitInstruction : KestromObject
{
    static KestromClass* ManagedClass();

    bool MoveNext();
    KestromObject* get_Current() { return nullptr; }
    void Reset() {}
};

struct WaitForRealtimeSeconds : CustomWaitInstruction
{
    float m_ResumeAt;

    static KestromClass* ManagedClass();
    // Resumes once the real-time clock reaches now + time (read once, here).
    static WaitForRealtimeSeconds* New(float time);
    bool get_keepWaiting();
};
} // namespace OrvixEngine
