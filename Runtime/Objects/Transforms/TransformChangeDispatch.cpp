// Change systems, the queue of changed hierarchies and its processing on the
// job workers: each queued hierarchy belongs to exactly one job block, so the
// element masks are cleared without locks.
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/AtomicOps.h"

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

// One run of neighbouring queued hierarchies, taken whole by one thread. Each
// chunk has its own cache line and its own part of the output, so threads
// working on different chunks never write the same line.
struct alignas(64) TransformChangeDispatch::ProcessChunk
{
    int64_t queueStart;
    int64_t queueCount;
    // Hierarchies still holding changes for other systems, moved to the front of the chunk's run.
    int64_t kept;
    uint32_t outputOffset;
    uint32_t collected;
};

// Shared by the threads of one processing pass; lives under the job-temporary label.
struct TransformChangeDispatch::ProcessJobs
{
    uint64_t systems;
    TransformHierarchy** queue;
    // Either a callback that takes batches, or outputs written in place (records non-null).
    ChangedCallback* callback;
    void* userData;
    TransformElement* records;
    uint64_t* masks;
    int32_t chunkCount;
    uint32_t bound;
    // The next chunk not yet taken: the calling thread starts at once and the
    // helper, whose worker may wake up late, takes whatever is left.
    alignas(64) std::atomic<int32_t> nextChunk;
    // Chunks whose results are written; the calling thread watches it once it finds nothing left to take.
    alignas(64) std::atomic<int32_t> chunksDone;
    ProcessChunk chunks[kMaxJobBlockCount];
};

namespace
{
// Writes each changed element straight into the chunk's part of the outputs.
struct ChangeOutputSink
{
    TransformElement* records;
    uint64_t* masks;
    uint32_t count;

    void Add(TransformHierarchy& hierarchy, int32_t index, uint64_t bits)
    {
        records[count] = TransformElement{&hierarchy, index};
        if (masks != nullptr)
            masks[count] = bits;
        ++count;
    }
    void Flush() {}
};

// Hands the callback full batches; every batch of one chunk comes from one thread.
struct ChangeBatchSink
{
    TransformChangeDispatch::ChangedCallback* callback;
    void* userData;
    uint32_t jobIndex;
    uint32_t count;
    uint32_t total;
    TransformElement records[TransformChangeDispatch::kBatchSize];
    uint64_t masks[TransformChangeDispatch::kBatchSize];

    void Add(TransformHierarchy& hierarchy, int32_t index, uint64_t bits)
    {
        records[count] = TransformElement{&hierarchy, index};
        masks[count] = bits;
        if (++count == TransformChangeDispatch::kBatchSize)
            Flush();
    }
    void Flush()
    {
        if (count == 0)
            return;
        callback(userData, jobIndex, records, masks, count);
        total += count;
        count = 0;
    }
};
} // namespace

// Clears the chunk's changes for the systems, hands them to the sink and keeps
// the hierarchies that still hold changes for other systems at the front of
// the chunk's run. Each hierarchy belongs to exactly one chunk, so none of
// this needs a lock.
template <class Sink>
static int64_t CollectChunkInto(TransformHierarchy** queue, int64_t start, int64_t count, uint64_t systems, Sink& sink)
{
    int64_t kept = 0;
    for (int64_t k = 0; k < count; ++k)
    {
        TransformHierarchy& hierarchy = *queue[start + k];
        if (hierarchy.m_CombinedChanged & systems)
        {
            for (int32_t i = 0; i != -1; i = hierarchy.m_Next[i])
            {
                const uint64_t bits = hierarchy.m_ChangedSystems[i] & systems;
                if (bits == 0)
                    continue;
                hierarchy.m_ChangedSystems[i] &= ~systems;
                sink.Add(hierarchy, i, bits);
            }
            hierarchy.m_CombinedChanged &= ~systems;
        }
        if (hierarchy.m_CombinedChanged != 0)
        {
            hierarchy.m_QueuePosition = -2;
            queue[start + kept++] = &hierarchy;
        }
        else
        {
            hierarchy.m_QueuePosition = -1;
        }
    }
    sink.Flush();
    return kept;
}

