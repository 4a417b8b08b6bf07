#pragma once
// Reads a range of a block source with exactly one block locked at a time:
// values inside the locked block are a bounds check and a copy, only block
// boundaries reach the source. Once a read leaves the range or the source fails,
// the reader reports it once and every later read yields zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/Streams/CacheReaderBase.h"

class CachedBlockReader
{
public:
    CachedBlockReader();
    ~CachedBlockReader();

    CachedBlockReader(const CachedBlockReader&) = delete;
    CachedBlockReader& operator=(const CachedBlockReader&) = delete;

    // The reader may read [start, start + size) of the source.
    void Init(CacheReaderBase* source, uint64_t start, uint64_t size);

    void Read(void* dst, size_t n)
    {
        // m_Current never passes m_BlockEnd, so the difference is the bytes left.
        if (size_t(m_BlockEnd - m_Current) >= n)
        {
            memcpy(dst, m_Current, n);
            m_Current += n;
            return;
        }
        ReadSlow(dst, n);
    }

    // For byte arrays and typeless data: whole blocks bypass the cache.
    void ReadLarge(void* dst, uint64_t n);

    // One value at an absolute position, in the stream's byte order.
    template <typename T> void ReadAt(T* dst, uint64_t position)
    {
        static_assert(std::is_arithmetic_v<T>, "ReadAt reads plain values");
        const uint64_t offset = position - m_BlockPosition;
        const size_t available = size_t(m_BlockEnd - m_BlockStart);
        if (m_BlockIndex >= 0 && offset <= available && available - offset >= sizeof(T))
        {
            memcpy(dst, m_BlockStart + offset, sizeof(T));
            m_Current = m_BlockStart + offset + sizeof(T);
            return;
        }
        ReadAtSlow(dst, sizeof(T), position);
    }

    void Skip(uint64_t n)
    {
        if (uint64_t(m_BlockEnd - m_Current) >= n)
            m_Current += n;
        else
            SkipSlow(n);
    }

    // Block sizes are multiples of 4, so this aligns the absolute position.
    void Align4()
    {
        const size_t aligned = (size_t(m_Current - m_BlockStart) + 3) & ~size_t(3);
        if (m_BlockIndex >= 0 && aligned <= size_t(m_BlockEnd - m_BlockStart))
            m_Current = m_BlockStart + aligned;
        else
            Align4Slow();
    }
    // The next n bytes when the locked block holds them all (the reader moves past them), else null.
    // A locked block never runs past the readable range, so these bytes are in it.
    const uint8_t* TryConsume(uint64_t n)
    {
        if (uint64_t(m_BlockEnd - m_Current) < n)
            return nullptr;
        const uint8_t* bytes = m_Current;
        m_Current += n;
        return bytes;
    }
    // Bytes left in the locked block: never more than GetBytesLeft.
    uint64_t GetBytesLeftInBlock() const { return uint64_t(m_BlockEnd - m_Current); }
    void SetPosition(uint64_t position);
    uint64_t GetPosition() const
    {
        return m_BlockIndex >= 0 ? m_BlockPosition + uint64_t(m_Current - m_BlockStart) : m_DetachedPosition;
    }
    // Checks the final position, releases the locked block and returns the position.
    uint64_t End();

    // Bytes between the position and the end of the readable range: callers
    // check counts read from the stream against it before allocating for them.
    uint64_t GetBytesLeft() const;
    // Set by the first failed range check or source read.
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetSource() const { return m_Source; }
    uint64_t GetRangeStart() const { return m_RangeStart; }
    uint64_t GetRangeEnd() const { return m_RangeEnd; }

private:
    void ReadSlow(void* dst, uint64_t n);
    void ReadAtSlow(void* dst, size_t n, uint64_t position);
    void SkipSlow(uint64_t n);
    void Align4Slow();
    // Reports and sets the flag for each condition that fails; false while flagged.
    bool CheckRange(uint64_t position, uint64_t n);
    // The range check of a read; a failed one zero-fills the n bytes and fails the reader.
    bool CheckSlowRead(uint64_t position, uint8_t* out, uint64_t n);
    // Copies what the block at the position holds of the next n bytes and
    // advances all three; on failure zero-fills the n bytes and fails the reader.
    bool CopyFromBlock(uint8_t*& out, uint64_t& position, uint64_t& n);
    // Locks the block holding the position (already range-checked).
    bool LockBlockAt(uint64_t position);
    void ReleaseLockedBlock();
    // Leaves no block locked and nothing readable; the position is kept.
    void Detach(uint64_t position);
    void Fail(uint64_t position);

    uint8_t* m_Current;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Source;
    int32_t m_BlockIndex; // -1 when no block is locked
    uint64_t m_BlockSize;
    uint64_t m_RangeStart;
    uint64_t m_RangeEnd;
    bool m_OutOfBounds;
    uint64_t m_BlockPosition;    // absolute position of the locked block's first byte
    uint64_t m_DetachedPosition; // the position while no block is locked
};
