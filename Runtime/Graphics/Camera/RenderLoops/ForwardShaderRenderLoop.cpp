// The forward loop's entry. Until its draw items land it only clears the camera when asked, so
// the scene loop above it can run end to end.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                               CullResults& results, bool opaque, bool disableDynamicBatching, bool clearCamera,
                               uint32_t extraFlags)
{
    (void)objects;
    (void)results;
    (void)opaque;
    (void)disableDynamicBatching;
    (void)extraFlags;
    if (clearCamera && context.m_Camera != nullptr)
        context.m_Camera->Clear(false);
}
