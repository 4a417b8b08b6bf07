#pragma once
// A byte stream between exactly one writing thread and one reading thread over a
// ring buffer; the same class is a read-only view over existing bytes and a
// growable single-thread buffer that records command lists.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/MemoryLabel.h"

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeReadOnly = 1, // also the state of a buffer not set up yet
        kModeGrowable = 2,
    };

    // Called with true before a side sleeps and with false after it wakes.
    typedef void (*WaitHook)(bool waiting);
    // Called on each spin of a waiting reader; true restarts the spin count.
    typedef bool (*PollHook)();

    enum
    {
        kSpinCount = 10000,
        kGrowableMinimumSize = 4096,
        kBufferAlignment = 64,
    };

    ThreadedStreamBuffer(Mode mode, uint32_t size, MemoryLabel label);
    // A read-only view over caller memory; owns nothing.
    ThreadedStreamBuffer(const void* data, uint32_t size);
    // An empty buffer that its owner sets up later with Create.
    explicit ThreadedStreamBuffer(MemoryLabel label);
    virtual ~ThreadedStreamBuffer();

    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void Create(Mode mode, uint32_t size);

    // Writer side (only the writing thread). A reservation that can never be
    // served (larger than a threaded ring, a read-only buffer, beyond 4 GiB)
    // is reported and gives null. In a ring, keep reservations within
    // GetMaxDirectWriteSize: a larger one that wraps can wait forever for the
    // reader to pass bytes it will only reach after reading that reservation.
    // The common case, a reservation that fits before the writer's limit, is
    // inline: commands write one small field at a time.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start, end;
        if (FitsInBlock(m_Writer.position, m_Writer.limit, size, alignment, start, end))
        {
            m_Writer.position = end;
            return m_Writer.buffer + start;
        }
        return GetWriteDataPointerSlow(size, alignment);
    }
    template <typename T> bool WriteValue(const T& value)
    {
        void* destination = GetWriteDataPointer(sizeof(T), alignof(T));
        if (destination == nullptr)
            return false;
        memcpy(destination, &value, sizeof(T));
        return true;
    }
    void WriteSubmitData();
    // A block of any size in pieces of at most chunkSize bytes (0 = no limit;
    // in a ring at most half the ring), each published at once, so that it may
    // be larger than the ring.
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);
    void ResetGrowable();
    uint32_t GetAllocatedSize() const;
    uint32_t GetMaxDirectWriteSize() const { return m_Writer.capacity / 2; }
    uint32_t GetCapacity() const { return m_Writer.capacity; }

    // Reader side (only the reading thread): the same reservations in the same order.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start, end;
        if (FitsInBlock(m_Reader.position, m_Reader.limit, size, alignment, start, end))
        {
            m_Reader.position = end;
            return m_Reader.buffer + start;
        }
        return GetReadDataPointerSlow(size, alignment);
    }
    template <typename T> bool ReadValue(T& value)
    {
        const void* source = GetReadDataPointer(sizeof(T), alignof(T));
        if (source == nullptr)
        {
            value = T();
            return false;
        }
        memcpy(&value, source, sizeof(T));
        return true;
    }
    void ReadReleaseData();
    // A null destination consumes the data without copying.
    void ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);
    const void* GetReadBuffer() const { return m_Reader.buffer; }

    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    uint32_t GetBytesWritten() const { return __atomic_load_n(&m_BytesWritten, __ATOMIC_ACQUIRE); }
    uint32_t GetBytesRead() const { return __atomic_load_n(&m_BytesRead, __ATOMIC_ACQUIRE); }

    void SetReaderWaitHook(WaitHook hook) { m_ReaderWaitHook = hook; }
    void SetWriterWaitHook(WaitHook hook) { m_WriterWaitHook = hook; }
    void SetReaderPollHook(PollHook hook) { m_ReaderPollHook = hook; }

    // Both sides continue as if `offset` bytes had passed through an empty
    // threaded buffer; lets tests cross the wrap of the 32-bit stream counters.
    void StartAtStreamOffset(uint32_t offset);

protected:
    virtual void ClearFields();
    // Make [start, end) available, possibly moving it; false when it never can be.
    virtual bool HandleReadOverflow(uint32_t& start, uint32_t& end);
    virtual bool HandleWriteOverflow(uint32_t& start, uint32_t& end);

private:
    // [start, end) of a reservation at the position when it ends by the limit
    // (which also keeps it within 4 GiB); other alignments than powers of two
    // take the checked path.
    static bool FitsInBlock(uint32_t position, uint32_t limit, uint32_t size, uint32_t alignment, uint32_t& start,
                            uint32_t& end)
    {
        if ((alignment & (alignment - 1)) != 0)
            return false;
        const uint32_t mask = alignment > 1 ? alignment - 1 : 0;
        const uint64_t alignedStart = (uint64_t(position) + mask) & ~uint64_t(mask);
        const uint64_t alignedEnd = alignedStart + size;
        if (alignedEnd > limit)
            return false;
        start = uint32_t(alignedStart);
        end = uint32_t(alignedEnd);
        return true;
    }
    void* GetWriteDataPointerSlow(uint32_t size, uint32_t alignment);
    const void* GetReadDataPointerSlow(uint32_t size, uint32_t alignment);
    void WakeReader();
    void WakeWriter();
    void GrowBuffer(uint32_t end);
    bool WaitUntilFits(bool writerSide, uint32_t end);
    uint32_t ComputeWriteLimit(uint32_t bytesRead) const;
    uint32_t ComputeReadLimit(uint32_t bytesWritten) const;
    uint32_t StreamingChunkSize(uint32_t chunkSize, uint32_t unit, uint32_t ringSize) const;
    void FreeOwnedMemory();

    int32_t m_Mode;
    char* m_OwnedBuffer;
    MemoryLabel m_Label;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;

    // Each published position and each side's block has a cache line of its
    // own, so that in the common path each side only writes its own lines.
    alignas(64) volatile uint32_t m_BytesRead;
    alignas(64) volatile uint32_t m_BytesWritten;

    struct alignas(64) ReaderBlock
    {
        char* buffer;
        uint32_t position;
        uint32_t limit;
        uint32_t bufferSize;
        uint32_t base;
        // Set by the writer before it sleeps, cleared by the reader.
        volatile int32_t writerSleeping;
    } m_Reader;

    struct alignas(64) WriterBlock
    {
        char* buffer;
        uint32_t position;
        uint32_t limit;
        uint32_t capacity;
        uint32_t base;
        // Set by the reader before it sleeps, cleared by the writer.
        volatile int32_t readerSleeping;
    } m_Writer;

    alignas(64) WaitHook m_ReaderWaitHook;
    WaitHook m_WriterWaitHook;
    PollHook m_ReaderPollHook;
};
