// The rotation attempt over SDL's display orientation: asked only while SDL's video runs, since
// starting video for a query would open a connection to a display the application may not use.
#include "StandIns/UIKit/KitViewController.h"

#include <SDL.h>

namespace
{
KitRotationAttemptHandler s_Handler = nullptr;
int64_t s_Attempts = 0;
} // namespace

int32_t KitDeviceOrientationFromSDL(int32_t sdlOrientation)
{
    switch (sdlOrientation)
    {
    case SDL_ORIENTATION_PORTRAIT:
        return kKitDeviceOrientationPortrait;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return kKitDeviceOrientationPortraitUpsideDown;
    case SDL_ORIENTATION_LANDSCAPE:
        return kKitDeviceOrientationLandscapeLeft;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return kKitDeviceOrientationLandscapeRight;
    default:
        return kKitDeviceOrientationUnknown;
    }
}

int32_t GetKitDeviceOrientation()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return kKitDeviceOrientationUnknown;
    return KitDeviceOrientationFromSDL(int32_t(SDL_GetDisplayOrientation(0)));
}

void KitViewController::AttemptRotationToDeviceOrientation()
{
    ++s_Attempts;
    if (s_Handler != nullptr)
        s_Handler(GetKitDeviceOrientation());
}

void SetKitRotationAttemptHandler(KitRotationAttemptHandler handler)
{
    s_Handler = handler;
}

int64_t GetKitRotationAttemptCount()
{
    return s_Attempts;
}

void ResetKitRotationAttempts()
{
    s_Handler = nullptr;
    s_Attempts = 0;
}
