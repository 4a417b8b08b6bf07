#pragma once
// Command queues, command buffers and the render, blit and compute encoders.
// Encoded work runs when the GPU timeline reaches the command buffer; draws and
// dispatches are only recorded. One encoder of a command buffer is open at a time.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StandIns/Metal/MTLPipeline.h"
#include "StandIns/Metal/MTLResources.h"

class MTLDevice;
class MTLCommandBuffer;
class CAMetalDrawable;

struct MTLRenderPassAttachmentDescriptor
{
    MTLRef<MTLTexture> texture;
    size_t level = 0, slice = 0, depthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    MTLRef<MTLTexture> resolveTexture;
    size_t resolveLevel = 0, resolveSlice = 0;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
struct MTLRenderPassDescriptor
{
    MTLRenderPassColorAttachmentDescriptor colorAttachments[kMTLMaxColorAttachments];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};

// One binding slot of a recorded draw.
struct MTLBufferBinding
{
    const MTLBuffer* buffer = nullptr;
    size_t offset = 0;
    std::vector<uint8_t> bytes; // setVertexBytes / setFragmentBytes
};

// A draw or dispatch as it was encoded.
struct MTLDrawRecord
{
    const char* call = "";
    const MTLRenderPipelineState* pipeline = nullptr;
    const MTLComputePipelineState* computePipeline = nullptr;
    // The render encoder's depth-stencil state, stencil reference, cull mode and fill mode at the draw.
    const MTLDepthStencilState* depthStencil = nullptr;
    uint32_t stencilReference = 0, cullMode = 0, fillMode = 0;
    uint32_t primitiveType = 0;
    size_t start = 0, count = 0, instanceCount = 1;
    size_t groups[3] = {0, 0, 0};
    size_t threadsPerGroup[3] = {0, 0, 0};
    MTLBufferBinding computeBuffers[kMTLMaxBufferBindings];
    MTLBufferBinding vertexBuffers[kMTLMaxBufferBindings];
    MTLBufferBinding fragmentBuffers[kMTLMaxBufferBindings];
    const MTLTexture* fragmentTextures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* fragmentSamplers[kMTLMaxSamplerBindings] = {};
    const MTLTexture* vertexTextures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* vertexSamplers[kMTLMaxSamplerBindings] = {};
    const MTLTexture* computeTextures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* computeSamplers[kMTLMaxSamplerBindings] = {};
    // The encoder's viewport (x, y, width, height; all zero before any) and scissor when one was set.
    double viewport[4] = {0, 0, 0, 0};
    bool hasScissor = false;
    size_t scissor[4] = {0, 0, 0, 0};
    // Indirect draws and dispatches: where the GPU reads the arguments.
    const MTLBuffer* indirectBuffer = nullptr;
    size_t indirectOffset = 0;
    // Indexed draws: the index buffer (the first index is start).
    const MTLBuffer* indexBuffer = nullptr;
};

class MTLCommandEncoder
{
public:
    MTLCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer, const char* kind);
    virtual ~MTLCommandEncoder() = default;
    MTLCommandEncoder(const MTLCommandEncoder&) = delete;
    MTLCommandEncoder& operator=(const MTLCommandEncoder&) = delete;
    virtual void endEncoding();
    bool IsEnded() const { return m_Ended; }
    void setLabel(const std::string& label) { m_Label = label; }

protected:
    // False (with the broken rule reported) once the encoder has ended.
    bool Open(const char* call);
    MTLDevice& Device() const;
    // A stage's texture or sampler table entry; false (reported) for an ended encoder or a slot
    // outside the limits. Samplers are kept alive while the encoder records.
    bool BindTexture(const MTLTexture** table, const MTLRef<MTLTexture>& texture, size_t index, const char* call);
    bool BindSampler(const MTLSamplerState** table, const MTLRef<MTLSamplerState>& sampler, size_t index,
                     const char* call);
    MTLRef<MTLCommandBuffer> m_CommandBuffer;
    std::vector<MTLRef<MTLSamplerState>> m_HeldSamplers;
    const char* m_Kind;
    bool m_Ended = false;
    std::string m_Label;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    MTLRenderCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer, const MTLRenderPassDescriptor& pass);
    void endEncoding() override;

    void setRenderPipelineState(const MTLRef<MTLRenderPipelineState>& state);
    void setDepthStencilState(const MTLRef<MTLDepthStencilState>& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(uint32_t mode);
    void setFrontFacingWinding(uint32_t winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(uint32_t mode);
    void setViewport(double x, double y, double width, double height, double znear, double zfar);
    void setScissorRect(size_t x, size_t y, size_t width, size_t height);
    void setVertexBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index);
    void setVertexBufferOffset(size_t offset, size_t index);
    void setVertexBytes(const void* bytes, size_t length, size_t index);
    void setFragmentBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index);
    void setFragmentBufferOffset(size_t offset, size_t index);
    void setFragmentBytes(const void* bytes, size_t length, size_t index);
    void setFragmentTexture(const MTLRef<MTLTexture>& texture, size_t index);
    void setVertexTexture(const MTLRef<MTLTexture>& texture, size_t index);
    void setFragmentSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index);
    void setVertexSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index);
    void drawPrimitives(uint32_t type, size_t start, size_t count, size_t instanceCount = 1);
    void drawIndexedPrimitives(uint32_t type, size_t indexCount, uint32_t indexType, const MTLRef<MTLBuffer>& indexBuffer,
                               size_t indexOffset, size_t instanceCount = 1);
    // Arguments read by the GPU: vertex count, instance count, first vertex, first instance (16 bytes).
    void drawPrimitives(uint32_t type, const MTLRef<MTLBuffer>& indirectBuffer, size_t indirectOffset);
    // Arguments: index count, instance count, first index, base vertex, first instance (20 bytes).
    void drawIndexedPrimitives(uint32_t type, uint32_t indexType, const MTLRef<MTLBuffer>& indexBuffer,
                               size_t indexOffset, const MTLRef<MTLBuffer>& indirectBuffer, size_t indirectOffset);

    const MTLRenderPassDescriptor& passDescriptor() const { return m_Pass; }
    size_t GetDrawCount() const { return m_DrawCount; }

