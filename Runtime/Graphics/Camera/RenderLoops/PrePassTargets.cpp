// The light pre-pass path's shared temporaries, targets, stencil states and values.
#include "Runtime/Graphics/Camera/RenderLoops/PrePassTargets.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// A null camera target stands for the back buffer, so its depth surface is asked of the device.
RenderSurfaceHandle DepthSurfaceOf(RenderTexture* target)
{
    if (target != nullptr)
        return target->GetDepthSurfaceHandle();
    return GetGfxDevice().GetBackBufferDepthSurface();
}
} // namespace

void SetPrePassVector(PassContext& passContext, int nameID, const Vector4f& value)
{
    if (nameID != -1)
        passContext.GetProperties().SetVector(nameID, value, 0);
}

void SetPrePassTexture(PassContext& passContext, int nameID, Texture* texture)
{
    // An unregistered name returns before the name wrapper is built.
    if (nameID == -1)
        return;
    FastTexturePropertyName names(nameID);
    passContext.GetProperties().SetTexture(names, texture);
}

// The texture as the one colour target with the camera target's depth surface.
void ActivatePrePassTarget(RenderTexture* texture, RenderTexture* cameraTarget, uint32_t flags)
{
    // Without a texture nothing is activated: the targets set before stay in use, so a caller
    // cannot count on a switch having happened.
    if (texture == nullptr)
        return;
    RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    RenderTexture::ActivateSurfaces(1, &color, DepthSurfaceOf(cameraTarget), &texture, 0, -1, 0, flags);
}

const DeviceStencilState* MakePrePassStencil(GfxDevice& device, bool enabled, uint8_t readMask, uint8_t writeMask,
                                             uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail)
{
    GfxStencilState state;
    state.stencilEnable = enabled ? 1 : 0;
    state.readMask = readMask;
    state.writeMask = writeMask;
    // The order is compare, pass, fail, depth fail, the same as the parameters. All four are
    // uint8_t, so a swap would compile unnoticed.
    const uint8_t face[4] = {compare, pass, fail, depthFail};
    std::copy(face, face + 4, state.front);
    std::copy(face, face + 4, state.back);
    return device.CreateStencilState(state);
}

const DeviceStencilState* PrePassStencilOff(GfxDevice& device)
{
    // The test is disabled, and the remaining values are neutral as well: always pass, keep on
    // every outcome, full masks.
    return MakePrePassStencil(device, false, 0xFF, 0xFF, kPrePassCompareAlways, kPrePassStencilKeep,
                              kPrePassStencilKeep, kPrePassStencilKeep);
}

PrePassQualityShadows GetPrePassQualityShadows()
{
    PrePassQualityShadows values;
    const QualitySettings* settings = TryGetQualitySettings();
    // The current level is read only when at least one level exists. A missing settings object and
    // an empty level list both leave the struct's zeros, which callers get as ordinary values, not
    // as an error.
    if (settings != nullptr && !settings->m_QualitySettings.empty())
    {
        values.shadows = settings->GetCurrent().shadows;
        values.shadowProjection = settings->GetCurrent().shadowProjection;
    }
    return values;
}
