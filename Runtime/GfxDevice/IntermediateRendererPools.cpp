// The two intermediate-renderer pools and the hooks that make and free them.
#include "Runtime/GfxDevice/IntermediateRendererPools.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"

namespace
{
// Owns two fixed-size block pools that runtime hooks create and free. The getters hand out the
// bare pointers and create nothing, so they return null before creation and after destruction.
FixedSizeBlockPool* s_InstancedMeshRendererPool = nullptr;
FixedSizeBlockPool* s_IndirectMeshRendererPool = nullptr;

void CreateIntermediateRendererPoolsHook(void*)
{
    CreateIntermediateRendererPools();
}
void DestroyIntermediateRendererPoolsHook(void*)
{
    DestroyIntermediateRendererPools();
}

RegisterRuntimeInitializeAndCleanup s_IntermediateRendererPoolHooks(&CreateIntermediateRendererPoolsHook,
                                                                    &DestroyIntermediateRendererPoolsHook, -1);
} // namespace

FixedSizeBlockPool* GetInstancedMeshIntermediateRendererPool()
{
    return s_InstancedMeshRendererPool;
}
FixedSizeBlockPool* GetIndirectMeshIntermediateRendererPool()
{
    return s_IndirectMeshRendererPool;
}

void CreateIntermediateRendererPools()
{
    // Each pointer is tested separately, so a repeated call keeps existing pools, with the blocks
    // handed out from them, and makes only what is absent.
    if (!s_InstancedMeshRendererPool)
        s_InstancedMeshRendererPool =
            new FixedSizeBlockPool(kMemPoolAlloc, "InstancedMeshIntermediateRenderer",
                                   kIntermediateRendererPoolBlockSize, kIntermediateRendererPoolBubbleSize);
    if (!s_IndirectMeshRendererPool)
        s_IndirectMeshRendererPool =
            new FixedSizeBlockPool(kMemPoolAlloc, "IndirectMeshIntermediateRenderer",
                                   kIntermediateRendererPoolBlockSize, kIntermediateRendererPoolBubbleSize);
}

// Pointers obtained earlier from the getters dangle after this, so their users must be finished
// first.
void DestroyIntermediateRendererPools()
{
    delete s_InstancedMeshRendererPool;
    // Nulling lets a later create build a new pool and makes a second destroy harmless, as
    // deleting null does nothing.
    s_InstancedMeshRendererPool = nullptr;
    delete s_IndirectMeshRendererPool;
    s_IndirectMeshRendererPool = nullptr;
}
