// Feeds arbitrary bytes to the light's readers, then uses what was read the way loading, culling and
// animation do (consistency check, derived values, relevance, screen rectangles, animated properties), so
// a value left unchecked after reading shows up as undefined behaviour or a read out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightAnimationProperties.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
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
