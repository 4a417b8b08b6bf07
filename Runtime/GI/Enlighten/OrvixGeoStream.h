#pragma once
// The stream through which the GI kit reads (and the fixture writer writes) one GI data file: an open
// FileAccessor with a one-page cache. Small reads come from one 4096-byte page aligned in the file;
// larger ones go straight into the caller's memory, never more than 512 MiB per file operation.
#include <cstddef>
#include <cstdint>

#include "StandIns/GIKit/GeoStream.h"

class FileAccessor;

class OrvixGeoStream : public Geo::IGeoStream
{
public:
    static constexpr int64_t kPageSize = 4096;
    static constexpr uint64_t kMaxChunk = 0x20000000;

    explicit OrvixGeoStream(FileAccessor& file) : m_File(&file) {}
    // Nothing to release; a page not yet written is not flushed (call Flush).
    ~OrvixGeoStream() override = default;

    size_t Read(void* destination, size_t elementSize, size_t elementCount) override;
    int64_t Tell() override { return m_Position; }
    // Refused (false, and the stream is no longer ok) for a negative position or one past the end of
    // the file, so that a reader cannot go on from a position that the file does not have.
    bool Seek(int64_t position) override;
    bool WasReadUnbuffered() override { return m_UnbufferedRead; }
    bool IsOk() override { return m_Ok; }
    size_t Write(const void* source, size_t elementSize, size_t elementCount) override;
    // Writes the page's bytes not yet written; false (and not ok) when the file took fewer.
    bool Flush();

    // Bytes of the file after the position (0 at or past its end), for readers that size memory from
    // values in the file.
    uint64_t RemainingBytes();

    int64_t PageStart() const { return m_PageStart; }
    int64_t PageLength() const { return m_PageLength; }

private:
    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_UnbufferedRead = false;
    int64_t m_Position = 0;
    int64_t m_PageStart = 0;
    int64_t m_PageLength = 0;
    alignas(16) uint8_t m_Page[kPageSize];
};
