#pragma once
// The callable listeners of OrvixEngine.Events: ListenerCall (abstract: Invoke with an argument
// array, Matches a target and method), ActionCall<> over an OrvixAction, the typed ActionCall<T...>
// of one to four arguments and FixedArgumentCall<T>, which always passes its stored argument.
// Generic families are one C++ template each; value-type arguments have their own instances, all
// reference arguments share the ManagedGenericRef form, checked by type at run time.
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine::Events
{
typedef ManagedArray<KestromObject*> ObjectArray;
typedef ManagedGenericRef<0> Ref0;
typedef ManagedGenericRef<1> Ref1;
typedef ManagedGenericRef<2> Ref2;
typedef ManagedGenericRef<3> Ref3;

struct ListenerCall : KestromObject
{
    static KestromClass* ManagedClass();

    // The plain constructor, and the checking one: ArgumentNullException "target", then "method".
    void Construct() {}
    void Construct(KestromObject* target, KestromMethodInfo* method);

    // The two operations every call has, through the record's virtual table.
    void Invoke(ObjectArray* arguments);
    bool Matches(KestromObject* target, KestromMethodInfo* method);

    // Whether the delegate may run: true without a target or with one that is not an engine
    // object; for an engine object, while it is alive. A null delegate: NullReferenceException.
    static bool CanInvoke(KestromDelegate* action);
};

// The compare-and-swap loops on a call's stored action, retried until no other writer intervened.
template <class D> void CombineInto(D** field, D* action)
{
    for (D* seen = KestromVolatileRead(field);;)
    {
        D* combined = static_cast<D*>(KestromDelegateCombine(seen, action));
        D* before = KestromInterlockedCompareExchange(field, combined, seen);
        if (before == seen)
            return;
        seen = before;
    }
}
template <class D> void RemoveFrom(D** field, D* action)
{
    for (D* seen = KestromVolatileRead(field);;)
    {
        D* left = static_cast<D*>(KestromDelegateRemove(seen, action));
        D* before = KestromInterlockedCompareExchange(field, left, seen);
        if (before == seen)
            return;
        seen = before;
    }
}

// Whether the stored action's target is the object and its method the method.
bool ActionMatches(KestromDelegate* action, KestromObject* target, KestromMethodInfo* method);
// The delegate of the class for the method bound to the target: InvalidCastException when the
// runtime hands back another delegate type.
KestromDelegate* CreateBoundDelegate(KestromClass* delegateClass, KestromObject* target, KestromMethodInfo* method);
// ArgumentException unless the array holds exactly `arity` elements (null: NullReferenceException).
void CheckArgumentCount(ObjectArray* arguments, int32_t arity);
// A null element passes; another must be an instance of the class, else ArgumentException naming
// the element's type and the class.
void CheckArgumentType(KestromObject* element, KestromClass* parameterClass);

// An argument of type T from the array: references are cast (null stays null); values unboxed (a
// null box raises NullReferenceException).
template <class T> T UnboxArgument(KestromObject* element)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(element);
    else
    {
        if (element == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(element) + kKestromObjectHeaderSize);
    }
}
// A value of type T as an array element: references as they are, values in a new box.
template <class T> KestromObject* BoxArgument(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return value;
    else
    {
        KestromObject* box = KestromAllocateObject(ManagedTypeOf<T>::Class());
        *reinterpret_cast<T*>(reinterpret_cast<char*>(box) + kKestromObjectHeaderSize) = value;
        return box;
    }
}

template <class... T> struct ActionCall;

// The call without arguments, over OrvixAction.
template <> struct ActionCall<> : ListenerCall
{
    OrvixAction<>* m_Delegate;

    static KestromClass* ManagedClass();
    static ActionCall* New(KestromObject* target, KestromMethodInfo* method);
    static ActionCall* New(OrvixAction<>* action);

    void Construct(KestromObject* target, KestromMethodInfo* method);
    void Construct(OrvixAction<>* action);
    void add_Delegate(OrvixAction<>* action) { CombineInto(&m_Delegate, action); }
    void remove_Delegate(OrvixAction<>* action) { RemoveFrom(&m_Delegate, action); }
    // Both ignore what they are given.
    void Invoke(ObjectArray* arguments);
    void Invoke();
    bool Matches(KestromObject* target, KestromMethodInfo* method) { return ActionMatches(m_Delegate, target, method); }
};

