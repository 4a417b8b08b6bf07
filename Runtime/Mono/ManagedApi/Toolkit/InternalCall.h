#pragma once
// The slot through which a managed method calls its engine function. It is declared with the C++
// type of the function and the managed name ("OrvixEngine.Object::get_name"); the signature text the
// runtime is asked with comes from the parameter types ("OrvixEngine.Object::get_name()"). The
// first call resolves the function by that text (the runtime falls back to the bare name) and keeps
// it; while nothing is registered each call raises MissingMethodException with the signature, so a
// call registered later is found by the next call. A call registered with its type
// (KestromCallShape.h) is called through that type; one registered untyped, through the slot's.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCallShape.h"

class InternalCallSlot
{
public:
    explicit InternalCallSlot(const char* name);
    InternalCallSlot(const InternalCallSlot&) = delete;
    InternalCallSlot& operator=(const InternalCallSlot&) = delete;

    const char* Name() const { return m_Name; }
    // The text the runtime is asked with: the name and the parameter list.
    std::string Signature() const;
    // The number of native parameters, the receiver included.
    virtual int32_t NativeParameterCount() const = 0;
    bool IsResolved() const { return m_Function.load(std::memory_order_acquire) != nullptr; }
    // Resolves without raising: for callers to which a missing call means "none".
    bool Resolves() const;

    // Every slot of the process, in construction order.
    static const std::vector<const InternalCallSlot*>& All();
    // Tests that put stand-ins in place of calls the engine registered (and slots already found):
    // every slot looks its call up again at its next use.
    static void ForgetAllResolved();

protected:
    virtual std::string ParameterList() const = 0;
    // Whether a function of this shape takes what the slot passes: as many parameters, each (and
    // the result) of the slot's size.
    virtual bool Fits(const KestromCallShape& shape) const = 0;
    template <class R, class... A> static bool ShapeFits(const KestromCallShape& shape)
    {
        const uint32_t sizes[] = {KestromResultSize<R>(), uint32_t(sizeof(std::remove_cvref_t<A>))...};
        if (shape.parameterCount != sizeof...(A))
            return false;
        for (uint32_t i = 0; i <= shape.parameterCount; ++i)
            if (shape.sizes[i] != sizes[i])
                return false;
        return true;
    }
    // The function, resolved once; raises MissingMethodException while unresolved.
    const void* Function() const
    {
        const void* function = m_Function.load(std::memory_order_acquire);
        return function != nullptr ? function : Resolve();
    }
    template <class R, class... A> R CallThrough(A... args) const
    {
        const void* function = Function();
        const KestromCallShape* shape = m_Shape.load(std::memory_order_acquire);
        if (shape == nullptr)
            // Registered functions are code: the constness of the stored address is not the function's.
            return reinterpret_cast<R (*)(A...)>(const_cast<void*>(function))(args...);
        void* arguments[sizeof...(A) + 1] = {const_cast<void*>(static_cast<const void*>(std::addressof(args)))...,
                                             nullptr};
        if constexpr (std::is_void_v<R>)
            shape->invoker(function, nullptr, arguments);
        else
        {
            R result{};
            shape->invoker(function, &result, arguments);
            return result;
        }
    }

private:
    const void* Lookup() const;
    const void* Resolve() const;

    const char* m_Name;
    mutable std::atomic<const void*> m_Function{nullptr};
    // Stored before the function, read after it.
    mutable std::atomic<const KestromCallShape*> m_Shape{nullptr};
    // The runtime's registration revision at the last lookup that found nothing: until it changes,
    // asking again (a signature text and a search of the runtime's table) would find nothing again.
    mutable std::atomic<uint64_t> m_MissedAtRevision{kNeverLookedUp};
    static constexpr uint64_t kNeverLookedUp = ~uint64_t(0);
};

// A static method's slot: every parameter is in the signature.
template <class Signature> class InternalCall;

template <class R, class... Args> class InternalCall<R(Args...)> final : public InternalCallSlot
{
public:
    explicit InternalCall(const char* name) : InternalCallSlot(name) {}

    R operator()(Args... args) const { return CallThrough<R, Args...>(args...); }

    int32_t NativeParameterCount() const override { return static_cast<int32_t>(sizeof...(Args)); }

private:
    std::string ParameterList() const override { return ManagedParameterList<Args...>(); }
    bool Fits(const KestromCallShape& shape) const override { return ShapeFits<R, Args...>(shape); }
};

// An instance method's slot: the receiver comes first and is left out of the signature.
template <class Signature> class InstanceInternalCall;

template <class R, class Self, class... Args>
class InstanceInternalCall<R(Self, Args...)> final : public InternalCallSlot
{
public:
    explicit InstanceInternalCall(const char* name) : InternalCallSlot(name) {}

    R operator()(Self self, Args... args) const { return CallThrough<R, Self, Args...>(self, args...); }

    int32_t NativeParameterCount() const override { return static_cast<int32_t>(1 + sizeof...(Args)); }

private:
    std::string ParameterList() const override { return ManagedParameterList<Args...>(); }
    bool Fits(const KestromCallShape& shape) const override { return ShapeFits<R, Self, Args...>(shape); }
};
