#pragma once
// An open memory file: a position over shared memory-file data, in one open mode.
#include <cstdint>

#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Takes a reference on the data; without data, new 8192-byte-block data is made.
    MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsValid() override { return m_Data != nullptr; }
    bool Close() override;
    // Modes read and read-write only; at or beyond the end: true with nothing read.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Not in read mode.
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // The end itself is a valid target; beyond it is refused.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position;
};

// An entry over a memory file of the bytes (see SingleBlockMemoryFileData):
// closing the entry deletes the file; the bytes stay the caller's unless
// ownership was taken.
FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* bytes, uint64_t size, bool takeOwnership);
