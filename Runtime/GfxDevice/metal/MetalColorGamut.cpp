// Colour gamut selection for the Metal display.
#include "Runtime/GfxDevice/metal/MetalColorGamut.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"

namespace
{
// The key is the frame the cached gamut belongs to. It starts at -1, the same key used without a
// frame count hook, so in that case the starting answer 0 is returned without asking for the
// settings.
int g_CachedGamut = 0;
int g_CachedKey = -1;
} // namespace

MetalColorGamutHooks& GetMetalColorGamutHooks()
{
    static MetalColorGamutHooks hooks;
    return hooks;
}

#define ENGINE_HOOK_TABLE MetalColorGamutHooks
#define ENGINE_HOOK_TABLE_OBJECT GetMetalColorGamutHooks()
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/metal/MetalColorGamutHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

bool IsColorGamutSupported(int gamut)
{
    if (gamut == 0)
        return true;
    if (gamut != 3)
        return false;
    // A missing hook counts as a display without wide colour; the device must also have the wide
    // formats.
    const MetalShellHooks& shell = GetMetalShellHooks();
    return shell.deviceSupportsWideColor && shell.deviceSupportsWideColor() &&
           GetGraphicsCapsMetal().hasWideColorFormats;
}

// List order is preference: {3, 0} gives 3 on a wide display and 0 elsewhere, while {0, 3} gives 0
// on both. No list or no match falls back to 0.
int GetSupportedColorGamut()
{
    const MetalColorGamutHooks& hooks = GetMetalColorGamutHooks();
    int count = 0;
    const int* gamuts = hooks.getColorGamuts ? hooks.getColorGamuts(&count) : nullptr;
    if (!gamuts)
        return 0;
    for (int i = 0; i < count; ++i)
        if (IsColorGamutSupported(gamuts[i]))
            return gamuts[i];
    return 0;
}

int GetActiveColorGamut()
{
    const MetalColorGamutHooks& hooks = GetMetalColorGamutHooks();
    const int key = hooks.getFrameCount ? hooks.getFrameCount() : -1;
    if (key == g_CachedKey)
        return g_CachedGamut;
    g_CachedGamut = GetSupportedColorGamut();
    g_CachedKey = key;
    return g_CachedGamut;
}

void ResetMetalColorGamut()
{
    g_CachedGamut = 0;
    g_CachedKey = -1;
    GetMetalColorGamutHooks() = MetalColorGamutHooks();
}
