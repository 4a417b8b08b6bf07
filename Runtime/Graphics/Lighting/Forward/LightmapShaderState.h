#pragma once
// Per draw: a renderer's lightmaps, its shadow mask and the light's occlusion-mask selector into the
// device's built-in textures and values, and the lightmap keywords of the pass context.
#include <cstdint>

class GfxDevice;
class PassContext;
class SharedLightmapData;
struct LightBakingOutput;

enum
{
    kLightmapOnKeyword = 11,
    kDirLightmapCombinedKeyword = 12,
    kDynamicLightmapOnKeyword = 13,
    kLightmapShadowMixingKeyword = 14,
    kShadowsShadowmaskKeyword = 15,
};

// The renderer's two lightmap indices, static in the low 16 bits; 65534 and 65535 are none.
void SetupLightmaps(GfxDevice& device, const SharedLightmapData* lightmaps, uint32_t lightmapIndices,
                    PassContext& context);
// lightBakeType: 0 realtime, 1 mixed, 2 baked.
void SetupOcclusionMaskSelector(GfxDevice& device, bool mixing, const LightBakingOutput& baking,
                                int32_t lightBakeType, PassContext& context);
void SetupShadowMaskTexture(GfxDevice& device, bool shadowMask, const SharedLightmapData* lightmaps,
                            uint32_t lightmapIndices, PassContext& context);
void SetupShadowmaskForLight(GfxDevice& device, bool mixing, const LightBakingOutput& baking, int32_t lightBakeType,
                             const SharedLightmapData* lightmaps, uint32_t lightmapIndices, PassContext& context);
