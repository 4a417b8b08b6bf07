// Applying the render settings: the global shader properties and fog keywords, the device's built-in
// fog and ambient values, the default reflection and the light halos.
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// Indexed by mode - kFogLinear, so the order must follow the FogMode values 1 to 3:
// kFogExponentialSquared (3) picks index 2, "FOG_EXP2".
const char* const kFogKeywords[] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};

Vector4f AsVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// r, g and b made linear when the player renders in linear space; alpha as stored.
Vector4f ActiveSpaceColor(const ColorRGBA& color)
{
    // A colour space other than 1 counts as gamma, in which the stored components go out
    // unchanged.
    if (TextureHookActiveColorSpace() != 1)
        return AsVector(color);
    // In linear space a component of 0.5 becomes about 0.2140 while 0 and 1 stay as they are.
    return Vector4f(GammaToLinearSpaceForDecode(color.r), GammaToLinearSpaceForDecode(color.g),
                    GammaToLinearSpaceForDecode(color.b), color.a);
}

// A name that yields the ID -1 is skipped, so the sheet gets no entry under an invalid key.
void SetGlobalTexture(ShaderPropertySheet& sheet, const char* name, Texture* texture)
{
    FastTexturePropertyName names(GetPropertyNameID(name));
    if (names.name != -1)
        sheet.SetTexture(names, texture);
}

void SetGlobalVector(ShaderPropertySheet& sheet, const char* name, const Vector4f& value)
{
    const int32_t id = GetPropertyNameID(name);
    if (id != -1)
        sheet.SetVector(id, value, 0);
}

void SetLightPassDefaults(ShaderPropertySheet& sheet)
{
    SetGlobalTexture(sheet, "_LightTextureB0", GetBuiltinAttenuationTexture());
    SetGlobalTexture(sheet, "_LightTexture0", GetBuiltinWhiteTexture());
    SetGlobalTexture(sheet, "_ShadowMapTexture", GetBuiltinWhiteTexture());
    const int32_t asQuad = GetPropertyNameID("_LightAsQuad");
    if (asQuad != -1)
        sheet.SetFloat(asQuad, 0, 0.0f);
    // The w component follows the homogeneous convention: 1 marks a position, 0 a direction. The
    // direction is the unit vector along +z.
    SetGlobalVector(sheet, "_LightPos", Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    SetGlobalVector(sheet, "_LightDir", Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    SetGlobalVector(sheet, "_LightColor", zero);
    SetGlobalVector(sheet, "orvix_Lightmap_HDR", zero);
    SetGlobalVector(sheet, "orvix_DynamicLightmap_HDR", zero);
}
} // namespace

void RenderSettings::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // A loaded scene's settings wait until the scene becomes active.
    if (mode == 0 && GetRenderSettings() == this)
        ApplySettings();
}

// Updates m_IndirectSpecularColor and the probe in use but writes no ambient built-ins; those
// reach the device with the next SetupAmbient call.
void RenderSettings::ApplySettings()
{
    if (PassContext* context = GetGlobalPassContext())
        SetLightPassDefaults(context->GetProperties());
    // Tests whether the cookie resolves, not whether its ID is 0, so a dangling reference is
    // replaced too. The replacement goes into the stored field and is therefore saved with the
    // scene. A missing resource gives ID 0 and leaves the reference empty.
    if (GetSpotCookie() == nullptr)
        m_SpotCookie = PPtr<Object>(FindSpotCookieResource());
    UpdateAmbientProbeInUse();
    ApplyFog();
    ApplyHaloTexture();
    RefreshLightHalosAndFlares(0);
    if (GetRenderSettingsHooks().setDefaultReflection != nullptr)
    {
        // Mode 0 takes the generated reflection; any other value takes the custom one.
        const PPtr<Object>& cubemap = m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection;
        Object* resolved = cubemap.GetInstanceID() != 0 ? static_cast<Object*>(cubemap) : nullptr;
        GetRenderSettingsHooks().setDefaultReflection(resolved, m_ReflectionIntensity);
    }
    UpdateIndirectSpecularColor();
}

// The switch is the stored field itself, so a caller that turns fog off for a pass has to set the
// earlier value again afterwards.
void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

// The device and the pass context are separate targets: without a device the keywords are still
// set, and without a context the built-ins are still written.
void RenderSettings::ApplyFog()
{
    const FogValues fog = ComputeFogValues();
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        InitializeBuiltinShaderParamNames();
        // The scalars fill all four components, so a shader reads the same value from whichever
        // one it uses.
        WriteBuiltinVector(*device, "orvix_FogStart", Vector4f(fog.start, fog.start, fog.start, fog.start));
        WriteBuiltinVector(*device, "orvix_FogEnd", Vector4f(fog.end, fog.end, fog.end, fog.end));
        WriteBuiltinVector(*device, "orvix_FogDensity", Vector4f(fog.density, fog.density, fog.density, fog.density));
        WriteBuiltinVector(*device, "orvix_FogParams", fog.params);
        // Written with fog off as well; the fog then disappears through its distances, density and
        // keywords, not its colour.
        WriteBuiltinVector(*device, "orvix_FogColor", ActiveSpaceColor(m_FogColor));
        device->GetBuiltinState().builtinsDirty = 1;
    }
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return;
    // Visits all three keywords so that the one of an earlier mode is cleared. With keywordMode 2
    // the loop sets off, on, off; with 0 no mode matches and all go off.
    for (int mode = kFogLinear; mode <= kFogExponentialSquared; ++mode)
    {
        const int keyword = GetOrAddShaderKeyword(kFogKeywords[mode - kFogLinear]);
        if (keyword != kNoShaderKeyword)
            context->keywords.Set(keyword, mode == fog.keywordMode);
    }
}

void RenderSettings::ApplyHaloTexture()
{
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return;
    // An ID can resolve to something that is not a texture; the cast then gives null and the
    // built-in halo is used, as for an empty reference.
    Texture* halo = m_HaloTexture.GetInstanceID() != 0
                        ? dynamic_object_cast<Texture>(static_cast<Object*>(m_HaloTexture))
                        : nullptr;
    SetGlobalTexture(context->GetProperties(), "_HaloFalloff", halo != nullptr ? halo : GetBuiltinHaloTexture());
}

void RenderSettings::SetupAmbient()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    InitializeBuiltinShaderParamNames();
    // This value and the indirect specular colour below are already computed for the active colour
    // space. Converting them here would apply the curve twice and darken them in linear space; the
    // other four are stored colours and do need it.
    WriteBuiltinVector(*device, "glstate_lightmodel_ambient", AsVector(GetLightModelAmbient()));
    WriteBuiltinVector(*device, "orvix_AmbientSky", ActiveSpaceColor(m_AmbientSkyColor));
    WriteBuiltinVector(*device, "orvix_AmbientEquator", ActiveSpaceColor(m_AmbientEquatorColor));
    WriteBuiltinVector(*device, "orvix_AmbientGround", ActiveSpaceColor(m_AmbientGroundColor));
    WriteBuiltinVector(*device, "orvix_IndirectSpecColor", AsVector(m_IndirectSpecularColor));
    WriteBuiltinVector(*device, "orvix_ShadowColor", ActiveSpaceColor(m_SubtractiveShadowColor));
    device->GetBuiltinState().builtinsDirty = 1;
}
