#pragma once
// Block pools for the one-frame renderers that the canvas system makes; created at runtime start-up
// and destroyed at clean-up. Nothing allocates from the mesh pool yet.
class FixedSizeBlockPool;

enum
{
    // Renderer classes allocated from these pools check at compile time that they fit.
    kCanvasIntermediateRendererPoolBlockSize = 1024,
    kCanvasIntermediateRendererPoolBubbleSize = 64 * 1024,
};

// Null outside the runtime's start-up and clean-up.
FixedSizeBlockPool* GetCanvasBatchIntermediateRendererPool();
FixedSizeBlockPool* GetMeshIntermediateRendererPool();

// Run by the start-up and clean-up hooks; a second creation keeps the pools.
void CreateCanvasIntermediateRendererPools();
void DestroyCanvasIntermediateRendererPools();
