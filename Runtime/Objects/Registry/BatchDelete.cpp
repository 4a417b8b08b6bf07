// The batch-deletion thread, its command ring and the main thread's batches.
#include "Runtime/Objects/Registry/BatchDelete.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Splits mass deletion so that destructors and freeing can run on a low-priority worker. A batch
// is a count followed by that many object pointers, written straight into the ring and submitted
// by CommitBatchDelete. With no worker, the slots live in the batch itself and the committing
// caller frees the objects. Callers create, fill, then commit; the shared thread pointer decides
// where the slots of a new batch go.
struct BatchDeleteThread
{
    Thread thread;
    ThreadedStreamBuffer ring;
    BatchDeleteThread() : ring(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteRingBytes, kMemGarbageCollector) {}
};
} // namespace

static BatchDeleteThread* s_BatchDeleteThread = nullptr;
static BatchCommitObserver s_CommitObserver = nullptr;

void SetBatchCommitObserver(BatchCommitObserver observer)
{
    s_CommitObserver = observer;
}

static void* BatchDeleteThreadMain(void*)
{
    ThreadedStreamBuffer& ring = s_BatchDeleteThread->ring;
    for (;;)
    {
        uint32_t count = 0;
        ring.ReadValue(count);
        // Zero is the stop command, so it has no slot array behind it.
        if (count == 0)
            return nullptr;
        Object* const* objects =
            static_cast<Object* const*>(ring.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        for (uint32_t i = 0; objects != nullptr && i < count; ++i)
            DeleteObjectMemory(objects[i]);
        // Released only after the loop, because the slots are read in place and the writer may
        // reuse the space afterwards.
        ring.ReadReleaseData();
    }
}

void StartBatchDeleteThread()
{
    if (s_BatchDeleteThread != nullptr)
        return;
    s_BatchDeleteThread = EngineNew<BatchDeleteThread>(kMemGarbageCollector);
    s_BatchDeleteThread->thread.SetName("BatchDeleteObjects");
    s_BatchDeleteThread->thread.SetPriority(kBelowNormalPriority);
    // Runs last: the thread's entry function reads the shared pointer to find its ring.
    s_BatchDeleteThread->thread.Run(&BatchDeleteThreadMain, nullptr);
}

void StopBatchDeleteThread()
{
    if (s_BatchDeleteThread == nullptr)
        return;
    // The stop command queues behind the batches already submitted, so the worker finishes those
    // first.
    s_BatchDeleteThread->ring.WriteValue(uint32_t(0));
    s_BatchDeleteThread->ring.WriteSubmitData();
    s_BatchDeleteThread->thread.WaitForExit(true);
    EngineDelete(s_BatchDeleteThread, kMemGarbageCollector);
    s_BatchDeleteThread = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_BatchDeleteThread != nullptr;
}

void CreateBatchDelete(BatchDelete& batch, size_t n)
{
    // Compared as size_t before narrowing, so a huge n is capped at 256 and cannot wrap.
    const uint32_t count = n < size_t(kMaxObjectsPerBatch) ? uint32_t(n) : uint32_t(kMaxObjectsPerBatch);
    batch.reserved = count;
    batch.used = 0;
    batch.inRing = s_BatchDeleteThread != nullptr;
    if (!batch.inRing)
    {
        batch.slots = batch.localSlots;
        return;
    }
    ThreadedStreamBuffer& ring = s_BatchDeleteThread->ring;
    ring.WriteValue(count);
    batch.slots = static_cast<Object**>(ring.GetWriteDataPointer(count * sizeof(Object*), alignof(Object*)));
}

void AddToBatchDelete(BatchDelete& batch, Object* object)
{
    // Also true for a fresh or just committed batch (0 == 0), so the first add opens one.
    if (batch.used == batch.reserved)
    {
        CommitBatchDelete(batch);
        CreateBatchDelete(batch, kMaxObjectsPerBatch);
    }
    batch.slots[batch.used++] = object;
}

void CommitBatchDelete(BatchDelete& batch)
{
    {
        ObjectRegistryAutoLock lock;
        for (uint64_t i = 0; i < batch.used; ++i)
            PreDeleteObject(batch.slots[i]);
        // The worker walks the full reserved count: with 10 reserved and 7 used, slots 7 to 9 must
        // be null, which DeleteObjectMemory skips.
        for (uint64_t i = batch.used; i < batch.reserved; ++i)
            batch.slots[i] = nullptr;
    }
    if (s_CommitObserver != nullptr)
        s_CommitObserver(size_t(batch.reserved));

    // The thread may have been started between create and commit: a batch goes
    // where its slots are.
    if (batch.inRing)
    {
        s_BatchDeleteThread->ring.WriteSubmitData();
    }
    else
    {
        for (uint64_t i = 0; i < batch.reserved; ++i)
            DeleteObjectMemory(batch.slots[i]);
    }
    batch.reserved = 0;
    batch.used = 0;
    batch.slots = nullptr;
}

void BatchDeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t n)
{
    InstanceIDMap* map = GetInstanceIDMap();
    while (n > 0)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, n);
        for (uint64_t i = 0; i < batch.reserved; ++i)
            batch.slots[i] = map != nullptr ? map->Find(instanceIDs[i]) : nullptr;
        batch.used = batch.reserved;
        // Saved first because the commit zeroes reserved. For n = 600 the passes take 256, 256 and
        // 88 IDs.
        const size_t done = size_t(batch.reserved);
        CommitBatchDelete(batch);
        instanceIDs += done;
        n -= done;
    }
}
