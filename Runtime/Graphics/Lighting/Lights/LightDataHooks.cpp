// Light record hooks with their defaults.
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"

namespace
{
// Keeps one table of function pointers through which lighting asks higher layers for settings,
// cookie descriptions and the falloff table. Each call-through helper tests its own member for
// null and gives a fixed answer when none is installed, so callers need no test of their own.
LightDataHooks s_Hooks;

#define ENGINE_HOOK_TABLE LightDataHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Lighting/Lights/LightDataHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

LightDataHooks& GetLightDataHooks()
{
    return s_Hooks;
}

void ResetLightDataHooks()
{
    s_Hooks = LightDataHooks();
}

int LightDataHookActiveColorSpace()
{
    return s_Hooks.activeColorSpace != nullptr ? s_Hooks.activeColorSpace() : -1;
}

bool LightDataHookLightsUseLinearIntensity()
{
    return s_Hooks.lightsUseLinearIntensity != nullptr && s_Hooks.lightsUseLinearIntensity();
}

bool LightDataHookDescribeCookie(int32_t cookieInstanceID, bool linearColorSpace, LightCookieDescription& cookie)
{
    return s_Hooks.describeCookie != nullptr && s_Hooks.describeCookie(cookieInstanceID, linearColorSpace, cookie);
}

bool LightDataHookCurrentFalloffTable(OrvixInputLightFalloffTable*& table)
{
    // True means only that a hook answered: the pointer is passed on unchecked, even when null.
    if (s_Hooks.currentFalloffTable == nullptr)
        return false;
    table = s_Hooks.currentFalloffTable();
    return true;
}