void TransformChangeDispatch::TakeChunks(void* userData)
{
    ProcessJobs& jobs = *static_cast<ProcessJobs*>(userData);
    for (;;)
    {
        // A relaxed read first: threads arriving after the last chunk was taken leave the line shared.
        if (jobs.nextChunk.load(std::memory_order_relaxed) >= jobs.chunkCount)
            return;
        const int32_t c = jobs.nextChunk.fetch_add(1, std::memory_order_relaxed);
        if (c >= jobs.chunkCount)
            return;
        ProcessChunk& chunk = jobs.chunks[c];
        if (jobs.records != nullptr)
        {
            ChangeOutputSink sink{jobs.records + chunk.outputOffset,
                                  jobs.masks != nullptr ? jobs.masks + chunk.outputOffset : nullptr, 0};
            chunk.kept = CollectChunkInto(jobs.queue, chunk.queueStart, chunk.queueCount, jobs.systems, sink);
            chunk.collected = sink.count;
        }
        else
        {
            ChangeBatchSink sink{jobs.callback, jobs.userData, uint32_t(c), 0, 0, {}, {}};
            chunk.kept = CollectChunkInto(jobs.queue, chunk.queueStart, chunk.queueCount, jobs.systems, sink);
            chunk.collected = sink.total;
        }
        jobs.chunksDone.fetch_add(1, std::memory_order_release);
    }
}

// Looking at one element takes a few nanoseconds, while a sleeping worker needs
// tens of microseconds to wake up: below this many elements the calling thread
// does all the work. Above it the work is cut into chunks of at least the
// second size, so that a helper that wakes late still finds some left and the
// last chunk taken is short. The cut goes by the number of elements, not of hierarchies,
// which vary in size; a hierarchy is never split.
static const uint32_t kMinElementsForWorkers = 16384;
static const uint32_t kMinElementsPerChunk = 4096;
// About a chunk's time on a desktop processor; past it the calling thread sleeps in the fence.
static const int kChunkEndLooks = 4096;

TransformChangeDispatch::ProcessJobs* TransformChangeDispatch::BeginProcessing(uint64_t systems)
{
    if ((m_CombinedChanged & systems) == 0 || m_Queue.empty())
        return nullptr;
    const size_t queueSize = m_Queue.size();
    // ends[h]: the output slots needed by the hierarchies up to and including h.
    dynamic_array<uint32_t> ends(kMemTempAlloc);
    ends.resize(queueSize);
    if (ends.size() != queueSize)
        return nullptr;
    uint32_t bound = 0;
    for (size_t h = 0; h < queueSize; ++h)
    {
        const TransformHierarchy& hierarchy = *m_Queue[h];
        if (hierarchy.m_CombinedChanged & systems)
            bound += hierarchy.GetUsedCount();
        ends[h] = bound;
    }

    ProcessJobs* jobs = static_cast<ProcessJobs*>(
        AllocateMemory(sizeof(ProcessJobs), alignof(ProcessJobs), kMemTempJobAlloc, 0, "", __LINE__));
    if (jobs == nullptr)
        return nullptr;
    new (jobs) ProcessJobs();
    jobs->systems = systems;
    jobs->queue = m_Queue.data();
    jobs->callback = nullptr;
    jobs->userData = nullptr;
    jobs->records = nullptr;
    jobs->masks = nullptr;
    jobs->bound = bound;
    jobs->nextChunk.store(0, std::memory_order_relaxed);
    jobs->chunksDone.store(0, std::memory_order_relaxed);

    int chunkCount = 1;
    if (GetJobQueueWorkerCount() > 0 && bound >= kMinElementsForWorkers)
        chunkCount = int(std::min<uint64_t>({uint64_t(kMaxJobBlockCount), bound / kMinElementsPerChunk, queueSize}));
    // Chunk c starts at the first hierarchy whose slots end past c / chunkCount of the bound.
    int64_t start = 0;
    int32_t used = 0;
    for (int c = 0; c < chunkCount; ++c)
    {
        int64_t end = int64_t(queueSize);
        if (c + 1 < chunkCount)
        {
            const uint32_t target = uint32_t(uint64_t(bound) * uint64_t(c + 1) / uint64_t(chunkCount));
            end = std::lower_bound(ends.begin(), ends.end(), target) - ends.begin() + 1;
            end = std::min<int64_t>(end, int64_t(queueSize));
        }
        if (end <= start)
            continue;
        ProcessChunk& chunk = jobs->chunks[used++];
        chunk.queueStart = start;
        chunk.queueCount = end - start;
        chunk.kept = 0;
        chunk.outputOffset = start > 0 ? ends[size_t(start - 1)] : 0;
        chunk.collected = 0;
        start = end;
    }
    jobs->chunkCount = used;
    return jobs;
}

