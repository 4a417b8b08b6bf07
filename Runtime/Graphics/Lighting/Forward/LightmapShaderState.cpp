// Lightmap, shadow-mask and occlusion-mask state of one draw.
#include "Runtime/Graphics/Lighting/Forward/LightmapShaderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/Lightmaps/SharedLightmapData.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// Both 0xFFFE and 0xFFFF mean that there is no lightmap; 0xFFFD is the highest value treated as a
// real index.
constexpr uint16_t kFirstNoLightmap = 0xFFFE;
// EntryOf returns this by reference, so it has to outlive every call.
const LightmapTextureIDs kNoLightmapEntry{};

bool IsNone(uint16_t index)
{
    return index >= kFirstNoLightmap;
}

// A missing table or an index past its end yields the empty entry instead of an out-of-range read:
// with a count of 3, index 3 is already outside. The index is unsigned, so no lower bound is
// needed.
const LightmapTextureIDs& EntryOf(const LightmapTextureIDs* table, int32_t count, uint16_t index)
{
    if (table == nullptr || int32_t(index) >= count)
        return kNoLightmapEntry;
    return table[index];
}

// Changes the device's built-in state only when the name resolves to a valid slot; for any other
// name neither the texture nor the dirty mark is touched.
void BindBuiltinTexture(GfxDevice& device, const char* name, int32_t texture)
{
    int index = -1;
    if (FindBuiltinTextureParam(name, &index) && index >= 0 && index < kBuiltinTextureCount)
    {
        device.GetBuiltinState().textures[index].texture = texture;
        device.GetBuiltinState().builtinsDirty = 1;
    }
}

// Returns 0 when the white texture does not exist.
int32_t WhiteTextureID()
{
    const Texture2D* white = GetBuiltinWhiteTexture();
    return white != nullptr ? int32_t(white->GetTextureID()) : 0;
}
} // namespace

// The low 16 bits of lightmapIndices select the static lightmap and the high 16 the dynamic one.
// With 0xFFFF0002 the static index is 2 and there is no dynamic lightmap. Each keyword is set or
// cleared on every call, so nothing carries over from the previous draw's keywords.
void SetupLightmaps(GfxDevice& device, const SharedLightmapData* lightmaps, uint32_t lightmapIndices,
                    PassContext& context)
{
    const uint16_t staticIndex = uint16_t(lightmapIndices & 0xFFFFu);
    const uint16_t dynamicIndex = uint16_t(lightmapIndices >> 16);
    const int32_t mode = lightmaps != nullptr ? lightmaps->lightmapsMode : 0;
    const int32_t legacy = lightmaps != nullptr ? lightmaps->legacyBakeMode : 0;
    // With neither lightmap the directional keyword is cleared whatever the mode; otherwise it
    // needs mode 1 and a legacy bake mode other than 2.
    if (IsNone(staticIndex) && IsNone(dynamicIndex))
        context.keywords.Disable(kDirLightmapCombinedKeyword);
    else
        context.keywords.Set(kDirLightmapCombinedKeyword, mode == 1 && legacy != 2);

    if (IsNone(staticIndex))
        context.keywords.Disable(kLightmapOnKeyword);
    else
    {
        context.keywords.Enable(kLightmapOnKeyword);
        // Null lightmaps become a null table with a count of 0, which EntryOf answers with the
        // empty entry.
        const LightmapTextureIDs& entry = EntryOf(lightmaps != nullptr ? lightmaps->GetBakedTable() : nullptr,
                                                  lightmaps != nullptr ? lightmaps->GetBakedCount() : 0, staticIndex);
        BindBuiltinTexture(device, "orvix_Lightmap", entry.lightmap);
        BindBuiltinTexture(device, "orvix_LightmapInd", entry.directional);
    }

    if (IsNone(dynamicIndex))
        context.keywords.Disable(kDynamicLightmapOnKeyword);
    else
    {
        context.keywords.Enable(kDynamicLightmapOnKeyword);
        const LightmapTextureIDs& entry = EntryOf(lightmaps != nullptr ? lightmaps->GetRealtimeTable() : nullptr,
                                                  lightmaps != nullptr ? lightmaps->GetRealtimeCount() : 0,
                                                  dynamicIndex);
        BindBuiltinTexture(device, "orvix_DynamicLightmap", entry.lightmap);
        // The directional texture of the dynamic lightmap is bound only for a non-zero mode; in
        // mode 0 the slot keeps what it had.
        if (mode != 0)
            BindBuiltinTexture(device, "orvix_DynamicDirectionality", entry.directional);
    }
}

