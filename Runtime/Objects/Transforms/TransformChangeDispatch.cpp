// Change systems, the queue of changed hierarchies and its processing on the
// job workers: each queued hierarchy belongs to exactly one job block, so the
// element masks are cleared without locks.
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/BatchedJobScheduler.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"

TransformChangeDispatch::TransformChangeDispatch()
    : m_CombinedChanged(0), m_Queue(kMemDynamicArray), m_KindMasks{}, m_RegisteredSystems(0)
{
}

TransformChangeDispatch::System TransformChangeDispatch::RegisterSystem(uint32_t kinds)
{
    if (m_RegisteredSystems == ~uint64_t(0))
    {
        core::string message =
            FormatString("Only up to %d systems are supported in TransformChangeDispatch", int(kMaxSystems));
        ErrorString(message.c_str());
        return -1;
    }
    const System system = __builtin_ctzll(~m_RegisteredSystems);
    const uint64_t bit = uint64_t(1) << system;
    m_RegisteredSystems |= bit;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if (kinds & (1u << kind))
            m_KindMasks[kind] |= bit;
    }
    return system;
}

void TransformChangeDispatch::UnregisterSystem(System* system)
{
    if (*system == -1)
        return;
    const uint64_t bit = uint64_t(1) << *system;
    m_RegisteredSystems &= ~bit;
    for (uint64_t& mask : m_KindMasks)
        mask &= ~bit;
    *system = -1;
}

uint64_t TransformChangeDispatch::GetInterestMask(uint32_t kinds) const
{
    uint64_t mask = 0;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if (kinds & (1u << kind))
            mask |= m_KindMasks[kind];
    }
    return mask;
}

