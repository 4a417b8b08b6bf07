// The slow paths of the block reader: block changes, range checks and the
// failed state. The reader keeps m_Current within [m_BlockStart, m_BlockEnd] at
// all times, which is what lets the inline fast paths get away with one
// comparison however large the requested count.
#include "Runtime/Serialize/Streams/CachedBlockReader.h"

#include <climits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/Streams/CacheStreamErrors.h"

// What the window points at while no block is locked: nothing readable.
static uint8_t s_NoData[1];

CachedBlockReader::CachedBlockReader()
    : m_Current(s_NoData), m_BlockStart(s_NoData), m_BlockEnd(s_NoData), m_Source(nullptr), m_BlockIndex(-1),
      m_BlockSize(0), m_RangeStart(0), m_RangeEnd(0), m_OutOfBounds(false), m_BlockPosition(0), m_DetachedPosition(0)
{
}

CachedBlockReader::~CachedBlockReader()
{
    ReleaseLockedBlock();
}

void CachedBlockReader::Init(CacheReaderBase* source, uint64_t start, uint64_t size)
{
    ReleaseLockedBlock();
    m_Source = source;
    m_OutOfBounds = false;
    m_BlockSize = source != nullptr ? source->GetBlockSize() : 0;
    m_RangeStart = start;
    m_RangeEnd = size > UINT64_MAX - start ? UINT64_MAX : start + size;
    Detach(start);
    if (m_BlockSize == 0)
    {
        AssertMsg(false, "CachedBlockReader needs a source with a block size");
        m_OutOfBounds = true;
        return;
    }
    SetPosition(start);
}

void CachedBlockReader::ReleaseLockedBlock()
{
    if (m_BlockIndex >= 0 && m_Source != nullptr)
        m_Source->ReleaseBlock(m_BlockIndex);
    m_BlockIndex = -1;
}

void CachedBlockReader::Detach(uint64_t position)
{
    m_BlockIndex = -1;
    m_BlockStart = m_BlockEnd = m_Current = s_NoData;
    m_BlockPosition = 0;
    m_DetachedPosition = position;
}

void CachedBlockReader::Fail(uint64_t position)
{
    ReleaseLockedBlock();
    Detach(position);
    m_OutOfBounds = true;
}

bool CachedBlockReader::CheckRange(uint64_t position, uint64_t n)
{
    if (m_OutOfBounds || m_Source == nullptr)
        return false;
    const uint64_t length = m_Source->GetLength();
    bool inRange = true;
    if (n > length || position > length - n)
    {
        ReportCorruptedSource(*m_Source);
        inRange = false;
    }
    if (n > m_RangeEnd || position > m_RangeEnd - n)
    {
        ReportCorruptedSource(*m_Source);
        inRange = false;
    }
    if (position < m_RangeStart)
    {
        ReportCorruptedSource(*m_Source);
        inRange = false;
    }
    m_OutOfBounds = !inRange;
    return inRange;
}

bool CachedBlockReader::LockBlockAt(uint64_t position)
{
    const uint64_t block = position / m_BlockSize;
    if (m_BlockIndex >= 0 && block == uint64_t(m_BlockIndex))
    {
        m_Current = m_BlockStart + (position - m_BlockPosition);
        return true;
    }
    ReleaseLockedBlock();
    Detach(position);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    if (block > uint64_t(INT32_MAX) || !AcquireWholeBlock(*m_Source, int32_t(block), start, end))
    {
        Fail(position);
        return false;
    }
    if (start == nullptr)
        start = end = s_NoData;
    const uint64_t blockPosition = block * m_BlockSize;
    // Never past the range: a read there must reach the range check.
    if (m_RangeEnd - blockPosition < uint64_t(end - start))
        end = start + (m_RangeEnd - blockPosition);
    m_BlockIndex = int32_t(block);
    m_BlockStart = start;
    m_BlockEnd = end;
    m_BlockPosition = blockPosition;
    m_Current = start + (position - blockPosition);
    return true;
}

