// The render settings' fields, stored form with its older versions, consistency rules and the values
// derived from them (runtime ambient probe, indirect specular colour, fog). Applying them to the
// shader state lives in RenderSettingsApply.cpp.
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/SphericalHarmonicsTransfer.h"

// Passed by reference to the registration at the end of the file, which ties it to the class ID,
// size and factory.
ObjectTypeInfo RenderSettings::s_TypeRecord;

namespace
{
// One set for the whole process. An entry may be null, so it is tested before the call.
RenderSettingsHooks s_Hooks;

// Alpha is passed through unchanged, since it is not a gamma-encoded value.
ColorRGBA GammaToLinearColor(const ColorRGBA& color)
{
    return ColorRGBA(GammaToLinearSpaceForDecode(color.r), GammaToLinearSpaceForDecode(color.g),
                     GammaToLinearSpaceForDecode(color.b), color.a);
}

// Instance ID 0 is the empty reference and returns before the pointer conversion. An object of
// another type than T gives null as well, so callers have one case to test.
template <class T> T* Resolve(const PPtr<Object>& reference)
{
    if (reference.GetInstanceID() == 0)
        return nullptr;
    return dynamic_object_cast<T>(static_cast<Object*>(reference));
}

// Scales alpha along with the colour: halving an opaque colour gives alpha 0.5.
void ScaleColor(ColorRGBA& color, float scale)
{
    color.r *= scale;
    color.g *= scale;
    color.b *= scale;
    color.a *= scale;
}

// The built-in textures the class's start made go before the teardown deletes every object, so that
// nothing keeps pointers to deleted textures and a later start in the same process makes them anew.
void ReleaseBuiltinTextures()
{
    CleanupBuiltinTextures();
}

// Ignores the scene numbers and applies whatever settings the manager table holds at the time of
// the call; without settings it does nothing.
void OnActiveSceneChanged(int32_t, int32_t)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplySettings();
}

// What lights read of the active scene's settings for their halos and flares; the defaults while no
// scene is active.
float ActiveHaloStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->m_HaloStrength : kDefaultHaloStrength;
}
float ActiveFlareStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->m_FlareStrength : kDefaultFlareStrength;
}
float ActiveFlareFadeSpeed()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->m_FlareFadeSpeed : kDefaultFlareFadeSpeed;
}
} // namespace

// Gives 0 when no lookup hook is set, which makes an empty reference when wrapped in a PPtr.
int32_t FindSpotCookieResource()
{
    return s_Hooks.findBuiltinResourceID != nullptr ? s_Hooks.findBuiltinResourceID(kClassIDTexture2D, "Soft.psd") : 0;
}

RenderSettingsHooks& GetRenderSettingsHooks()
{
    return s_Hooks;
}

// Replaces the whole set, so entries left null in the argument clear the present ones. The old set
// is copied first and returned, which lets a caller put it back.
RenderSettingsHooks SetRenderSettingsHooks(const RenderSettingsHooks& hooks)
{
    RenderSettingsHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // Cleared here and not in SetDefaultValues, so a later reset to defaults keeps the stored
    // probe and clears just the derived one.
    m_AmbientProbe.SetZero();
    SetDefaultValues();
}

