#pragma once
// The textured-quad blit of the Metal device: a texture drawn into a target
// texture, letterboxed to keep its aspect with the bars cleared to opaque black.
// The final blit into the drawable and copies between formats use it.
#include "StandIns/Metal/MTLCommandBuffer.h"

class MTLDevice;
class MetalCommandContext;

class MetalBlitter
{
public:
    // Makes the pipeline for the target's pixel format when it differs from the last
    // target's; false when the blit functions are missing.
    bool PrepareTarget(MTLDevice& device, const MTLRef<MTLTexture>& target);
    // Draws the source (a slice and level of it) into the prepared target. With fit the
    // source keeps its aspect and the rest of the target becomes opaque black.
    void Blit(MetalCommandContext& context, const MTLRef<MTLTexture>& source, size_t sourceSlice, size_t sourceLevel,
              size_t targetSlice, size_t targetLevel, bool fit);
    const MTLRenderPipelineState* GetPipeline() const { return m_Pipeline.get(); }

private:
    bool CreateResources(MTLDevice& device);

    MTLDevice* m_Device = nullptr;
    MTLRef<MTLFunction> m_VertexFunction;
    MTLRef<MTLFunction> m_FragmentFunction;
    MTLRef<MTLBuffer> m_VertexBuffer;
    MTLRef<MTLBuffer> m_IndexBuffer;
    MTLRef<MTLRenderPipelineState> m_Pipeline;
    MTLVertexDescriptor m_VertexDescriptor;
    MTLRef<MTLTexture> m_Target;
};
