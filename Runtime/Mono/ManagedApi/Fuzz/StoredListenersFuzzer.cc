// libFuzzer target: stored listener records (StoredListenerRecords.h) become the serialized
// listeners of an event, which is loaded, resolved and invoked. No input may crash it, and no call
// class may be built for a type argument the program does not list.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Fuzz/StoredListenerRecords.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine::Events;
typedef OrvixEngine::Object EngineObject;

namespace
{
// Only the address is used, as a non-null native pointer that makes a target count as live. There
// is no engine object behind it.
int g_NativeStandIn = 0;

// The object listeners are aimed at. It offers one instance method per argument shape, a static
// one and one that throws; a record reaches them by spelling the registered name.
struct FuzzProbe : EngineObject
{
    void Plain() {}
    void Int(int32_t) {}
    void Float(float) {}
    void Text(KestromString*) {}
    void Flag(bool) {}
    void Thing(EngineObject*) {}
    void Failing() { KestromThrowCorlib("InvalidOperationException", "listener failed"); }
    static void Shared() {}
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<FuzzProbe>(KestromDefineImage("Assembly-Fuzz.dll"), "", "FuzzProbe",
                                              ManagedClassOf<EngineObject>())
                .Method<&FuzzProbe::Plain>("Plain")
                .Method<&FuzzProbe::Int>("Int")
                .Method<&FuzzProbe::Float>("Float")
                .Method<&FuzzProbe::Text>("Text")
                .Method<&FuzzProbe::Flag>("Flag")
                .Method<&FuzzProbe::Thing>("Thing")
                .Method<&FuzzProbe::Failing>("Failing")
                .Method<&FuzzProbe::Shared>("Shared")
                .Done();
        return s_Class;
    }
};

// Adds no methods of its own, so a listener on it can only bind to what it inherits from
// FuzzProbe.
struct FuzzProbeChild : FuzzProbe
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<FuzzProbeChild>(KestromDefineImage("Assembly-Fuzz.dll"), "",
                                                                              "FuzzProbeChild", ManagedClassOf<FuzzProbe>())
                                           .Done();
        return s_Class;
    }
};

// Makes a new object on each call. Only 0 itself gives null; other bytes are taken modulo 4, so 4
// gives a live probe, 6 a destroyed one and 7 a live child.
EngineObject* Target(uint8_t kind)
{
    if (kind == 0)
        return nullptr;
    KestromClass* klass = kind % 4 == 3 ? FuzzProbeChild::ManagedClass() : FuzzProbe::ManagedClass();
    auto* target = static_cast<EngineObject*>(KestromAllocateObject(klass));
    // A managed object with a null native pointer is how a destroyed target is represented.
    target->m_CachedPointer = kind % 4 == 2 ? nullptr : reinterpret_cast<::Object*>(&g_NativeStandIn);
    return target;
}

OrvixEventBase* NewEvent(uint8_t kind)
{
    // The remainder lets any byte choose an event: 7 gives the string one. `Invoke` must keep the
    // same mapping, because it casts by kind without a check.
    switch (kind % 4)
    {
    case 1:
        return OrvixEvent<float>::New();
    case 2:
        return OrvixEvent<bool>::New();
    case 3:
        // `Ref0` stands for a reference type in the C++ template; the actual argument class,
        // string, is supplied at run time through `ClassFor`.
        return OrvixEvent<Ref0*>::New(OrvixEvent<Ref0*>::ClassFor(KestromCorlib().stringClass));
    default:
        return OrvixEvent<>::New();
    }
}

void Invoke(OrvixEventBase* event, uint8_t kind)
{
    switch (kind % 4)
    {
    case 1:
        static_cast<OrvixEvent<float>*>(event)->Invoke(2.0f);
        break;
    case 2:
        static_cast<OrvixEvent<bool>*>(event)->Invoke(true);
        break;
    case 3:
        static_cast<OrvixEvent<Ref0*>*>(event)->Invoke(reinterpret_cast<Ref0*>(KestromStringFromUTF8("x")));
        break;
    default:
        static_cast<OrvixEvent<>*>(event)->Invoke();
        break;
    }
}

// Every call class instance has a listed argument: the value types, strings, engine objects.
bool OnlyListedCallClasses()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    // Covers every instance the definition holds, not just those the current input caused.
    for (KestromClass* instance : FixedArgumentCallDefinition()->inflatedInstances)
    {
        KestromClass* argument = instance->genericArguments[0];
        if (argument != corlib.booleanClass && argument != corlib.int32Class && argument != corlib.singleClass &&
            argument != corlib.stringClass && !RuntimeClassHasParent(argument, ManagedClassOf<EngineObject>()))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    // Defining the child also defines its parent through `ManagedClassOf`, so both exist before
    // the first input and do not depend on which input first makes a target.
    FuzzProbeChild::ManagedClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const StoredListenerInput input = ReadStoredListeners(data, size);
    OrvixEventBase* event = NewEvent(input.eventKind);
    for (const StoredListenerRecord& record : input.records)
    {
        SerializedListener* listener = SerializedListener::New();
        listener->m_Target = Target(record.target);
        // Passed with an explicit length because fuzzed names may contain zero bytes, which would
        // cut a terminated string short.
        listener->m_MethodName = KestromStringFromUTF8Length(record.methodName.data(), record.methodName.size());
        // Mode and state are cast with no range check, so values that no enumerator names also
        // reach the loading code.
        listener->m_Mode = ListenerArgumentMode(record.mode);
        listener->m_ListenerState = ListenerCallState(record.state);
        ListenerArguments* arguments = listener->m_Arguments;
        arguments->m_IntArgument = record.intArgument;
        arguments->m_FloatArgument = record.floatArgument;
        arguments->m_BoolArgument = record.boolArgument != 0;
        arguments->m_ObjectArgumentAssemblyTypeName =
            KestromStringFromUTF8Length(record.typeName.data(), record.typeName.size());
        arguments->m_StringArgument =
            KestromStringFromUTF8Length(record.stringArgument.data(), record.stringArgument.size());
        // One byte drives two choices: non-zero sets the boolean, odd also adds an object
        // argument. So 2 gives true with no object and 3 gives true with one. That object is
        // separate from `m_Target` but of the same kind, hence null for kind 0.
        arguments->m_ObjectArgument = record.boolArgument % 2 != 0 ? Target(record.target) : nullptr;
        // Runs once the argument fields are filled, so the callback sees the complete record.
        arguments->OnAfterDeserialize();
        event->m_SerializedListeners->m_Entries->Add(listener);
    }
    // Comes after the loop, when the event's list holds all the listeners.
    event->OnAfterDeserialize();
    // Only managed exceptions are absorbed; any other C++ exception escapes and ends the run as a
    // crash.
    try
    {
        Invoke(event, input.eventKind);
        // The second call runs on whatever state the first left in the event. It is skipped if the
        // first throws.
        Invoke(event, input.eventKind);
    }
    catch (const KestromException&)
    {
        // A listener's error ends the invocation; that is not a fault of the reader.
    }
    // Placed after the catch so that it also checks inputs whose invocation threw. The trap kills
    // the process, which libFuzzer reports as a crash with the input saved.
    if (!OnlyListedCallClasses())
        __builtin_trap();
    return 0;
}
