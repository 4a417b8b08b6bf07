#pragma once
// A read of a byte range of a file, owned by the caller and served by the
// AsyncReadManager either on its reader thread or on the calling thread.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Semaphore.h"

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1,
    kAsyncReadFailed = 2,
    // Never queued: waiting on it returns at once.
    kAsyncReadIdle = 3,
};

struct AsyncReadRequest
{
    AsyncReadRequest() : path(kMemFile) {}
    AsyncReadRequest(const AsyncReadRequest&) = delete;
    AsyncReadRequest& operator=(const AsyncReadRequest&) = delete;

    core::string path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Atomic because waiters test it without the manager's lock.
    std::atomic<int32_t> status{kAsyncReadIdle};
    // Non-zero: completed as failed without reading.
    int32_t skipRead = 0;
    void* userData = nullptr;
    // Guarded by the manager's queue lock.
    uint8_t waiting = 0;
    Semaphore doneSignal;
};
