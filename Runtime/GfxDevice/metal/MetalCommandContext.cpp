// Command buffer and encoder sequencing of the Metal device.
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"

// Needs a queue and no open command buffer, since the member is overwritten. Enqueueing at once
// reserves the buffer's place in the queue's execution order before it is committed.
void MetalCommandContext::BeginCommandBuffer()
{
    m_CommandBuffer = m_Queue->commandBuffer();
    m_CommandBuffer->enqueue();
}

void MetalCommandContext::EnsureCommandBuffer()
{
    MTLCommandQueue* queue = GetMetalShellHooks().getCommandQueue ? GetMetalShellHooks().getCommandQueue() : nullptr;
    // A command buffer belongs to the queue that made it, so work recorded for the old queue is
    // committed before the switch. If the new queue is null, no buffer is opened and the encoder
    // methods return null.
    if (m_Queue && m_CommandBuffer && queue != m_Queue)
    {
        m_Device.InvalidateState();
        Commit(kMetalCommitNoWait);
    }
    m_Queue = queue;
    if (!m_CommandBuffer && m_Queue)
        BeginCommandBuffer();
}

MTLRenderCommandEncoder* MetalCommandContext::BeginRenderEncoder(const MTLRenderPassDescriptor& pass)
{
    // Metal allows one open encoder per command buffer, so both kinds are closed before a new one
    // is made.
    EndAuxEncoder();
    EndRenderEncoder();
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return nullptr;
    m_Pass = pass;
    m_RenderEncoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    return m_RenderEncoder.get();
}

void MetalCommandContext::EndRenderEncoder()
{
    if (!m_RenderEncoder)
        return;
    m_RenderEncoder->endEncoding();
    m_RenderEncoder.reset();
}

MTLBlitCommandEncoder* MetalCommandContext::BeginBlitEncoder()
{
    EndRenderEncoder();
    EndAuxEncoder();
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return nullptr;
    MTLRef<MTLBlitCommandEncoder> blit = m_CommandBuffer->blitCommandEncoder();
    m_AuxEncoder = blit;
    // Keeps GetComputeEncoder from casting this blit encoder to a compute encoder.
    m_AuxIsCompute = false;
    return blit.get();
}

MTLComputeCommandEncoder* MetalCommandContext::GetComputeEncoder()
{
    // Successive dispatches share one encoder. The ended test matters because a caller holding the
    // pointer can end it directly.
    if (m_AuxEncoder && m_AuxIsCompute && !m_AuxEncoder->IsEnded())
        return static_cast<MTLComputeCommandEncoder*>(m_AuxEncoder.get());
    EndRenderEncoder();
    EndAuxEncoder();
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return nullptr;
    m_AuxEncoder = m_CommandBuffer->computeCommandEncoder();
    m_AuxIsCompute = true;
    ++m_ComputeEncoderSerial;
    return static_cast<MTLComputeCommandEncoder*>(m_AuxEncoder.get());
}

void MetalCommandContext::EndAuxEncoder()
{
    if (!m_AuxEncoder)
        return;
    // Ending an encoder twice is an error in Metal.
    if (!m_AuxEncoder->IsEnded())
        m_AuxEncoder->endEncoding();
    m_AuxEncoder.reset();
}

void MetalCommandContext::Commit(MetalCommitWait wait)
{
    if (!m_CommandBuffer)
    {
        // Nothing recorded since the last commit (a Flush came first): a wait still covers what is
        // already on its way.
        if (MTLRef<MTLCommandBuffer> last = m_LastCommitted.lock())
        {
            if (wait == kMetalCommitWaitScheduled)
                last->waitUntilScheduled();
            else if (wait == kMetalCommitWaitCompleted)
                last->waitUntilCompleted();
        }
        return;
    }
    EndRenderEncoder();
    EndAuxEncoder();
    // The hook runs with the encoders closed but the command buffer still open, so
    // GetCommandBuffer still returns the buffer about to go.
    if (m_BeforeCommit)
        m_BeforeCommit(m_BeforeCommitUser);
    // The move empties the member, so the next EnsureCommandBuffer opens a fresh buffer, while the
    // local reference keeps this one alive through the wait.
    MTLRef<MTLCommandBuffer> committed = std::move(m_CommandBuffer);
    committed->commit();
    m_LastCommitted = committed;
    if (wait == kMetalCommitWaitScheduled)
        committed->waitUntilScheduled();
    else if (wait == kMetalCommitWaitCompleted)
        committed->waitUntilCompleted();
}
