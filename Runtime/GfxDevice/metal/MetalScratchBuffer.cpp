// Page recycling of the Metal scratch pools.
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Hands out short-lived CPU-writable memory cut from Metal buffers. Allocate advances an offset
// through the current page and calls NextPage when the frame changes or the page is full; the old
// page joins the back of the queue, so the front is the oldest. The GPU's last completed frame
// decides when a page can be taken again. FrameTick measures how many pages a frame opens, which
// steers how many NextPage lets queue up and how many Trim deletes.
double SteadySeconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// The comparison is strict: a page stamped with frame 7 counts as complete once the last completed
// frame is 8, not yet at 7.
bool IsComplete(const MetalScratchPage& page)
{
    return page.frame < GetMetalLastCompletedFrame();
}
} // namespace

// Takes over ownership: Release deletes the page later.
void MetalDeferredPages::Add(MetalScratchPage* page)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pages.push_back(page);
}

void MetalDeferredPages::Release(bool force)
{
    if (!force && GetMetalCurrentFrame() % 10 != 0)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Pages.begin(); it != m_Pages.end();)
    {
        if (force || IsComplete(**it))
        {
            delete *it;
            it = m_Pages.erase(it);
        }
        else
            ++it;
    }
}

size_t MetalDeferredPages::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pages.size();
}

MetalScratchBuffer::MetalScratchBuffer(MTLDevice& device, MetalDeferredPages& deferred, int poolNumber,
                                       uint32_t minimumPageSize, uint32_t maximumPages, uint32_t pagesKept)
    : m_Device(device), m_Deferred(deferred), m_PoolNumber(poolNumber), m_MinimumPageSize(minimumPageSize),
      m_MaximumPages(maximumPages), m_PagesKept(pagesKept), m_Clock(&SteadySeconds)
{
    Reset();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    Reset();
}

void MetalScratchBuffer::Reset()
{
    for (MetalScratchPage* page : m_Queue)
        delete page;
    m_Queue.clear();
    if (m_Current)
    {
        if (IsComplete(*m_Current))
            delete m_Current;
        else
            m_Deferred.Add(m_Current);
        m_Current = nullptr;
    }
    // Starts at the upper limit, so the std::min in Trim can only bring it down.
    m_LowestReusable = m_MaximumPages;
    m_TicksSinceTrim = 0;
}

uint8_t* MetalScratchBuffer::Allocate(uint32_t size, MetalScratchAllocation* allocation, uint32_t alignment)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Works in 64 bits, so offset + size cannot wrap in the checks below. Rounding by division
    // also takes alignments that are not powers of two: offset 100 with alignment 48 gives 144.
    // Alignment 0 means none.
    auto alignedOffset = [&]() -> uint64_t {
        uint64_t offset = m_Current ? m_Current->usedOffset : 0;
        if (alignment != 0)
            offset = (offset + alignment - 1) / alignment * alignment;
        return offset;
    };
    uint64_t offset = alignedOffset();
    // A page serves a single frame, so its one frame stamp covers every allocation cut from it.
    if (!m_Current || m_Current->frame != GetMetalCurrentFrame() || offset + size > m_Current->length)
    {
        NextPage(size);
        offset = alignedOffset();
    }
    // NextPage may have failed to get a buffer, which leaves a current page of length 0.
    if (!m_Current || offset + size > m_Current->length)
        return nullptr;
    if (allocation)
    {
        allocation->offset = uint32_t(offset);
        allocation->size = size;
        allocation->buffer = m_Current->buffer;
        allocation->contents = m_Current->contents;
        allocation->frame = GetMetalCurrentFrame();
    }
    m_Current->usedOffset = uint32_t(offset + size);
    return m_Current->contents + offset;
}

MTLRef<MTLBuffer> MetalScratchBuffer::CreatePageBuffer(uint32_t size)
{
    uint64_t length = m_MinimumPageSize;
    if (size > m_MinimumPageSize)
    {
        // Doubles from 1, not from the minimum: with a minimum of 1000, a request of 1500 gives
        // 2048, not 2000.
        length = 1;
        while (length < size)
            length <<= 1;
    }
    MTLRef<MTLBuffer> buffer = m_Device.newBufferWithLength(size_t(length), 0);
    // Starts at -1, so the first label ends in _0; a failed creation uses up a number too.
    ++m_PageCounter;
    if (buffer)
        buffer->setLabel("ScratchBuffer" + std::to_string(m_PoolNumber) + "_" + std::to_string(m_PageCounter));
    return buffer;
}

