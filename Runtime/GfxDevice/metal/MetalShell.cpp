// The installed shell services of the Metal device.
#include "Runtime/GfxDevice/metal/MetalShell.h"

MetalShellHooks& GetMetalShellHooks()
{
    static MetalShellHooks hooks;
    return hooks;
}

void ResetMetalShellHooks()
{
    GetMetalShellHooks() = MetalShellHooks();
}