void CachedBlockReader::SetPosition(uint64_t position)
{
    if (!CheckRange(position, 0))
    {
        Fail(position);
        return;
    }
    LockBlockAt(position);
}

void CachedBlockReader::ReadSlow(void* dst, uint64_t n)
{
    uint64_t position = GetPosition();
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (!CheckSlowRead(position, out, n))
        return;
    while (n > 0)
        if (!CopyFromBlock(out, position, n))
            return;
}

bool CachedBlockReader::CheckSlowRead(uint64_t position, uint8_t* out, uint64_t n)
{
    if (CheckRange(position, n))
        return true;
    memset(out, 0, size_t(n));
    Fail(position);
    return false;
}

bool CachedBlockReader::CopyFromBlock(uint8_t*& out, uint64_t& position, uint64_t& n)
{
    if (!LockBlockAt(position) || m_Current == m_BlockEnd)
    {
        memset(out, 0, size_t(n));
        Fail(position);
        return false;
    }
    const uint64_t available = uint64_t(m_BlockEnd - m_Current);
    const uint64_t take = available < n ? available : n;
    memcpy(out, m_Current, size_t(take));
    m_Current += take;
    position += take;
    out += take;
    n -= take;
    return true;
}

void CachedBlockReader::ReadAtSlow(void* dst, size_t n, uint64_t position)
{
    SetPosition(position);
    ReadSlow(dst, n);
}

void CachedBlockReader::SkipSlow(uint64_t n)
{
    const uint64_t position = GetPosition();
    SetPosition(n > UINT64_MAX - position ? UINT64_MAX : position + n);
}

void CachedBlockReader::ReadLarge(void* dst, uint64_t n)
{
    if (uint64_t(m_BlockEnd - m_Current) >= n)
    {
        memcpy(dst, m_Current, size_t(n));
        m_Current += n;
        return;
    }
    uint64_t position = GetPosition();
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (!CheckSlowRead(position, out, n))
        return;
    // The head up to the next block boundary comes from the cache.
    if (position % m_BlockSize != 0 && !CopyFromBlock(out, position, n))
        return;
    const uint64_t wholeBytes = n / m_BlockSize * m_BlockSize;
    if (wholeBytes > 0)
    {
        ReleaseLockedBlock();
        Detach(position);
        if (!m_Source->ReadRange(out, position, wholeBytes))
        {
            ReportSourceReadFailure(*m_Source, position, wholeBytes);
            memset(out, 0, size_t(n));
            Fail(position);
            return;
        }
        position += wholeBytes;
        out += wholeBytes;
        n -= wholeBytes;
        // The next read locks the block it needs.
        Detach(position);
    }
    if (n > 0)
        ReadSlow(out, n);
}

void CachedBlockReader::Align4Slow()
{
    if (m_BlockIndex < 0)
    {
        const uint64_t aligned = (m_DetachedPosition + 3) & ~uint64_t(3);
        if (m_OutOfBounds)
            m_DetachedPosition = aligned;
        else
            SetPosition(aligned);
        return;
    }
    const size_t offset = size_t(m_Current - m_BlockStart);
    const size_t aligned = (offset + 3) & ~size_t(3);
    if (aligned <= size_t(m_BlockEnd - m_BlockStart))
        m_Current = m_BlockStart + aligned;
    else
        SetPosition(m_BlockPosition + aligned);
}

uint64_t CachedBlockReader::End()
{
    const uint64_t position = GetPosition();
    CheckRange(position, 0);
    ReleaseLockedBlock();
    Detach(position);
    return position;
}

uint64_t CachedBlockReader::GetBytesLeft() const
{
    if (m_OutOfBounds || m_Source == nullptr)
        return 0;
    const uint64_t length = m_Source->GetLength();
    const uint64_t end = m_RangeEnd < length ? m_RangeEnd : length;
    const uint64_t position = GetPosition();
    return position < end ? end - position : 0;
}
