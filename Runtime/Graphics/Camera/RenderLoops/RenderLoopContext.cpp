// The render loop context's life: made for one camera render over the camera's shared render data,
// counted while the async loop commands read it, freed with its lists by the last release.
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/CullResults.h"

ImageFilterLists::~ImageFilterLists()
{
    ReleaseRenderLoopContext(*this);
}

RenderLoopContext* CreateRenderLoopContext(Camera& camera, CullResultsSharedData* sharedData, ImageFilterLists& holder)
{
    // A render that ended without its release (an early way out) must not leak its context.
    ReleaseRenderLoopContext(holder);
    RenderLoopContext* context = EngineNew<RenderLoopContext>(kMemTempJobAlloc);
    context->m_Label = kMemTempJobAlloc;
    context->m_Camera = &camera;
    context->m_SharedData = sharedData;
    if (sharedData != nullptr)
    {
        sharedData->Retain();
        context->m_NodeQueue = &sharedData->m_NodeQueue;
        context->m_CommandBufferQueue = &sharedData->m_CommandBufferQueue;
    }
    context->m_OpaqueObjects = dynamic_array<RenderObjectData>(kMemTempJobAlloc);
    context->m_TransparentObjects = dynamic_array<RenderObjectData>(kMemTempJobAlloc);
    // No camera stack renders into an intermediate target here: every render is of kind 0.
    context->m_CameraStackKind = 0;
    context->m_Holder = &holder;
    holder.m_Context = context;
    return context;
}

void RetainRenderLoopContext(RenderLoopContext& context)
{
    context.m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseRenderLoopContext(RenderLoopContext* context)
{
    if (context == nullptr || context->m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Whatever the other holders wrote is seen before the context goes.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (context->m_SharedData != nullptr)
        context->m_SharedData->Release();
    const MemoryLabel label = context->m_Label;
    EngineDelete(context, label);
}

void ReleaseRenderLoopContext(ImageFilterLists& holder)
{
    RenderLoopContext* context = holder.m_Context;
    holder.m_Context = nullptr;
    ReleaseRenderLoopContext(context);
}