void MetalScratchBuffer::SetPageBuffer(MetalScratchPage& page, MTLRef<MTLBuffer> buffer)
{
    // Length and contents are derived from the buffer, so the three have to change together.
    page.buffer = std::move(buffer);
    page.length = page.buffer ? uint32_t(page.buffer->length()) : 0;
    page.contents = page.buffer ? static_cast<uint8_t*>(page.buffer->contents()) : nullptr;
}

// Runs with m_Mutex already held by Allocate; std::mutex is not recursive, so nothing in here may
// lock it again.
void MetalScratchBuffer::NextPage(uint32_t size)
{
    if (m_Current)
    {
        m_Queue.push_back(m_Current);
        m_Current = nullptr;
    }
    // Includes the page just retired. New records are made only while this is below
    // m_MaximumPages, so the queue and the current page together never exceed that limit.
    const size_t queued = m_Queue.size();
    MetalScratchPage* taken = nullptr;
    // Without a target the oldest page is reused as soon as it is complete. With a target of 6 and
    // 4 pages queued, a new page is made instead, if m_MaximumPages allows it, even when the front
    // is complete.
    if ((m_TargetQueuedPages == 0 || queued >= m_TargetQueuedPages) && !m_Queue.empty() && IsComplete(*m_Queue.front()))
    {
        taken = m_Queue.front();
        m_Queue.pop_front();
        taken->usedOffset = 0;
        // A page that is too short keeps its record but gets a larger buffer below.
        if (taken->length >= size)
            m_Current = taken;
    }
    if (!m_Current)
    {
        if (queued < m_MaximumPages)
        {
            if (!taken)
            {
                taken = new MetalScratchPage();
                taken->poolNumber = m_PoolNumber;
            }
        }
        else if (!taken)
        {
            // Every page is busy: the oldest gets a new buffer; the GPU keeps the old one alive.
            taken = m_Queue.front();
            m_Queue.pop_front();
        }
        SetPageBuffer(*taken, CreatePageBuffer(size));
        m_Current = taken;
    }
    m_Current->usedOffset = 0;
    m_Current->frame = GetMetalCurrentFrame();
    ++m_PagesThisFrame;
}

void MetalScratchBuffer::FrameTick()
{
    const uint32_t frame = GetMetalCurrentFrame();
    if (m_LastTickedFrame == frame)
        return;
    m_LastTickedFrame = frame;
    const double now = m_Clock();
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        // The previous average and target stay in force until the new window has counted a frame.
        m_FramesCounted = m_PagesCounted = 0;
    }
    if (m_PagesThisFrame != 0)
    {
        ++m_FramesCounted;
        m_PagesCounted += m_PagesThisFrame;
        // Integer division: 7 pages over 3 frames average 2, so the target becomes 6. Only frames
        // that opened a page are counted, so the average is at least 1.
        m_AveragePages = m_PagesCounted / m_FramesCounted;
        m_PagesThisFrame = 0;
        m_TargetQueuedPages = 3 * m_AveragePages;
    }
    Trim();
}

void MetalScratchBuffer::Trim()
{
    if (++m_TicksSinceTrim != 60)
        return;
    uint32_t reusable = 0;
    for (const MetalScratchPage* page : m_Queue)
        reusable += IsComplete(*page) ? 1 : 0;
    m_LowestReusable = std::min(m_LowestReusable, reusable);
    if (m_LowestReusable >= 2)
    {
        // A count of 8 releases (8 - 1) / 3 = 2 pages; a count of 2 would give 0 and is raised to
        // 1.
        uint32_t toRelease = std::max<uint32_t>(1, (m_LowestReusable - 1) / 3);
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Queue.begin(); it != m_Queue.end() && toRelease > 0;)
        {
            // Tested before each deletion, so trimming cannot take the queue below m_PagesKept or
            // below a set target.
            if (m_Queue.size() <= m_PagesKept || (m_TargetQueuedPages != 0 && m_Queue.size() <= m_TargetQueuedPages))
                break;
            if (IsComplete(**it))
            {
                delete *it;
                it = m_Queue.erase(it);
                --toRelease;
            }
            else
                ++it;
        }
    }
    m_LowestReusable = m_MaximumPages;
    m_TicksSinceTrim = 0;
}
