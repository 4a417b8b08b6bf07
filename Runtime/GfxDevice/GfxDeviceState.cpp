// Initial values of the device state block.
#include "Runtime/GfxDevice/GfxDeviceState.h"

#include <cstring>

GfxDeviceState::GfxDeviceState()
{
    // Every word zero, then the few non-zero defaults.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (BuiltinTextureEntry& entry : textures)
        entry = BuiltinTextureEntry();
    for (int i = 0; i < 8; ++i)
        vectors[kBuiltinVecLightPosition0 + i].x = 1.0f;
}
