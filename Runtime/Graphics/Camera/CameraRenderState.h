// What a standalone camera render saves of the device and the render manager, and puts back.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/RectInt.h"

#include <cstdint>

class RenderTexture;

struct CameraRenderOldState
{
    RectInt viewport;
    RectInt scissor;
    bool scissorEnabled = false;
    RenderTexture* activeTarget = nullptr;
    int32_t currentCamera = 0;
    void* currentStack = nullptr;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// The colour a camera clears with: its background, with red, green and blue taken to linear space
// when the project renders in linear space (alpha is never converted).
ColorRGBA GetCameraClearColor(const ColorRGBA& background, bool linearColorSpace);
