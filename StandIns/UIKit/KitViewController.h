#pragma once
// The view-controller class's call that has the interface orientation re-evaluated after the
// orientations an application allows have changed. A stand-in that records: no system turns the
// interface towards the device here. The call is counted, the device orientation is what SDL reports
// for the main display (unknown on a desktop without an orientation sensor, and headless, where no
// video is running), and the handler the shell installs for its root view controller is called with
// it; without a handler the call is only recorded.
#include <cstdint>

// Device orientations as the kit numbers them; 0 when the device does not tell.
enum KitDeviceOrientation : int32_t
{
    kKitDeviceOrientationUnknown = 0,
    kKitDeviceOrientationPortrait = 1,
    kKitDeviceOrientationPortraitUpsideDown = 2,
    kKitDeviceOrientationLandscapeLeft = 3,
    kKitDeviceOrientationLandscapeRight = 4,
};

class KitViewController
{
public:
    static void AttemptRotationToDeviceOrientation();
};

// The device orientation SDL reports for the main display.
int32_t GetKitDeviceOrientation();
// SDL's display orientation code (SDL_DisplayOrientation) in the kit's numbering.
int32_t KitDeviceOrientationFromSDL(int32_t sdlOrientation);

typedef void (*KitRotationAttemptHandler)(int32_t deviceOrientation);
void SetKitRotationAttemptHandler(KitRotationAttemptHandler handler);
int64_t GetKitRotationAttemptCount();
// Tests: no handler, no attempts.
void ResetKitRotationAttempts();
