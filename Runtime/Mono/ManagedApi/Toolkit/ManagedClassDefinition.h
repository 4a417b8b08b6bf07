#pragma once
// The one registration beside a managed class: its record built from the C++ struct, naming each
// field and method once, from member pointers. Fields are laid out by the runtime in declaration
// order after the parent's; each is checked against the struct's own offset, so a struct whose
// members are out of order fails loudly instead of reading the wrong bytes.
//
//   KestromClass* Spawner::ManagedClass()
//   {
//       static KestromClass* s_Class = ManagedClassDefinition<Spawner>(DemoImage(), "", "Spawner",
//                                                                      ManagedClassOf<MonoBehaviour>())
//                                          .Field<&Spawner::m_Count>("m_Count")
//                                          .Method<&Spawner::Start>("Start")
//                                          .Done();
//       return s_Class;
//   }
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAttributes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromThunks.h"

// Reports a field whose runtime offset differs from the struct's (the process cannot go on).
[[noreturn]] void ManagedFieldLayoutMismatch(const KestromClass* klass, const char* field, int32_t runtimeOffset,
                                             int32_t structOffset);
// The method of `wanted`'s name on `first` or its parents (only those with a virtual slot when asked):
// among overloads the one of the same parameter types, then one of the same parameter count, then the
// first of the name; null when none.
KestromMethod* ManagedMethodMatching(const KestromClass* first, const KestromMethod* wanted, bool virtualOnly);
// Makes the class implement the interface through its methods of the interface methods' names.
void ManagedImplementInterface(KestromClass* klass, KestromClass* interfaceClass);

template <class Member> struct ManagedMemberTraits;
template <class C, class T> struct ManagedMemberTraits<T C::*>
{
    typedef C Owner;
    typedef T Value;
};

// The target of an instance method: a managed object, or the address of a value.
template <class C> C* ManagedTarget(void* target)
{
    if constexpr (std::is_base_of_v<KestromObject, C>)
        return static_cast<C*>(static_cast<KestromObject*>(target));
    else
        return static_cast<C*>(target);
}

// An argument as the runtime hands it over: references as the objects, by-reference parameters as
// their addresses, values (an IntPtr among them) as the addresses of the values.
template <class T> T ManagedArgument(void* argument)
{
    typedef std::remove_cv_t<T> Plain;
    if constexpr (std::is_pointer_v<Plain>)
    {
        typedef std::remove_cv_t<std::remove_pointer_t<Plain>> Pointee;
        constexpr bool kCarried =
            std::is_void_v<Pointee> ||
            !(std::is_arithmetic_v<Pointee> || ManagedRecord<Pointee> || std::is_base_of_v<KestromObject, Pointee> ||
              std::is_same_v<Pointee, KestromString> || std::is_base_of_v<KestromArray, Pointee> ||
              std::is_pointer_v<Pointee>);
        if constexpr (kCarried)
            return *static_cast<Plain*>(argument);
        else
            return static_cast<Plain>(argument);
    }
    else
        return *static_cast<Plain*>(argument);
}

// Calls and boxes the result: values of the API's own value types and enums in their own class.
template <class R, class Call> KestromObject* ManagedCallAndBox(Call&& call)
{
    if constexpr (std::is_class_v<R> || std::is_enum_v<R>)
    {
        const R value = call();
        KestromObject* box = KestromAllocateObject(ManagedTypeOf<R>::Class());
        if (box != nullptr)
            *reinterpret_cast<R*>(reinterpret_cast<char*>(box) + kKestromObjectHeaderSize) = value;
        return box;
    }
    else
        return KestromCallAndBox<R>(call);
}

template <class Function> struct ManagedMethodTraits;
template <class R, class C, class... Args> struct ManagedMethodTraits<R (C::*)(Args...)>
{
    typedef C Owner;
    static constexpr bool kStatic = false;
    static KestromType* Result() { return ManagedTypeRecord<R>(); }
    static std::vector<KestromType*> Parameters() { return {ManagedTypeRecord<Args>()...}; }

    template <auto Method> static KestromObject* Invoke(const KestromMethod*, void* target, void** arguments)
    {
        return Call<Method>(target, arguments, std::index_sequence_for<Args...>{});
    }
    template <auto Method, size_t... I>
    static KestromObject* Call(void* target, void** arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        C* self = ManagedTarget<C>(target);
        return ManagedCallAndBox<R>([&] { return (self->*Method)(ManagedArgument<Args>(arguments[I])...); });
    }
};
template <class R, class C, class... Args>
struct ManagedMethodTraits<R (C::*)(Args...) const> : ManagedMethodTraits<R (C::*)(Args...)>
{
    template <auto Method> static KestromObject* Invoke(const KestromMethod*, void* target, void** arguments)
    {
        return Call<Method>(target, arguments, std::index_sequence_for<Args...>{});
    }
    template <auto Method, size_t... I>
    static KestromObject* Call(void* target, void** arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        const C* self = ManagedTarget<C>(target);
        return ManagedCallAndBox<R>([&] { return (self->*Method)(ManagedArgument<Args>(arguments[I])...); });
    }
};
template <class R, class... Args> struct ManagedMethodTraits<R (*)(Args...)>
{
    static constexpr bool kStatic = true;
    static KestromType* Result() { return ManagedTypeRecord<R>(); }
    static std::vector<KestromType*> Parameters() { return {ManagedTypeRecord<Args>()...}; }
    template <auto Method> static KestromObject* Invoke(const KestromMethod*, void*, void** arguments)
    {
        return Call<Method>(arguments, std::index_sequence_for<Args...>{});
    }
    template <auto Method, size_t... I> static KestromObject* Call(void** arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        return ManagedCallAndBox<R>([&] { return Method(ManagedArgument<Args>(arguments[I])...); });
    }
};

