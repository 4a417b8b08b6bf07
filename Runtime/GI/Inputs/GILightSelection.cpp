// Light selection for realtime GI and the light hash.
#include "Runtime/GI/Inputs/GILightSelection.h"

#include "Runtime/GI/Inputs/GIHashing.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

// Picks the lights that take part in realtime GI and reduces each one to a hash that changes when
// its relevant settings do. CollectGILights filters the light manager's list. ComputeGILightHash
// brings the transform up to date, then mixes in the quantised matrix, the light's values and the
// graphics switches. ComputeGILightGuid extends that hash with the lightmapping mask.
GILightHashSettings GatherGILightHashSettings()
{
    GILightHashSettings settings;
    if (GraphicsSettings* graphics = TryGetGraphicsSettings())
    {
        settings.lightsUseLinearIntensity = graphics->m_LightsUseLinearIntensity;
        settings.lightsUseColorTemperature = graphics->m_LightsUseColorTemperature;
    }
    return settings;
}

int32_t CollectGILights(std::vector<Light*>& lights, uint32_t mask)
{
    LightManager* manager = GetLightManager();
    if (mask == 0 || manager == nullptr)
        return 0;
    int32_t count = 0;
    for (LightListNode* node = manager->First(); node != manager->End(); node = node->GetNext())
    {
        Light& light = *node->GetOwner();
        GameObject* gameObject = light.GetGameObjectPtr();
        // The negated comparison also rejects a NaN intensity, which a test for <= 0 would let
        // through.
        if (light.IsPersistent() || !light.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() ||
            !(light.GetIntensity() > 0.0f))
            continue;
        if ((mask & light.GetSharedLightData().GetLightmappingMask()) == 0)
            continue;
        // Appends without clearing, so lights already in the vector stay and are not counted.
        lights.push_back(&light);
        ++count;
    }
    return count;
}

Hash128 ComputeMatrixHash(const Matrix4x4f& matrix)
{
    int32_t values[16];
    // Steps of a thousandth absorb small float noise: 0.25 becomes 250.5 and is stored as 250.
    for (int i = 0; i < 16; ++i)
        values[i] = QuantizeForGIHash(matrix.m_Data[i]);
    return ComputeHash128(values, sizeof(values));
}

Hash128 ComputeGILightHash(Light& light, const GILightHashSettings& settings)
{
    Hash128 h;
    HashGIValue(light.GetSharedLightData().m_Type, h);
    // Must run before the matrix is read, or a light that has just moved could be hashed with its
    // old transform.
    light.EnsureTransformUpToDate();
    const SharedLightData& d = light.GetSharedLightData();
    Matrix4x4f m = d.m_WorldToLocal;
    // Elements 12 to 14 are the translation, which has no influence on a directional light.
    // Resetting them means that moving such a light keeps its hash, while rotating it does not.
    if (d.m_Type == kLightDirectional)
    {
        m.m_Data[12] = 0.0f;
        m.m_Data[13] = 0.0f;
        m.m_Data[14] = 0.0f;
        m.m_Data[15] = 1.0f;
    }
    HashGIValue(ComputeMatrixHash(m), h);
    HashGIValue(d.m_Type == kLightArea ? d.m_AreaRange : d.m_Range, h);
    HashGIValue(d.m_SpotAngle, h);
    HashGIValue(d.m_Color, h);
    HashGIValue(d.m_Intensity, h);
    HashGIValue(d.m_BounceIntensity, h);
    HashGIValue(d.m_Shadows.m_Type, h);
    HashGIValue(d.m_ColorTemperature, h);
    // Written as a byte of 0 or 1 so that each switch adds exactly one known byte.
    const uint8_t linear = settings.lightsUseLinearIntensity ? 1 : 0;
    const uint8_t temperature = settings.lightsUseColorTemperature ? 1 : 0;
    HashGIValue(linear, h);
    HashGIValue(temperature, h);
    const int32_t zero32 = 0;
    const int64_t zero64 = 0;
    HashGIValue(zero32, h);
    HashGIValue(zero32, h);
    HashGIValue(zero64, h);
    return h;
}

Hash128 ComputeGILightHash(Light& light)
{
    // Gathers the settings on every call; for many lights, gather once and use the other overload.
    return ComputeGILightHash(light, GatherGILightHashSettings());
}

Hash128 ComputeGILightGuid(Light& light, const GILightHashSettings& settings)
{
    Hash128 h = ComputeGILightHash(light, settings);
    HashGIValue(light.GetSharedLightData().GetLightmappingMask(), h);
    return h;
}
