#pragma once
// Pools of shared-storage Metal buffers (pages) cut into per-frame allocations.
// A page written in a frame is reused only once that frame completed on the GPU;
// a pool destroyed while the GPU may still read its page hands the page to the
// device's deferred-release queue.
#include <cstdint>
#include <deque>
#include <mutex>

#include "StandIns/Metal/MTLResources.h"

class MTLDevice;

struct MetalScratchPage
{
    int32_t poolNumber = 0;
    MTLRef<MTLBuffer> buffer;
    uint32_t frame = 0;
    uint32_t usedOffset = 0;
    uint32_t length = 0;
    uint8_t* contents = nullptr;
};

struct MetalScratchAllocation
{
    MTLRef<MTLBuffer> buffer;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t frame = 0;
};

// Pages whose pool went while the GPU could still use them.
class MetalDeferredPages
{
public:
    ~MetalDeferredPages() { Release(true); }
    void Add(MetalScratchPage* page);
    // Unforced: only at frame numbers divisible by 10, and only completed pages.
    void Release(bool force);
    size_t GetCount() const;

private:
    mutable std::mutex m_Mutex;
    std::deque<MetalScratchPage*> m_Pages;
};

class MetalScratchBuffer
{
public:
    MetalScratchBuffer(MTLDevice& device, MetalDeferredPages& deferred, int poolNumber, uint32_t minimumPageSize,
                       uint32_t maximumPages, uint32_t pagesKept);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // The CPU address of size bytes, or null (allocation untouched) when even a fresh page cannot hold them.
    uint8_t* Allocate(uint32_t size, MetalScratchAllocation* allocation, uint32_t alignment);
    void FrameTick();
    void Reset();

    uint32_t GetMinimumPageSize() const { return m_MinimumPageSize; }
    size_t GetQueuedPageCount() const { return m_Queue.size(); }
    const MetalScratchPage* GetCurrentPage() const { return m_Current; }
    // Tests: seconds since start, for the statistics window.
    void SetClock(double (*clock)()) { m_Clock = clock; }

private:
    void NextPage(uint32_t size);
    MTLRef<MTLBuffer> CreatePageBuffer(uint32_t size);
    static void SetPageBuffer(MetalScratchPage& page, MTLRef<MTLBuffer> buffer);
    void Trim();

    MTLDevice& m_Device;
    MetalDeferredPages& m_Deferred;
    int32_t m_PoolNumber;
    int32_t m_PageCounter = -1;
    uint32_t m_LastTickedFrame = 0xFFFFFFFFu;
    uint32_t m_MinimumPageSize;
    uint32_t m_MaximumPages;
    uint32_t m_PagesKept;
    uint32_t m_TargetQueuedPages = 0;
    uint32_t m_FramesCounted = 0, m_PagesCounted = 0, m_PagesThisFrame = 0, m_AveragePages = 0;
    double m_WindowStart = 0.0;
    uint32_t m_LowestReusable = 1;
    uint32_t m_TicksSinceTrim = 0;
    MetalScratchPage* m_Current = nullptr;
    std::deque<MetalScratchPage*> m_Queue;
    std::mutex m_Mutex;
    double (*m_Clock)() = nullptr;
};