void SetupOcclusionMaskSelector(GfxDevice& device, bool mixing, const LightBakingOutput& baking,
                                int32_t lightBakeType, PassContext& context)
{
    const int32_t channel = baking.m_OcclusionMaskChannel;
    // Turns the channel into a vector with a single 1: channel 2 gives (0, 0, 1, 0). A channel
    // outside 0 to 3 writes nothing here.
    if (channel >= 0 && channel < 4)
    {
        Vector4f selector(0.0f, 0.0f, 0.0f, 0.0f);
        selector[channel] = 1.0f;
        WriteBuiltinVector(device, "orvix_OcclusionMaskSelector", selector);
    }
    // This bit decides whether the selector written above stays. Without it the selector is
    // overwritten with (1, 0, 0, 0), so channel 2 with a mask of 0 still ends as the first
    // channel.
    if ((baking.m_LightmappingMask & 8) != 0)
    {
        context.keywords.Enable(kShadowsShadowmaskKeyword);
        context.keywords.Set(kLightmapShadowMixingKeyword, mixing);
    }
    else
    {
        WriteBuiltinVector(device, "orvix_OcclusionMaskSelector", Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
        context.keywords.Disable(kShadowsShadowmaskKeyword);
        // The mixing argument is not used on this path; any bake type other than 0 turns the
        // keyword on.
        context.keywords.Set(kLightmapShadowMixingKeyword, lightBakeType != 0);
    }
    device.GetBuiltinState().builtinsDirty = 1;
}

// Some texture is always chosen for the slot: without a shadow mask it is the white one, so a mask
// from an earlier draw is not left bound.
void SetupShadowMaskTexture(GfxDevice& device, bool shadowMask, const SharedLightmapData* lightmaps,
                            uint32_t lightmapIndices, PassContext& context)
{
    if (!shadowMask)
    {
        context.keywords.Disable(kShadowsShadowmaskKeyword);
        BindBuiltinTexture(device, "orvix_ShadowMask", WhiteTextureID());
        return;
    }
    context.keywords.Enable(kShadowsShadowmaskKeyword);
    const uint16_t staticIndex = uint16_t(lightmapIndices & 0xFFFFu);
    int32_t texture = 0;
    if (!IsNone(staticIndex))
        texture = EntryOf(lightmaps != nullptr ? lightmaps->GetBakedTable() : nullptr,
                          lightmaps != nullptr ? lightmaps->GetBakedCount() : 0, staticIndex)
                      .shadowMask;
    // An ID of 0 stands for no texture, whether from a missing lightmap, an index outside the
    // table or an entry without a mask, and is replaced by white.
    BindBuiltinTexture(device, "orvix_ShadowMask", texture != 0 ? texture : WhiteTextureID());
}

// Both calls set the shadow-mask keyword, and both derive it from the same mask bit, so they
// agree. Keep the two tests identical if either changes.
void SetupShadowmaskForLight(GfxDevice& device, bool mixing, const LightBakingOutput& baking, int32_t lightBakeType,
                             const SharedLightmapData* lightmaps, uint32_t lightmapIndices, PassContext& context)
{
    SetupOcclusionMaskSelector(device, mixing, baking, lightBakeType, context);
    SetupShadowMaskTexture(device, (baking.m_LightmappingMask & 8) != 0, lightmaps, lightmapIndices, context);
}

// The decode values go into the pass context's properties, unlike the lightmap textures, which are
// bound in the device's built-in state.
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, PassContext& context)
{
    const int32_t staticID = GetPropertyNameID("orvix_Lightmap_HDR");
    const int32_t dynamicID = GetPropertyNameID("orvix_DynamicLightmap_HDR");
    context.GetProperties().SetVector(staticID, staticDecode, 0);
    context.GetProperties().SetVector(dynamicID, dynamicDecode, 0);
}

bool GetSoftVegetationEnabled()
{
    const QualitySettings* settings = TryGetQualitySettings();
    // The empty test must come before GetCurrent, so that no level is asked for when there is
    // none.
    return settings != nullptr && !settings->m_QualitySettings.empty() && settings->GetCurrent().softVegetation;
}

// Answers yes whenever the pass cannot be found: no shader, no runtime shader, no active subshader
// or an index out of range. Only an existing pass that asks for soft vegetation can be turned off.
bool IsPassEnabledForQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return true;
    const int active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return true;
    const RuntimeSubShader& subShader = *runtime->GetSubShader(active);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return true;
    const bool needsSoftVegetation = (subShader.GetPass(passIndex)->GetFlags() & RuntimePass::kFlagSoftVegetation) != 0;
    // The quality settings are looked up only for a pass that carries the flag.
    return !needsSoftVegetation || GetSoftVegetationEnabled();
}
