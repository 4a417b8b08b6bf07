// Command buffers and queues: the order rules of encoders and commits, and the
// hand-over to the GPU timeline.
#include "StandIns/Metal/MTLCommandBuffer.h"

#include "StandIns/Metal/CAMetalLayer.h"
#include "StandIns/Metal/MTLDevice.h"
#include "StandIns/Metal/MTLRules.h"

// Carries a command buffer from its creation by a queue, through encoding, to completion on the
// device's timeline. Encoders queue their work with AddWork and give up their slot with
// EncoderEnded; commit then closes the buffer and submits Complete, which runs the work, presents
// the drawables and calls the handlers, in that order. m_Mutex guards the status, the lists and
// the open-encoder fields, and Complete releases it before running foreign code. Comparisons with
// MTLCommandBufferStatusCommitted rely on the status values rising along the buffer's life.
MTLRef<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    return std::make_shared<MTLCommandBuffer>(m_Device, *this);
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    // Matters for a buffer dropped without completing: Complete empties m_Drawables, so after it
    // this loop has nothing to reset.
    for (const MTLRef<CAMetalDrawable>& drawable : m_Drawables)
        drawable->SetPresentPending(false);
}

void MTLCommandBuffer::enqueue()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Moves forward from the first state only, so a repeated or late call cannot set a committed
    // buffer back.
    if (m_Status == MTLCommandBufferStatusNotEnqueued)
        m_Status = MTLCommandBufferStatusEnqueued;
}

void MTLCommandBuffer::commit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status >= MTLCommandBufferStatusCommitted)
        {
            MTLReportViolation("commit of a command buffer that was already committed");
            return;
        }
        if (m_HasOpenEncoder)
        {
            MTLReportViolation("commit while a %s encoder is still open", "command");
            return;
        }
        m_Status = MTLCommandBufferStatusCommitted;
    }
    // The closure owns a reference, so the buffer outlives the caller's last one until Complete
    // has run. Submitting after the lock is released matters because Complete takes the same
    // non-recursive mutex.
    MTLRef<MTLCommandBuffer> self = shared_from_this();
    m_Device.GetTimeline().Submit([self] { self->Complete(); });
}

void MTLCommandBuffer::Complete()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Taking the list out lets the steps run unlocked, in the order they were added; a step
        // may then call status() without deadlock.
        work.swap(m_Work);
        m_Status = MTLCommandBufferStatusScheduled;
    }
    for (std::function<void()>& step : work)
        step();
    std::vector<std::function<void(MTLCommandBuffer&)>> handlers;
    std::vector<MTLRef<CAMetalDrawable>> drawables;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = MTLCommandBufferStatusCompleted;
        handlers.swap(m_Handlers);
        drawables.swap(m_Drawables);
    }
    // Drawables come before handlers, so a completed handler already finds their pending flag
    // cleared.
    for (const MTLRef<CAMetalDrawable>& drawable : drawables)
    {
        drawable->NotePresented();
        drawable->SetPresentPending(false);
    }
    // The status is Completed by now, so a handler that calls waitUntilCompleted returns at once
    // instead of blocking its own thread.
    for (std::function<void(MTLCommandBuffer&)>& handler : handlers)
        handler(*this);
    m_Completed.notify_all();
}

void MTLCommandBuffer::waitUntilScheduled()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatusCommitted)
        MTLReportViolation("waitUntilScheduled before commit");
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatusCommitted)
    {
        MTLReportViolation("waitUntilCompleted before commit");
        return;
    }
    // The predicate is tested before sleeping, so a buffer that has already completed does not
    // wait for a notification that has passed.
    m_Completed.wait(lock, [&] { return m_Status == MTLCommandBufferStatusCompleted; });
}

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

void MTLCommandBuffer::addCompletedHandler(std::function<void(MTLCommandBuffer&)> handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status >= MTLCommandBufferStatusCommitted)
    {
        MTLReportViolation("addCompletedHandler after commit");
        return;
    }
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::presentDrawable(const MTLRef<CAMetalDrawable>& drawable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!drawable || m_Status >= MTLCommandBufferStatusCommitted)
    {
        MTLReportViolation("presentDrawable with no drawable or after commit");
        return;
    }
    // The flag stays set until Complete or the destructor clears it.
    drawable->SetPresentPending(true);
    m_Drawables.push_back(drawable);
}

bool MTLCommandBuffer::CanOpenEncoder(const char* kind)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status >= MTLCommandBufferStatusCommitted)
    {
        MTLReportViolation("%s encoder on a committed command buffer", kind);
        return false;
    }
    if (m_HasOpenEncoder)
    {
        MTLReportViolation("%s encoder while another encoder is open", kind);
        return false;
    }
    // Claims the slot in the same locked section as the checks, so of two threads asking at once
    // only one gets true. The encoder itself is made afterwards by the caller.
    m_HasOpenEncoder = true;
    return true;
}

MTLRef<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass)
{
    if (!CanOpenEncoder("render"))
        return nullptr;
    // Built with the mutex free, since CanOpenEncoder has released it. shared_from_this needs a
    // buffer owned by a shared_ptr, which the queue's make_shared provides.
    MTLRef<MTLRenderCommandEncoder> encoder = std::make_shared<MTLRenderCommandEncoder>(shared_from_this(), pass);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A plain pointer that owns nothing; it serves as the identity EncoderEnded compares.
    m_OpenEncoder = encoder.get();
    return encoder;
}

MTLRef<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    if (!CanOpenEncoder("blit"))
        return nullptr;
    MTLRef<MTLBlitCommandEncoder> encoder = std::make_shared<MTLBlitCommandEncoder>(shared_from_this());
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenEncoder = encoder.get();
    return encoder;
}

MTLRef<MTLComputeCommandEncoder> MTLCommandBuffer::computeCommandEncoder()
{
    if (!CanOpenEncoder("compute"))
        return nullptr;
    MTLRef<MTLComputeCommandEncoder> encoder = std::make_shared<MTLComputeCommandEncoder>(shared_from_this());
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenEncoder = encoder.get();
    return encoder;
}

void MTLCommandBuffer::AddWork(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

void MTLCommandBuffer::EncoderEnded(const MTLCommandEncoder* encoder)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An encoder that is not the current one changes nothing, so it cannot free a slot held by
    // another.
    if (m_OpenEncoder == encoder)
    {
        m_OpenEncoder = nullptr;
        m_HasOpenEncoder = false;
    }
}