private:
    bool Bind(MTLBufferBinding* table, const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index, const char* call);
    void Record(const char* call, uint32_t type, size_t start, size_t count, size_t instances,
                const MTLBuffer* indirectBuffer = nullptr, size_t indirectOffset = 0,
                const MTLBuffer* indexBuffer = nullptr);

    MTLRenderPassDescriptor m_Pass;
    MTLRef<MTLRenderPipelineState> m_Pipeline;
    MTLRef<MTLDepthStencilState> m_DepthStencil;
    uint32_t m_StencilReference = 0, m_CullMode = 0, m_FillMode = 0; // Metal's defaults: 0, none, fill
    std::vector<MTLRef<MTLBuffer>> m_Held; // keeps bound buffers alive, as the platform does
    MTLBufferBinding m_Vertex[kMTLMaxBufferBindings];
    MTLBufferBinding m_Fragment[kMTLMaxBufferBindings];
    const MTLTexture* m_Textures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* m_Samplers[kMTLMaxSamplerBindings] = {};
    const MTLTexture* m_VertexTextures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* m_VertexSamplers[kMTLMaxSamplerBindings] = {};
    double m_Viewport[4] = {0, 0, 0, 0};
    bool m_HasScissor = false;
    size_t m_Scissor[4] = {0, 0, 0, 0};
    size_t m_DrawCount = 0;
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    explicit MTLBlitCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer);

    void copyFromBuffer(const MTLRef<MTLBuffer>& source, size_t sourceOffset, const MTLRef<MTLBuffer>& destination,
                        size_t destinationOffset, size_t size);
    void copyFromBuffer(const MTLRef<MTLBuffer>& source, size_t sourceOffset, size_t sourceBytesPerRow,
                        size_t sourceBytesPerImage, MTLSize sourceSize, const MTLRef<MTLTexture>& destination,
                        size_t destinationSlice, size_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromTexture(const MTLRef<MTLTexture>& source, size_t sourceSlice, size_t sourceLevel,
                         MTLOrigin sourceOrigin, MTLSize sourceSize, const MTLRef<MTLTexture>& destination,
                         size_t destinationSlice, size_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromTexture(const MTLRef<MTLTexture>& source, size_t sourceSlice, size_t sourceLevel,
                         MTLOrigin sourceOrigin, MTLSize sourceSize, const MTLRef<MTLBuffer>& destination,
                         size_t destinationOffset, size_t destinationBytesPerRow, size_t destinationBytesPerImage);
    void generateMipmapsForTexture(const MTLRef<MTLTexture>& texture);
    void fillBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t length, uint8_t value);
};

