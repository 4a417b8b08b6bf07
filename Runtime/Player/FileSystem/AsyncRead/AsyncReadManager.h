#pragma once
// The "AsyncReadManager" thread: reads byte ranges of files in the background
// so that loading code can ask for its next block while it works on the current
// one, and serves synchronous reads through the same cache of open files.
//
// Every request handed to Request ends done or failed: those queued before
// shutdown are still read, those queued once shutdown began fail at once, so
// WaitDone never blocks forever.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadFileCache.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadRequest.h"

class AsyncReadManager
{
public:
    // Starts the reader thread.
    AsyncReadManager();
    // Finishes every queued request, stops the thread and closes the cached files.
    ~AsyncReadManager();

    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the request for the reader thread; it must stay alive until it is
    // no longer in progress.
    void Request(AsyncReadRequest* request);
    // Blocks until the request is no longer in progress.
    void WaitDone(AsyncReadRequest* request);
    // Reads at once on the calling thread.
    void SyncRequest(AsyncReadRequest* request);
    void CloseCachedFile(const core::string& path);

    // True once shutdown has begun: later requests fail at once.
    bool IsShuttingDown();
    // Tests: the cache behind both kinds of read.
    AsyncReadFileCache& GetFileCache() { return m_FileCache; }
    // Tests: whether shutdown has told the reader thread to quit.
    bool IsReaderQuitSignaled() const { return m_Thread.IsQuitSignaled(); }

private:
    static void* ReaderThreadEntry(void* self);
    void ReaderLoop();
    // Takes the whole queue and serves it; false when it was empty.
    bool ServePendingBatch(dynamic_array<AsyncReadRequest*>& batch);
    void Complete(AsyncReadRequest* request, int32_t status);
    void Shutdown();

    dynamic_array<AsyncReadRequest*> m_Pending;
    Mutex m_QueueMutex;
    bool m_ShuttingDown;
    Thread m_Thread;
    Semaphore m_WakeUp;
    AsyncReadFileCache m_FileCache;
};

// The process-wide manager (memory label File); null outside its lifetime.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();
