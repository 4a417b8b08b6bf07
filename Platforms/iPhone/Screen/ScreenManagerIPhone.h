#pragma once
// The device screen as scripts see it: the size and orientation the shell reports, reconciled with
// the resolution and orientation scripts request; and the frame step that delivers, from inside the
// player loop, the events the shell must not deliver in the middle of a platform callback.
#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include <cstdint>

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone() { m_FullScreen = true; }
    // Also records the size with the platform, swapped to suit the orientation.
    void RequestResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override;
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    ScreenResolution GetDisplayResolution() const override;
    ScreenResolution GetCurrentResolution() const override;
    int32_t GetSleepTimeout() const override;
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    void SetRequestedOrientation(int32_t orientation) override;
    void RequestOrientation(int32_t orientation) { SetRequestedOrientation(orientation); }
    int32_t GetScreenOrientation() const override;
    // Refused: the orientation only changes through requests the shell carries out.
    void SetScreenOrientation(int32_t orientation) override;
};

// The one instance, created at engine start; null before and after.
ScreenManagerIPhone* GetScreenManagerIPhone();
void CreateScreenManagerIPhone();
void DestroyScreenManagerIPhone();

// The shell reports the screen; the size wins over an orientation that does not match it.
int32_t SetSystemScreenState(int32_t width, int32_t height, int32_t orientation);
void SetRenderingResolution(int32_t width, int32_t height);
int32_t GetRequestedOrientation();
bool IsOrientationRequestPending();
void ClearOrientationRequest();
bool IsAutorotating();
// The orientations automatic rotation may turn to: bit o - 1 for orientation o (1 to 4), the screen
// manager's allowed orientations (none without a screen manager).
uint32_t GetAutorotationAllowedMask();
bool IsAutorotationAllowed(int32_t orientation);

// Marks set from platform callbacks, delivered by OrvixIOSFrameStep in the next frame.
void MarkDisplayListChanged();
void MarkPauseMessagePending();
void MarkResumeMessagePending();
bool IsPauseMessagePending();
bool IsResumeMessagePending();
// Display list, pause, resume: in this order when more than one is pending.
void OrvixIOSFrameStep();
// The platform module puts it into the frame's platform-update slot (kPlayerLoopStepPlatformUpdate).

// What the frame step and the screen need from elsewhere; null entries are skipped.
struct ScreenServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Screen/ScreenServices.def"
#undef ENGINE_HOOK
    float deviceDPI = 0.0f;
};
ScreenServices& GetScreenServices();
void SendApplicationPauseToAll(bool paused);

bool GetScreenSleepEnabled();
void SetScreenSleepEnabled(bool enabled);

// Tests: all screen state, marks and services back to their start values.
void ResetScreenState();
