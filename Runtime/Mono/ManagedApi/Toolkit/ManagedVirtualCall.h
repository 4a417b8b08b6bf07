#pragma once
// Calls through the runtime's virtual tables and interface maps, for managed methods a subclass or
// an implementing class defines: the record of the declared method picks the override on the
// object's class. Managed exceptions pass through to the caller.
#include <type_traits>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// The declared method of the class by name (the first of that name).
KestromMethod* ManagedMethodNamed(const KestromClass* klass, const char* name);

// An argument as the runtime takes it: references (objects, strings, arrays) as themselves, values
// as their addresses.
template <class T> void* ManagedArgumentSlot(T& value)
{
    if constexpr (std::is_pointer_v<T>)
    {
        typedef std::remove_cv_t<std::remove_pointer_t<T>> Pointee;
        if constexpr (std::is_base_of_v<KestromObject, Pointee> || std::is_same_v<Pointee, KestromString> ||
                      std::is_base_of_v<KestromArray, Pointee>)
            return const_cast<Pointee*>(value);
        else
            return static_cast<void*>(&value);
    }
    else
        return static_cast<void*>(&value);
}

template <class R, class... Args> R ManagedVirtualCall(KestromObject* target, KestromMethod* declared, Args... args)
{
    KestromMethod* method = RuntimeObjectGetVirtualMethod(target, declared);
    void* arguments[sizeof...(Args) + 1] = {ManagedArgumentSlot(args)...};
    KestromObject* result = RuntimeInvokeMethod(method, target, arguments, nullptr);
    if constexpr (std::is_void_v<R>)
        (void)result;
    else if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<R>(result);
    else
        return result != nullptr ? *static_cast<R*>(RuntimeObjectUnbox(result)) : R();
}
