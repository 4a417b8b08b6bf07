// The installed shell services of the Metal device.
#include "Runtime/GfxDevice/metal/MetalShell.h"

// Holds the single table of shell services, created on first call and named to the hook-table
// include through the macros below.
MetalShellHooks& GetMetalShellHooks()
{
    static MetalShellHooks hooks;
    return hooks;
}

#define ENGINE_HOOK_TABLE MetalShellHooks
#define ENGINE_HOOK_TABLE_OBJECT GetMetalShellHooks()
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/metal/MetalShellHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

void ResetMetalShellHooks()
{
    // Assigns in place, so references to the table stay valid.
    GetMetalShellHooks() = MetalShellHooks();
}
