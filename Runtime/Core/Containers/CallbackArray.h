#pragma once
// Fixed-capacity list of hooks. Registration never allocates, so static
// initialisers can fill an array before the memory manager exists; the owner
// calls every entry in registration order at its hook point.
#include <cstdint>

// Storage and bookkeeping shared by every signature; only the typed front end
// below is a template.
class CallbackArrayBase
{
public:
    enum
    {
        kMaxCallback = 65
    };

    // Functions of every signature are kept in one pointer type and cast back on call.
    typedef void (*GenericFunction)();

    struct Entry
    {
        GenericFunction function = nullptr;
        void* userData = nullptr;
        bool hasUserData = false;
    };

    uint32_t GetNumRegistered() const { return m_Count; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }
    bool IsRegistered(GenericFunction function, const void* userData) const;
    void Clear();

protected:
    constexpr CallbackArrayBase() = default;

    void RegisterGeneric(GenericFunction function, GenericFunction functionWithUserData, void* userData);
    void UnregisterGeneric(GenericFunction function, const void* userData);

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
};

template <typename Signature> class CallbackArray;

// One instance type per callback signature: CallbackArray<void()>,
// CallbackArray<void(const LogRecord&, LogType, bool)>, ...
template <typename... Args> class CallbackArray<void(Args...)> : public CallbackArrayBase
{
public:
    typedef void (*FunctionType)(Args...);
    typedef void (*FunctionWithUserDataType)(void* userData, Args...);

    constexpr CallbackArray() = default;

    // The plain function wins when both are given; the user data is kept either way.
    void Register(FunctionType function, FunctionWithUserDataType functionWithUserData = nullptr,
                  void* userData = nullptr)
    {
        RegisterGeneric(reinterpret_cast<GenericFunction>(function),
                        reinterpret_cast<GenericFunction>(functionWithUserData), userData);
    }

    void Unregister(FunctionType function, const void* userData = nullptr)
    {
        UnregisterGeneric(reinterpret_cast<GenericFunction>(function), userData);
    }

    void Unregister(FunctionWithUserDataType function, const void* userData)
    {
        UnregisterGeneric(reinterpret_cast<GenericFunction>(function), userData);
    }

    bool IsRegistered(FunctionType function, const void* userData = nullptr) const
    {
        return CallbackArrayBase::IsRegistered(reinterpret_cast<GenericFunction>(function), userData);
    }

    bool IsRegistered(FunctionWithUserDataType function, const void* userData) const
    {
        return CallbackArrayBase::IsRegistered(reinterpret_cast<GenericFunction>(function), userData);
    }

    // The count is read again before every step: entries registered by a callback
    // run in the same pass.
    void Invoke(Args... args)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry entry = m_Entries[i];
            if (entry.hasUserData)
                reinterpret_cast<FunctionWithUserDataType>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<FunctionType>(entry.function)(args...);
        }
    }
};