template <class C> class ManagedClassDefinition
{
public:
    ManagedClassDefinition(KestromImage* image, const char* nameSpace, const char* name, KestromClass* parent,
                           uint32_t kind = 0, uint32_t typeFlags = 0x100001)
        : m_Class(KestromDefineClass(image, nameSpace, name, parent, kind, typeFlags))
    {
        g_ManagedClassDefined<C> = m_Class;
    }
    // A class nested in another.
    ManagedClassDefinition(KestromClass* outer, const char* name, KestromClass* parent, uint32_t kind = 0)
        : m_Class(KestromDefineNestedClass(outer, name, parent, kind))
    {
        g_ManagedClassDefined<C> = m_Class;
    }

    // A record made before: a generic instance (KestromInflateClass of a definition without a
    // field builder), whose C++ template instance names its fields and methods here as a class
    // does, or a class's declared record (Declare, ManagedDeclaredRecord).
    explicit ManagedClassDefinition(KestromClass* existing) : m_Class(existing) { g_ManagedClassDefined<C> = m_Class; }

    // The record of a class that declares itself, with its name and parent only; its members are
    // defined later on it, through the constructor above.
    static KestromClass* Declare(KestromImage* image, const char* nameSpace, const char* name, KestromClass* parent,
                                 uint32_t kind = 0, uint32_t typeFlags = 0x100001)
    {
        return KestromDefineClass(image, nameSpace, name, parent, kind, typeFlags);
    }

    // An instance field (flags: ECMA-335 field attributes, public by default).
    template <auto Member> ManagedClassDefinition& Field(const char* name, uint32_t flags = kKestromFieldPublic)
    {
        typedef typename ManagedMemberTraits<decltype(Member)>::Value Value;
        KestromField* field = KestromAddField(m_Class, name, ManagedTypeRecord<Value>(), flags);
        // Fields of a value type are numbered as in its boxed form, after the object header.
        const int32_t boxed = (m_Class->kind & kKestromClassValueType) != 0 ? int32_t(kKestromObjectHeaderSize) : 0;
        const int32_t structOffset = OffsetOf<Member>() + boxed;
        if (field->offset != structOffset)
            ManagedFieldLayoutMismatch(m_Class, name, field->offset, structOffset);
        return *this;
    }

    // A method from a member function (instance) or a static member function.
    template <auto Function> ManagedClassDefinition& Method(const char* name, uint32_t flags = 0)
    {
        typedef ManagedMethodTraits<decltype(Function)> Traits;
        m_LastMethod = KestromAddMethod(m_Class, name, Traits::Result(), Traits::Parameters(),
                                        flags | (Traits::kStatic ? uint32_t(kKestromMethodStatic) : 0u),
                                        &Traits::template Invoke<Function>);
        return *this;
    }

    // The last method overrides the parent's virtual method of its name.
    // Among overloads of the name, the one of the same parameter types is taken first, then one of
    // the same parameter count, then the first of the name.
    ManagedClassDefinition& Overriding()
    {
        if (m_LastMethod != nullptr)
            if (KestromMethod* base = ManagedMethodMatching(m_Class->parent, m_LastMethod, true))
                KestromOverrideMethod(m_LastMethod, base);
        return *this;
    }

    // The class implements the interface: each of its methods is the class's method (defined before;
    // else an inherited one) of that name, chosen among overloads as `Overriding` chooses, as a
    // script's enumerator implements System.Collections.IEnumerator.
    ManagedClassDefinition& Implementing(KestromClass* interfaceClass)
    {
        ManagedImplementInterface(m_Class, interfaceClass);
        return *this;
    }

    // An attribute of the class, with its values ([RequireComponent(typeof(Rigidbody2D))]).
    ManagedClassDefinition& Attribute(KestromObject* attribute)
    {
        AddManagedClassAttribute(m_Class, attribute);
        return *this;
    }

    // An attribute of the last method ([GUITarget(2)] on OnGUI).
    ManagedClassDefinition& MethodAttribute(KestromObject* attribute)
    {
        AddManagedMethodAttribute(m_LastMethod, attribute);
        return *this;
    }

    KestromClass* Done() const { return m_Class; }
    KestromClass* Class() const { return m_Class; }

private:
    template <auto Member> static int32_t OffsetOf()
    {
        typedef typename ManagedMemberTraits<decltype(Member)>::Owner Owner;
        // The struct is never built here: only the address of the member in a buffer of its size.
        alignas(C) static unsigned char s_Storage[sizeof(C)];
        C* object = reinterpret_cast<C*>(s_Storage);
        const Owner* owner = object;
        return static_cast<int32_t>(reinterpret_cast<const unsigned char*>(&(owner->*Member)) - s_Storage);
    }

    KestromClass* m_Class;
    KestromMethod* m_LastMethod = nullptr;
};
