// Ring-buffer protocol of the threaded stream buffer: reservations, wrapping,
// publishing, and the spin-then-sleep handshake between writer and reader.
#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Semaphore.h"

static uint64_t AlignPosition(uint64_t position, uint32_t alignment)
{
    if (alignment <= 1)
        return position;
    AssertMsg((alignment & (alignment - 1)) == 0, "Stream buffer alignment must be a power of two");
    return (position + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}

static uint32_t LoadPublished(const volatile uint32_t* position)
{
    return __atomic_load_n(position, __ATOMIC_ACQUIRE);
}

// Positions are stream offsets modulo 2^32: the difference is taken in 32 bits
// and read as signed, so the counters may wrap without the limits going wrong.
static uint32_t ClampDistance(uint32_t to, uint32_t from, uint32_t maximum)
{
    int32_t distance = static_cast<int32_t>(to - from);
    if (distance < 0)
        return 0;
    return std::min(static_cast<uint32_t>(distance), maximum);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size, MemoryLabel label)
{
    m_OwnedBuffer = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    ClearFields();
    m_Label = label;
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* data, uint32_t size)
{
    m_OwnedBuffer = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    ClearFields();
    // The view never writes through the pointer; only the reader block refers to it.
    m_Reader.buffer = const_cast<char*>(static_cast<const char*>(data));
    m_Reader.limit = size;
    m_Reader.bufferSize = size;
    m_BytesWritten = size;
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemoryLabel label)
{
    m_OwnedBuffer = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    ClearFields();
    m_Label = label;
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    FreeOwnedMemory();
}

void ThreadedStreamBuffer::FreeOwnedMemory()
{
    ENGINE_FREE(m_Label, m_OwnedBuffer);
    m_OwnedBuffer = nullptr;
    EngineDelete(m_WriterSemaphore, kMemThread);
    EngineDelete(m_ReaderSemaphore, kMemThread);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
}

void ThreadedStreamBuffer::ClearFields()
{
    m_Mode = kModeReadOnly;
    m_OwnedBuffer = nullptr;
    m_Label = kMemDefault;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_BytesRead = 0;
    m_BytesWritten = 0;
    m_Reader = ReaderBlock{nullptr, 0, 0, 0, 0, 0};
    m_Writer = WriterBlock{nullptr, 0, 0, 0, 0, 0};
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_ReaderPollHook = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    m_Mode = mode;
    m_BytesRead = 0;
    m_BytesWritten = 0;
    m_Reader = ReaderBlock{nullptr, 0, 0, 0, 0, 0};
    m_Writer = WriterBlock{nullptr, 0, 0, 0, 0, 0};
    if (size != 0)
    {
        char* buffer = static_cast<char*>(ENGINE_REALLOC_ALIGNED(m_Label, m_OwnedBuffer, size, kBufferAlignment));
        if (buffer == nullptr)
        {
            ErrorString("ThreadedStreamBuffer: could not allocate the buffer");
            size = 0;
        }
        else
            m_OwnedBuffer = buffer;
        m_Reader.buffer = buffer;
        m_Writer.buffer = buffer;
        m_Reader.bufferSize = size;
        m_Writer.capacity = size;
        m_Writer.limit = size;
    }
    if (mode == kModeThreaded)
    {
        if (m_WriterSemaphore == nullptr)
            m_WriterSemaphore = EngineNew<Semaphore>(kMemThread);
        if (m_ReaderSemaphore == nullptr)
            m_ReaderSemaphore = EngineNew<Semaphore>(kMemThread);
    }
    OSMemoryBarrier();
}

void ThreadedStreamBuffer::StartAtStreamOffset(uint32_t offset)
{
    m_BytesRead = offset;
    m_BytesWritten = offset;
    m_Reader.base = offset;
    m_Writer.base = offset;
    m_Reader.position = 0;
    m_Writer.position = 0;
    m_Reader.limit = 0;
    OSMemoryBarrier();
}

// ---- Both sides ----

// [start, end) of a reservation at the position; false (reported) beyond 4 GiB.
static bool PlaceReservation(uint32_t position, uint32_t size, uint32_t alignment, uint32_t& start, uint32_t& end)
{
    uint64_t start64 = AlignPosition(position, alignment);
    uint64_t end64 = start64 + size;
    if (end64 > UINT32_MAX)
    {
        ErrorString("ThreadedStreamBuffer: reservation beyond 4 GiB");
        return false;
    }
    start = static_cast<uint32_t>(start64);
    end = static_cast<uint32_t>(end64);
    return true;
}

// Publishes a side's position with full barriers around the store; true when
// the other side was asleep and this call won the right to wake it.
static bool PublishPosition(volatile uint32_t* published, uint32_t position, volatile int32_t* otherSleeping)
{
    OSMemoryBarrier();
    __atomic_store_n(published, position, __ATOMIC_RELEASE);
    OSMemoryBarrier();
    return OSAtomicCompareAndSwap32Barrier(1, 0, otherSleeping);
}

// The ring rule both sides apply to the same numbers. A reservation longer than
// the ring could never fit, however long the side waited: it is refused. One
// that runs past the end starts at offset 0 of the next lap, and the tail of
// the buffer is skipped on both sides.
static bool WrapInRing(uint32_t ringSize, uint32_t& start, uint32_t& end, uint32_t& position, uint32_t& base)
{
    if (end - start > ringSize)
    {
        ErrorString("ThreadedStreamBuffer: reservation larger than the buffer");
        return false;
    }
    if (end > ringSize)
    {
        end -= start;
        start = 0;
        position = 0;
        base += ringSize;
    }
    return true;
}

// ---- Writer side ----

// A reservation past the block: the ring wraps or waits, a growable buffer grows.
void* ThreadedStreamBuffer::GetWriteDataPointerSlow(uint32_t size, uint32_t alignment)
{
    uint32_t start, end;
    if (!PlaceReservation(m_Writer.position, size, alignment, start, end))
        return nullptr;
    if (end > m_Writer.limit && !HandleWriteOverflow(start, end))
        return nullptr;
    m_Writer.position = end;
    return m_Writer.buffer + start;
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    if (PublishPosition(&m_BytesWritten, m_Writer.base + m_Writer.position, &m_Writer.readerSleeping))
        WakeReader();
}

void ThreadedStreamBuffer::WakeReader()
{
    if (m_ReaderSemaphore != nullptr)
        m_ReaderSemaphore->Signal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    if (m_WriterSemaphore != nullptr)
        m_WriterSemaphore->Signal();
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Writer.position = 0;
    __atomic_store_n(&m_BytesWritten, 0u, __ATOMIC_RELEASE);
}

uint32_t ThreadedStreamBuffer::GetAllocatedSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_Writer.capacity;
}

