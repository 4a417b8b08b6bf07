#pragma once
// Render pipeline, depth-stencil and compute pipeline states, made once per
// distinct key and kept for the device's lifetime; a failed creation is kept
// as null and never retried. Also the list of render-target format sets.
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/metal/MetalPipelineKey.h"
#include "StandIns/Metal/MTLPipeline.h"

class MTLDevice;
struct DeviceDepthState;
struct DeviceStencilState;

struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    bool projectionFlipped;
    bool hasDepth;
    bool hasStencil;
    bool operator<(const MetalDepthStencilKey& o) const;
};

class MetalPipelineCache
{
public:
    MetalPipelineCache();
    ~MetalPipelineCache();
    MetalPipelineCache(const MetalPipelineCache&) = delete;
    MetalPipelineCache& operator=(const MetalPipelineCache&) = delete;

    // The index of the format set, entering it when new; -1 (with a message) once
    // every index of the key is taken.
    int GetFormatSetIndex(const MetalFormatSet& set);
    const MetalFormatSet& GetFormatSet(uint32_t index) const { return m_FormatSets[index]; }
    size_t GetFormatSetCount() const { return m_FormatSets.size(); }

    // Null without both programs (not cached) or when creation failed (cached).
    MTLRenderPipelineState* GetRenderPipelineState(MTLDevice& device, const MetalPipelineKey& key);
    MTLDepthStencilState* GetDepthStencilState(MTLDevice& device, const MetalDepthStencilKey& key,
                                               bool swapStencilFacesWhenFlipped);
    MTLComputePipelineState* GetComputePipelineState(MTLDevice& device, const MTLRef<MTLFunction>& function);
    // Forgets every compute entry whose state is this one (its program goes).
    void RemoveComputeState(const MTLComputePipelineState* state);
    // Forgets every render pipeline that uses the program.
    void RemoveProgram(const GpuProgramMetal* program);
    size_t GetRenderPipelineCount() const;

private:
    struct RenderPipelines;
    std::unique_ptr<RenderPipelines> m_RenderPipelines;
    std::vector<MetalFormatSet> m_FormatSets;
    std::map<MetalFormatSet, int> m_FormatSetIndices;
    std::map<MetalDepthStencilKey, MTLRef<MTLDepthStencilState>> m_DepthStencil;
    std::map<const MTLFunction*, std::pair<MTLRef<MTLFunction>, MTLRef<MTLComputePipelineState>>> m_Compute;
};
