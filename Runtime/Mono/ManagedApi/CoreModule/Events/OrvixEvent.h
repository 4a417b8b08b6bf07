#pragma once
// The serializable events of OrvixEngine.Events: a call list (stored calls resolved from the
// serialized listeners, calls scripts added, and the calls an invocation walks), the event base
// that resolves serialized listeners lazily, the event without arguments, OrvixEvent<T0> and the
// two- to four-argument forms. Stored calls run before runtime ones; a listener added or removed
// during an invocation takes effect at the next one; an error raised by a listener ends the
// invocation.
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"

namespace OrvixEngine::Events
{
struct ListenerCallList : KestromObject
{
    ManagedList<ListenerCall>* m_StoredCalls;
    ManagedList<ListenerCall>* m_RuntimeCalls;
    ManagedList<ListenerCall>* m_CallsToRun;
    bool m_NeedsUpdate;

    static KestromClass* ManagedClass();
    static ListenerCallList* New();
    void Construct();

    void AddStoredCall(ListenerCall* call);
    void AddRuntimeCall(ListenerCall* call);
    void RemoveCallsFor(KestromObject* target, KestromMethodInfo* method);
    void ClearStoredCalls();
    ManagedList<ListenerCall>* GetCallsToRun();
};

struct OrvixEventBase : KestromObject
{
    ListenerCallList* m_Calls;
    SerializedListenerList* m_SerializedListeners;
    KestromString* m_TypeName;
    bool m_CallsDirty;

    static KestromClass* ManagedClass();
    void Construct();

    void AddRuntimeCall(ListenerCall* call) { m_Calls->AddRuntimeCall(call); }
    void RemoveCallsFor(KestromObject* target, KestromMethodInfo* method) { m_Calls->RemoveCallsFor(target, method); }
    KestromMethodInfo* ResolveListenerMethod(SerializedListener* listener);
    KestromMethodInfo* ResolveMethod(KestromString* name, KestromObject* target, ListenerArgumentMode mode,
                                     ManagedSystemType* argumentType);
    static KestromMethodInfo* LookUpInstanceMethod(KestromObject* target, KestromString* name,
                                                   ManagedArray<ManagedSystemType*>* parameterTypes);
    // The same lookup from the classes (the event machinery's own callers).
    static KestromMethodInfo* LookUpInstanceMethodOf(KestromObject* target, KestromString* name,
                                                     const std::vector<const KestromClass*>& parameterTypes);
    ManagedList<ListenerCall>* GetCallsToRun();
    void DropStoredCalls();
    void ResolveStoredCallsIfDirty();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    KestromString* ToString();

    // The two operations each event form defines, through the record's virtual table.
    KestromMethodInfo* LookUpOwnSignatureMethod(KestromString* name, KestromObject* target);
    ListenerCall* CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method);

    // Writes m_TypeName: the event's own assembly-qualified type name.
    void SetTypeName();
};

template <class... T> struct OrvixEvent;

template <> struct OrvixEvent<> : OrvixEventBase
{
    ObjectArray* m_InvokeArray;

    static KestromClass* ManagedClass();
    static OrvixEvent* New();
    void Construct();

    void AddListener(OrvixAction<>* action) { AddRuntimeCall(ActionCall<>::New(action)); }
    void RemoveListener(OrvixAction<>* action);
    void Invoke();
    KestromMethodInfo* LookUpOwnSignatureMethod(KestromString* name, KestromObject* target);
    ListenerCall* CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method);
    static ListenerCall* WrapAction(OrvixAction<>* action) { return ActionCall<>::New(action); }
};

KestromClass* OrvixEventDefinition(int32_t arity);

