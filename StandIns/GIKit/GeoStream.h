#pragma once
// The kit's stream interfaces: the engine implements them over its files and the kit's block readers
// read through them. A reader tests IsOk at its end, so a short read rejects the block.
#include <cstddef>
#include <cstdint>

namespace Geo
{
// The kit's 128-bit identifier of systems, probe sets, lights and the environment.
struct GeoGuid
{
    uint64_t A = 0;
    uint64_t B = 0;

    bool operator==(const GeoGuid& o) const { return A == o.A && B == o.B; }
    bool operator!=(const GeoGuid& o) const { return !(*this == o); }
    bool operator<(const GeoGuid& o) const { return A != o.A ? A < o.A : B < o.B; }
};

class IGeoInputStream
{
public:
    virtual ~IGeoInputStream() = default;
    // Returns the number of whole elements read.
    virtual size_t Read(void* destination, size_t elementSize, size_t elementCount) = 0;
    // Reads a 32-bit length and that many bytes (at most capacity - 1) and ends the text; false when
    // the stream runs short or the text does not fit.
    virtual bool ReadString(char* text, size_t capacity);
    virtual int64_t Tell() = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual bool WasReadUnbuffered() = 0;
    virtual bool IsOk() = 0;
};

class IGeoStream : public IGeoInputStream
{
public:
    // Returns elementCount when everything was written, 0 otherwise.
    virtual size_t Write(const void* source, size_t elementSize, size_t elementCount) = 0;
};
} // namespace Geo