// The generic definitions "ActionCall`N" and "FixedArgumentCall`1"; each instance's record comes
// from its C++ template instance.
KestromClass* ActionCallDefinition(int32_t arity);
KestromClass* FixedArgumentCallDefinition();

// Defines an instance's record from its C++ template the first time the instance is made.
template <class C> void DefineGenericInstance(KestromClass* instance)
{
    ManagedGenericInstanceScope scope(instance);
    KestromClass* previous = g_ManagedClassDefined<C>;
    C::Define(ManagedClassDefinition<C>(instance));
    // The shared reference form has one record per argument class: none of them is "the" class.
    if constexpr (C::kShared)
        g_ManagedClassDefined<C> = previous;
}

template <class T> constexpr bool kIsSharedRef = std::is_base_of_v<KestromObject, std::remove_pointer_t<T>>;

template <class T0> struct ActionCall<T0> : ListenerCall
{
    static constexpr bool kShared = kIsSharedRef<T0>;
    OrvixAction<T0>* m_Delegate;

    // The instance of the class: value types have one; the shared form needs the argument's class.
    static KestromClass* ClassFor(KestromClass* argument) { return KestromInflateClass(ActionCallDefinition(1), {argument}); }
    static KestromClass* ManagedClass() { return ClassFor(ManagedTypeOf<T0>::Class()); }
    static ActionCall* New(KestromClass* klass, KestromObject* target, KestromMethodInfo* method)
    {
        auto* call = static_cast<ActionCall*>(KestromAllocateObject(klass));
        call->Construct(target, method);
        return call;
    }
    static ActionCall* New(KestromClass* klass, OrvixAction<T0>* action)
    {
        auto* call = static_cast<ActionCall*>(KestromAllocateObject(klass));
        call->Construct(action);
        return call;
    }

    void Construct(KestromObject* target, KestromMethodInfo* method)
    {
        ListenerCall::Construct(target, method);
        add_Delegate(static_cast<OrvixAction<T0>*>(
            CreateBoundDelegate(OrvixActionFor(klass->genericArguments[0]), target, method)));
    }
    void Construct(OrvixAction<T0>* action) { add_Delegate(action); }
    void add_Delegate(OrvixAction<T0>* action) { CombineInto(&m_Delegate, action); }
    void remove_Delegate(OrvixAction<T0>* action) { RemoveFrom(&m_Delegate, action); }

    void Invoke(ObjectArray* arguments)
    {
        CheckArgumentCount(arguments, 1);
        CheckArgumentType(arguments->Elements()[0], klass->genericArguments[0]);
        if (CanInvoke(m_Delegate))
            m_Delegate->Invoke(UnboxArgument<T0>(arguments->Elements()[0]));
    }
    void Invoke(T0 argument)
    {
        if (CanInvoke(m_Delegate))
            m_Delegate->Invoke(argument);
    }
    bool Matches(KestromObject* target, KestromMethodInfo* method) { return ActionMatches(m_Delegate, target, method); }

    static KestromClass* OrvixActionFor(KestromClass* argument)
    {
        return KestromInflateClass(OrvixActionDefinition(1), {argument});
    }

    typedef void (ActionCall::*ConstructBound)(KestromObject*, KestromMethodInfo*);
    typedef void (ActionCall::*ConstructAction)(OrvixAction<T0>*);
    typedef void (ActionCall::*InvokeArray)(ObjectArray*);
    typedef void (ActionCall::*InvokeTyped)(T0);
    static void Define(ManagedClassDefinition<ActionCall>&& definition)
    {
        definition.template Field<&ActionCall::m_Delegate>("Delegate", 0x1)
            .template Method<static_cast<ConstructBound>(&ActionCall::Construct)>(".ctor")
            .template Method<static_cast<ConstructAction>(&ActionCall::Construct)>(".ctor")
            .template Method<&ActionCall::add_Delegate>("add_Delegate")
            .template Method<&ActionCall::remove_Delegate>("remove_Delegate")
            .template Method<static_cast<InvokeArray>(&ActionCall::Invoke)>("Invoke", kKestromMethodVirtual)
            .Overriding()
            .template Method<static_cast<InvokeTyped>(&ActionCall::Invoke)>("Invoke", kKestromMethodVirtual)
            .template Method<&ActionCall::Matches>("Matches", kKestromMethodVirtual)
            .Overriding();
    }
};

