// Least-recently-used cache of open files behind the read manager.
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadFileCache.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadRequest.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

// Serves reads by path from a fixed set of slots, each pairing an open file with the path it was
// asked by and a stamp of its last use. Read takes the lock, Lookup finds the path or reopens a
// slot for it, and the range is then read from that file. Stamps come from m_UseCounter, so a
// higher one means a later use, and 0 marks an empty slot. The public methods take m_Mutex
// themselves; the private helpers that touch slots count on the caller for that.
AsyncReadFileCache::AsyncReadFileCache() : m_UseCounter(0) {}

AsyncReadFileCache::~AsyncReadFileCache()
{
    CloseAll();
}

void AsyncReadFileCache::ClearSlot(Slot& slot)
{
    slot.file.Close();
    slot.path.clear();
    slot.stamp = 0;
}

int32_t AsyncReadFileCache::NextStamp()
{
    // Stamps only order the slots: renumbering them by age before the counter
    // would overflow keeps the order and the arithmetic defined.
    if (m_UseCounter == INT32_MAX)
    {
        // Insertion sort of slot pointers by stamp, oldest first; the slots stay where they are.
        Slot* order[kSlotCount];
        for (int i = 0; i < kSlotCount; ++i)
        {
            int j = i;
            for (; j > 0 && order[j - 1]->stamp > m_Slots[i].stamp; --j)
                order[j] = order[j - 1];
            order[j] = &m_Slots[i];
        }
        // Empty slots keep 0 and so stay first in line for reuse. Stamps 0, 7 and 12 become 0, 1
        // and 2, and the next stamp handed out is 3.
        int32_t rank = 0;
        for (Slot* slot : order)
        {
            if (slot->stamp > 0)
                slot->stamp = ++rank;
        }
        m_UseCounter = rank;
    }
    return ++m_UseCounter;
}

bool AsyncReadFileCache::OpenForRead(FileAccessor& file, const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr)
        return false;
    // Handlers take paths as given: a relative one would follow the process's
    // directory instead of the file system's.
    FileEntry entry(fileSystem->ToAbsolute(path.c_str()));
    // Opening a folder for read can succeed; reading it cannot.
    if (entry.IsDirectory())
        return false;
    return file.Open(entry, kFileModeRead, 0);
}

FileAccessor* AsyncReadFileCache::Lookup(const core::string& path)
{
    const int32_t stamp = NextStamp();
    for (Slot& slot : m_Slots)
    {
        // Paths are compared as given, so a relative and an absolute spelling of one file take two
        // slots.
        if (slot.file.IsOpen() && slot.path == path)
        {
            slot.stamp = stamp;
            return &slot.file;
        }
    }

    Slot* victim = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp < victim->stamp)
            victim = &slot;
    }
    // The old file is closed before the new one is tried, so even a failed open costs a cached
    // file.
    victim->file.Close();
    if (!OpenForRead(victim->file, path))
    {
        ErrorString(FormatToTempString("Could not open file %s for read", path.c_str()).c_str());
        ClearSlot(*victim);
        return nullptr;
    }
    victim->path = path;
    victim->stamp = stamp;
    return &victim->file;
}

int32_t AsyncReadFileCache::Read(const AsyncReadRequest& request)
{
    Mutex::AutoLock lock(m_Mutex);
    FileAccessor* file = Lookup(request.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    uint64_t read = 0;
    file->ReadAt(request.offset, request.size, request.buffer, &read);
    // Ten bytes out of 40 count as failed; a size of 0 is done once the file opens.
    return read == request.size ? kAsyncReadDone : kAsyncReadFailed;
}

void AsyncReadFileCache::CloseFile(const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    for (Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen() && slot.path == path)
            ClearSlot(slot);
    }
}

void AsyncReadFileCache::CloseAll()
{
    Mutex::AutoLock lock(m_Mutex);
    for (Slot& slot : m_Slots)
        ClearSlot(slot);
}

bool AsyncReadFileCache::IsCached(const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    for (const Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen() && slot.path == path)
            return true;
    }
    return false;
}

void AsyncReadFileCache::SetUseCounter(int32_t value)
{
    Mutex::AutoLock lock(m_Mutex);
    m_UseCounter = value;
}
