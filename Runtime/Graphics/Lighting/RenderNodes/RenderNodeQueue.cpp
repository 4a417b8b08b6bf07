// Render node storage and release.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// Nodes are moved bytewise when the storage grows and when extraction closes the gaps between
// job blocks; the references they hold move with them.
static_assert(std::is_trivially_copyable_v<RenderNode>, "render nodes are moved bytewise");

enum
{
    // On a line boundary, so that a node's field groups fall on as few lines as its size allows.
    kRenderNodeAlignment = 64,
    // Job-written nodes released on the job threads from this many on: the release of a node is a
    // few dependent misses (its data, then the reference counts it drops), which several threads
    // overlap; fewer nodes cost less than the jobs' start.
    kParallelReleaseMinimumNodes = 2048,
    kParallelReleaseMinimumBlockSize = 512,
};

namespace
{
// The node storage of a queue cleaned up, kept for the next queue of its label: the frame's queues
// are made and dropped every frame, and a block fresh from the system pays the first touch of each
// of its pages again, which for large queues costs more than filling the nodes.
struct CachedNodeStorage
{
    void* block = nullptr;
    int32_t capacity = 0;
    MemoryLabel label = kMemDefault;
};
Mutex s_CachedStorageLock;
CachedNodeStorage s_CachedStorage;

// The label of a queue's node storage. The storage outlives its queue in the cache, from frame to
// frame, which the temporary labels' allocators do not allow (the job allocator wants its blocks
// back within four frames), so the storage of a queue of a temporary label is the renderer's.
MemoryLabel NodeStorageLabel(MemoryLabel label)
{
    return label == kMemTempAlloc || label == kMemTempJobAlloc || label == kMemTempBackgroundJobAlloc ? kMemRenderer
                                                                                                      : label;
}

// Takes the kept block when it has room for capacity nodes of the label.
CachedNodeStorage TakeCachedNodeStorage(MemoryLabel label, int32_t capacity)
{
    Mutex::AutoLock lock(s_CachedStorageLock);
    CachedNodeStorage taken;
    if (s_CachedStorage.block != nullptr && s_CachedStorage.label == label && s_CachedStorage.capacity >= capacity)
        std::swap(taken, s_CachedStorage);
    return taken;
}

// Keeps the larger of the kept block and this one; the other is freed.
void KeepNodeStorage(void* block, int32_t capacity, MemoryLabel label)
{
    CachedNodeStorage freed{block, capacity, label};
    {
        Mutex::AutoLock lock(s_CachedStorageLock);
        if (s_CachedStorage.block == nullptr || s_CachedStorage.capacity < capacity)
            std::swap(freed, s_CachedStorage);
    }
    if (freed.block != nullptr)
        FreeMemory(freed.block, freed.label);
}

void FreeCachedNodeStorage(void*)
{
    ReleaseCachedRenderNodeStorage();
}
RegisterRuntimeInitializeAndCleanup s_CachedNodeStorageCleanup(nullptr, &FreeCachedNodeStorage);
} // namespace

void ReleaseCachedRenderNodeStorage()
{
    CachedNodeStorage freed;
    {
        Mutex::AutoLock lock(s_CachedStorageLock);
        std::swap(freed, s_CachedStorage);
    }
    if (freed.block != nullptr)
        FreeMemory(freed.block, freed.label);
}

RenderNodeQueue::RenderNodeQueue(MemoryLabel label)
    : m_Nodes(nullptr), m_Label(label), m_NodeCount(0), m_NodeCapacity(0), m_StorageCapacity(0),
      m_ScratchPages(label, "RenderNodeQueue"), m_ExtraNodeCount(0), m_JobNodesBegin(0), m_JobNodesEnd(0)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

void ReleaseRenderNodeReference(RenderNodeSharedData* object)
{
    if (object != nullptr)
        object->Release();
}

namespace
{
struct JobNodeRelease
{
    RenderNodeQueue* queue;
    BlockRange ranges[kMaxJobBlockCount];
};
} // namespace

void RenderNodeQueue::ReleaseJobNodeBlock(void* userData, unsigned blockIndex)
{
    const JobNodeRelease& release = *static_cast<const JobNodeRelease*>(userData);
    const BlockRange& range = release.ranges[blockIndex];
    release.queue->ReleaseNodeRange(int32_t(range.startIndex), int32_t(range.startIndex + range.rangeSize));
}

