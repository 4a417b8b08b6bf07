#pragma once
// One file inside an archive, open for reading: a window of the archive's
// uncompressed data. Holds a reference on the reader and keeps its archive
// file open while it lives.
#include <cstdint>

#include "Runtime/Player/FileSystem/Archive/ArchiveStorageHeader.h"
#include "Runtime/Player/FileSystem/IFile.h"

class ArchiveStorageReader;

class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode& node);
    ~ArchiveReadFile() override;

    bool IsValid() override { return m_Reader != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // A target at or beyond the size is refused.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t) override { return false; }
    uint64_t Size() override { return m_Size; }

private:
    ArchiveStorageReader* m_Reader;
    uint64_t m_Offset; // of the file in the archive's uncompressed data
    uint64_t m_Size;
    uint64_t m_Position;
};
