// The rotation attempt of the view-controller class: recorded, and handed to the shell's handler
// with the device orientation SDL reports (none while SDL's video is not running).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "StandIns/UIKit/KitViewController.h"

namespace
{
std::vector<int32_t> s_Seen;
void Record(int32_t orientation)
{
    s_Seen.push_back(orientation);
}

TEST(KitViewController, SDLDisplayOrientationsInTheKitsNumbering)
{
    struct Case
    {
        int32_t sdl;
        int32_t kit;
    };
    const Case cases[] = {
        {SDL_ORIENTATION_UNKNOWN, kKitDeviceOrientationUnknown},
        {SDL_ORIENTATION_PORTRAIT, kKitDeviceOrientationPortrait},
        {SDL_ORIENTATION_PORTRAIT_FLIPPED, kKitDeviceOrientationPortraitUpsideDown},
        // Landscape with the right side up: turned to the left.
        {SDL_ORIENTATION_LANDSCAPE, kKitDeviceOrientationLandscapeLeft},
        {SDL_ORIENTATION_LANDSCAPE_FLIPPED, kKitDeviceOrientationLandscapeRight},
        {99, kKitDeviceOrientationUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitDeviceOrientationFromSDL(c.sdl), c.kit) << c.sdl;
}

TEST(KitViewController, AttemptsAreCountedAndHandedToTheHandler)
{
    ResetKitRotationAttempts();
    s_Seen.clear();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Without a handler the attempt is only recorded.
    KitViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(GetKitRotationAttemptCount(), 1);
    SetKitRotationAttemptHandler(&Record);
    KitViewController::AttemptRotationToDeviceOrientation();
    KitViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(GetKitRotationAttemptCount(), 3);
    // No video running: the device does not tell its orientation.
    EXPECT_EQ(s_Seen, (std::vector<int32_t>{kKitDeviceOrientationUnknown, kKitDeviceOrientationUnknown}));
    ResetKitRotationAttempts();
    KitViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(GetKitRotationAttemptCount(), 1);
    EXPECT_EQ(s_Seen.size(), 2u);
    ResetKitRotationAttempts();
}
} // namespace
