#pragma once
// The files the read manager keeps open between reads: ten slots, the least
// recently used one replaced first, so consecutive reads of a file do not
// reopen it. One lock covers the whole open-and-read, so no open file is ever
// used by two threads at once. Files are opened through the virtual file
// system; relative paths resolve against its current directory.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"

struct AsyncReadRequest;

class AsyncReadFileCache
{
public:
    enum
    {
        kSlotCount = 10
    };

    AsyncReadFileCache();
    ~AsyncReadFileCache();

    AsyncReadFileCache(const AsyncReadFileCache&) = delete;
    AsyncReadFileCache& operator=(const AsyncReadFileCache&) = delete;

    // Reads the request's range into its buffer; the resulting status (done
    // only when every byte arrived). Does not store it in the request.
    int32_t Read(const AsyncReadRequest& request);
    void CloseFile(const core::string& path);
    void CloseAll();

    // Tests: whether a slot currently holds the path open.
    bool IsCached(const core::string& path);
    // Tests: the use counter, to reach its limit without 2^31 reads.
    void SetUseCounter(int32_t value);

private:
    struct Slot
    {
        Slot() : path(kMemFile), stamp(0) {}
        FileAccessor file;
        core::string path;
        int32_t stamp;
    };

    // Caller holds m_Mutex. Null when the file cannot be opened (logged).
    FileAccessor* Lookup(const core::string& path);
    static bool OpenForRead(FileAccessor& file, const core::string& path);
    int32_t NextStamp();
    static void ClearSlot(Slot& slot);

    Slot m_Slots[kSlotCount];
    int32_t m_UseCounter;
    Mutex m_Mutex;
};