template <class T0> struct OrvixEvent<T0> : OrvixEventBase
{
    static constexpr bool kShared = kIsSharedRef<T0>;
    ObjectArray* m_InvokeArray;

    static KestromClass* ClassFor(KestromClass* argument)
    {
        return KestromInflateClass(OrvixEventDefinition(1), {argument});
    }
    static KestromClass* ManagedClass() { return ClassFor(ManagedTypeOf<T0>::Class()); }
    static OrvixEvent* New(KestromClass* klass = nullptr)
    {
        auto* event = static_cast<OrvixEvent*>(KestromAllocateObject(klass != nullptr ? klass : ManagedClass()));
        event->Construct();
        return event;
    }
    void Construct()
    {
        m_InvokeArray = nullptr;
        OrvixEventBase::Construct();
    }

    // The argument's class: the instance's, or that of the instance a class derived from it (a
    // script's own event class) extends.
    KestromClass* ArgumentClass() const
    {
        for (const KestromClass* k = klass; k != nullptr; k = k->parent)
            if (!k->genericArguments.empty())
                return k->genericArguments[0];
        return nullptr;
    }
    KestromClass* CallClass() const { return ActionCall<T0>::ClassFor(ArgumentClass()); }
    void AddListener(OrvixAction<T0>* action) { AddRuntimeCall(ActionCall<T0>::New(CallClass(), action)); }
    void RemoveListener(OrvixAction<T0>* action)
    {
        if (action == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        RemoveCallsFor(action->target, KestromMethodInfoOf(action->method));
    }
    KestromMethodInfo* LookUpOwnSignatureMethod(KestromString* name, KestromObject* target)
    {
        return LookUpInstanceMethodOf(target, name, {ArgumentClass()});
    }
    ListenerCall* CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method)
    {
        return ActionCall<T0>::New(CallClass(), target, method);
    }
    static ListenerCall* WrapAction(OrvixAction<T0>* action)
    {
        return ActionCall<T0>::New(ActionCall<T0>::ClassFor(action->klass->genericArguments[0]), action);
    }

    void Invoke(T0 value)
    {
        ManagedList<ListenerCall>* calls = GetCallsToRun();
        KestromClass* callClass = kShared ? CallClass() : ManagedClassOf<ActionCall<T0>>();
        for (int32_t i = 0; i < calls->Count(); ++i)
        {
            ListenerCall* call = (*calls)[i];
            if (call->klass == callClass)
                static_cast<ActionCall<T0>*>(call)->Invoke(value);
            else if (KestromClassIsAssignableFrom(callClass, call->klass))
                ManagedVirtualCall<void>(call, TypedInvoke(callClass), value);
            else
            {
                if (m_InvokeArray == nullptr)
                    m_InvokeArray = static_cast<ObjectArray*>(
                        KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 1));
                m_InvokeArray->Elements()[0] = BoxArgument<T0>(value);
                call->Invoke(m_InvokeArray);
            }
        }
    }

    // The typed Invoke (T0) of a call class: the second of its name.
    static KestromMethod* TypedInvoke(KestromClass* callClass)
    {
        KestromMethod* first = nullptr;
        for (KestromMethod* method : callClass->methods)
            if (method->name == "Invoke" && method->klass == callClass)
            {
                if (first != nullptr)
                    return method;
                first = method;
            }
        return first;
    }

    typedef void (OrvixEvent::*InvokeTyped)(T0);
    static void Define(ManagedClassDefinition<OrvixEvent>&& definition)
    {
        definition.template Field<&OrvixEvent::m_InvokeArray>("m_InvokeArray", 0x81)
            .template Method<&OrvixEvent::Construct>(".ctor")
            .template Method<&OrvixEvent::AddListener>("AddListener")
            .template Method<&OrvixEvent::RemoveListener>("RemoveListener")
            .template Method<&OrvixEvent::LookUpOwnSignatureMethod>("LookUpOwnSignatureMethod", kKestromMethodVirtual)
            .Overriding()
            .template Method<&OrvixEvent::CreateOwnSignatureCall>("CreateOwnSignatureCall", kKestromMethodVirtual)
            .Overriding()
            .template Method<&OrvixEvent::WrapAction>("WrapAction")
            .template Method<static_cast<InvokeTyped>(&OrvixEvent::Invoke)>("Invoke");
    }
};

// Two to four arguments: the shared reference form; the program adds no listeners to these and
// never invokes them, but their stored listeners resolve.
template <class T0, class T1, class... Rest> struct OrvixEvent<T0, T1, Rest...> : OrvixEventBase
{
    static constexpr bool kShared = true;
    static constexpr int32_t kArity = int32_t(2 + sizeof...(Rest));
    ObjectArray* m_InvokeArray;

    static KestromClass* ClassFor(const std::vector<KestromClass*>& arguments)
    {
        return KestromInflateClass(OrvixEventDefinition(kArity), arguments);
    }
    static OrvixEvent* New(KestromClass* klass)
    {
        auto* event = static_cast<OrvixEvent*>(KestromAllocateObject(klass));
        event->Construct();
        return event;
    }
    void Construct()
    {
        m_InvokeArray = nullptr;
        OrvixEventBase::Construct();
    }
    KestromMethodInfo* LookUpOwnSignatureMethod(KestromString* name, KestromObject* target)
    {
        std::vector<const KestromClass*> types(klass->genericArguments.begin(), klass->genericArguments.end());
        return LookUpInstanceMethodOf(target, name, types);
    }
    ListenerCall* CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method)
    {
        return ActionCall<T0, T1, Rest...>::New(ActionCall<T0, T1, Rest...>::ClassFor(klass->genericArguments), target,
                                                method);
    }

    static void Define(ManagedClassDefinition<OrvixEvent>&& definition)
    {
        definition.template Field<&OrvixEvent::m_InvokeArray>("m_InvokeArray", 0x81)
            .template Method<&OrvixEvent::Construct>(".ctor")
            .template Method<&OrvixEvent::LookUpOwnSignatureMethod>("LookUpOwnSignatureMethod", kKestromMethodVirtual)
            .Overriding()
            .template Method<&OrvixEvent::CreateOwnSignatureCall>("CreateOwnSignatureCall", kKestromMethodVirtual)
            .Overriding();
    }
};
} // namespace OrvixEngine::Events
