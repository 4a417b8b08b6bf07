// Each call converts the managed strings and forwards; nothing here keeps managed objects.
#include "Platforms/iPhone/Bindings/PlatformBindings.h"

#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Web/OpenURL.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value)
{
    return PlayerPrefs::SetString(key.ToUTF8(), value.ToUTF8());
}

ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue)
{
    const core::string value = PlayerPrefs::GetString(key.ToUTF8(), defaultValue.ToUTF8());
    return CreateScriptingStringWithLength(value.c_str(), static_cast<int32_t>(value.size()));
}

void PlayerPrefs_CUSTOM_Save()
{
    PlayerPrefs::Save();
}

void Application_CUSTOM_OpenURL(ScriptingStringArg url)
{
    OpenURL(url.ToUTF8());
}

void RegisterPlatformInternalCalls()
{
    RegisterInternalCall("OrvixEngine.PlayerPrefs::TrySetSetString",
                         reinterpret_cast<const void*>(&PlayerPrefs_CUSTOM_TrySetSetString));
    RegisterInternalCall("OrvixEngine.PlayerPrefs::GetString",
                         reinterpret_cast<const void*>(&PlayerPrefs_CUSTOM_GetString));
    RegisterInternalCall("OrvixEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(&PlayerPrefs_CUSTOM_Save));
    RegisterInternalCall("OrvixEngine.Application::OpenURL",
                         reinterpret_cast<const void*>(&Application_CUSTOM_OpenURL));
}

void RegisterPlatformBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterPlatformInternalCalls))
        registrations.Register(&RegisterPlatformInternalCalls);
}
