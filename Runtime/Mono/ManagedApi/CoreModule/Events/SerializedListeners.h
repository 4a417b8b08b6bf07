#pragma once
// The stored listeners of OrvixEngine.Events, as the scene data holds them: ListenerArguments (the
// stored argument of each kind), SerializedListener (target object, method name, argument mode,
// arguments, call state) and SerializedListenerList. Older field names read as the current ones.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Events/ListenerCalls.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine
{
struct Object;
}

namespace OrvixEngine::Events
{
struct ListenerCallList;
struct OrvixEventBase;

// Public, before-field-init and serializable: the records scene data holds as script fields.
constexpr uint32_t kStoredClassFlags = 0x100001 | kKestromTypeSerializable;

// Which method a stored listener calls and what it passes.
enum class ListenerArgumentMode : int32_t
{
    FromEvent = 0,
    NoArgument = 1,
    ObjectArgument = 2,
    IntArgument = 3,
    FloatArgument = 4,
    StringArgument = 5,
    BoolArgument = 6,
};
KestromClass* ListenerArgumentModeClass();

// 0: never resolved; any other value: resolved and called (new listeners hold 2).
enum class ListenerCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};
KestromClass* ListenerCallStateClass();

struct ListenerArguments : KestromObject
{
    Object* m_ObjectArgument;
    KestromString* m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    KestromString* m_StringArgument;
    bool m_BoolArgument;

    static KestromClass* ManagedClass();
    static ListenerArguments* New();

    Object* get_objectArgument() { return m_ObjectArgument; }
    KestromString* get_objectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    KestromString* get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }

    // Both cut the stored type name to its type and assembly names.
    void OnBeforeSerialize() { NormalizeTypeName(); }
    void OnAfterDeserialize() { NormalizeTypeName(); }
    void NormalizeTypeName();

    // The class the object argument must have: the stored name's when it names OrvixEngine.Object
    // or a subclass in a loaded image, else OrvixEngine.Object.
    KestromClass* ResolveObjectArgumentClass() const;
};

struct SerializedListener : KestromObject
{
    Object* m_Target;
    KestromString* m_MethodName;
    ListenerArgumentMode m_Mode;
    ListenerArguments* m_Arguments;
    ListenerCallState m_ListenerState;

    static KestromClass* ManagedClass();
    static SerializedListener* New();
    void Construct();

    Object* get_target() { return m_Target; }
    KestromString* get_methodName() { return m_MethodName; }
    ListenerArgumentMode get_mode() { return m_Mode; }
    ListenerArguments* get_arguments() { return m_Arguments; }

    bool HasLiveTargetAndName();
    ListenerCall* CreateCall(OrvixEventBase* event);
    static ListenerCall* CreateObjectArgumentCall(Object* target, KestromMethodInfo* method,
                                                  ListenerArguments* arguments);
};

struct SerializedListenerList : KestromObject
{
    ManagedList<SerializedListener>* m_Entries;

    static KestromClass* ManagedClass();
    static SerializedListenerList* New();
    void Construct() { m_Entries = ManagedList<SerializedListener>::New(); }

    void ResolveInto(ListenerCallList* calls, OrvixEventBase* event);
};
} // namespace OrvixEngine::Events

template <> struct ManagedTypeOf<OrvixEngine::Events::ListenerArgumentMode>
{
    static KestromClass* Class() { return OrvixEngine::Events::ListenerArgumentModeClass(); }
    static std::string Name() { return "OrvixEngine.Events.ListenerArgumentMode"; }
};
template <> struct ManagedTypeOf<OrvixEngine::Events::ListenerCallState>
{
    static KestromClass* Class() { return OrvixEngine::Events::ListenerCallStateClass(); }
    static std::string Name() { return "OrvixEngine.Events.ListenerCallState"; }
};
