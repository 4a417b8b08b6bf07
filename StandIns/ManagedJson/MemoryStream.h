#pragma once
// System.IO.MemoryStream as the binary readers and writers use it: bytes appended in memory, or a
// copy of given bytes to read. This runtime's class library has no stream of its own to lean on.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct MemoryStream : KestromObject
{
    ManagedArray<uint8_t>* m_Buffer;
    int32_t m_Length;
    bool m_Closed;

    static KestromClass* ManagedClass();

    static MemoryStream* New();
    // A stream over a copy of the bytes; ArgumentNullException for null.
    static MemoryStream* New(ManagedArray<uint8_t>* bytes);
    // ObjectDisposedException once closed.
    void Write(const uint8_t* bytes, int32_t count);
    const uint8_t* Bytes() const;
    int32_t get_Length();
    // The bytes written, as a new array (also after closing, as the class library allows).
    ManagedArray<uint8_t>* ToArray();
    void Close();
};
static_assert(sizeof(MemoryStream) == 32, "buffer, length and the closed flag follow the header");
