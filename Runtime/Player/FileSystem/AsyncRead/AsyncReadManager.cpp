// The reader thread and the request life cycle. The queue mutex guards the
// queue and every request's status and waiting flag; the file cache has its own
// lock, and the two are never held together.
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"

static const size_t kInitialQueueCapacity = 16;

AsyncReadManager::AsyncReadManager() : m_Pending(kMemFile), m_ShuttingDown(false)
{
    m_Pending.reserve(kInitialQueueCapacity);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::ReaderThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    Shutdown();
}

void AsyncReadManager::Shutdown()
{
    // Refusing new requests before the thread is told to quit means that
    // whatever the thread finds queued after seeing the quit flag is all there
    // will ever be, and it serves that before it ends.
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_ShuttingDown = true;
    }
    m_Thread.SignalQuit();
    m_WakeUp.Signal();
    m_Thread.WaitForExit();
    m_FileCache.CloseAll();
}

bool AsyncReadManager::IsShuttingDown()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_ShuttingDown;
}

void AsyncReadManager::Request(AsyncReadRequest* request)
{
    bool queued = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (!m_ShuttingDown)
        {
            request->status.store(kAsyncReadInProgress);
            const size_t before = m_Pending.size();
            m_Pending.push_back(request);
            queued = m_Pending.size() != before;
        }
    }
    if (!queued)
    {
        // Too late for the reader (or no memory for the queue): fail it now
        // rather than leave it in progress for ever.
        Complete(request, kAsyncReadFailed);
        return;
    }
    m_WakeUp.Signal();
}

void AsyncReadManager::WaitDone(AsyncReadRequest* request)
{
    if (request->status.load() != kAsyncReadInProgress)
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (request->status.load() != kAsyncReadInProgress)
            return;
        request->waiting = 1;
    }
    request->doneSignal.WaitForSignal();
    Mutex::AutoLock lock(m_QueueMutex);
    request->waiting = 0;
}

void AsyncReadManager::SyncRequest(AsyncReadRequest* request)
{
    request->status.store(m_FileCache.Read(*request));
}

void AsyncReadManager::CloseCachedFile(const core::string& path)
{
    m_FileCache.CloseFile(path);
}

void AsyncReadManager::Complete(AsyncReadRequest* request, int32_t status)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // Read the flag before publishing the status: a caller that sees the new
    // status without waiting may free the request at once.
    const bool waiting = request->waiting != 0;
    request->status.store(status);
    if (waiting)
        request->doneSignal.Signal();
}

bool AsyncReadManager::ServePendingBatch(dynamic_array<AsyncReadRequest*>& batch)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        batch.assign(m_Pending.begin(), m_Pending.end());
        m_Pending.clear();
    }
    if (batch.empty())
        return false;
    for (AsyncReadRequest* request : batch)
    {
        if (request->skipRead != 0)
            Complete(request, kAsyncReadFailed);
        else
            Complete(request, m_FileCache.Read(*request));
    }
    batch.clear();
    return true;
}

void AsyncReadManager::ReaderLoop()
{
    dynamic_array<AsyncReadRequest*> batch(kMemFile);
    for (;;)
    {
        m_WakeUp.WaitForSignal();
        ServePendingBatch(batch);
        if (m_Thread.IsQuitSignaled())
        {
            while (ServePendingBatch(batch))
            {
            }
            return;
        }
    }
}

void* AsyncReadManager::ReaderThreadEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->ReaderLoop();
    return nullptr;
}

static AsyncReadManager* s_AsyncReadManager = nullptr;

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager == nullptr)
        s_AsyncReadManager = EngineNew<AsyncReadManager>(kMemFile);
}

void DestroyAsyncReadManager()
{
    EngineDelete(s_AsyncReadManager, kMemFile);
    s_AsyncReadManager = nullptr;
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager;
}
