#pragma once
// The device base's state block: built-in shader values, transforms and render
// state words. It is also the unit of SaveState, RestoreState and CopyStateFrom.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

struct BuiltinTextureEntry
{
    int32_t texture = 0;
    int32_t word1 = 0;
    int32_t word2 = 1;
    int32_t word3 = 0;
    int32_t word4 = -1;
};

struct GfxDeviceState
{
    GfxDeviceState();

    uint32_t builtinsDirty;
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureEntry textures[kBuiltinTextureCount];
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix; // as the caller gave it, before the device conversion
    Matrix4x4f worldViewMatrix;
    uint8_t worldViewDirty;

    int32_t insideFrame;
    int32_t cubeFace; // -1: none
    int32_t mipLevel;
    int32_t depthLayer;
    int32_t singlePassStereo;
    int32_t activeStereoEye;
    uint8_t invertProjection;
    uint8_t userInvertWinding;
    int32_t forceCullMode; // -1: none
    float userDepthBias;
    float userSlopeDepthBias;
    uint8_t stateDirty;
    uint32_t reserved;
};
