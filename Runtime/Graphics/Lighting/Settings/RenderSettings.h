#pragma once
// The per-scene render settings (manager slot 25): fog, ambient light, the skybox material, halo and
// flare strengths, the default reflection and the sun, with their stored form and what applying them
// writes into the global shader state and the device's built-in values.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class GfxDevice;
class Light;
class Material;

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

enum FogMode : int32_t
{
    kFogLinear = 1,
    kFogExponential = 2,
    kFogExponentialSquared = 3,
};

// The halo and flare defaults; lights see them while no scene's settings are active.
constexpr float kDefaultHaloStrength = 0.5f;
constexpr float kDefaultFlareStrength = 1.0f;
constexpr float kDefaultFlareFadeSpeed = 3.0f;

// What the fog settings turn into: the four built-in fog values and the one fog keyword (0: none,
// else the mode whose keyword is set).
struct FogValues
{
    float start;
    float end;
    float density;
    Vector4f params;
    int32_t keywordMode;
};

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings)
public:
    enum
    {
        kSerializedVersion = 8,
    };

    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;

    // Pushes every setting to the global shader state, the device and the light halos.
    void ApplySettings();
    void ApplyFog();
    void ApplyHaloTexture();
    // Stores the switch and re-applies the fog alone (render loops turn fog off around some passes).
    void SetUseFog(bool fog);
    // The ambient, indirect specular and shadow colour built-ins; the render loop's call per camera.
    void SetupAmbient();

    void UpdateAmbientProbeInUse();
    void UpdateIndirectSpecularColor();
    FogValues ComputeFogValues() const;

    // The designated sun when it resolves, else the light manager's main light; null without either.
    Light* GetSun() const;
    Object* GetSpotCookie() const;
    // Null when the reference does not resolve to a material.
    Material* GetSkyboxMaterial() const;
    ColorRGBA GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    ColorRGBA GetLightModelAmbient() const;

    // Settings that other parts read or that tests set directly.
    ColorRGBA m_AmbientSkyColor;
    ColorRGBA m_AmbientEquatorColor;
    ColorRGBA m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    ColorRGBA m_SubtractiveShadowColor;
    SphericalHarmonicsL2 m_AmbientProbeInUse;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBA m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Object> m_SpotCookie;
    PPtr<Object> m_HaloTexture;
    PPtr<Object> m_SkyboxMaterial;
    float m_ReflectionIntensity;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    PPtr<Object> m_CustomReflection;
    PPtr<Object> m_GeneratedSkyboxReflection;
    PPtr<Object> m_Sun;
    ColorRGBA m_IndirectSpecularColor;

protected:
    ~RenderSettings() override = default;

private:
    template <class V> void TransferVersionConversions(V& transfer);
};

// The manager of the active scene (slot 25), or null.
RenderSettings* GetRenderSettings();

// Mode 0 refreshes every light's halo and then its flare, 1 the halos only, 2 the flares only.
void RefreshLightHalosAndFlares(int32_t mode);

// The built-in spot cookie texture ("Soft.psd"), or 0 when the built-in resources lack it.
int32_t FindSpotCookieResource();

// 1 - exp(-(density^2 * distance^2)): how much a flare dims in squared-exponential fog.
float ComputeExp2FogAmount(float density, float distance);

// Registers the class on the type registry (tests call it directly).
void RegisterRenderSettingsClass();
// The class's start and end: old field names, the light manager, the active-scene-changed callback
// and the lights' halo and flare values (LightEffectHooks); once graphics are up, the rest of the
// lighting classes' start (probe managers, built-in textures).
void InitializeRenderSettingsClass();
void PostInitializeRenderSettingsClass();
void CleanupRenderSettingsClass();
