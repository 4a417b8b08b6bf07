#pragma once
// Block pools for the one-frame renderers that instanced and indirect mesh
// drawing make; created at runtime start-up and destroyed at clean-up.
class FixedSizeBlockPool;

enum
{
    // Renderer classes allocated from these pools check at compile time that they fit.
    kIntermediateRendererPoolBlockSize = 512,
    kIntermediateRendererPoolBubbleSize = 64 * 1024,
};

// Null outside the runtime's start-up and clean-up.
FixedSizeBlockPool* GetInstancedMeshIntermediateRendererPool();
FixedSizeBlockPool* GetIndirectMeshIntermediateRendererPool();

// Run by the start-up and clean-up hooks; a second creation keeps the pools.
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