void TransformChangeDispatch::CopyKindMasksTo(TransformHierarchy& hierarchy) const
{
    hierarchy.m_PositionSystems = m_KindMasks[kTransformChangePosition];
    hierarchy.m_RotationSystems = m_KindMasks[kTransformChangeRotation];
    hierarchy.m_ScaleSystems = m_KindMasks[kTransformChangeScale];
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, System system,
                                                  bool interested)
{
    CopyKindMasksTo(hierarchy);
    const uint64_t bit = uint64_t(1) << system;
    if (interested)
    {
        hierarchy.m_InterestedSystems[index] |= bit;
    }
    else
    {
        hierarchy.m_InterestedSystems[index] &= ~bit;
        hierarchy.m_ChangedSystems[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index,
                                                 System system) const
{
    return (hierarchy.m_InterestedSystems[index] >> system) & 1u;
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& hierarchy)
{
    m_CombinedChanged |= hierarchy.m_CombinedChanged;
    if (hierarchy.m_QueuePosition != -1 || hierarchy.m_CombinedChanged == 0)
        return;
    hierarchy.m_QueuePosition = int32_t(m_Queue.size());
    m_Queue.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveFromQueue(TransformHierarchy& hierarchy)
{
    const int32_t position = hierarchy.m_QueuePosition;
    if (position < 0 || size_t(position) >= m_Queue.size() || m_Queue[position] != &hierarchy)
        return;
    TransformHierarchy* last = m_Queue.back();
    m_Queue[position] = last;
    last->m_QueuePosition = position;
    m_Queue.pop_back();
    hierarchy.m_QueuePosition = -1;
}

// Shared by the jobs of one processing pass; lives under the job-temporary label.
struct TransformChangeDispatch::ProcessJobs
{
    struct Block
    {
        ProcessJobs* jobs;
        uint32_t blockIndex;
    };

    uint64_t systems;
    TransformHierarchy** queue;
    ChangedCallback* callback;
    void* userData;
    int32_t blockCount;
    BlockRange ranges[kMaxJobBlockCount];
    Block blocks[kMaxJobBlockCount];
    JobFence fences[kMaxJobBlockCount];
};

void TransformChangeDispatch::ProcessBlockJob(void* userData)
{
    const ProcessJobs::Block& block = *static_cast<ProcessJobs::Block*>(userData);
    ProcessJobs& jobs = *block.jobs;
    BlockRange& range = jobs.ranges[block.blockIndex];
    const uint64_t systems = jobs.systems;

    TransformElement records[kBatchSize];
    uint64_t masks[kBatchSize];
    uint32_t count = 0;
    int64_t kept = 0;
    for (int64_t k = 0; k < range.rangeSize; ++k)
    {
        TransformHierarchy& hierarchy = *jobs.queue[range.startIndex + k];
        if (hierarchy.m_CombinedChanged & systems)
        {
            for (int32_t i = 0; i != -1; i = hierarchy.m_Next[i])
            {
                const uint64_t bits = hierarchy.m_ChangedSystems[i] & systems;
                if (bits == 0)
                    continue;
                hierarchy.m_ChangedSystems[i] &= ~systems;
                records[count] = TransformElement{&hierarchy, i};
                masks[count] = bits;
                if (++count == kBatchSize)
                {
                    jobs.callback(jobs.userData, block.blockIndex, records, masks, count);
                    count = 0;
                }
            }
            hierarchy.m_CombinedChanged &= ~systems;
        }
        if (hierarchy.m_CombinedChanged != 0)
        {
            hierarchy.m_QueuePosition = -2;
            jobs.queue[range.startIndex + kept++] = &hierarchy;
        }
        else
        {
            hierarchy.m_QueuePosition = -1;
        }
    }
    if (count > 0)
        jobs.callback(jobs.userData, block.blockIndex, records, masks, count);
    range.rangeSize = kept;
}

// Looking at one element takes a few nanoseconds, while a sleeping worker needs
// tens of microseconds to wake up and take a block: a block must hold enough
// elements to be worth handing over. The split goes by the number of elements,
// not of hierarchies, which vary in size; a hierarchy is never split.
static const int kMinElementsPerBlock = 16384;

static int CountProcessBlocks(uint32_t elementCount, int hierarchyCount)
{
    const int byElements =
        CalculateJobBlockCount(int(std::min<uint32_t>(elementCount, INT32_MAX)), kMinElementsPerBlock);
    return std::max(1, std::min(byElements, hierarchyCount));
}

// The one place that hands the blocks to the job system.
static void RunBlockJobs(JobFunc* function, void* blocks, size_t blockStride, JobFence* fences, int32_t count)
{
    BatchedJobScheduler scheduler;
    for (int32_t b = 0; b < count; ++b)
        scheduler.ScheduleJob(fences[b], function, static_cast<char*>(blocks) + size_t(b) * blockStride);
    scheduler.KickJobs();
}

void TransformChangeDispatch::CompactQueue(BlockRange* ranges, int blockCount)
{
    // Fill the gaps behind each block's kept hierarchies with kept ones taken
    // from the end of the last later block that still has any.
    for (int b = 0; b + 1 < blockCount; ++b)
    {
        const int64_t end = ranges[b + 1].startIndex;
        bool exhausted = false;
        while (ranges[b].startIndex + ranges[b].rangeSize < end)
        {
            const int source = PopLastBlockRangeItem(ranges, blockCount, b);
            if (source < 0)
            {
                exhausted = true;
                break;
            }
            m_Queue[size_t(ranges[b].startIndex + ranges[b].rangeSize)] = m_Queue[size_t(source)];
            ++ranges[b].rangeSize;
        }
        if (exhausted)
            break;
    }
    size_t kept = 0;
    for (int b = 0; b < blockCount; ++b)
        kept += size_t(ranges[b].rangeSize);
    m_Queue.resize(kept);
    for (size_t i = 0; i < kept; ++i)
        m_Queue[i]->m_QueuePosition = int32_t(i);
}

void TransformChangeDispatch::ProcessChangedTransforms(uint64_t systems, ChangedCallback* callback, void* userData)
{
    if ((m_CombinedChanged & systems) == 0 || m_Queue.empty())
        return;

    ProcessJobs* jobs = static_cast<ProcessJobs*>(AllocateMemory(
        sizeof(ProcessJobs), alignof(ProcessJobs) < 16 ? 16 : alignof(ProcessJobs), kMemTempJobAlloc, 0, "", __LINE__));
    if (jobs == nullptr)
        return;
    new (jobs) ProcessJobs();
    jobs->systems = systems;
    jobs->queue = m_Queue.data();
    jobs->callback = callback;
    jobs->userData = userData;
    jobs->blockCount = CountProcessBlocks(UpperBoundOfChanged(systems), int(m_Queue.size()));
    jobs->blockCount = ConfigureBlockRanges(jobs->ranges, int(m_Queue.size()), jobs->blockCount);
    for (int32_t b = 0; b < jobs->blockCount; ++b)
        jobs->blocks[b] = ProcessJobs::Block{jobs, uint32_t(b)};

    if (jobs->blockCount == 1)
    {
        // Nothing to share out: scheduling and waking a worker would only add to the time.
        ProcessBlockJob(&jobs->blocks[0]);
        m_CombinedChanged &= ~systems;
    }
    else
    {
        RunBlockJobs(&ProcessBlockJob, jobs->blocks, sizeof(ProcessJobs::Block), jobs->fences, jobs->blockCount);
        m_CombinedChanged &= ~systems;
        for (int32_t b = jobs->blockCount - 1; b >= 0; --b)
            jobs->fences[b].Complete();
    }

    CompactQueue(jobs->ranges, jobs->blockCount);
    jobs->~ProcessJobs();
    FreeMemory(jobs, kMemTempJobAlloc);
}

uint32_t TransformChangeDispatch::UpperBoundOfChanged(uint64_t systems) const
{
    uint32_t bound = 0;
    for (const TransformHierarchy* hierarchy : m_Queue)
    {
        if (hierarchy->m_CombinedChanged & systems)
            bound += hierarchy->GetUsedCount();
    }
    return bound;
}

namespace
{
// The outputs are sized up front; workers claim ranges with an atomic add.
struct ChangedCollector
{
    TransformElement* records;
    uint64_t* masks;
    std::atomic<uint32_t> count{0};
};
} // namespace

static void CollectChanged(void* userData, uint32_t, const TransformElement* records, const uint64_t* masks,
                           uint32_t count)
{
    ChangedCollector& collector = *static_cast<ChangedCollector*>(userData);
    const uint32_t at = collector.count.fetch_add(count, std::memory_order_relaxed);
    memcpy(collector.records + at, records, count * sizeof(TransformElement));
    if (collector.masks != nullptr)
        memcpy(collector.masks + at, masks, count * sizeof(uint64_t));
}

uint32_t TransformChangeDispatch::GetChangedTransforms(System system, dynamic_array<TransformElement>& changed)
{
    const uint64_t systems = uint64_t(1) << system;
    changed.resize(UpperBoundOfChanged(systems));
    ChangedCollector collector;
    collector.records = changed.data();
    collector.masks = nullptr;
    ProcessChangedTransforms(systems, &CollectChanged, &collector);
    const uint32_t count = collector.count.load();
    changed.resize(count);
    return count;
}

uint32_t TransformChangeDispatch::GetChangedTransformsWithMasks(uint64_t systems,
                                                                dynamic_array<TransformElement>& changed,
                                                                dynamic_array<uint64_t>& masks)
{
    const uint32_t bound = UpperBoundOfChanged(systems);
    changed.resize(bound);
    masks.resize(bound);
    ChangedCollector collector;
    collector.records = changed.data();
    collector.masks = masks.data();
    ProcessChangedTransforms(systems, &CollectChanged, &collector);
    const uint32_t count = collector.count.load();
    changed.resize(count);
    masks.resize(count);
    return count;
}

static void CountBatches(void* userData, uint32_t, const TransformElement*, const uint64_t*, uint32_t)
{
    static_cast<std::atomic<uint32_t>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

bool TransformChangeDispatch::CheckAndClearChanges(uint64_t systems)
{
    std::atomic<uint32_t> batches{0};
    ProcessChangedTransforms(systems, &CountBatches, &batches);
    return batches.load() != 0;
}

static TransformChangeDispatch* s_ChangeDispatch = nullptr;

TransformChangeDispatch* GetTransformChangeDispatch()
{
    return s_ChangeDispatch;
}

void CreateTransformChangeDispatch()
{
    if (s_ChangeDispatch == nullptr)
        s_ChangeDispatch = EngineNew<TransformChangeDispatch>(kMemDefault);
}

void DestroyTransformChangeDispatch()
{
    if (s_ChangeDispatch == nullptr)
        return;
    EngineDelete(s_ChangeDispatch, kMemDefault);
    s_ChangeDispatch = nullptr;
}

static void CreateChangeDispatchHook(void*)
{
    CreateTransformChangeDispatch();
}

static void DestroyChangeDispatchHook(void*)
{
    DestroyTransformChangeDispatch();
}

static RegisterRuntimeInitializeAndCleanup s_ChangeDispatchHooks(&CreateChangeDispatchHook, &DestroyChangeDispatchHook,
                                                                 -2);
