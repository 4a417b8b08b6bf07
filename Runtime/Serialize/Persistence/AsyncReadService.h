#pragma once
// The block streams' read service over the file system's asynchronous read
// manager: synchronous reads go through the manager's cache of open files on the
// calling thread, queued ones through its reader thread.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Streams/FileReadService.h"

class AsyncReadManager;
struct AsyncReadRequest;

class AsyncReadService : public FileReadService
{
public:
    // The manager must outlive the service.
    explicit AsyncReadService(AsyncReadManager& manager);
    // Waits for every read still queued.
    ~AsyncReadService() override;

    void ReadNow(FileReadRequest& request) override;
    // The request must stay alive until WaitForRead returns for it.
    void QueueRead(FileReadRequest& request) override;
    void WaitForRead(FileReadRequest& request) override;
    void CloseFile(const core::string& path) override;

    size_t GetQueuedCount();

private:
    struct Queued
    {
        FileReadRequest* request;
        AsyncReadRequest* read;
    };

    // Removes the entry of the request and returns its read, or null.
    AsyncReadRequest* TakeQueued(FileReadRequest& request);
    void Finish(FileReadRequest& request, AsyncReadRequest* read);

    AsyncReadManager& m_Manager;
    Mutex m_Lock; // guards m_Queued
    dynamic_array<Queued> m_Queued;
};
