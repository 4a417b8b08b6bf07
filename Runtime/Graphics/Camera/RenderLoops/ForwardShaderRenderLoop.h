#pragma once
// The forward loop: one list of a camera's render objects into draw calls. Preparation picks the
// forward sub-shader and passes per object, assigns lights and sorts the draw items; the rendering
// half runs them as one asynchronous device command, split into jobs of consecutive items.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"

struct CullResults;
struct RenderLoopContext;

enum : uint32_t
{
    // Extra render-state flag of the deferred paths' forward leftovers.
    kForwardLoopDeferredLeftovers = 128,
};

// Draws objects into the current render target; writes each object's chosen sub-shader back.
// clearCamera clears the camera's target by its clear flags once the shadow maps are rendered.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                               CullResults& results, bool opaque, bool disableDynamicBatching, bool clearCamera,
                               uint32_t extraFlags);
