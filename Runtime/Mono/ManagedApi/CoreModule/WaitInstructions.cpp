// The wait instructions' records and bodies.
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Coroutines.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
KestromClass* WaitForEndOfFrame::ManagedClass()
{
    // Built on the first call and kept in a function-local static, so later calls return the same
    // class pointer.
    static KestromClass* s_Class =
        ManagedClassDefinition<WaitForEndOfFrame>(CoreModuleImage(), "OrvixEngine", "WaitForEndOfFrame",
                                                  ManagedClassOf<YieldInstruction>())
            .Done();
    return s_Class;
}

WaitForEndOfFrame* WaitForEndOfFrame::New()
{
    return static_cast<WaitForEndOfFrame*>(KestromAllocateObject(ManagedClass()));
}

KestromClass* WaitForSeconds::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<WaitForSeconds>(CoreModuleImage(), "OrvixEngine", "WaitForSeconds",
                                               ManagedClassOf<YieldInstruction>())
            .Field<&WaitForSeconds::m_WaitSeconds>("m_WaitSeconds", 0x3)
            .Done();
    return s_Class;
}

WaitForSeconds* WaitForSeconds::New(float seconds)
{
    auto* wait = static_cast<WaitForSeconds*>(KestromAllocateObject(ManagedClass()));
    // Stored exactly as given: a zero, negative or NaN delay is not clamped here.
    wait->m_WaitSeconds = seconds;
    return wait;
}

KestromClass* CustomWaitInstruction::ManagedClass()
{
    // The lambda keeps both steps inside the static's one-time initialisation: `Done()` must yield
    // the class before `CompleteWaitingEnumerator` can work on it, and no caller gets the pointer
    // between the two.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<CustomWaitInstruction> definition(
            CoreModuleImage(), "OrvixEngine", "CustomWaitInstruction", nullptr, kKestromClassAbstract, 0x100081);
        definition.Method<&CustomWaitInstruction::MoveNext>("MoveNext")
            .Method<&CustomWaitInstruction::get_Current>("get_Current")
            .Method<&CustomWaitInstruction::Reset>("Reset");
        KestromClass* klass = definition.Done();
        CompleteWaitingEnumerator(klass, "get_keepWaiting");
        return klass;
    }();
    return s_Class;
}

bool CustomWaitInstruction::MoveNext()
{
    // The method is looked up by name on this abstract class, then dispatched on the object
    // itself, so a WaitForRealtimeSeconds answers with its own clock test. True means the wait
    // goes on and the scheduler steps it again.
    return ManagedVirtualCall<bool>(this, ManagedMethodNamed(ManagedClass(), "get_keepWaiting"));
}

KestromClass* WaitForRealtimeSeconds::ManagedClass()
{
    // The name given for `get_keepWaiting` must stay the one `MoveNext` looks up, and the method
    // must stay virtual and overriding, or the base's dispatch would not reach it.
    static KestromClass* s_Class =
        ManagedClassDefinition<WaitForRealtimeSeconds>(CoreModuleImage(), "OrvixEngine", "WaitForRealtimeSeconds",
                                                       ManagedClassOf<CustomWaitInstruction>())
            .Field<&WaitForRealtimeSeconds::m_ResumeAt>("m_ResumeAt", kKestromFieldPrivate)
            .Method<&WaitForRealtimeSeconds::get_keepWaiting>("get_keepWaiting", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

WaitForRealtimeSeconds* WaitForRealtimeSeconds::New(float time)
{
    auto* wait = static_cast<WaitForRealtimeSeconds*>(KestromAllocateObject(ManagedClass()));
    // Keeps an absolute deadline, not a remaining time: with the clock at 10 and `time` 2.5, it
    // holds 12.5.
    wait->m_ResumeAt = Time::get_realtimeSinceStartup() + time;
    return wait;
}

bool WaitForRealtimeSeconds::get_keepWaiting()
{
    // Strictly less, so the wait ends when the clock equals the deadline. A zero or negative time
    // ends at the first check, and so does NaN, since comparing with it is false.
    return Time::get_realtimeSinceStartup() < m_ResumeAt;
}

namespace
{
// Calling each `ManagedClass` forces its lazy static, so the classes get defined even if no `New`
// has run.
const KestromImageRegistrar s_WaitInstructionsRegistrar(
    []
    {
        WaitForEndOfFrame::ManagedClass();
        WaitForSeconds::ManagedClass();
        CustomWaitInstruction::ManagedClass();
        WaitForRealtimeSeconds::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
