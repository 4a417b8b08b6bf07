// The canvas-batch and mesh intermediate-renderer pools and the hooks that make and free them.
#include "Runtime/Graphics/Camera/IntermediateRendererPools.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"

namespace
{
// Both pools stay null until CreateCanvasIntermediateRendererPools runs and become null again in
// DestroyCanvasIntermediateRendererPools, so callers of the getters have to allow for null.
FixedSizeBlockPool* s_CanvasBatchRendererPool = nullptr;
FixedSizeBlockPool* s_MeshRendererPool = nullptr;

void CreatePoolsHook(void*)
{
    CreateCanvasIntermediateRendererPools();
}
void DestroyPoolsHook(void*)
{
    DestroyCanvasIntermediateRendererPools();
}

// Constructing this static object registers the two hooks, so nothing else here has to call them.
// The hooks exist to drop the void* argument that the plain functions do not take.
RegisterRuntimeInitializeAndCleanup s_CanvasIntermediateRendererPoolHooks(&CreatePoolsHook, &DestroyPoolsHook, -1);

FixedSizeBlockPool* MakePool(const char* name)
{
    return new FixedSizeBlockPool(kMemPoolAlloc, name, kCanvasIntermediateRendererPoolBlockSize,
                                  kCanvasIntermediateRendererPoolBubbleSize);
}
} // namespace

FixedSizeBlockPool* GetCanvasBatchIntermediateRendererPool()
{
    return s_CanvasBatchRendererPool;
}
FixedSizeBlockPool* GetMeshIntermediateRendererPool()
{
    return s_MeshRendererPool;
}

void CreateCanvasIntermediateRendererPools()
{
    if (!s_CanvasBatchRendererPool)
        s_CanvasBatchRendererPool = MakePool("CanvasBatchIntermediateRenderer");
    if (!s_MeshRendererPool)
        s_MeshRendererPool = MakePool("MeshIntermediateRenderer");
}

void DestroyCanvasIntermediateRendererPools()
{
    // Deleting a null pool does nothing, so this may run without a creation before it. Clearing
    // each pointer lets a later creation build new pools instead of keeping a dangling one.
    delete s_CanvasBatchRendererPool;
    s_CanvasBatchRendererPool = nullptr;
    delete s_MeshRendererPool;
    s_MeshRendererPool = nullptr;
}
