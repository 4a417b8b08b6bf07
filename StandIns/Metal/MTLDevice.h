#pragma once
// The Metal device of the stand-in: makes buffers, textures, queues, libraries
// and states, owns the GPU timeline, counts encoder calls by name and keeps the
// recorded draws and dispatches for tests.
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "StandIns/Metal/MTLCommandBuffer.h"
#include "StandIns/Metal/MTLGpuTimeline.h"
#include "StandIns/Metal/MTLPipeline.h"
#include "StandIns/Metal/MTLResources.h"

struct MTLDeviceConfig
{
    std::string name = "Stand-in GPU";
    // Feature-set numbers the device answers yes to (1 family 2, 4 family 3, 7 family 3 v2).
    std::set<int> featureSets = {0, 1, 2, 3, 4, 5, 6, 7};
    uint32_t supportedSampleCounts = (1u << 1) | (1u << 2) | (1u << 4);
};

class MTLDevice
{
public:
    explicit MTLDevice(const MTLDeviceConfig& config = MTLDeviceConfig());
    ~MTLDevice();
    MTLDevice(const MTLDevice&) = delete;
    MTLDevice& operator=(const MTLDevice&) = delete;

    const std::string& name() const { return m_Config.name; }
    bool supportsFeatureSet(int featureSet) const { return m_Config.featureSets.count(featureSet) != 0; }
    bool supportsTextureSampleCount(size_t count) const
    {
        return count < 32 && (m_Config.supportedSampleCounts & (1u << count)) != 0;
    }

    MTLRef<MTLCommandQueue> newCommandQueue();
    MTLRef<MTLBuffer> newBufferWithLength(size_t length, uint32_t options);
    MTLRef<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length, uint32_t options);
    MTLRef<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    MTLRef<MTLLibrary> newLibraryWithSource(const std::string& source, const MTLCompileOptions& options,
                                            MTLError* error);
    MTLRef<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                        MTLError* error);
    MTLRef<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);
    MTLRef<MTLComputePipelineState> newComputePipelineStateWithFunction(const MTLRef<MTLFunction>& function,
                                                                        MTLError* error);
    MTLRef<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor);

    MTLGpuTimeline& GetTimeline() { return m_Timeline; }

    // Encoder calls by selector name ("setRenderPipelineState", "drawPrimitives", ...).
    void CountCall(const char* call);
    size_t GetCallCount(const std::string& call) const;
    void Record(MTLDrawRecord record);
    std::vector<MTLDrawRecord> GetRecords() const;
    void ClearRecords();

private:
    MTLDeviceConfig m_Config;
    mutable std::mutex m_Mutex;
    std::map<std::string, size_t> m_Calls;
    std::deque<MTLDrawRecord> m_Records; // grows without moving the records it holds
    MTLGpuTimeline m_Timeline; // last: its thread ends before the rest goes
};
