// Light halo and flare hooks; an empty member means "no such manager".
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"

namespace
{
LightEffectHooks s_Hooks;

#define ENGINE_HOOK_TABLE LightEffectHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Lighting/Lights/LightEffectHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

LightEffectHooks& GetLightEffectHooks()
{
    return s_Hooks;
}

void ResetLightEffectHooks()
{
    s_Hooks = LightEffectHooks();
}
