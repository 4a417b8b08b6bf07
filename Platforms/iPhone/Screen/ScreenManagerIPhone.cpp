// Screen state kept process-wide because the shell reports it before the engine's screen manager
// exists; the manager object only answers from it.
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "StandIns/UIKit/KitViewController.h"

namespace
{
struct ScreenState
{
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    int32_t currentOrientation = 0;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t requestedOrientation = 0;
    bool autorotate = false;
    bool orientationRequestPending = false;
    bool displayListChanged = false;
    bool pauseMessagePending = false;
    bool resumeMessagePending = false;
    bool sleepEnabled = true;
};

ScreenState s_State;
ScreenServices s_Services;

#define ENGINE_HOOK_TABLE ScreenServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Platforms/iPhone/Screen/ScreenServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
ScreenManager* MakeScreenManagerIPhone()
{
    return new ScreenManagerIPhone();
}

bool IsPortrait(int32_t orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int32_t orientation)
{
    return orientation == 3 || orientation == 4;
}

// Keeps a request taller than wide in portrait and wider than tall in landscape.
void ApplyRequestedResolutionOrientation(int32_t orientation)
{
    ScreenState& s = s_State;
    if (s.requestedWidth <= 0 || s.requestedHeight <= 0)
        return;
    if ((IsPortrait(orientation) && s.requestedHeight < s.requestedWidth) ||
        (IsLandscape(orientation) && s.requestedWidth < s.requestedHeight))
        std::swap(s.requestedWidth, s.requestedHeight);
}
} // namespace

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    if (fullScreen != -1)
        m_FullScreen = fullScreen == 1;
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    ApplyRequestedResolutionOrientation(s_State.orientationRequestPending ? s_State.requestedOrientation
                                                                          : s_State.currentOrientation);
}

ScreenResolution ScreenManagerIPhone::GetDisplayResolution() const
{
    return ScreenResolution{s_State.currentWidth, s_State.currentHeight, 60};
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{s_State.currentWidth, s_State.currentHeight, 60};
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    return GetScreenSleepEnabled() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    SetScreenSleepEnabled(timeout != -1);
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_State.currentWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return s_Services.deviceDPI;
}

void ScreenManagerIPhone::SetRequestedOrientation(int32_t orientation)
{
    ScreenManager::SetRequestedOrientation(orientation);
    s_State.requestedOrientation = orientation;
    s_State.autorotate = orientation == 5;
    s_State.orientationRequestPending = true;
    ApplyRequestedResolutionOrientation(orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

ScreenManagerIPhone* GetScreenManagerIPhone()
{
    // The engine's one screen manager is this platform's whenever it exists.
    return static_cast<ScreenManagerIPhone*>(GetScreenManagerIfExists());
}

void CreateScreenManagerIPhone()
{
    ReleaseScreenManager();
    SetScreenManagerFactory(&MakeScreenManagerIPhone);
    GetScreenManagerServices().attemptRotationToDeviceOrientation =
        &KitViewController::AttemptRotationToDeviceOrientation;
    InitScreenManager();
}

void DestroyScreenManagerIPhone()
{
    ReleaseScreenManager();
    GetScreenManagerServices().attemptRotationToDeviceOrientation = nullptr;
}

int32_t SetSystemScreenState(int32_t width, int32_t height, int32_t orientation)
{
    ScreenState& s = s_State;
    s.systemWidth = width;
    s.systemHeight = height;
    s.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    if (h < w && IsPortrait(orientation))
        s.currentOrientation = orientation == 1 ? 3 : 4;
    else if (w < h && IsLandscape(orientation))
        s.currentOrientation = orientation == 3 ? 2 : 1;
    ApplyRequestedResolutionOrientation(s.currentOrientation);
    // A request missing either side is no request: half of one would give a size nobody asked for.
    const bool requested = s.requestedWidth > 0 && s.requestedHeight > 0;
    s.currentWidth = requested ? s.requestedWidth : width;
    s.currentHeight = requested ? s.requestedHeight : height;
    return s.currentOrientation;
}

void SetRenderingResolution(int32_t width, int32_t height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
}

int32_t GetRequestedOrientation()
{
    return s_State.orientationRequestPending ? s_State.requestedOrientation : s_State.currentOrientation;
}

bool IsOrientationRequestPending()
{
    return s_State.orientationRequestPending;
}

void ClearOrientationRequest()
{
    s_State.orientationRequestPending = false;
}

bool IsAutorotating()
{
    return s_State.autorotate;
}

uint32_t GetAutorotationAllowedMask()
{
    // The screen manager's own allowed orientations: its bits 1, 2, 4 and 8 are orientations 1 to 4,
    // so the shell's question and a script's change read and write one mask.
    const ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr ? screen->GetAllowedOrientations() & 15u : 0u;
}

bool IsAutorotationAllowed(int32_t orientation)
{
    return orientation >= 1 && orientation <= 4 && (GetAutorotationAllowedMask() & (1u << (orientation - 1))) != 0;
}

void MarkDisplayListChanged()
{
    s_State.displayListChanged = true;
}

void MarkPauseMessagePending()
{
    s_State.pauseMessagePending = true;
}

void MarkResumeMessagePending()
{
    s_State.resumeMessagePending = true;
}

bool IsPauseMessagePending()
{
    return s_State.pauseMessagePending;
}

bool IsResumeMessagePending()
{
    return s_State.resumeMessagePending;
}

ScreenServices& GetScreenServices()
{
    return s_Services;
}

void SendApplicationPauseToAll(bool paused)
{
    if (s_Services.sendApplicationPause != nullptr)
    {
        s_Services.sendApplicationPause(paused);
        return;
    }
    // Before the build settings exist the managers are not loaded and no object can answer.
    if (GetManagerFromTable(kBuildSettingsSlot) == nullptr)
        return;
    MessageData data;
    data.SetData(paused, &PseudoTypes::Bool);
    SendMessageToAllGameObjects(kApplicationPauseMessage, data);
}

void OrvixIOSFrameStep()
{
    if (s_State.displayListChanged)
    {
        if (s_Services.fireDisplaysUpdated != nullptr)
            s_Services.fireDisplaysUpdated();
        s_State.displayListChanged = false;
    }
    if (s_State.pauseMessagePending)
    {
        SendApplicationPauseToAll(true);
        s_State.pauseMessagePending = false;
    }
    if (s_State.resumeMessagePending)
    {
        SendApplicationPauseToAll(false);
        s_State.resumeMessagePending = false;
    }
}

bool GetScreenSleepEnabled()
{
    return s_State.sleepEnabled;
}

void SetScreenSleepEnabled(bool enabled)
{
    s_State.sleepEnabled = enabled;
    if (s_Services.setScreenSaverEnabled != nullptr)
        s_Services.setScreenSaverEnabled(enabled);
}

void ResetScreenState()
{
    s_State = ScreenState();
    s_Services = ScreenServices();
    DestroyScreenManagerIPhone();
}