uint32_t ThreadedStreamBuffer::ComputeWriteLimit(uint32_t bytesRead) const
{
    return ClampDistance(bytesRead + m_Writer.capacity, m_Writer.base, m_Writer.capacity);
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        GrowBuffer(end);
        return end <= m_Writer.limit;
    }
    if (m_Mode != kModeThreaded)
    {
        ErrorString("ThreadedStreamBuffer: write into a read-only stream buffer");
        return false;
    }
    if (!WrapInRing(m_Writer.capacity, start, end, m_Writer.position, m_Writer.base))
        return false;
    return WaitUntilFits(true, end);
}

void ThreadedStreamBuffer::GrowBuffer(uint32_t end)
{
    uint64_t target = std::max<uint64_t>(std::max<uint64_t>(kGrowableMinimumSize, end), 2ull * m_Writer.capacity);
    uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(target, UINT32_MAX));
    char* buffer = static_cast<char*>(ENGINE_REALLOC_ALIGNED(m_Label, m_OwnedBuffer, capacity, kBufferAlignment));
    if (buffer == nullptr)
    {
        ErrorString("ThreadedStreamBuffer: could not grow the buffer");
        return;
    }
    m_OwnedBuffer = buffer;
    m_Writer.buffer = buffer;
    m_Reader.buffer = buffer;
    m_Reader.bufferSize = capacity;
    m_Writer.capacity = capacity;
    m_Writer.limit = capacity;
}

// ---- Reader side ----

const void* ThreadedStreamBuffer::GetReadDataPointerSlow(uint32_t size, uint32_t alignment)
{
    uint32_t start, end;
    if (!PlaceReservation(m_Reader.position, size, alignment, start, end))
        return nullptr;
    if (end > m_Reader.limit && !HandleReadOverflow(start, end))
        return nullptr;
    m_Reader.position = end;
    return m_Reader.buffer + start;
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    if (PublishPosition(&m_BytesRead, m_Reader.base + m_Reader.position, &m_Reader.writerSleeping))
        WakeWriter();
}

uint32_t ThreadedStreamBuffer::ComputeReadLimit(uint32_t bytesWritten) const
{
    return ClampDistance(bytesWritten, m_Reader.base, m_Reader.bufferSize);
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // A single thread cannot wait for more: the data is there or it is not.
        m_Reader.limit = ComputeReadLimit(LoadPublished(&m_BytesWritten));
        if (end <= m_Reader.limit)
            return true;
        ErrorString("ThreadedStreamBuffer: read past the end of the data");
        return false;
    }
    if (!WrapInRing(m_Reader.bufferSize, start, end, m_Reader.position, m_Reader.base))
        return false;
    return WaitUntilFits(false, end);
}

// ---- Waiting (threaded mode) ----