void RenderNodeQueue::ReleaseNodes()
{
    // Within the count: SetNodeCount keeps the range there.
    const int32_t jobBegin = m_JobNodesBegin;
    const int32_t jobEnd = m_JobNodesEnd;
    // On the main thread only: a queue released inside a job keeps to its thread, as before.
    if (jobEnd - jobBegin < kParallelReleaseMinimumNodes || GetJobQueueWorkerCount() == 0 ||
        !Thread::CurrentThreadIsMainThread())
    {
        ReleaseNodeRange(0, m_NodeCount);
        return;
    }
    JobNodeRelease release;
    release.queue = this;
    const int32_t blocks =
        SplitIntoJobBlocksOfAtLeast(release.ranges, jobEnd - jobBegin, kParallelReleaseMinimumBlockSize);
    for (int32_t b = 0; b < blocks; ++b)
        release.ranges[b].startIndex += jobBegin;
    JobFence fence;
    ScheduleJobForEach(fence, &RenderNodeQueue::ReleaseJobNodeBlock, &release, blocks);
    // The other nodes may hold data that only this thread may destroy.
    ReleaseNodeRange(0, jobBegin);
    ReleaseNodeRange(jobEnd, m_NodeCount);
    fence.Complete();
    // Buffer sets whose last holder was a node released on a job thread.
    DeleteRetiredMeshBuffers();
}

void RenderNodeQueue::ReleaseNodeRange(int32_t begin, int32_t end)
{
    for (int32_t i = begin; i < end; ++i)
    {
        if (m_Nodes[i].m_CleanupCallback != nullptr)
            m_Nodes[i].m_CleanupCallback(*this, static_cast<uint32_t>(i));
        // Read after the callback: it may have dropped the node's data itself.
        RenderNode& node = m_Nodes[i];
        ReleaseRenderNodeReference(node.m_SharedGeometry);
        if (node.m_CustomProperties != nullptr)
            node.m_CustomProperties->Release();
        for (int32_t m = 0; m < node.m_MaterialCount && node.m_Materials != nullptr; ++m)
        {
            ReleaseRenderNodeReference(node.m_Materials[m].m_SharedMaterialData);
            if (node.m_Materials[m].m_MaterialData != nullptr)
                node.m_Materials[m].m_MaterialData->Release();
        }
    }
}

void RenderNodeQueue::Cleanup()
{
    ClearKeepingStorage();
    if (m_Nodes != nullptr)
        KeepNodeStorage(m_Nodes, m_StorageCapacity, NodeStorageLabel(m_Label));
    m_Nodes = nullptr;
    m_NodeCapacity = 0;
    m_StorageCapacity = 0;
}

void RenderNodeQueue::ClearKeepingStorage()
{
    ReleaseNodes();
    m_NodeCount = 0;
    m_ExtraNodeCount = 0;
    m_JobNodesBegin = 0;
    m_JobNodesEnd = 0;
}

void RenderNodeQueue::MarkJobNodes(int32_t begin, int32_t end)
{
    if (begin < 0)
        begin = 0;
    if (end > m_NodeCount)
        end = m_NodeCount;
    if (begin >= end)
        return;
    if (m_JobNodesBegin == m_JobNodesEnd)
        m_JobNodesBegin = begin;
    else if (begin != m_JobNodesEnd)
        return;
    m_JobNodesEnd = end;
}

bool RenderNodeQueue::ReserveNodes(int32_t capacity)
{
    if (capacity <= m_NodeCapacity)
        return true;
    if (m_Nodes == nullptr)
    {
        const CachedNodeStorage kept = TakeCachedNodeStorage(NodeStorageLabel(m_Label), capacity);
        if (kept.block != nullptr)
        {
            m_Nodes = static_cast<RenderNode*>(kept.block);
            m_StorageCapacity = kept.capacity;
        }
    }
    if (capacity <= m_StorageCapacity)
    {
        m_NodeCapacity = capacity;
        return true;
    }
    const MemoryLabel storageLabel = NodeStorageLabel(m_Label);
    void* fresh = AllocateMemory(sizeof(RenderNode) * static_cast<size_t>(capacity), kRenderNodeAlignment, storageLabel,
                                 kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (fresh == nullptr)
    {
        ErrorString("RenderNodeQueue: out of memory for the render nodes");
        return false;
    }
    if (m_NodeCount != 0)
        memcpy(fresh, m_Nodes, sizeof(RenderNode) * static_cast<size_t>(m_NodeCount));
    if (m_Nodes != nullptr)
        FreeMemory(m_Nodes, storageLabel);
    m_Nodes = static_cast<RenderNode*>(fresh);
    m_NodeCapacity = capacity;
    m_StorageCapacity = capacity;
    return true;
}

int32_t RenderNodeQueue::AddNode()
{
    if (m_NodeCount == m_NodeCapacity && !ReserveNodes(m_NodeCapacity < 16 ? 16 : m_NodeCapacity * 2))
        return -1;
    new (&m_Nodes[m_NodeCount]) RenderNode();
    return m_NodeCount++;
}

void RenderNodeQueue::SetNodeCount(int32_t count)
{
    AssertMsg(count >= 0 && count <= m_NodeCapacity, "RenderNodeQueue: node count outside the reserve");
    m_NodeCount = count < 0 ? 0 : (count > m_NodeCapacity ? m_NodeCapacity : count);
    // Nodes written again behind a shorter count are not the jobs' any more.
    if (m_JobNodesEnd > m_NodeCount)
        m_JobNodesEnd = m_NodeCount;
    if (m_JobNodesBegin > m_JobNodesEnd)
        m_JobNodesBegin = m_JobNodesEnd;
}
