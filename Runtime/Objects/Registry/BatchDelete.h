#pragma once
// Destroying many objects at once in two halves: the main thread unregisters
// and cleans up each object under the registry lock, and the destructors and
// freeing run on the "BatchDeleteObjects" thread, fed through a command ring.
// Without the thread the second half runs on the caller, so nothing is dropped.
#include <cstddef>
#include <cstdint>

class Object;

enum
{
    kMaxObjectsPerBatch = 256,
    kBatchDeleteRingBytes = 0x100000,
};

struct BatchDelete
{
    uint64_t reserved = 0;
    uint64_t used = 0;
    Object** slots = nullptr;
    // Used instead of the ring while the thread is not running.
    Object* localSlots[kMaxObjectsPerBatch];
    bool inRing = false;
};

void StartBatchDeleteThread();
// Every batch committed before is deleted when this returns.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Reserves min(n, 256) slots; nothing is published until the commit.
void CreateBatchDelete(BatchDelete& batch, size_t n);
// Starts a new batch of 256 first when the current one is full.
void AddToBatchDelete(BatchDelete& batch, Object* object);
// Unregisters the used slots' objects under the registry lock, fills the rest
// with nulls and hands the batch over for deletion.
void CommitBatchDelete(BatchDelete& batch);
// IDs that are not loaded become null slots; nothing is loaded.
void BatchDeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t n);

// Tests and measurements: told the slot count of every committed batch.
typedef void (*BatchCommitObserver)(size_t reservedSlots);
void SetBatchCommitObserver(BatchCommitObserver observer);
