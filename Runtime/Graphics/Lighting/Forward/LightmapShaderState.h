#pragma once
// Per draw: a renderer's lightmaps, its shadow mask and the light's occlusion-mask selector into the
// device's built-in textures and values, and the lightmap keywords of the pass context.
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;
class Material;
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
// "orvix_Lightmap_HDR" and "orvix_DynamicLightmap_HDR" on the pass's property sheet.
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, PassContext& context);

// The current quality level's soft vegetation switch; off without quality settings.
bool GetSoftVegetationEnabled();
// False when the pass of the material shader's active sub-shader asks for soft vegetation and the
// quality level has it off; true otherwise (a pass that does not exist included).
bool IsPassEnabledForQuality(int passIndex, const Material& material);