// Leaves the references to the skybox, sun and custom or generated reflection as they are.
void RenderSettings::SetDefaultValues()
{
    LevelGameManager::SetDefaultValues();
    m_AmbientSkyColor = ColorRGBA(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBA(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBA(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBA(0.42f, 0.478f, 0.627f, 1.0f);
    m_AmbientProbeInUse.SetZero();
    m_HaloStrength = kDefaultHaloStrength;
    m_FlareStrength = kDefaultFlareStrength;
    m_FlareFadeSpeed = kDefaultFlareFadeSpeed;
    m_Fog = false;
    m_FogMode = kFogExponentialSquared;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // Looked up at the time of the call: settings made before the hook is set get an empty cookie
    // and keep it until it is read or the defaults are set again.
    m_SpotCookie = PPtr<Object>(FindSpotCookieResource());
    m_HaloTexture = PPtr<Object>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_IndirectSpecularColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Keeps the end beyond the start: start 50 and end 20 become 50 and 50.01. At very large
    // starts a float cannot hold the added 0.01, so ComputeFogValues still tests the range before
    // dividing.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

// Runs after the fields have been read and brings old data forward, oldest step first. A version 1
// file passes through every step, and later steps use what earlier ones wrote, so the order must
// stay.
template <class V> void RenderSettings::TransferVersionConversions(V& transfer)
{
    if (transfer.IsVersionAtMost(1))
    {
        ColorRGBA ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        // Old data had one ambient colour, which now fills all three. If the field was not found,
        // the three colours keep their values.
        if (transfer.DidReadLastProperty())
        {
            m_AmbientSkyColor = ambient;
            m_AmbientEquatorColor = ambient;
            m_AmbientGroundColor = ambient;
        }
        m_AmbientMode = kAmbientFlat;
    }
    // In these versions the flat colour was stored in the equator field, while flat mode now reads
    // the sky colour. Version 1 data comes here too, because the step above sets flat mode.
    if (transfer.IsVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionAtMost(5))
    {
        // Must come before the colours are scaled below, which use the converted intensity.
        // UpdateAmbientProbeInUse decodes the ambient intensity from gamma again.
        if (m_AmbientMode != kAmbientTrilight && TextureHookActiveColorSpace() == 1)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
    // The colour modes no longer apply the intensity when the probe is built, so it is multiplied
    // into the colours here: 0.2 with intensity 2 becomes 0.4.
    if (transfer.IsVersionAtMost(6))
    {
        ScaleColor(m_AmbientSkyColor, m_AmbientIntensity);
        ScaleColor(m_AmbientEquatorColor, m_AmbientIntensity);
        ScaleColor(m_AmbientGroundColor, m_AmbientIntensity);
    }
    // Reads the shadow colour under its older field name into the same member.
    if (transfer.IsVersionAtMost(7))
        transfer.Transfer(m_SubtractiveShadowColor, "m_MixedShadowColor");
}

// The order of the calls, the names and the alignment steps are the stored layout. A change to
// them needs a new version and a conversion, or existing data is read wrongly.
template <class V> void RenderSettings::Transfer(V& transfer)
{
    LevelGameManager::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Fog, "m_Fog");
    // Pads after the single bool, so that the colour behind it starts aligned.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    // The member refers to a plain Object, so the type stored for it has to be given as a string;
    // the other references below do the same.
    transfer.TransferWithTypeString(m_SkyboxMaterial, "m_SkyboxMaterial", "PPtr<Material>");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.TransferWithTypeString(m_HaloTexture, "m_HaloTexture", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_SpotCookie, "m_SpotCookie", "PPtr<Texture2D>");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.TransferWithTypeString(m_CustomReflection, "m_CustomReflection", "PPtr<Cubemap>");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.TransferWithTypeString(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", "PPtr<Cubemap>");
    transfer.TransferWithTypeString(m_Sun, "m_Sun", "PPtr<Light>");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    // Decided at compile time: for other transfer types the call is not instantiated, so they need
    // not offer the version queries that the conversions use.
    if constexpr (V::IsSafeRead())
        TransferVersionConversions(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

Material* RenderSettings::GetSkyboxMaterial() const
{
    return Resolve<Material>(m_SkyboxMaterial);
}

// Accepts an object of whatever type the reference holds; a caller that needs a texture has to
// check.
Object* RenderSettings::GetSpotCookie() const
{
    return Resolve<Object>(m_SpotCookie);
}

// An empty or unsuitable reference falls back to the main light that the light manager finds, so
// null is left for when neither gives a light.
Light* RenderSettings::GetSun() const
{
    if (Light* sun = Resolve<Light>(m_Sun))
        return sun;
    LightManager* lights = GetLightManager();
    return lights != nullptr ? lights->FindMainLight(false) : nullptr;
}

// Mode 1 updates halos alone, mode 2 flares alone, and another value such as 0 updates both.
void RefreshLightHalosAndFlares(int32_t mode)
{
    LightManager* lights = GetLightManager();
    if (lights == nullptr)
        return;
    // The next node is read after the updates, so UpdateHalo and UpdateFlare must not take the
    // light out of this list.
    for (LightListNode* node = lights->First(); node != lights->End(); node = node->GetNext())
    {
        Light& light = *node->GetOwner();
        if (mode != 2)
            light.UpdateHalo();
        if (mode != 1)
            light.UpdateFlare();
    }
}

// Uses the sky colour in every ambient mode, converted first if the active colour space is linear.
// The halving comes after the conversion, because halving a gamma value would not halve the light.
ColorRGBA RenderSettings::GetLightModelAmbient() const
{
    ColorRGBA ambient = TextureHookActiveColorSpace() == 1 ? GammaToLinearColor(m_AmbientSkyColor) : m_AmbientSkyColor;
    ScaleColor(ambient, 0.5f);
    return ambient;
}

// Rebuilds the derived probe from scratch, so it must run again after a change to the mode,
// colours, intensity, skybox or stored probe. Skybox mode without a skybox material falls through
// to the colours and acts like flat mode.
void RenderSettings::UpdateAmbientProbeInUse()
{
    SphericalHarmonicsL2& probe = m_AmbientProbeInUse;
    probe.SetZero();
    const bool hasSkybox = GetSkyboxMaterial() != nullptr;
    if (m_AmbientMode == kAmbientSkybox && hasSkybox)
    {
        // The intensity is stored as a gamma value and decoded to a linear weight; 1 leaves the
        // probe as it is.
        probe.AddWeighted(m_AmbientProbe, GammaToLinearSpaceForDecode(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        // The custom probe is copied unscaled; the ambient intensity plays no part here.
        probe = m_AmbientProbe;
        return;
    }
    const ColorRGBA sky = GammaToLinearColor(m_AmbientSkyColor);
    const ColorRGBA equator = GammaToLinearColor(m_AmbientEquatorColor);
    const ColorRGBA ground = GammaToLinearColor(m_AmbientGroundColor);
    // Flat light: the sky colour everywhere, with nothing added from above or below.
    ColorRGBA base = sky;
    ColorRGBA up(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBA down(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_AmbientMode != kAmbientFlat && m_AmbientMode != kAmbientSkybox)
    {
        // Three colours: the equator is the base, and the lights from above and below add the
        // difference to sky and ground. With linear values of 0.4, 0.1 and 0.05 the upper one is
        // 0.3 and the lower one -0.05, so a negative light is expected here.
        base = equator;
        up = ColorRGBA(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, 0.0f);
        down = ColorRGBA(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, 0.0f);
    }
    // Coefficient 0 is the constant term of each colour channel, so the base reaches all
    // directions equally.
    probe.GetCoefficient(0, 0) += base.r;
    probe.GetCoefficient(1, 0) += base.g;
    probe.GetCoefficient(2, 0) += base.b;
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), up);
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), down);
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (GetSkyboxMaterial() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    float rgb[3];
    const bool gamma = TextureHookActiveColorSpace() == 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        // Takes the constant term of the stored probe, the skybox's average light, and not the
        // probe in use, so the ambient intensity has no effect. A term of 0.5 with reflection
        // intensity 0.5 gives 0.25.
        const float value = m_AmbientProbe.GetCoefficient(channel, 0) * m_ReflectionIntensity;
        rgb[channel] = gamma ? LinearToGammaSpace(value) : value;
    }
    // Alpha carries the reflection intensity itself, without colour space conversion.
    m_IndirectSpecularColor = ColorRGBA(rgb[0], rgb[1], rgb[2], m_ReflectionIntensity);
}

FogValues RenderSettings::ComputeFogValues() const
{
    FogValues fog;
    // Without fog the shaders still get values: a far range, density 0 and zero parameters, so
    // nothing from earlier fog settings remains.
    if (!m_Fog || m_FogMode == 0)
    {
        fog.start = 10000.0f;
        fog.end = 20000.0f;
        fog.density = 0.0f;
        fog.params = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        fog.keywordMode = 0;
        return fog;
    }
    fog.start = m_LinearFogStart;
    fog.end = m_LinearFogEnd;
    fog.density = m_FogDensity;
    float z = 0.0f;
    float w = 0.0f;
    if (m_FogMode == kFogLinear)
    {
        const float range = fog.end - fog.start;
        // Makes distance * z + w fall from 1 at the start to 0 at the end: with 0 and 300, z is
        // -1/300 and w is 1, so distance 150 gives 0.5. A range near zero gives 0 for both instead
        // of dividing by it.
        const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        z = -inverse;
        w = fog.end * inverse;
    }
    // 1.2011224 is 1/sqrt(ln 2) and 1.442695 is 1/ln 2: the shaders' exp2 forms of exp(-(d z)^2) and exp(-d z).
    fog.params = Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, z, w);
    // A mode outside the known range turns the keyword off, although the density parameters are
    // still filled in.
    fog.keywordMode = m_FogMode >= kFogLinear && m_FogMode <= kFogExponentialSquared ? m_FogMode : 0;
    return fog;
}

// The fogged share on the CPU, 0 at distance 0 and rising towards 1. Density 0.01 at distance 100
// gives 1 - exp(-1), about 0.63.
float ComputeExp2FogAmount(float density, float distance)
{
    return 1.0f - std::exp(-(density * density * distance * distance));
}

// Null when the manager slot is empty, so callers have to test the result.
RenderSettings* GetRenderSettings()
{
    return dynamic_object_cast<RenderSettings>(GetManagerPtrFromTable(kRenderSettingsSlot));
}

void InitializeRenderSettingsClass()
{
    // The light manager comes first here, and the clean-up takes it down after the lighting class.
    InitializeLightManager();
    // Data written under the older names is matched to the later ones; the first pair lets the
    // version 1 conversion find its colour.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // Tested first, so that a repeated initialisation does not register the function twice and
    // apply the settings twice for one scene change.
    if (!callbacks.activeSceneChanged.IsRegistered(&OnActiveSceneChanged))
        callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
    if (!callbacks.beforeObjectsTeardown.IsRegistered(&ReleaseBuiltinTextures))
        callbacks.beforeObjectsTeardown.Register(&ReleaseBuiltinTextures);
    LightEffectHooks& effects = GetLightEffectHooks();
    effects.haloStrength = &ActiveHaloStrength;
    effects.flareStrength = &ActiveFlareStrength;
    effects.flareFadeSpeed = &ActiveFlareFadeSpeed;
}

void PostInitializeRenderSettingsClass()
{
    InitializeLightingClass();
}

void CleanupRenderSettingsClass()
{
    CleanupLightingClass();
    CleanupLightManager();
    GetGlobalCallbackRegistry().activeSceneChanged.Unregister(&OnActiveSceneChanged);
    GetGlobalCallbackRegistry().beforeObjectsTeardown.Unregister(&ReleaseBuiltinTextures);
    LightEffectHooks& effects = GetLightEffectHooks();
    // Each hook is cleared only if it is still this file's function; one that other code has put
    // in its place stays.
    if (effects.haloStrength == &ActiveHaloStrength)
        effects.haloStrength = nullptr;
    if (effects.flareStrength == &ActiveFlareStrength)
        effects.flareStrength = nullptr;
    if (effects.flareFadeSpeed == &ActiveFlareFadeSpeed)
        effects.flareFadeSpeed = nullptr;
}

void RegisterRenderSettingsClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        RenderSettings::s_TypeRecord, LevelGameManager::GetClassTypeRecord(), "RenderSettings", "",
        kClassIDRenderSettings, sizeof(RenderSettings), &ProduceObjectOfClass<RenderSettings>, false, true);
    // The callbacks go into the description before RegisterType receives it.
    desc.initCallback = &InitializeRenderSettingsClass;
    desc.postInitCallback = &PostInitializeRenderSettingsClass;
    desc.cleanupCallback = &CleanupRenderSettingsClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, so linking this file is enough to hand over the
// registration function.
static ClassRegistrar s_RenderSettingsRegistrar(&RegisterRenderSettingsClass);
