// What the camera asks of the layers above it: the screen's and the displays' sizes, which the
// shell knows. Missing hooks answer a 0 x 0 screen and no extra displays.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

struct CameraHooks
{
    // The main screen's width and height in pixels.
    Vector2f (*screenSize)() = nullptr;
    // False when the display does not exist; else its rendering size.
    bool (*displaySize)(int32_t display, Vector2f& size) = nullptr;

    Vector2f GetScreenSize() const { return screenSize != nullptr ? screenSize() : Vector2f(0.0f, 0.0f); }
    bool GetDisplaySize(int32_t display, Vector2f& size) const
    {
        return displaySize != nullptr && displaySize(display, size);
    }
    // The graphics settings' transparency sort mode and axis; (0, (0, 0, 1)) while none are loaded.
    void GetTransparencySort(int32_t& mode, Vector3f& axis) const;
};

const CameraHooks& GetCameraHooks();
// Returns the previous hooks so that tests can put them back.
CameraHooks SetCameraHooks(const CameraHooks& hooks);
