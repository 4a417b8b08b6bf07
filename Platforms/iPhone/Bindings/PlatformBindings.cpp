// Each call converts the managed strings and forwards; nothing here keeps managed objects.
#include "Platforms/iPhone/Bindings/PlatformBindings.h"

#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Platforms/iPhone/Web/OpenURL.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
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

// Without a screen manager (before start, after shutdown) the screen reads as empty.
int32_t Screen_Get_Custom_PropWidth()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_Get_Custom_PropHeight()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_Get_Custom_PropDpi()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_Set_Custom_PropSleepTimeout(int32_t timeout)
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->SetSleepTimeout(timeout);
}

int32_t Cursor_Get_Custom_PropLockState()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr ? screen->GetCursorLockState() : 0;
}

int32_t Input_Get_Custom_PropTouchCount()
{
    return GetTouchCount();
}

// A copy of this frame's touch at the index.
void Input_CUSTOM_INTERNAL_CALL_GetTouch(int32_t index, ManagedTouch* touch)
{
    if (index < 0 || index >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    if (!GetTouch(index, *touch))
        RaiseOrvixException("Internal error.");
}

int32_t Device_Get_Custom_PropGeneration()
{
    return DeviceGeneration();
}

// A missing or empty path names no file: nothing is marked.
void Device_CUSTOM_SetNoBackupFlag(ScriptingStringArg path)
{
    const core::string text = path.ToUTF8();
    if (text.empty())
        return;
    SetBackupExclusion(text.c_str(), true);
}

void RegisterPlatformInternalCalls()
{
    RegisterInternalCall("OrvixEngine.iOS.Device::get_generation",
                         reinterpret_cast<const void*>(&Device_Get_Custom_PropGeneration));
    RegisterInternalCall("OrvixEngine.iOS.Device::SetNoBackupFlag",
                         reinterpret_cast<const void*>(&Device_CUSTOM_SetNoBackupFlag));
    RegisterInternalCall("OrvixEngine.Input::get_touchCount",
                         reinterpret_cast<const void*>(&Input_Get_Custom_PropTouchCount));
    RegisterInternalCall("OrvixEngine.Input::INTERNAL_CALL_GetTouch",
                         reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_CALL_GetTouch));
    RegisterInternalCall("OrvixEngine.Screen::get_width", reinterpret_cast<const void*>(&Screen_Get_Custom_PropWidth));
    RegisterInternalCall("OrvixEngine.Screen::get_height",
                         reinterpret_cast<const void*>(&Screen_Get_Custom_PropHeight));
    RegisterInternalCall("OrvixEngine.Screen::get_dpi", reinterpret_cast<const void*>(&Screen_Get_Custom_PropDpi));
    RegisterInternalCall("OrvixEngine.Screen::set_sleepTimeout",
                         reinterpret_cast<const void*>(&Screen_Set_Custom_PropSleepTimeout));
    RegisterInternalCall("OrvixEngine.Cursor::get_lockState",
                         reinterpret_cast<const void*>(&Cursor_Get_Custom_PropLockState));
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
