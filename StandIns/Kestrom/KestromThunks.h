#pragma once
// Invoker thunks over plain C++ functions, so a method body is written as an
// ordinary function: static ones take the parameters, instance ones the target
// first. Value parameters arrive as pointers to their values, references as the
// objects themselves; value results are boxed.
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"

template <typename T> T KestromArgument(void* argument)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(argument);
    else
        return *static_cast<std::remove_cvref_t<T>*>(argument);
}

template <typename T> KestromClass* KestromBoxClass()
{
    const KestromCorlibClasses& c = KestromCorlib();
    if constexpr (std::is_same_v<T, bool>)
        return c.booleanClass;
    else if constexpr (std::is_same_v<T, int32_t>)
        return c.int32Class;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return c.uint32Class;
    else if constexpr (std::is_same_v<T, int64_t>)
        return c.int64Class;
    else if constexpr (std::is_same_v<T, uint64_t>)
        return c.uint64Class;
    else if constexpr (std::is_same_v<T, float>)
        return c.singleClass;
    else if constexpr (std::is_same_v<T, double>)
        return c.doubleClass;
    else if constexpr (std::is_same_v<T, int16_t>)
        return c.int16Class;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return c.uint16Class;
    else if constexpr (std::is_same_v<T, int8_t>)
        return c.sbyteClass;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return c.byteClass;
    else if constexpr (std::is_same_v<T, char16_t>)
        return c.charClass;
    else
        static_assert(sizeof(T) == 0, "no boxing class for this result type");
}

template <typename R> KestromObject* KestromBoxResult(R value)
{
    if constexpr (std::is_pointer_v<R>)
    {
        return reinterpret_cast<KestromObject*>(value);
    }
    else
    {
        KestromObject* box = KestromAllocateObject(KestromBoxClass<R>());
        if (box != nullptr)
            *reinterpret_cast<R*>(reinterpret_cast<char*>(box) + kKestromObjectHeaderSize) = value;
        return box;
    }
}

template <typename R, typename Call> KestromObject* KestromCallAndBox(Call&& call)
{
    if constexpr (std::is_void_v<R>)
    {
        call();
        return nullptr;
    }
    else
    {
        return KestromBoxResult<R>(call());
    }
}

template <auto Function> struct KestromThunkOf;

template <typename R, typename... Args, R (*Function)(Args...)> struct KestromThunkOf<Function>
{
    static KestromObject* Static(const KestromMethod*, void*, void** arguments)
    {
        return Call(arguments, std::index_sequence_for<Args...>{});
    }

    template <size_t... I> static KestromObject* Call(void** arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        return KestromCallAndBox<R>([&] { return Function(KestromArgument<Args>(arguments[I])...); });
    }
};

template <auto Function> struct KestromInstanceThunkOf;

template <typename R, typename Target, typename... Args, R (*Function)(Target, Args...)>
struct KestromInstanceThunkOf<Function>
{
    static KestromObject* Instance(const KestromMethod*, void* target, void** arguments)
    {
        return Call(target, arguments, std::index_sequence_for<Args...>{});
    }

    template <size_t... I> static KestromObject* Call(void* target, void** arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        return KestromCallAndBox<R>(
            [&] { return Function(static_cast<Target>(target), KestromArgument<Args>(arguments[I])...); });
    }
};

// The invoker of a static method implemented by Function.
template <auto Function> constexpr KestromInvoker KestromStaticThunk = &KestromThunkOf<Function>::Static;
// The invoker of an instance method implemented by Function (target first).
template <auto Function> constexpr KestromInvoker KestromInstanceThunk = &KestromInstanceThunkOf<Function>::Instance;
