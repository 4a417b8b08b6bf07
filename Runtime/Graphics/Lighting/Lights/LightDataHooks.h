#pragma once
// What the light records ask of the layers above lighting (player settings, graphics settings,
// textures, the realtime GI manager). Each hook has a harmless default until its owner installs it.
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"

struct LightCookieDescription;
class OrvixInputLightFalloffTable;

struct LightDataHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.def"
#undef ENGINE_HOOK
};

LightDataHooks& GetLightDataHooks();
void ResetLightDataHooks();

// Call-through helpers that apply the defaults: no player settings (-1), legacy intensity, no
// cookie resolves, no realtime GI manager (false, the table left alone).
int LightDataHookActiveColorSpace();
bool LightDataHookLightsUseLinearIntensity();
bool LightDataHookDescribeCookie(int32_t cookieInstanceID, bool linearColorSpace, LightCookieDescription& cookie);
bool LightDataHookCurrentFalloffTable(OrvixInputLightFalloffTable*& table);
