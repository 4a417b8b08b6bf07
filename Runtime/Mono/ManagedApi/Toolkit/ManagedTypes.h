#pragma once
// How a C++ type of the managed API stands for a managed type: its record (the type of a field,
// parameter or result) and its name in internal-call signatures. A managed class or value type is a
// struct with a static ManagedClass() accessor; reference classes derive from KestromObject, so a
// pointer to one is a reference and a pointer to a value type is a by-reference parameter ("&").
#include <cstdint>
#include <string>
#include <type_traits>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromReflection.h"

// System.Type as internal calls receive it.
struct ManagedSystemType : KestromObject
{
    KestromType* type;
    static KestromClass* ManagedClass() { return KestromCorlib().typeClass; }
};
static_assert(sizeof(ManagedSystemType) == 24, "the type record follows the header");

// A managed array whose elements are E (a pointer for reference elements): the header, then them.
template <class E> struct ManagedArray : KestromArray
{
    // "new E[length]", zero-filled.
    static ManagedArray* New(uint64_t length);
    E* Elements() { return reinterpret_cast<E*>(elements); }
    uint64_t Length() const { return length; }
    // foreach over the elements.
    E* begin() { return Elements(); }
    E* end() { return Elements() + length; }
};

// "Namespace.Name", nested classes as "Outer/Inner".
std::string ManagedClassFullName(const KestromClass* klass);

template <class T> struct ManagedTypeOf;

template <class T, KestromClass* KestromCorlibClasses::*Field> struct ManagedCorlibType
{
    static KestromClass* Class() { return KestromCorlib().*Field; }
    static std::string Name() { return ManagedClassFullName(Class()); }
};

template <> struct ManagedTypeOf<void> : ManagedCorlibType<void, &KestromCorlibClasses::voidClass>
{
};
template <> struct ManagedTypeOf<bool> : ManagedCorlibType<bool, &KestromCorlibClasses::booleanClass>
{
};
template <> struct ManagedTypeOf<char16_t> : ManagedCorlibType<char16_t, &KestromCorlibClasses::charClass>
{
};
template <> struct ManagedTypeOf<int8_t> : ManagedCorlibType<int8_t, &KestromCorlibClasses::sbyteClass>
{
};
template <> struct ManagedTypeOf<uint8_t> : ManagedCorlibType<uint8_t, &KestromCorlibClasses::byteClass>
{
};
template <> struct ManagedTypeOf<int16_t> : ManagedCorlibType<int16_t, &KestromCorlibClasses::int16Class>
{
};
template <> struct ManagedTypeOf<uint16_t> : ManagedCorlibType<uint16_t, &KestromCorlibClasses::uint16Class>
{
};
template <> struct ManagedTypeOf<int32_t> : ManagedCorlibType<int32_t, &KestromCorlibClasses::int32Class>
{
};
template <> struct ManagedTypeOf<uint32_t> : ManagedCorlibType<uint32_t, &KestromCorlibClasses::uint32Class>
{
};
template <> struct ManagedTypeOf<int64_t> : ManagedCorlibType<int64_t, &KestromCorlibClasses::int64Class>
{
};
template <> struct ManagedTypeOf<uint64_t> : ManagedCorlibType<uint64_t, &KestromCorlibClasses::uint64Class>
{
};
template <> struct ManagedTypeOf<float> : ManagedCorlibType<float, &KestromCorlibClasses::singleClass>
{
};
template <> struct ManagedTypeOf<double> : ManagedCorlibType<double, &KestromCorlibClasses::doubleClass>
{
};
template <> struct ManagedTypeOf<void*> : ManagedCorlibType<void*, &KestromCorlibClasses::intPtrClass>
{
};
template <> struct ManagedTypeOf<KestromObject*> : ManagedCorlibType<KestromObject*, &KestromCorlibClasses::objectClass>
{
};
template <> struct ManagedTypeOf<KestromString*> : ManagedCorlibType<KestromString*, &KestromCorlibClasses::stringClass>
{
};
// System.Array: an array of any element type.
template <> struct ManagedTypeOf<KestromArray*> : ManagedCorlibType<KestromArray*, &KestromCorlibClasses::arrayClass>
{
};

template <>
struct ManagedTypeOf<KestromMethodInfo*> : ManagedCorlibType<KestromMethodInfo*, &KestromCorlibClasses::methodInfoClass>
{
};

template <class E> struct ManagedTypeOf<ManagedArray<E>*>
{
    static KestromClass* Class() { return KestromArrayClass(ManagedTypeOf<E>::Class(), 1); }
    static std::string Name() { return ManagedTypeOf<E>::Name() + "[]"; }
};

template <class T>
concept ManagedRecord = requires
{
    T::ManagedClass();
};

