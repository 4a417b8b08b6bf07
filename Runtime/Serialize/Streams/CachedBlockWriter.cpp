// Block changes of the writer. A sink that cannot grow fails the writer: later
// bytes are dropped and FinishWriting answers false.
#include "Runtime/Serialize/Streams/CachedBlockWriter.h"

#include <climits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

static uint8_t s_NoSpace[1];

CachedBlockWriter::CachedBlockWriter()
    : m_Current(s_NoSpace), m_BlockStart(s_NoSpace), m_BlockEnd(s_NoSpace), m_BlockIndex(0), m_Sink(nullptr),
      m_BlockSize(0), m_Failed(false)
{
}

CachedBlockWriter::~CachedBlockWriter()
{
    if (m_Sink != nullptr && m_BlockStart != s_NoSpace)
        m_Sink->ReleaseBlock(m_BlockIndex);
}

void CachedBlockWriter::Init(CacheWriterBase* sink)
{
    m_Sink = sink;
    m_BlockSize = sink != nullptr ? sink->GetBlockSize() : 0;
    m_Failed = false;
    m_BlockIndex = 0;
    m_BlockStart = m_BlockEnd = m_Current = s_NoSpace;
    if (m_BlockSize == 0)
    {
        AssertMsg(false, "CachedBlockWriter needs a sink with a block size");
        m_Failed = true;
        return;
    }
    LockBlockAt(0);
}

bool CachedBlockWriter::LockBlockAt(uint64_t position)
{
    const uint64_t block = position / m_BlockSize;
    if (block == uint64_t(m_BlockIndex) && m_BlockStart != s_NoSpace)
    {
        m_Current = m_BlockStart + (position - block * m_BlockSize);
        return true;
    }
    if (m_BlockStart != s_NoSpace)
        m_Sink->ReleaseBlock(m_BlockIndex);
    m_BlockStart = m_BlockEnd = m_Current = s_NoSpace;
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    if (block > uint64_t(INT32_MAX) || !m_Sink->AcquireBlock(int32_t(block), start, end) || start == nullptr ||
        uint64_t(end - start) < m_BlockSize)
    {
        if (start != nullptr)
            m_Sink->ReleaseBlock(int32_t(block));
        if (!m_Failed)
            ErrorString(FormatString("Writing to '%s' failed: no room for block %llu", m_Sink->GetSourceName().c_str(),
                                     (unsigned long long)block)
                            .c_str());
        m_Failed = true;
        m_BlockIndex = int32_t(block > uint64_t(INT32_MAX) ? INT32_MAX : block);
        return false;
    }
    m_BlockIndex = int32_t(block);
    m_BlockStart = start;
    m_BlockEnd = start + m_BlockSize;
    m_Current = start + (position - block * m_BlockSize);
    return true;
}

void CachedBlockWriter::WriteSlow(const void* src, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint64_t position = GetPosition();
    while (n > 0 && !m_Failed)
    {
        const size_t available = size_t(m_BlockEnd - m_Current);
        const size_t take = available < n ? available : n;
        memcpy(m_Current, in, take);
        m_Current += take;
        position += take;
        in += take;
        n -= take;
        if (m_Current == m_BlockEnd)
            LockBlockAt(position);
    }
}

void CachedBlockWriter::Align4()
{
    static const uint8_t zero = 0;
    while (!m_Failed && (m_Current - m_BlockStart) % 4 != 0)
        Write(&zero, 1);
}

bool CachedBlockWriter::FinishWriting()
{
    if (m_Sink == nullptr)
        return false;
    const uint64_t size = GetPosition();
    if (m_BlockStart != s_NoSpace)
        m_Sink->ReleaseBlock(m_BlockIndex);
    m_BlockStart = m_BlockEnd = m_Current = s_NoSpace;
    const bool finished = m_Sink->FinishWriting(size);
    m_Sink = nullptr;
    return finished && !m_Failed;
}
