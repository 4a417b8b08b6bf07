#pragma once
// Writes a stream into a block sink with one block locked at a time; values
// inside the locked block are a bounds check and a copy.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Streams/CacheWriterBase.h"

class CachedBlockWriter
{
public:
    CachedBlockWriter();
    ~CachedBlockWriter();

    CachedBlockWriter(const CachedBlockWriter&) = delete;
    CachedBlockWriter& operator=(const CachedBlockWriter&) = delete;

    void Init(CacheWriterBase* sink);

    void Write(const void* src, size_t n)
    {
        // Empty containers hand over a null pointer with no bytes; memcpy must not see it.
        if (n == 0)
            return;
        // Strictly less: a write that fills the block moves on to the next one.
        if (n < size_t(m_BlockEnd - m_Current))
        {
            memcpy(m_Current, src, n);
            m_Current += n;
            return;
        }
        WriteSlow(src, n);
    }

    // Writes zero bytes until the position is a multiple of 4.
    void Align4();
    uint64_t GetPosition() const { return uint64_t(m_BlockIndex) * m_BlockSize + uint64_t(m_Current - m_BlockStart); }
    // Releases the locked block; the sink's answer. False also when the sink
    // could not grow for an earlier write (those bytes were dropped).
    bool FinishWriting();

private:
    void WriteSlow(const void* src, size_t n);
    // Locks the block holding the position.
    bool LockBlockAt(uint64_t position);

    uint8_t* m_Current;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    int32_t m_BlockIndex;
    CacheWriterBase* m_Sink;
    uint64_t m_BlockSize;
    bool m_Failed;
};
