#pragma once
// System.IO.MemoryStream, the class library's own, as the binary readers and writers use it: bytes
// appended in memory, or a copy of given bytes to read.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromMemoryStream.h"

struct MemoryStream : KestromObject
{
    ManagedArray<uint8_t>* _buffer;
    int32_t _length;
    int32_t _position;

    static KestromClass* ManagedClass() { return KestromMemoryStreamClass(); }

    static MemoryStream* New();
    // A stream over a copy of the bytes; ArgumentNullException for null.
    static MemoryStream* New(ManagedArray<uint8_t>* bytes);
    void Write(const uint8_t* bytes, int32_t count);
    const uint8_t* Bytes() const;
    int32_t get_Length();
    // The bytes written, as a new array (also after closing, as the class library allows).
    ManagedArray<uint8_t>* ToArray();
    // A memory stream holds nothing to release.
    void Close() {}
};
static_assert(sizeof(MemoryStream) == sizeof(KestromMemoryStream), "the class library's fields");
