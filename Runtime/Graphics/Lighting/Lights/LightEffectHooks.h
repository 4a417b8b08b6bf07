#pragma once
// What lights ask of the halo and flare managers and of the render settings' halo and flare values.
// Until those are installed no halo or flare is ever made, so lights never draw one.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Modules/HookCatalog.h"

class Light;
class Transform;

struct LightEffectHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.def"
#undef ENGINE_HOOK
};

LightEffectHooks& GetLightEffectHooks();
void ResetLightEffectHooks();
