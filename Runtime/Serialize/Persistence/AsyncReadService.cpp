// Each queued block read gets a read request of the manager of its own, kept
// until the reader waits for it: the manager's requests must stay alive while
// they are in progress, and the stream's request has no room for one.
#include "Runtime/Serialize/Persistence/AsyncReadService.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"

static void Describe(AsyncReadRequest& read, const FileReadRequest& request)
{
    read.path = request.path;
    read.buffer = request.destination;
    read.size = request.size;
    read.offset = request.offset;
}

AsyncReadService::AsyncReadService(AsyncReadManager& manager) : m_Manager(manager), m_Queued(kMemFile) {}

AsyncReadService::~AsyncReadService()
{
    for (;;)
    {
        FileReadRequest* request = nullptr;
        {
            Mutex::AutoLock lock(m_Lock);
            if (m_Queued.empty())
                return;
            request = m_Queued.back().request;
        }
        WaitForRead(*request);
    }
}

void AsyncReadService::Finish(FileReadRequest& request, AsyncReadRequest* read)
{
    const bool done = read->status.load() == kAsyncReadDone;
    request.status = done ? kFileReadDone : kFileReadFailed;
    request.bytesRead = done ? request.size : 0;
}

void AsyncReadService::ReadNow(FileReadRequest& request)
{
    // A read of a request still queued would race with the reader thread.
    WaitForRead(request);
    AsyncReadRequest read;
    Describe(read, request);
    m_Manager.SyncRequest(&read);
    Finish(request, &read);
}

void AsyncReadService::QueueRead(FileReadRequest& request)
{
    WaitForRead(request);
    AsyncReadRequest* read = EngineNew<AsyncReadRequest>(kMemFile);
    Describe(*read, request);
    request.status = kFileReadPending;
    request.bytesRead = 0;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Queued.push_back(Queued{&request, read});
    }
    m_Manager.Request(read);
}

AsyncReadRequest* AsyncReadService::TakeQueued(FileReadRequest& request)
{
    Mutex::AutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Queued.size(); ++i)
    {
        if (m_Queued[i].request == &request)
        {
            AsyncReadRequest* read = m_Queued[i].read;
            m_Queued.erase(m_Queued.begin() + i);
            return read;
        }
    }
    return nullptr;
}

void AsyncReadService::WaitForRead(FileReadRequest& request)
{
    AsyncReadRequest* read = TakeQueued(request);
    if (read == nullptr)
        return;
    m_Manager.WaitDone(read);
    Finish(request, read);
    EngineDelete(read, kMemFile);
}

void AsyncReadService::CloseFile(const core::string& path)
{
    m_Manager.CloseCachedFile(path);
}

size_t AsyncReadService::GetQueuedCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Queued.size();
}
