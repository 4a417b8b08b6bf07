#pragma once
// The colour gamut the display surface is made in: the first of the player
// settings' gamuts (0 sRGB, 3 wide colour) that the device can show, computed
// once per frame.
#include "Runtime/Core/Modules/HookCatalog.h"

// Player-settings and frame-count seam: null answers "not loaded" and "no time manager".
struct MetalColorGamutHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/metal/MetalColorGamutHooks.def"
#undef ENGINE_HOOK
};
MetalColorGamutHooks& GetMetalColorGamutHooks();

bool IsColorGamutSupported(int gamut);
int GetSupportedColorGamut();
int GetActiveColorGamut();
// Tests: the cache and hooks back to their start values.
void ResetMetalColorGamut();
