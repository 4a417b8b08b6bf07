// The world-transform sign in the device's built-in vectors.
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Looked up once: render loops set the sign for every mirrored object they draw.
int WorldTransformParamsIndex()
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    if (!FindBuiltinVectorParam("orvix_WorldTransformParams", &index) || index < 0 || index >= kBuiltinVectorCount)
        return -1;
    return index;
}
} // namespace

void SetWorldTransformSign(GfxDevice& device, bool flipped)
{
    static const int index = WorldTransformParamsIndex();
    GfxDeviceState& state = device.GetBuiltinState();
    state.builtinsDirty = 1;
    if (index >= 0)
        state.vectors[index].w = flipped ? -1.0f : 1.0f;
}
