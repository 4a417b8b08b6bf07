#pragma once
// Active light lists for the forward lighting tests: lights of a type, render mode and importance,
// each with a record of its own.
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"

struct TestLightSetup
{
    int type = kLightPoint;
    int renderMode = 0;
    float importance = 0.0f; // the list score the light comes with
    bool cookie = false;
};

// Appends the lights to `active` (the first is the main light when `mainLight` is set) and their
// list entries in the given order.
inline void MakeTestLights(ActiveLights& active, std::vector<LightScoreEntry>& entries,
                           const std::vector<TestLightSetup>& setups, bool mainLight = false)
{
    active.lights.resize(setups.size());
    for (size_t i = 0; i < setups.size(); ++i)
    {
        ActiveLight& light = active.lights[i];
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = setups[i].type;
        light.light->m_FinalColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        light.type = setups[i].type;
        light.renderMode = setups[i].renderMode;
        light.hasCookie = setups[i].cookie ? 1 : 0;
        light.cullingMask = 0xFFFFFFFFu;
        light.position = Vector3f(float(i) + 1.0f, 0.0f, 0.0f);
        light.range = 10.0f;
        light.luminance = 1.0f;
        entries.push_back({int32_t(i), setups[i].importance});
    }
    active.hasMainLight = mainLight ? 1 : 0;
}
