#pragma once
// The archive as a byte source for header parsing: positioned reads through the
// reader's one open file (or its bytes in memory), under its file lock.
#include "Runtime/Player/FileSystem/Archive/ArchiveByteSource.h"

class ArchiveStorageReader;

class ArchiveStoredBytes : public ArchiveByteSource
{
public:
    explicit ArchiveStoredBytes(ArchiveStorageReader& reader) : m_Reader(reader) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    uint64_t Length() override;

private:
    ArchiveStorageReader& m_Reader;
};
