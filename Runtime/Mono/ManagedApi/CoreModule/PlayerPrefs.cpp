// The preferences' records and their calls into the platform.
#include "Runtime/Mono/ManagedApi/CoreModule/PlayerPrefs.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<bool(KestromString*, KestromString*)> s_TrySetSetString("OrvixEngine.PlayerPrefs::TrySetSetString");
const InternalCall<KestromString*(KestromString*, KestromString*)> s_GetString("OrvixEngine.PlayerPrefs::GetString");
const InternalCall<void()> s_Save("OrvixEngine.PlayerPrefs::Save");
} // namespace

KestromClass* PlayerPrefsError::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayerPrefsError>(CoreModuleImage(), "OrvixEngine", "PlayerPrefsError",
                                                 KestromCorlib().exceptionClass)
            .Done();
    return s_Class;
}

PlayerPrefsError* PlayerPrefsError::New(KestromString* message)
{
    auto* error = static_cast<PlayerPrefsError*>(KestromAllocateObject(ManagedClass()));
    error->_message = message;
    return error;
}

KestromClass* PlayerPrefs::ManagedClass()
{
    typedef KestromString* (*GetWithDefault)(KestromString*, KestromString*);
    typedef KestromString* (*GetOrEmpty)(KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayerPrefs>(CoreModuleImage(), "OrvixEngine", "PlayerPrefs", nullptr, 0, 0x100101)
            .Method<&PlayerPrefs::TrySetSetString>("TrySetSetString")
            .Method<&PlayerPrefs::SetString>("SetString")
            .Method<static_cast<GetWithDefault>(&PlayerPrefs::GetString)>("GetString")
            .Method<static_cast<GetOrEmpty>(&PlayerPrefs::GetString)>("GetString")
            .Method<&PlayerPrefs::Save>("Save")
            .Done();
    return s_Class;
}

bool PlayerPrefs::TrySetSetString(KestromString* key, KestromString* value)
{
    return s_TrySetSetString(key, value);
}

void PlayerPrefs::SetString(KestromString* key, KestromString* value)
{
    if (!TrySetSetString(key, value))
        KestromThrow(PlayerPrefsError::New(KestromStringFromUTF8("Could not store the preference value.")));
}

KestromString* PlayerPrefs::GetString(KestromString* key, KestromString* defaultValue)
{
    return s_GetString(key, defaultValue);
}

KestromString* PlayerPrefs::GetString(KestromString* key)
{
    return GetString(key, KestromStringFromUTF8(""));
}

void PlayerPrefs::Save()
{
    s_Save();
}

namespace
{
const KestromImageRegistrar s_PlayerPrefsRegistrar(
    []
    {
        PlayerPrefsError::ManagedClass();
        PlayerPrefs::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