// Two to four arguments: the shared reference form only, made from a target and a method.
template <class T0, class T1, class... Rest> struct ActionCall<T0, T1, Rest...> : ListenerCall
{
    static constexpr bool kShared = true;
    static constexpr int32_t kArity = int32_t(2 + sizeof...(Rest));
    OrvixAction<T0, T1, Rest...>* m_Delegate;

    static KestromClass* ClassFor(const std::vector<KestromClass*>& arguments)
    {
        return KestromInflateClass(ActionCallDefinition(kArity), arguments);
    }
    static ActionCall* New(KestromClass* klass, KestromObject* target, KestromMethodInfo* method)
    {
        auto* call = static_cast<ActionCall*>(KestromAllocateObject(klass));
        call->Construct(target, method);
        return call;
    }
    void Construct(KestromObject* target, KestromMethodInfo* method)
    {
        ListenerCall::Construct(target, method);
        m_Delegate = static_cast<OrvixAction<T0, T1, Rest...>*>(CreateBoundDelegate(
            KestromInflateClass(OrvixActionDefinition(kArity), klass->genericArguments), target, method));
    }
    void Invoke(ObjectArray* arguments)
    {
        CheckArgumentCount(arguments, kArity);
        for (int32_t i = 0; i < kArity; ++i)
            CheckArgumentType(arguments->Elements()[i], klass->genericArguments[size_t(i)]);
        if (CanInvoke(m_Delegate))
            InvokeElements(arguments, std::make_index_sequence<size_t(kArity)>{});
    }
    template <size_t... I> void InvokeElements(ObjectArray* arguments, std::index_sequence<I...>)
    {
        typedef std::tuple<T0, T1, Rest...> Types;
        m_Delegate->Invoke(UnboxArgument<std::tuple_element_t<I, Types>>(arguments->Elements()[I])...);
    }
    bool Matches(KestromObject* target, KestromMethodInfo* method) { return ActionMatches(m_Delegate, target, method); }

    static void Define(ManagedClassDefinition<ActionCall>&& definition)
    {
        definition.template Field<&ActionCall::m_Delegate>("Delegate", 0x1)
            .template Method<&ActionCall::Construct>(".ctor")
            .template Method<&ActionCall::Invoke>("Invoke", kKestromMethodVirtual)
            .Overriding()
            .template Method<&ActionCall::Matches>("Matches", kKestromMethodVirtual)
            .Overriding();
    }
};

// A call that always passes its stored argument, whatever the invocation gives.
template <class T> struct FixedArgumentCall : ActionCall<T>
{
    static constexpr bool kShared = kIsSharedRef<T>;
    T m_Argument;

    static KestromClass* ClassFor(KestromClass* argument)
    {
        return KestromInflateClass(FixedArgumentCallDefinition(), {argument});
    }
    static KestromClass* ManagedClass() { return ClassFor(ManagedTypeOf<T>::Class()); }
    static FixedArgumentCall* New(KestromClass* klass, KestromObject* target, KestromMethodInfo* method, T argument)
    {
        auto* call = static_cast<FixedArgumentCall*>(KestromAllocateObject(klass));
        call->Construct(target, method, argument);
        return call;
    }
    void Construct(KestromObject* target, KestromMethodInfo* method, T argument)
    {
        ActionCall<T>::Construct(target, method);
        m_Argument = argument;
    }
    void Invoke(ObjectArray*) { ActionCall<T>::Invoke(m_Argument); }
    void InvokeTyped(T) { ActionCall<T>::Invoke(m_Argument); }

    typedef void (FixedArgumentCall::*InvokeArray)(ObjectArray*);
    static void Define(ManagedClassDefinition<FixedArgumentCall>&& definition)
    {
        definition.template Field<&FixedArgumentCall::m_Argument>("m_Argument", 0x21)
            .template Method<&FixedArgumentCall::Construct>(".ctor")
            .template Method<static_cast<InvokeArray>(&FixedArgumentCall::Invoke)>("Invoke", kKestromMethodVirtual)
            .Overriding()
            .template Method<&FixedArgumentCall::InvokeTyped>("Invoke", kKestromMethodVirtual)
            .Overriding();
    }
};
} // namespace OrvixEngine::Events
