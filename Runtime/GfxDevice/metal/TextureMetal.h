#pragma once
// The Metal device's record of one texture ID in the backend texture map: the
// texture, its secondary (MSAA resolve) texture and its sampler key.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalSamplerCache.h"
#include "StandIns/Metal/MTLResources.h"

struct TextureMetal
{
    MTLRef<MTLTexture> texture;
    MTLRef<MTLTexture> secondary;
    MetalSamplerKey samplerKey;
};

// The registry: records live in the backend texture map under their IDs.
TextureMetal* FindMetalTexture(TextureID id);
// Replaces the texture of an existing record (its secondary and sampler key stay) or makes one.
TextureMetal* RegisterMetalTexture(TextureID id, MTLRef<MTLTexture> texture);
void UnregisterMetalTexture(TextureID id);
