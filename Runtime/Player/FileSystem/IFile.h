#pragma once
// An open file that is not a path of any handler (a file inside an archive, a
// memory file): entries reach it through an IFileAdapter.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Player/FileSystem/FileEntry.h"

class IFile
{
public:
    IFile() {}
    virtual ~IFile() {}

    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    // Whether the file still has its backing object.
    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
};

// A pathless entry (no handler) whose accessor handler is a new adapter serving
// the file, allocated with the label. The adapter serves one open and deletes
// itself (and the file, when it owns it) on Close.
FileEntry MakeFileEntryForFile(MemoryLabel label, IFile* file, bool ownsFile);
