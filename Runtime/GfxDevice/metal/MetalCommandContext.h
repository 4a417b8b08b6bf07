#pragma once
// The device's open command buffer with its render or auxiliary (blit or
// compute) encoder; at most one encoder is open at a time.
#include <cstdint>

#include "StandIns/Metal/MTLCommandBuffer.h"

class GfxDevice;

enum MetalCommitWait
{
    kMetalCommitNoWait = 0,
    kMetalCommitWaitScheduled = 1,
    kMetalCommitWaitCompleted = 2,
};

class MetalCommandContext
{
public:
    // Called when a queue switch makes the open command buffer go early.
    explicit MetalCommandContext(GfxDevice& device) : m_Device(device) {}

    void BeginCommandBuffer();
    // Opens a command buffer on the display's current queue when none is open.
    void EnsureCommandBuffer();
    MTLRenderCommandEncoder* BeginRenderEncoder(const MTLRenderPassDescriptor& pass);
    void EndRenderEncoder();
    MTLBlitCommandEncoder* BeginBlitEncoder();
    MTLComputeCommandEncoder* GetComputeEncoder();
    // Counts the compute encoders opened: an encoder's address can be reused by the next one, so
    // state sent to an encoder is remembered by this number.
    uint64_t GetComputeEncoderSerial() const { return m_ComputeEncoderSerial; }
    void EndAuxEncoder();
    // Nothing when no command buffer is open.
    void Commit(MetalCommitWait wait);

    MTLCommandBuffer* GetCommandBuffer() const { return m_CommandBuffer.get(); }
    MTLRenderCommandEncoder* GetRenderEncoder() const { return m_RenderEncoder.get(); }
    const MTLRenderPassDescriptor* GetPassDescriptor() const { return m_RenderEncoder ? &m_Pass : nullptr; }
    // Run by Commit before the commit (the constant allocator and scratch pages let go of the frame).
    void SetBeforeCommit(void (*hook)(void* user), void* user)
    {
        m_BeforeCommit = hook;
        m_BeforeCommitUser = user;
    }

private:
    GfxDevice& m_Device;
    MTLCommandQueue* m_Queue = nullptr;
    MTLRef<MTLCommandBuffer> m_CommandBuffer;
    // The last buffer committed, for a wait asked for when nothing new was recorded since
    // (buffers complete in order); weak, so a finished buffer's resources are not held.
    std::weak_ptr<MTLCommandBuffer> m_LastCommitted;
    MTLRef<MTLRenderCommandEncoder> m_RenderEncoder;
    MTLRef<MTLCommandEncoder> m_AuxEncoder;
    bool m_AuxIsCompute = false;
    uint64_t m_ComputeEncoderSerial = 0;
    MTLRenderPassDescriptor m_Pass;
    void (*m_BeforeCommit)(void* user) = nullptr;
    void* m_BeforeCommitUser = nullptr;
};