void TransformChangeDispatch::FinishProcessing(ProcessJobs* jobs, ProcessChunk* chunksOut)
{
    // One helper job. The calling thread does not wait for it to start: it takes
    // the first chunk at once, and the helper only ever takes chunks left over.
    // More helpers did not pay: workers wake one after another, tens of
    // microseconds apart, and a helper a worker holds but has not run yet keeps
    // the fence waiting long after the last chunk is done.
    JobFence fence;
    if (GetJobQueueWorkerCount() > 0 && jobs->chunkCount > 1)
        ScheduleJob(fence, &TakeChunks, jobs, kJobScheduleNoDefaultDependency);
    TakeChunks(jobs);
    // The chunks still running elsewhere are short: looking for their end is
    // far cheaper than sleeping in the fence and being woken. The fence then
    // only waits for helpers that came too late to find a chunk.
    for (int look = 0; look < kChunkEndLooks && jobs->chunksDone.load(std::memory_order_acquire) < jobs->chunkCount;
         ++look)
        ProcessorYieldHint();
    fence.Complete();
    m_CombinedChanged &= ~jobs->systems;

    BlockRange ranges[kMaxJobBlockCount];
    for (int32_t c = 0; c < jobs->chunkCount; ++c)
        ranges[c] = BlockRange{jobs->chunks[c].queueStart, jobs->chunks[c].kept, jobs->chunkCount};
    CompactQueue(ranges, jobs->chunkCount);
    if (chunksOut != nullptr)
        std::copy(jobs->chunks, jobs->chunks + jobs->chunkCount, chunksOut);
    jobs->~ProcessJobs();
    FreeMemory(jobs, kMemTempJobAlloc);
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
    ProcessJobs* jobs = BeginProcessing(systems);
    if (jobs == nullptr)
        return;
    jobs->callback = callback;
    jobs->userData = userData;
    FinishProcessing(jobs, nullptr);
}

uint32_t TransformChangeDispatch::CollectChangedTransforms(uint64_t systems, dynamic_array<TransformElement>& changed,
                                                           dynamic_array<uint64_t>* masks)
{
    ProcessJobs* jobs = BeginProcessing(systems);
    if (jobs == nullptr)
    {
        changed.resize(0);
        if (masks != nullptr)
            masks->resize(0);
        return 0;
    }
    changed.resize(jobs->bound);
    jobs->records = changed.data();
    if (masks != nullptr)
    {
        masks->resize(jobs->bound);
        jobs->masks = masks->data();
    }
    // Only the chunks are kept once the processing is done.
    ProcessChunk chunks[kMaxJobBlockCount];
    const int32_t chunkCount = jobs->chunkCount;
    FinishProcessing(jobs, chunks);

    // Close up the chunks' parts; in the common case every element of a changed
    // hierarchy changed and nothing moves.
    uint32_t count = 0;
    for (int32_t c = 0; c < chunkCount; ++c)
    {
        const ProcessChunk& chunk = chunks[c];
        if (chunk.outputOffset != count && chunk.collected > 0)
        {
            memmove(changed.data() + count, changed.data() + chunk.outputOffset,
                    chunk.collected * sizeof(TransformElement));
            if (masks != nullptr)
                memmove(masks->data() + count, masks->data() + chunk.outputOffset, chunk.collected * sizeof(uint64_t));
        }
        count += chunk.collected;
    }
    changed.resize(count);
    if (masks != nullptr)
        masks->resize(count);
    return count;
}

uint32_t TransformChangeDispatch::GetChangedTransforms(System system, dynamic_array<TransformElement>& changed)
{
    return CollectChangedTransforms(uint64_t(1) << system, changed, nullptr);
}

uint32_t TransformChangeDispatch::GetChangedTransformsWithMasks(uint64_t systems,
                                                                dynamic_array<TransformElement>& changed,
                                                                dynamic_array<uint64_t>& masks)
{
    return CollectChangedTransforms(systems, changed, &masks);
}

static void CountBatches(void* userData, uint32_t, const TransformElement*, const uint64_t*, uint32_t)
{
    // Any batch answers the question: write the shared flag once, not per batch.
    std::atomic<bool>& found = *static_cast<std::atomic<bool>*>(userData);
    if (!found.load(std::memory_order_relaxed))
        found.store(true, std::memory_order_relaxed);
}

bool TransformChangeDispatch::CheckAndClearChanges(uint64_t systems)
{
    std::atomic<bool> found{false};
    ProcessChangedTransforms(systems, &CountBatches, &found);
    return found.load();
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
