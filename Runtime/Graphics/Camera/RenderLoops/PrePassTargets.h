#pragma once
// What the passes of the light pre-pass path share: its camera events, the device's comparison,
// stencil and culling values it uses, its targets and its stencil states.
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;
class PassContext;
class RenderTexture;
class Texture;
struct DeviceStencilState;

enum PrePassCameraEvent : int32_t
{
    kPrePassEventBeforeBasePass = 4,
    kPrePassEventAfterBasePass = 5,
    kPrePassEventBeforeLighting = 6,
    kPrePassEventAfterLighting = 7,
    kPrePassEventBeforeFinalPass = 8,
    kPrePassEventAfterFinalPass = 9,
};

// Comparison, operation and culling values of the device's states.
enum : uint8_t
{
    kPrePassCompareGreater = 5,
    kPrePassCompareLessEqual = 4,
    kPrePassCompareAlways = 8,
    kPrePassStencilKeep = 0,
    kPrePassStencilReplace = 2,
};
enum : int32_t
{
    kPrePassCullFront = 1,
    kPrePassCullBack = 2,
};

// A vector or texture of the shared pass context; nothing for an unregistered name (-1).
void SetPrePassVector(PassContext& passContext, int nameID, const Vector4f& value);
void SetPrePassTexture(PassContext& passContext, int nameID, Texture* texture);
// The texture as the one colour target with the camera target's depth surface.
void ActivatePrePassTarget(RenderTexture* texture, RenderTexture* cameraTarget, uint32_t flags);
// A stencil state with the same test on both faces.
const DeviceStencilState* MakePrePassStencil(GfxDevice& device, bool enabled, uint8_t readMask, uint8_t writeMask,
                                             uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail);
const DeviceStencilState* PrePassStencilOff(GfxDevice& device);

// The current quality level's shadow values (0 without quality settings).
struct PrePassQualityShadows
{
    int32_t shadows = 0;
    int32_t shadowProjection = 0;
};
PrePassQualityShadows GetPrePassQualityShadows();
