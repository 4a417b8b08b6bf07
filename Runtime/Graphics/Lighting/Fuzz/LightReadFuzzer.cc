// Feeds arbitrary bytes to the readers of the light, the render settings and the skybox, then uses what
// was read the way loading, culling, animation and applying do (consistency checks, derived values,
// relevance, screen rectangles, animated properties, ambient probe, fog, the skybox material), so a value
// left unchecked after reading shows up as undefined behaviour or a read out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightAnimationProperties.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
LightCullingCamera MakeCamera()
{
    LightCullingCamera camera;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.eyeCount = 2;
    camera.eyeWorldToClip[0] = camera.eyeWorldToClip[1] = projection * worldToCamera;
    return camera;
}

uint32_t WalkLight(Light& light, const uint8_t* data, size_t size)
{
    uint32_t sink = 0;
    const SharedLightData& record = light.GetSharedLightData();
    sink += IsLightRelevant(record, ~0u) ? 1u : 0u;
    const SharedLightData* records[1] = {&record};
    sink += uint32_t(SelectBrightestLight(records, 1));
    static const LightCullingCamera camera = MakeCamera();
    Rectf rects[kMaxLightCullingEyes];
    sink += ComputeLightScreenRects(camera, record, rects);
    light.CheckConsistency();
    light.UpdateDerivedData();
    sink += ComputeLightScreenRects(camera, light.GetSharedLightData(), rects);
    // Each animated property set from the input's last bytes, then read back.
    size_t count = 0;
    const LightAnimatedProperty* properties = GetLightAnimatedProperties(count);
    for (size_t i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (size >= sizeof(value))
            std::memcpy(&value, data + size - sizeof(value), sizeof(value));
        properties[i].set(&light, value);
        sink += properties[i].get(&light) > 0.0f ? 1u : 0u;
    }
    sink += uint32_t(WriteObjectBytes(light, 0).size());
    return sink;
}
uint32_t WalkRenderSettings(RenderSettings& settings)
{
    uint32_t sink = 0;
    const FogValues raw = settings.ComputeFogValues();
    sink += raw.params.z != raw.params.z ? 1u : 0u;
    settings.CheckConsistency();
    // Without a graphics device or global state, applying derives the probe, the fog and the
    // indirect specular colour, and refreshes the (absent) lights.
    settings.ApplySettings();
    settings.SetupAmbient();
    const FogValues fog = settings.ComputeFogValues();
    sink += uint32_t(fog.keywordMode);
    sink += settings.m_AmbientProbeInUse.sh[0] > 0.0f ? 1u : 0u;
    sink += settings.GetLightModelAmbient().r > 0.0f ? 1u : 0u;
    sink += settings.GetSun() != nullptr ? 1u : 0u;
    sink += settings.GetSkyboxMaterial() != nullptr ? 1u : 0u;
    sink += ComputeExp2FogAmount(settings.m_FogDensity, 100.0f) > 0.5f ? 1u : 0u;
    sink += uint32_t(WriteObjectBytes(settings, 0).size());
    return sink;
}

uint32_t WalkSkybox(Skybox& skybox)
{
    uint32_t sink = skybox.GetMaterial() != nullptr ? 1u : 0u;
    sink += uint32_t(WriteObjectBytes(skybox, 0).size());
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static LightFuzzScope* scope = new LightFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    uint32_t sink = 0;
    switch ((mode >> 2) & 3)
    {
    case kLightFuzzRenderSettings:
    {
        RenderSettings* settings = scope->NewRenderSettings();
        ReadObjectBytes(*settings, data + 1, size - 1, safe, flags);
        sink = WalkRenderSettings(*settings);
        scope->Destroy(settings);
        break;
    }
    case kLightFuzzSkybox:
    {
        Skybox* skybox = scope->NewSkybox();
        ReadObjectBytes(*skybox, data + 1, size - 1, safe, flags);
        sink = WalkSkybox(*skybox);
        scope->Destroy(skybox);
        break;
    }
    default:
    {
        Light* light = scope->NewLight();
        ReadObjectBytes(*light, data + 1, size - 1, safe, flags);
        sink = WalkLight(*light, data + 1, size - 1);
        scope->Destroy(light);
        break;
    }
    }
    volatile uint32_t keep = sink;
    (void)keep;
    return 0;
}