// The record of a class whose definition has begun: its own methods (and those of classes it
// refers to while it is being defined) name it before its accessor has returned.
template <class T> inline KestromClass* g_ManagedClassDefined = nullptr;

template <class T> KestromClass* ManagedClassOf()
{
    KestromClass* defined = g_ManagedClassDefined<T>;
    return defined != nullptr ? defined : T::ManagedClass();
}

// A reference class named by classes that it names in turn (an event record holding its event
// system, the event system holding records) declares itself: a static DeclaredClass() makes the
// record with its name and parent only, and its ManagedClass() defines the members on that record.
// A field, parameter or result of the class needs no more than that, so the classes it names are
// never defined over a half-defined one (a derived class's parent or a value type's fields).
template <class T>
concept ManagedDeclaredRecord = std::is_base_of_v<KestromObject, T> && requires
{
    T::DeclaredClass();
};

// The record a reference to T names: the declared record when T declares one.
template <class T> KestromClass* ManagedReferencedClassOf()
{
    if constexpr (ManagedDeclaredRecord<T>)
    {
        KestromClass* defined = g_ManagedClassDefined<T>;
        return defined != nullptr ? defined : T::DeclaredClass();
    }
    else
        return ManagedClassOf<T>();
}

// A pointer to a native thing the managed side only carries (a native object, a record) is an
// IntPtr; a pointer to a managed class a reference; a pointer to a value a by-reference parameter.
template <class T> struct ManagedTypeOf<T*>
{
    static KestromClass* Class()
    {
        if constexpr (std::is_arithmetic_v<T>)
            return ManagedTypeOf<T>::Class();
        else if constexpr (ManagedRecord<T>)
            return ManagedReferencedClassOf<T>();
        else
            return KestromCorlib().intPtrClass;
    }
    static std::string Name()
    {
        if constexpr (std::is_arithmetic_v<T>)
            return ManagedTypeOf<T>::Name() + "&";
        else if constexpr (!ManagedRecord<T>)
            return "System.IntPtr";
        else if constexpr (std::is_base_of_v<KestromObject, T>)
            return ManagedClassFullName(ManagedReferencedClassOf<T>());
        else
            return ManagedClassFullName(ManagedClassOf<T>()) + "&";
    }
};

// Value types (vectors, records) passed by value name themselves through their accessor.
template <class T>
requires(std::is_class_v<T>) struct ManagedTypeOf<T>
{
    static KestromClass* Class() { return ManagedClassOf<T>(); }
    static std::string Name() { return ManagedClassFullName(ManagedClassOf<T>()); }
};

template <class T> KestromType* ManagedTypeRecord()
{
    return &ManagedTypeOf<std::remove_cv_t<T>>::Class()->type;
}

template <class E> ManagedArray<E>* ManagedArray<E>::New(uint64_t length)
{
    return static_cast<ManagedArray<E>*>(
        KestromAllocateArray(KestromArrayClass(ManagedTypeRecord<E>()->klass, 1), length));
}

// "(System.String,OrvixEngine.Vector3&)" of the parameter types.
template <class... Args> std::string ManagedParameterList()
{
    std::string text = "(";
    bool first = true;
    ((text += (first ? "" : ","), text += ManagedTypeOf<std::remove_cv_t<Args>>::Name(), first = false), ...);
    return text + ")";
}

// The shared form of a generic class over reference arguments: one C++ template instance serves
// every reference type argument, and `ManagedGenericRef<N>*` stands for argument N in its fields
// and methods. While a generic instance is being defined (`ManagedGenericInstanceScope`), the
// record of such a member names that instance's argument N.
template <int N> struct ManagedGenericRef : KestromObject
{
};

inline thread_local KestromClass* t_ManagedGenericInstance = nullptr;

class ManagedGenericInstanceScope
{
public:
    explicit ManagedGenericInstanceScope(KestromClass* instance) : m_Outer(t_ManagedGenericInstance)
    {
        t_ManagedGenericInstance = instance;
    }
    ~ManagedGenericInstanceScope() { t_ManagedGenericInstance = m_Outer; }
    ManagedGenericInstanceScope(const ManagedGenericInstanceScope&) = delete;
    ManagedGenericInstanceScope& operator=(const ManagedGenericInstanceScope&) = delete;

private:
    KestromClass* m_Outer;
};

template <int N> struct ManagedTypeOf<ManagedGenericRef<N>*>
{
    static KestromClass* Class()
    {
        KestromClass* instance = t_ManagedGenericInstance;
        return instance != nullptr && int(instance->genericArguments.size()) > N ? instance->genericArguments[N]
                                                                                 : KestromCorlib().objectClass;
    }
    static std::string Name() { return ManagedClassFullName(Class()); }
};
