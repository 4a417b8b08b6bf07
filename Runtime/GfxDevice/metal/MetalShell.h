#pragma once
// The application shell's Metal services the device calls: display start-up,
// the device and command queue, the display's surfaces, drawables and the
// present callback. The shell (or a test's headless display) installs them.
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "StandIns/Metal/MTLResources.h"

class MTLDevice;
class MTLCommandQueue;
class MTLCommandBuffer;
struct RenderSurfaceBase;

// What the present callback receives (the frame timing values and draw statistics).
struct OrvixFrameStats
{
    uint64_t timing[9];
    uint32_t counts0[2];
    uint64_t value0;
    uint32_t counts1[3];
    uint64_t value1;
    uint32_t counts2[8];
};

struct MetalShellHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/metal/MetalShellHooks.def"
#undef ENGINE_HOOK
};

MetalShellHooks& GetMetalShellHooks();
void ResetMetalShellHooks();
