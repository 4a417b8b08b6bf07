#pragma once
// OrvixEngine.PlayerPrefs: strings kept between runs in the platform's preferences, and
// OrvixEngine.PlayerPrefsError, raised when the storage refuses a value.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// System.Exception's fields; it holds only its message.
struct PlayerPrefsError : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass();
    static PlayerPrefsError* New(KestromString* message);
};
static_assert(sizeof(PlayerPrefsError) == kKestromExceptionSize, "laid out as System.Exception");

struct PlayerPrefs
{
    static KestromClass* ManagedClass();

    static bool TrySetSetString(KestromString* key, KestromString* value);
    // Raises PlayerPrefsError when the value could not be stored.
    static void SetString(KestromString* key, KestromString* value);
    // The stored string, or the default when the key holds none ("" without a default).
    static KestromString* GetString(KestromString* key, KestromString* defaultValue);
    static KestromString* GetString(KestromString* key);
    static void Save();
};
} // namespace OrvixEngine