class MTLComputeCommandEncoder : public MTLCommandEncoder
{
public:
    explicit MTLComputeCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer);
    void setComputePipelineState(const MTLRef<MTLComputePipelineState>& state);
    void setBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index);
    void setBytes(const void* bytes, size_t length, size_t index);
    void setTexture(const MTLRef<MTLTexture>& texture, size_t index);
    void setSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index);
    void dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup);
    // Arguments read by the GPU: group counts in x, y, z (12 bytes at a 4-byte aligned offset).
    void dispatchThreadgroupsWithIndirectBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, MTLSize threadsPerGroup);

private:
    // The dispatch's record with the encoder's bindings; false (reported) without a pipeline.
    bool Dispatch(const char* call, MTLSize threadsPerGroup, MTLDrawRecord& record);

    MTLRef<MTLComputePipelineState> m_Pipeline;
    std::vector<MTLRef<MTLBuffer>> m_Held;
    MTLBufferBinding m_Buffers[kMTLMaxBufferBindings];
    const MTLTexture* m_Textures[kMTLMaxBufferBindings] = {};
    const MTLSamplerState* m_Samplers[kMTLMaxSamplerBindings] = {};
};

class MTLCommandQueue
{
public:
    explicit MTLCommandQueue(MTLDevice& device) : m_Device(device) {}
    MTLRef<MTLCommandBuffer> commandBuffer();
    MTLDevice& device() const { return m_Device; }

private:
    MTLDevice& m_Device;
};

class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    MTLCommandBuffer(MTLDevice& device, MTLCommandQueue& queue) : m_Device(device), m_Queue(queue) {}
    ~MTLCommandBuffer();

    void enqueue();
    void commit();
    void waitUntilScheduled();
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const;
    void addCompletedHandler(std::function<void(MTLCommandBuffer&)> handler);
    void presentDrawable(const MTLRef<CAMetalDrawable>& drawable);
    void setLabel(const std::string& label) { m_Label = label; }

    // Null (with the broken rule reported) while another encoder is open or after commit.
    MTLRef<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass);
    MTLRef<MTLBlitCommandEncoder> blitCommandEncoder();
    MTLRef<MTLComputeCommandEncoder> computeCommandEncoder();

    MTLDevice& device() const { return m_Device; }
    MTLCommandQueue& commandQueue() const { return m_Queue; }
    // For encoders: work to run on the GPU timeline, and the end of an encoder.
    void AddWork(std::function<void()> work);
    void EncoderEnded(const MTLCommandEncoder* encoder);

private:
    bool CanOpenEncoder(const char* kind);
    void Complete();

    MTLDevice& m_Device;
    MTLCommandQueue& m_Queue;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
    std::vector<std::function<void()>> m_Work;
    std::vector<std::function<void(MTLCommandBuffer&)>> m_Handlers;
    std::vector<MTLRef<CAMetalDrawable>> m_Drawables;
    const MTLCommandEncoder* m_OpenEncoder = nullptr;
    bool m_HasOpenEncoder = false;
    std::string m_Label;
};
