#pragma once
// The file reads of the block streams go through a read service. The adapter over the file
// system's asynchronous read manager (AsyncReadService, with the manager's own reader thread) is
// installed with SetFileReadService; without it the synchronous service reads through the virtual
// file system on the calling thread, so "queued" reads are finished when QueueRead returns.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum FileReadStatus : int32_t
{
    kFileReadDone = 0,
    kFileReadPending = 1,
    kFileReadFailed = 2,
    kFileReadNew = 3,
};

struct FileReadRequest
{
    FileReadRequest() : destination(nullptr), size(0), offset(0), bytesRead(0), status(kFileReadNew) {}

    core::string path; // absolute
    void* destination;
    uint64_t size;
    uint64_t offset;
    uint64_t bytesRead;
    int32_t status; // FileReadStatus; done only when every byte was read
};

class FileReadService
{
public:
    virtual ~FileReadService() {}
    // Reads on the calling thread.
    virtual void ReadNow(FileReadRequest& request) = 0;
    // Starts a read; the request is pending until it completes.
    virtual void QueueRead(FileReadRequest& request) = 0;
    // Returns once the request is no longer pending.
    virtual void WaitForRead(FileReadRequest& request) = 0;
    // Drops whatever the service keeps open for the path.
    virtual void CloseFile(const core::string& path) = 0;
};

// Opens the file for every request and reads it through a FileAccessor.
class SynchronousFileReadService : public FileReadService
{
public:
    void ReadNow(FileReadRequest& request) override;
    void QueueRead(FileReadRequest& request) override { ReadNow(request); }
    void WaitForRead(FileReadRequest&) override {}
    void CloseFile(const core::string&) override {}
};

// The installed service, else the synchronous one.
FileReadService& GetFileReadService();
// Null restores the synchronous service; returns the previous installed one.
FileReadService* SetFileReadService(FileReadService* service);
