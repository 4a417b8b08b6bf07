#pragma once
// How managed code reaches an internal call through the C++ type the function was registered
// with. Engine functions take the bindings' own types (KestromObject*, the engine's vectors) where
// the managed side declares its own (its classes, its value structs) with the same bits; calling
// one function type through a pointer of another is undefined, so a typed registration carries an
// invoker made from the function's real type. The caller hands it the addresses of its arguments
// and of its result, and the invoker copies their bits into the function's own parameter types
// (the sizes as passed, checked when the call is found, must agree).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

typedef void (*KestromCallInvoker)(const void* function, void* result, void* const* arguments);

struct KestromCallShape
{
    KestromCallInvoker invoker;
    // The parameter count, then the result's size (0 for none) and each parameter's.
    uint32_t parameterCount;
    const uint32_t* sizes;
};

template <class T> constexpr uint32_t KestromResultSize()
{
    if constexpr (std::is_void_v<T>)
        return 0;
    else
        return uint32_t(sizeof(T));
}

// A parameter as the caller passes it: a value by its bits; a reference (which managed callers
// pass as a pointer, the same in the calling convention) through a copy of the object it names.
template <class P> struct KestromParameter
{
    typedef std::remove_cvref_t<P> Value;
    static constexpr bool kByReference = std::is_reference_v<P>;
    static constexpr uint32_t kPassedSize = kByReference ? uint32_t(sizeof(void*)) : uint32_t(sizeof(Value));

    static void Read(Value& value, void* argument)
    {
        void* source = argument;
        if constexpr (kByReference)
            std::memcpy(&source, argument, sizeof(void*));
        std::memcpy(&value, source, sizeof(Value));
    }
    // What the function wrote through a reference goes back to the caller's object.
    static void WriteBack(const Value& value, void* argument)
    {
        if constexpr (kByReference && !std::is_const_v<std::remove_reference_t<P>>)
        {
            void* target = nullptr;
            std::memcpy(&target, argument, sizeof(void*));
            std::memcpy(target, &value, sizeof(Value));
        }
    }
};

template <class Signature> struct KestromCallShapeOf;

template <class R, class... P> struct KestromCallShapeOf<R (*)(P...)>
{
    static_assert((std::is_trivially_copyable_v<std::remove_cvref_t<P>> && ...),
                  "internal call parameters are plain values, pointers or references to plain values");

    static void Invoke(const void* function, void* result, void* const* arguments)
    {
        InvokeIndexed(function, result, arguments, std::index_sequence_for<P...>{});
    }

    static constexpr uint32_t kSizes[] = {KestromResultSize<R>(), KestromParameter<P>::kPassedSize...};
    static constexpr KestromCallShape kShape = {&Invoke, uint32_t(sizeof...(P)), kSizes};

private:
    template <size_t... I>
    static void InvokeIndexed(const void* function, void* result, void* const* arguments, std::index_sequence<I...>)
    {
        // Registered functions are code: the constness of the stored address is not the function's.
        const auto registered = reinterpret_cast<R (*)(P...)>(const_cast<void*>(function));
        std::tuple<typename KestromParameter<P>::Value...> values;
        (KestromParameter<P>::Read(std::get<I>(values), arguments[I]), ...);
        if constexpr (std::is_void_v<R>)
            registered(std::get<I>(values)...);
        else
        {
            R value = registered(std::get<I>(values)...);
            std::memcpy(result, &value, sizeof(R));
        }
        (KestromParameter<P>::WriteBack(std::get<I>(values), arguments[I]), ...);
    }
};

// The shape of a function, for its typed registration.
template <class R, class... P> constexpr const KestromCallShape* KestromCallShapeFor(R (*)(P...))
{
    return &KestromCallShapeOf<R (*)(P...)>::kShape;
}
