#pragma once
// Bounded big-endian reading of archive structures, from the archive file or
// from bytes in memory. Every read is checked against the end of its source,
// so a count or length taken from the file can be compared with the bytes that
// could hold it before anything is allocated.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class ArchiveByteSource
{
public:
    virtual ~ArchiveByteSource() {}
    // Reads up to size bytes; *bytesRead says how many came.
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // The number of bytes the source holds.
    virtual uint64_t Length() = 0;
};

class MemoryByteSource : public ArchiveByteSource
{
public:
    MemoryByteSource(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    uint64_t Length() override { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

class ArchiveCursor
{
public:
    // Reads from position up to end (clamped to the source's length).
    ArchiveCursor(ArchiveByteSource& source, uint64_t position, uint64_t end);

    bool ReadBytes(void* destination, uint64_t size);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    // Bytes up to a NUL, which is consumed; false when the end comes first.
    bool ReadString(core::string& value);
    bool Skip(uint64_t size);
    bool Seek(uint64_t position);

    uint64_t Position() const { return m_Position; }
    uint64_t End() const { return m_End; }
    uint64_t Remaining() const { return m_End - m_Position; }

private:
    bool Fill();

    ArchiveByteSource& m_Source;
    uint64_t m_Position;
    uint64_t m_End;
    uint64_t m_BufferStart;
    uint32_t m_BufferSize;
    uint8_t m_Buffer[1024];
};