// Either side waits the same way for the other's published position: spin,
// then sleep on its own semaphore with its flag raised for the other side.
bool ThreadedStreamBuffer::WaitUntilFits(bool writerSide, uint32_t end)
{
    const volatile uint32_t* watched = writerSide ? &m_BytesRead : &m_BytesWritten;
    volatile int32_t* ownFlag = writerSide ? &m_Reader.writerSleeping : &m_Writer.readerSleeping;
    volatile int32_t* otherFlag = writerSide ? &m_Writer.readerSleeping : &m_Reader.writerSleeping;
    Semaphore* ownSemaphore = writerSide ? m_WriterSemaphore : m_ReaderSemaphore;
    Semaphore* otherSemaphore = writerSide ? m_ReaderSemaphore : m_WriterSemaphore;
    WaitHook hook = writerSide ? m_WriterWaitHook : m_ReaderWaitHook;
    PollHook poll = writerSide ? nullptr : m_ReaderPollHook;
    uint32_t& limit = writerSide ? m_Writer.limit : m_Reader.limit;

    uint32_t lastSeen = 0;
    auto fits = [&]()
    {
        lastSeen = LoadPublished(watched);
        limit = writerSide ? ComputeWriteLimit(lastSeen) : ComputeReadLimit(lastSeen);
        return end <= limit;
    };
    if (fits())
        return true;

    for (int spin = 0; spin < kSpinCount; ++spin)
    {
        if (poll != nullptr && poll())
            spin = -1;
        else
            ProcessorYieldHint();
        if (fits())
            return true;
    }

    for (;;)
    {
        OSAtomicAdd32Barrier(1, ownFlag);
        uint32_t current = LoadPublished(watched);
        // The other side may have published before it could see the flag: let
        // the wait below pass at once instead of missing that publication.
        if (current != lastSeen && OSAtomicCompareAndSwap32Barrier(1, 0, ownFlag))
            ownSemaphore->Signal();
        lastSeen = current;
        // Never let both sides sleep at once.
        if (OSAtomicCompareAndSwap32Barrier(1, 0, otherFlag))
            otherSemaphore->Signal();
        if (hook != nullptr)
            hook(true);
        ownSemaphore->WaitForSignal();
        if (hook != nullptr)
            hook(false);
        if (fits())
            return true;
    }
}

// ---- Streaming ----

// Both sides derive the same piece size from the same numbers. In a ring a
// reservation that wraps needs the reader to have consumed as many bytes of the
// previous lap, so a piece above half the ring could wait forever: pieces are
// cut to at most half the ring. A chunk size of 0 would never advance and
// means "no limit".
uint32_t ThreadedStreamBuffer::StreamingChunkSize(uint32_t chunkSize, uint32_t unit, uint32_t ringSize) const
{
    uint32_t chunk = chunkSize == 0 ? UINT32_MAX : chunkSize;
    if (m_Mode == kModeThreaded)
        chunk = std::min(chunk, ringSize / 2 / unit * unit);
    if (chunk == 0)
        ErrorString("ThreadedStreamBuffer: buffer too small for streaming data");
    return chunk;
}

// The piece at offset: its payload length and the reserved block (the length
// rounded up to the unit); false when nothing is left or the block is too large.
static bool NextStreamingPiece(uint32_t size, uint32_t offset, uint32_t chunk, uint32_t unit, uint32_t& length,
                               uint32_t& block)
{
    if (offset >= size || chunk == 0)
        return false;
    length = std::min(chunk, size - offset);
    uint64_t rounded = AlignPosition(length, unit);
    if (rounded > UINT32_MAX)
    {
        ErrorString("ThreadedStreamBuffer: streaming piece beyond 4 GiB");
        return false;
    }
    block = static_cast<uint32_t>(rounded);
    return true;
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    void* header = GetWriteDataPointer(sizeof(uint32_t), 1);
    if (header == nullptr)
        return;
    memcpy(header, &size, sizeof(uint32_t));
    // Published (and released by the reader) on its own: a first piece that has
    // to wait for space must not also keep the reader from the size field.
    WriteSubmitData();

    const uint32_t unit = std::max<uint32_t>(alignment, 4);
    const uint32_t blockAlignment = alignment > 4 ? alignment : 1;
    const uint32_t chunk = StreamingChunkSize(chunkSize, unit, m_Writer.capacity);
    const char* source = static_cast<const char*>(data);
    uint32_t length = 0, block = 0;
    for (uint32_t offset = 0; NextStreamingPiece(size, offset, chunk, unit, length, block); offset += length)
    {
        void* destination = GetWriteDataPointer(block, blockAlignment);
        if (destination == nullptr)
            return;
        memcpy(destination, source + offset, length);
        WriteSubmitData();
    }
    WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    const void* header = GetReadDataPointer(sizeof(uint32_t), 1);
    if (header == nullptr)
        return;
    uint32_t written;
    memcpy(&written, header, sizeof(uint32_t));
    AssertMsg(written == size, "ThreadedStreamBuffer: streaming read size differs from the size written");
    ReadReleaseData();
    if (size == 0)
        return;

    const uint32_t unit = std::max<uint32_t>(alignment, 4);
    const uint32_t blockAlignment = alignment > 4 ? alignment : 1;
    const uint32_t chunk = StreamingChunkSize(chunkSize, unit, m_Reader.bufferSize);
    char* target = static_cast<char*>(destination);
    uint32_t length = 0, block = 0;
    for (uint32_t offset = 0; NextStreamingPiece(size, offset, chunk, unit, length, block); offset += length)
    {
        const void* source = GetReadDataPointer(block, blockAlignment);
        if (source == nullptr)
            return;
        if (target != nullptr)
            memcpy(target + offset, source, length);
        ReadReleaseData();
    }
}
