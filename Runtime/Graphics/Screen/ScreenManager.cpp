// The screen manager's base behaviour and the one instance.
#include "Runtime/Graphics/Screen/ScreenManager.h"

#include "Runtime/Graphics/Screen/LowerResBlitTexture.h"

namespace
{
// Holds resolution requests until they are applied, keeps the cursor and orientation state, and
// owns the one screen manager instance. A request sits in four fields where -1 means unset;
// applying it fills the gaps from the platform's getters, hands the result to
// SetResolutionImmediate and clears the fields. The instance comes from a factory that has to be
// set before InitScreenManager. The platform is reached through virtual overrides and through the
// hooks in s_Services, which may be null.
ScreenManager* s_ScreenManager = nullptr;
ScreenManagerFactory s_Factory = nullptr;
ScreenManagerServices s_Services;

#define ENGINE_HOOK_TABLE ScreenManagerServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Screen/ScreenManagerServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t preferredRefreshRate)
{
    // Replaces the whole earlier request, -1 included: asking for width 800 and then for height
    // 300 alone leaves the width unset.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = preferredRefreshRate;
}

ScreenResolution ScreenManager::PendingOrCurrent(bool& fullScreen) const
{
    ScreenResolution resolution;
    resolution.width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    resolution.height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    // Three-valued: -1 takes the current state, 1 is full screen, and other values mean windowed.
    fullScreen = m_RequestedFullScreen != -1 ? m_RequestedFullScreen == 1 : IsFullScreen();
    resolution.refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetDisplayResolution().refreshRate;
    return resolution;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullScreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    bool fullScreen = false;
    const ScreenResolution resolution = PendingOrCurrent(fullScreen);
    SetResolutionImmediate(resolution.width, resolution.height, fullScreen, resolution.refreshRate);
    // Cleared whatever SetResolutionImmediate returned, so a refused change is not repeated, and
    // true only means that a request was handed on.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    return true;
}

void ScreenManager::RequestCurrentResolution()
{
    bool fullScreen = false;
    const ScreenResolution resolution = PendingOrCurrent(fullScreen);
    // With height 300 and full screen pending on a 640x480 screen at 50 Hz, this stores 640, 300,
    // 1 and 50.
    RequestResolution(resolution.width, resolution.height, fullScreen ? 1 : 0, resolution.refreshRate);
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInside = inside;
    // An override of SetShowCursor may write m_CursorVisible, so the user's setting is saved here
    // and put back after the call.
    const bool visible = m_CursorVisible;
    SetShowCursor(GetShowCursor() ? GetCursorLockState() != 1 : false);
    m_CursorVisible = visible;
}

void ScreenManager::SetAllowOrientation(uint32_t bit, bool allowed)
{
    // The mask changes before the hook runs, because the kit may read it back during the call.
    if (allowed)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
    // The kit asks the root view controller for the orientations again and turns to one it allows.
    if (s_Services.attemptRotationToDeviceOrientation != nullptr)
        s_Services.attemptRotationToDeviceOrientation();
}

void ScreenManager::RequestDefaultOrientation(int32_t setting)
{
    static const int32_t kOrientations[4] = {kScreenPortrait, kScreenPortraitUpsideDown, kScreenLandscapeRight,
                                             kScreenLandscapeLeft};
    // The setting is an index, not an orientation value: 2 requests kScreenLandscapeRight, which
    // is 4.
    if (setting >= 0 && setting < 4)
        SetRequestedOrientation(kOrientations[setting]);
}

void ScreenManager::InitAllowedOrientations(bool portrait, bool upsideDown, bool landscapeRight, bool landscapeLeft)
{
    // Each call asks the kit again, so it also sees the masks in between: true, false, true, false
    // gives 1, 1, 9, 9.
    SetAllowOrientation(kAllowPortrait, portrait);
    SetAllowOrientation(kAllowPortraitUpsideDown, upsideDown);
    SetAllowOrientation(kAllowLandscapeRight, landscapeRight);
    SetAllowOrientation(kAllowLandscapeLeft, landscapeLeft);
}

void ScreenManager::SetAllowCursorLock(bool allowed)
{
    m_AllowCursorLock = allowed;
    // Withdrawing permission also ends a lock already held; allowing it again does not bring the
    // lock back.
    if (!allowed)
        SetCursorLockState(0);
}

void ScreenManager::ReleaseCursorForPause()
{
    SetCursorInsideWindow(false);
    SetAllowCursorLock(false);
}

void ScreenManager::ResetCursorForQuit()
{
    SetShowCursor(true);
    SetCursorInsideWindow(false);
    SetCursorLockState(0);
    SetAllowCursorLock(false);
}

Rectf ScreenManager::GetDisplayRect(int32_t display) const
{
    int32_t width = 0, height = 0;
    if (display == 0 || !GetDisplayEntrySize(display, width, height))
    {
        // Both values are overwritten, so anything a failed lookup left in them is dropped.
        width = GetWidth();
        height = GetHeight();
    }
    return Rectf(0.0f, 0.0f, float(width), float(height));
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (LowerResBlitTexture* existing = m_BlitTexture)
        return existing;
    const ObjectTypeInfo* type = LowerResBlitTexture::GetClassTypeRecord();
    Object* object = Object::Produce(type, type, 0, MemoryLabel(51), kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    LowerResBlitTexture* texture = static_cast<LowerResBlitTexture*>(object);
    texture->SetDefaultValues();
    texture->AwakeAfterLoad(4);
    texture->SetHideFlags(LowerResBlitTexture::kHideFlags);
    // Stored only once set up; after a failed Produce nothing is stored, and the next call tries
    // again.
    m_BlitTexture = texture;
    return texture;
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    s_Factory = factory;
}

void InitScreenManager()
{
    // An existing instance is kept, and without a factory the pointer stays null.
    if (s_ScreenManager == nullptr && s_Factory != nullptr)
        s_ScreenManager = s_Factory();
}

void ReleaseScreenManager()
{
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    // Needs a successful InitScreenManager first; GetScreenManagerIfExists suits callers that may
    // run earlier.
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerIfExists()
{
    return s_ScreenManager;
}

ScreenManagerServices& GetScreenManagerServices()
{
    return s_Services;
}
