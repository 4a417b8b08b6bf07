#pragma once
// An open file of the virtual file system: its own copy of the entry, and the
// open flag that tells its destructor to close it.
#include <cstdint>

#include "Runtime/Player/FileSystem/FileEntry.h"

class FileAccessor
{
public:
    FileAccessor();
    ~FileAccessor();

    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Open only when the handler opened the file. A file still open from an
    // earlier Open is closed first, so its handle is not lost.
    bool Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags);
    bool OpenPath(const char* path, FileOpenMode mode, uint32_t flags);
    // True when not open. The accessor counts as closed afterwards even when
    // the handler reports a failure: the handle is gone either way.
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    uint64_t Size();

    bool IsOpen() const { return m_IsOpen; }
    FileEntry& GetEntry() { return m_Entry; }
    const FileEntry& GetEntry() const { return m_Entry; }

private:
    friend class FileEntry;
    // FileEntry::Lock hands its open file over.
    void AdoptOpenEntry(FileEntry& entry);

    FileEntry m_Entry;
    bool m_IsOpen;
};
