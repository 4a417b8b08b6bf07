#pragma once
// The device screen: size, density, orientation rules, full-screen and cursor state, and the
// resolution requests applied once per frame. The platform subclass supplies the device's values;
// the base answers as a screen without a platform would.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Objects/References/PPtr.h"

class LowerResBlitTexture;

struct ScreenResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

enum ScreenOrientation : int32_t
{
    kScreenPortrait = 1,
    kScreenPortraitUpsideDown = 2,
    kScreenLandscapeLeft = 3,
    kScreenLandscapeRight = 4,
    kScreenAutoRotation = 5,
};

// Bits of the allowed-orientation mask.
enum ScreenOrientationBits : uint32_t
{
    kAllowPortrait = 1,
    kAllowPortraitUpsideDown = 2,
    kAllowLandscapeLeft = 4,
    kAllowLandscapeRight = 8,
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // -1 leaves a value to the current state when the request is applied.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t preferredRefreshRate);
    // False when nothing was requested; otherwise sets the requested (or current) values at once.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) { return false; }
    virtual void SelectDisplay(int32_t) {}
    virtual void GetResolutions(std::vector<ScreenResolution>& resolutions) { resolutions.clear(); }
    virtual ScreenResolution GetCurrentResolution() const { return GetDisplayResolution(); }
    virtual ScreenResolution GetDisplayResolution() const { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual int32_t GetCursorLockState() const { return 0; }
    virtual void SetCursorLockState(int32_t) {}
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInside; }
    // Hides the cursor while it is inside and locked, without changing the user's own setting.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Requests what is pending, or else the current state, so that it is applied again.
    virtual void RequestCurrentResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_FullScreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void SetRequestedOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears the bit, then has the window kit re-evaluate the interface orientation.
    virtual void SetAllowOrientation(uint32_t bit, bool allowed);

    // The size the platform records for a display other than the main one; false when it has none.
    virtual bool GetDisplayEntrySize(int32_t, int32_t&, int32_t&) const { return false; }

    // The "defaultScreenOrientation" player setting: 0 portrait, 1 upside down, 2 landscape right,
    // 3 landscape left; other values request nothing.
    void RequestDefaultOrientation(int32_t setting);
    // The allowed orientations from the four autorotation settings (portrait, upside down, landscape
    // right, landscape left).
    void InitAllowedOrientations(bool portrait, bool upsideDown, bool landscapeRight, bool landscapeLeft);
    void SetAllowCursorLock(bool allowed);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // The player's pause: the pointer counts as outside the window and the cursor may not stay locked.
    void ReleaseCursorForPause();
    // The player's quit: the cursor shown, outside the window and unlocked, with no lock allowed.
    void ResetCursorForQuit();
    // (0, 0, width, height) of the display; a display the platform does not know answers with the
    // main display's rectangle.
    Rectf GetDisplayRect(int32_t display) const;

    // Made on first use (a hidden, never saved engine object) and the same one afterwards.
    LowerResBlitTexture* GetLowerResBlitTexture();

    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool GetCursorVisibleSetting() const { return m_CursorVisible; }
    void SetCursorVisibleSetting(bool visible) { m_CursorVisible = visible; }

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_CursorVisible = true;
    bool m_AllowCursorLock = true;
    bool m_CursorInside = false;
    bool m_FullScreen = false;
    uint32_t m_AllowedOrientations = 0;
    int32_t m_ScreenOrientation = kScreenPortrait;
    int32_t m_RequestedOrientation = 0;

private:
    PPtr<LowerResBlitTexture> m_BlitTexture;
    ScreenResolution PendingOrCurrent(bool& fullScreen) const;
};

// The platform hands the factory over at start; InitScreenManager makes the instance with it.
typedef ScreenManager* (*ScreenManagerFactory)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerIfExists();

// What the screen manager asks of the platform's window kit; null entries are skipped.
struct ScreenManagerServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Screen/ScreenManagerServices.def"
#undef ENGINE_HOOK
};
ScreenManagerServices& GetScreenManagerServices();
