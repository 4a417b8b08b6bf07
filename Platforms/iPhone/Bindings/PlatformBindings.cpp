// Each call converts the managed strings and forwards; nothing here keeps managed objects.
#include "Platforms/iPhone/Bindings/PlatformBindings.h"

#include "Platforms/iPhone/Bindings/CrashReportBindings.h"
#include "Platforms/iPhone/Bindings/NotificationRecords.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Platforms/iPhone/Web/OpenURL.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "StandIns/Foundation/InstallInformation.h"

namespace
{
// The bundle's version is read once per process (main thread only, as every caller here).
bool s_VersionRead = false;
// Valid only while s_VersionRead is true. The separate flag lets an empty version count as read,
// where testing the string for emptiness would query the bundle again on each call.
core::string s_Version;

// Passes the length explicitly, so the end of the text is not searched for by its first NUL. The
// length is the byte count of the UTF-8 text, not a number of characters.
ScriptingStringPtr ToScriptingString(const core::string& text)
{
    return CreateScriptingStringWithLength(text.c_str(), static_cast<int32_t>(text.size()));
}
} // namespace

bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value)
{
    // The result goes back to the managed caller, which learns from it whether the value was
    // accepted.
    return PlayerPrefs::SetString(key.ToUTF8(), value.ToUTF8());
}

ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue)
{
    // The default is converted on every call, even when the key has a stored value, because the
    // lookup takes both texts up front.
    return ToScriptingString(PlayerPrefs::GetString(key.ToUTF8(), defaultValue.ToUTF8()));
}

void PlayerPrefs_CUSTOM_Save()
{
    PlayerPrefs::Save();
}

void Application_CUSTOM_OpenURL(ScriptingStringArg url)
{
    OpenURL(url.ToUTF8());
}

ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return ToScriptingString(GetPersistentDataPath());
}

ScriptingStringPtr Application_Get_Custom_PropVersion()
{
    if (!s_VersionRead)
    {
        // The text is stored before the flag is set, so the flag never vouches for a version that
        // has not been fetched.
        s_Version = GetBundleApplicationVersion();
        s_VersionRead = true;
    }
    return ToScriptingString(s_Version);
}

int32_t Application_Get_Custom_PropSystemLanguage()
{
    return GetSystemLanguage();
}

int32_t SystemInfo_Get_Custom_PropOperatingSystemFamily()
{
    return GetOperatingSystemFamily();
}

int32_t SystemInfo_Get_Custom_PropGraphicsShaderLevel()
{
    return GetGraphicsShaderLevel(GetGraphicsCaps().shaderCaps);
}

bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    // Support is a level, not a flag: any level above 0 counts as yes.
    return GetGraphicsCaps().imageEffectSupportLevel > 0;
}

bool SystemInfo_Get_Custom_PropSupportsComputeShaders()
{
    // The caps are a set of bits, so the compute bit is masked out and the other bits have no
    // influence on the answer.
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format)
{
    // The number comes from scripts and indexes a table, so it is checked first. Valid formats run
    // from 0 to kRenderTextureSupportCount - 1; both -1 and the count itself raise.
    if (format < 0 || format >= kRenderTextureSupportCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return GetGraphicsCaps().supportsRenderTextureFormat[format] != 0;
}

// Makes the next version query read the bundle again. Like the query, it takes no lock and belongs
// on the main thread.
void ResetPlatformBindingsCache()
{
    s_VersionRead = false;
    s_Version = core::string();
}

// Without a screen manager (before start, after shutdown) the screen reads as empty.
int32_t Screen_Get_Custom_PropWidth()
{
    // Looked up on every call and never kept, because the manager can come and go while these
    // bindings stay registered.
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
    // With no manager the timeout is dropped, not remembered: a value set before start has to be
    // set again.
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->SetSleepTimeout(timeout);
}

int32_t Cursor_Get_Custom_PropLockState()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    // Answers 0 when there is no manager, the same as a manager whose lock state is 0.
    return screen != nullptr ? screen->GetCursorLockState() : 0;
}

int32_t Input_Get_Custom_PropTouchCount()
{
    return GetTouchCount();
}

// A copy of this frame's touch at the index.
void Input_CUSTOM_INTERNAL_CALL_GetTouch(int32_t index, ManagedTouch* touch)
{
    // With two touches the valid indexes are 0 and 1; -1 and 2 raise. The test runs before the
    // fetch so that a script's wrong index is reported as an argument error.
    if (index < 0 || index >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    // Reached only with an index inside the count, so a failure here is not the script's mistake
    // and raises a different exception.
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
    // The flag is always true: this call can exclude a path from backup but offers no way to
    // include it again.
    SetBackupExclusion(text.c_str(), true);
}

// Ties each managed method name to its native function. As the functions are passed as untyped
// pointers, a parameter or return type changed on one side alone still compiles and only goes
// wrong when a script makes the call. A new binding in this file needs its own entry here.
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
    RegisterInternalCall("OrvixEngine.Application::get_persistentDataPath",
                         reinterpret_cast<const void*>(&Application_Get_Custom_PropPersistentDataPath));
    RegisterInternalCall("OrvixEngine.Application::get_version",
                         reinterpret_cast<const void*>(&Application_Get_Custom_PropVersion));
    RegisterInternalCall("OrvixEngine.Application::get_systemLanguage",
                         reinterpret_cast<const void*>(&Application_Get_Custom_PropSystemLanguage));
    RegisterInternalCall("OrvixEngine.SystemInfo::get_operatingSystemFamily",
                         reinterpret_cast<const void*>(&SystemInfo_Get_Custom_PropOperatingSystemFamily));
    RegisterInternalCall("OrvixEngine.SystemInfo::get_graphicsShaderLevel",
                         reinterpret_cast<const void*>(&SystemInfo_Get_Custom_PropGraphicsShaderLevel));
    RegisterInternalCall("OrvixEngine.SystemInfo::get_supportsImageEffects",
                         reinterpret_cast<const void*>(&SystemInfo_Get_Custom_PropSupportsImageEffects));
    RegisterInternalCall("OrvixEngine.SystemInfo::get_supportsComputeShaders",
                         reinterpret_cast<const void*>(&SystemInfo_Get_Custom_PropSupportsComputeShaders));
    RegisterInternalCall("OrvixEngine.SystemInfo::SupportsRenderTextureFormat",
                         reinterpret_cast<const void*>(&SystemInfo_CUSTOM_SupportsRenderTextureFormat));
    RegisterInternalCall(
        "OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
        reinterpret_cast<const void*>(&UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler));
    // Keyboard and notification calls live in files of their own and are added from here, so a
    // single registration covers the whole platform.
    RegisterKeyboardInternalCalls();
    RegisterNotificationInternalCalls();
}

// Adds the function above to the scripting runtime's list of registrations instead of naming the
// calls at once.
void RegisterPlatformBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Calling this again changes nothing: the function is already in the list, so it is not
    // entered twice.
    if (!registrations.IsRegistered(&RegisterPlatformInternalCalls))
        registrations.Register(&RegisterPlatformInternalCalls);
}
