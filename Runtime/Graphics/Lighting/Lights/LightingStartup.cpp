// Starts and stops what the lighting classes need, in the order the render settings' class expects.
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"

#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
LightingStartupHooks s_Hooks;
bool s_Initialized = false;
GraphicsSettings::RefreshLightsFunction s_PreviousRefreshHook = nullptr;

// A read of the graphics settings that changes a light switch has every loaded light recompute.
void RecomputeAllLights()
{
    dynamic_array<Object*> lights(kMemTempAlloc);
    Object::FindObjectsOfType(Light::GetClassTypeRecord(), lights, false);
    for (Object* light : lights)
        static_cast<Light*>(light)->UpdateDerivedData();
}

// A cookie that names a live texture (light culling asks on job threads, where nothing may load):
// the texture the passes bind, its size and its decode factors. The size-interface and sampler
// words stay zero, as nothing in this system reads them.
bool DescribeCookieTexture(int32_t instanceID, bool linearColorSpace, LightCookieDescription& cookie)
{
    const Texture* texture = nullptr;
    {
        ObjectRegistryAutoLock lock;
        const InstanceIDMap* map = GetInstanceIDMap();
        texture = map != nullptr ? dynamic_object_cast<Texture>(map->Find(instanceID)) : nullptr;
    }
    if (texture == nullptr)
        return false;
    cookie = LightCookieDescription();
    cookie.m_IsCubemap = texture->GetTextureDimension() == kTexDimCUBE;
    LightCookieTexture& info = cookie.m_Texture;
    info.m_TextureID = texture->GetTextureID();
    info.m_Width = texture->GetDataWidth();
    info.m_Height = texture->GetDataHeight();
    const TextureDecodeValues decode =
        GetTextureDecodeValues(texture->GetUsageMode(), linearColorSpace && texture->GetStoredColorSpace() != 0);
    info.m_DecodeValues[0] = decode.x;
    info.m_DecodeValues[1] = decode.y;
    info.m_DecodeValues[2] = decode.z;
    info.m_DecodeValues[3] = decode.w;
    return true;
}

bool LightsUseLinearIntensity()
{
    const GraphicsSettings* settings = static_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettingsSlot));
    return settings != nullptr && settings->m_LightsUseLinearIntensity;
}

void CallIfSet(void (*function)())
{
    if (function != nullptr)
        function();
}
} // namespace

LightingStartupHooks& GetLightingStartupHooks()
{
    return s_Hooks;
}

void InitializeLightingClass()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    InitializeLightManager();
    s_PreviousRefreshHook = GraphicsSettings::SetRefreshAllLightsHook(&RecomputeAllLights);
    GetLightDataHooks().lightsUseLinearIntensity = &LightsUseLinearIntensity;
    GetLightDataHooks().describeCookie = &DescribeCookieTexture;
    CallIfSet(s_Hooks.initializeReflectionProbes);
    CallIfSet(s_Hooks.initializeLightProbeProxyVolumes);
    CallIfSet(s_Hooks.initializeBuiltinTextures);
}

void CleanupLightingClass()
{
    if (!s_Initialized)
        return;
    s_Initialized = false;
    // The light manager goes first, then the probe managers in the order they started.
    CleanupLightManager();
    GraphicsSettings::SetRefreshAllLightsHook(s_PreviousRefreshHook);
    s_PreviousRefreshHook = nullptr;
    LightDataHooks& lightData = GetLightDataHooks();
    if (lightData.lightsUseLinearIntensity == &LightsUseLinearIntensity)
        lightData.lightsUseLinearIntensity = nullptr;
    if (lightData.describeCookie == &DescribeCookieTexture)
        lightData.describeCookie = nullptr;
    CallIfSet(s_Hooks.cleanupReflectionProbes);
    CallIfSet(s_Hooks.cleanupLightProbeProxyVolumes);
}
