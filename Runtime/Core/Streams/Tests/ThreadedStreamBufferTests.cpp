/*
 * Exercises ThreadedStreamBuffer as a ring, as a growable buffer and as a read-only view, partly
 * with two real threads and partly with one thread playing both sides. In the long exchange,
 * WriteRecords and ReadRecords derive the same record shapes from one seed, and the test compares
 * the Checksum of each side afterwards. The waiting tests install plain-function hooks that report
 * through file-level atomics, which the fixture resets before each test. A test that plays both
 * sides on one thread must keep every reservation within the free space or the data already
 * submitted, because a wait would have nobody to end it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"

namespace
{
// Deterministic generator shared by writer and reader so that both issue the
// same reservations in the same order.
struct Lcg
{
    uint64_t state;
    uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^64 by definition, so the sequence is the same on both
        // threads.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
        // periods and the callers take small remainders.
        return static_cast<uint32_t>(state >> 33);
    }
};

// The hash depends on the order of the bytes as well as their values, so swapped or shifted data
// shows up; the byte count is compared separately.
struct Checksum
{
    uint64_t hash = 1469598103934665603ull;
    uint64_t bytes = 0;
    void Add(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
        bytes += size;
    }
};

enum RecordKind
{
    kRecordWord,
    kRecordLong,
    kRecordBlock,
    kRecordStream,
    // Used as the modulus when a kind is drawn, so it has to stay last.
    kRecordKindCount
};

struct RecordShape
{
    RecordKind kind;
    uint32_t size;
    uint32_t alignment;
    uint32_t chunk;
};

// Takes four draws from the generator and a fifth for streams. Writer and reader stay in step only
// if both pass the same seed and capacity and call this once per record.
RecordShape NextShape(Lcg& layout, uint32_t capacity)
{
    static const uint32_t kAlignments[] = {1, 4, 8, 16};
    RecordShape shape;
    shape.kind = static_cast<RecordKind>(layout.Next() % kRecordKindCount);
    shape.alignment = kAlignments[layout.Next() % 4];
    // At most half the ring: a larger block that wraps could need more released bytes than the lap
    // before it contained, and the writer would wait forever. A capacity of 64 gives sizes from 1
    // to 32.
    shape.size = 1 + layout.Next() % std::min<uint32_t>(100, capacity / 2);
    // Streams up to three ring lengths, with chunk sizes below and above the ring.
    shape.chunk = (layout.Next() % 2) ? 48 : 4096;
    // Replaces the size drawn above. For a capacity of 64 the range is 0 to 192, so empty streams
    // occur as well.
    if (shape.kind == kRecordStream)
        shape.size = layout.Next() % (3 * capacity + 1);
    return shape;
}

void WriteRecords(ThreadedStreamBuffer& buffer, uint64_t seed, int count, Checksum& sent)
{
    Lcg layout{seed};
    // Content comes from its own generator. Drawing it from layout would move that sequence on,
    // and the reader, which draws shapes only, would lose its place.
    Lcg content{seed ^ 0x9E3779B97F4A7C15ull};
    std::vector<unsigned char> payload;
    for (int i = 0; i < count; ++i)
    {
        RecordShape shape = NextShape(layout, buffer.GetCapacity());
        if (shape.kind == kRecordWord)
        {
            uint32_t value = content.Next();
            buffer.WriteValue(value);
            sent.Add(&value, sizeof(value));
        }
        else if (shape.kind == kRecordLong)
        {
            uint64_t value = (static_cast<uint64_t>(content.Next()) << 32) | content.Next();
            buffer.WriteValue(value);
            sent.Add(&value, sizeof(value));
        }
        else
        {
            payload.resize(shape.size);
            for (unsigned char& byte : payload)
                byte = static_cast<unsigned char>(content.Next());
            if (shape.kind == kRecordBlock)
                memcpy(buffer.GetWriteDataPointer(shape.size, shape.alignment), payload.data(), shape.size);
            else
                buffer.WriteStreamingData(payload.data(), shape.size, shape.alignment, shape.chunk);
            sent.Add(payload.data(), shape.size);
        }
        // Publishes each record by itself, so the reader can free its space before a later record
        // has to wait for it.
        buffer.WriteSubmitData();
    }
}

void ReadRecords(ThreadedStreamBuffer& buffer, uint64_t seed, int count, Checksum& received)
{
    Lcg layout{seed};
    std::vector<unsigned char> payload;
    for (int i = 0; i < count; ++i)
    {
        RecordShape shape = NextShape(layout, buffer.GetCapacity());
        if (shape.kind == kRecordWord)
        {
            uint32_t value = 0;
            buffer.ReadValue(value);
            received.Add(&value, sizeof(value));
        }
        else if (shape.kind == kRecordLong)
        {
            uint64_t value = 0;
            buffer.ReadValue(value);
            received.Add(&value, sizeof(value));
        }
        else
        {
            // Zeroed so that bytes left over from the previous record cannot stand in for data
            // that was not read.
            payload.assign(shape.size, 0);
            if (shape.kind == kRecordBlock)
                memcpy(payload.data(), buffer.GetReadDataPointer(shape.size, shape.alignment), shape.size);
            else
                buffer.ReadStreamingData(payload.data(), shape.size, shape.alignment, shape.chunk);
            received.Add(payload.data(), shape.size);
        }
        // The data pointer is used up by now. Releasing earlier would let the writer overwrite the
        // block while it is being copied.
        buffer.ReadReleaseData();
    }
}

// Hooks are plain functions: they report through these, reset by each test.
std::atomic<int> g_WriterSleeps;
std::atomic<int> g_ReaderSleeps;
std::atomic<int> g_PollCalls;
// The poll count at the moment the reader gives up spinning.
std::atomic<int> g_PollCallsWhenAsleep;
// Wait hooks receive just a flag, so the one that writes finds its buffer here.
ThreadedStreamBuffer* g_HookBuffer;

void CountWriterSleep(bool waiting)
{
    // The hook runs with true before the wait and with false after it; counting one of the two
    // gives one per sleep.
    if (waiting)
        ++g_WriterSleeps;
}

void CountReaderSleep(bool waiting)
{
    if (waiting)
        ++g_ReaderSleeps;
}

class ThreadedStreamBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_WriterSleeps = 0;
        g_ReaderSleeps = 0;
        g_PollCalls = 0;
        g_PollCallsWhenAsleep = 0;
        g_HookBuffer = nullptr;
    }
};
} // namespace

TEST_F(ThreadedStreamBufferTest, TwoThreadsExchangeEveryByteAcrossRingSizesAndCounterWrap)
{
    struct Case
    {
        uint32_t capacity;
        // Stream position at which both counters start. 0xFFFFF000 is 4096 below 2^32, so with a
        // ring of 256 the counters wrap after 16 laps.
        uint32_t startOffset;
        int records;
    } cases[] = {
        // Streamed payloads up to three rings long, in pieces cut to half the
        // ring; a first piece that waits for space must not hold back the size field.
        {64, 0, 3000},
        {256, 0, 6000},          // constant blocking on full and on empty
        {4096, 0, 6000},         // mostly spinning
        {256, 0xFFFFF000u, 6000} // the 32-bit stream counters wrap during the run
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, c.capacity, kMemDefault);
        // Has to happen before the reader thread starts, since it resets the positions of both
        // sides.
        if (c.startOffset != 0)
            buffer.StartAtStreamOffset(c.startOffset);
        Checksum sent, received;
        const uint64_t seed = 1234 + c.capacity;
        std::thread reader([&] { ReadRecords(buffer, seed, c.records, received); });
        WriteRecords(buffer, seed, c.records, sent);
        // The join comes first because the reader thread writes received without a lock.
        reader.join();
        EXPECT_EQ(sent.bytes, received.bytes);
        EXPECT_EQ(sent.hash, received.hash);
        EXPECT_EQ(buffer.GetBytesRead(), buffer.GetBytesWritten());
    }
}

TEST_F(ThreadedStreamBufferTest, ReservationThatDoesNotFitStartsAtOffsetZeroOnBothSides)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    const char* base = static_cast<const char*>(buffer.GetReadBuffer());

    char* first = static_cast<char*>(buffer.GetWriteDataPointer(40, 1));
    EXPECT_EQ(first, base);
    memset(first, 'a', 40);
    buffer.WriteSubmitData();
    EXPECT_EQ(buffer.GetReadDataPointer(40, 1), base);
    buffer.ReadReleaseData();

    // 40 + 30 = 70 runs past 64, so the block moves to offset 0 of the next lap. It needs 30
    // released bytes there, and the 40 released above cover them; without that release this thread
    // would wait for itself.
    char* wrapped = static_cast<char*>(buffer.GetWriteDataPointer(30, 1));
    EXPECT_EQ(wrapped, base);
    memset(wrapped, 'b', 30);
    buffer.WriteSubmitData();
    const char* read = static_cast<const char*>(buffer.GetReadDataPointer(30, 1));
    ASSERT_EQ(read, base);
    EXPECT_EQ(read[0], 'b');
    EXPECT_EQ(read[29], 'b');
    buffer.ReadReleaseData();
    // The skipped tail counts as passed on both sides.
    EXPECT_EQ(buffer.GetBytesWritten(), 64u + 30u);
    EXPECT_EQ(buffer.GetBytesRead(), 64u + 30u);

    // Alignment is applied to the position within the buffer.
    buffer.GetWriteDataPointer(1, 1);
    // The position is 30 + 1 = 31, which alignment 16 rounds up to 32.
    EXPECT_EQ(static_cast<char*>(buffer.GetWriteDataPointer(4, 16)), base + 32);
}

TEST_F(ThreadedStreamBufferTest, WriterBlocksAfterOneBufferLengthUntilReaderReleases)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    buffer.SetWriterWaitHook(&CountWriterSleep);
    const uint64_t kRecords = 16; // four buffer lengths of 64-byte records
    std::thread writer(
        [&]
        {
            for (uint64_t i = 0; i < kRecords; ++i)
            {
                uint64_t* record = static_cast<uint64_t*>(buffer.GetWriteDataPointer(64, 8));
                for (int word = 0; word < 8; ++word)
                    record[word] = i;
                buffer.WriteSubmitData();
            }
        });
    ASSERT_TRUE(WaitUntil([] { return g_WriterSleeps.load() > 0; }));
    // Nothing has been released yet, so the fifth record cannot be published: exactly 4 * 64 = 256
    // bytes are out.
    EXPECT_EQ(buffer.GetBytesWritten(), 256u);

    // Each release frees 64 bytes for the sleeping or spinning writer, and checking the first and
    // last word shows that no record was overwritten before it was read.
    for (uint64_t i = 0; i < kRecords; ++i)
    {
        const uint64_t* record = static_cast<const uint64_t*>(buffer.GetReadDataPointer(64, 8));
        EXPECT_EQ(record[0], i);
        EXPECT_EQ(record[7], i);
        buffer.ReadReleaseData();
    }
    writer.join();
    EXPECT_EQ(buffer.GetBytesWritten(), 16u * 64u);
}

TEST_F(ThreadedStreamBufferTest, ReaderSleepsOnEmptyBufferAndWakesOnSubmit)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 128, kMemDefault);
    buffer.SetReaderWaitHook(&CountReaderSleep);
    uint64_t received = 0;
    std::thread reader(
        [&]
        {
            buffer.ReadValue(received);
            buffer.ReadReleaseData();
        });
    ASSERT_TRUE(WaitUntil([] { return g_ReaderSleeps.load() > 0; }));
    // The hook reports after the sleeping flag is raised, so the submit below finds the flag and
    // signals, even if the reader has not quite entered its wait.
    buffer.WriteValue<uint64_t>(0x1122334455667788ull);
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(received, 0x1122334455667788ull);
}

static bool PollTrueForAWhile()
{
    // True for the first 15000 calls, then false, so the reader can run out of spins.
    return ++g_PollCalls <= 15000;
}

// The reader is about to sleep: act as the writer (one thread may play both sides
// as long as nothing blocks), so that the wait below passes at once.
static void SupplyDataBeforeSleep(bool waiting)
{
    if (!waiting)
        return;
    // Saved before the data is supplied, while the count still shows how long the reader spun. The
    // submit then lowers the raised flag and signals the semaphore the reader is about to wait on.
    g_PollCallsWhenAsleep = g_PollCalls.load();
    g_HookBuffer->WriteValue<uint32_t>(77);
    g_HookBuffer->WriteSubmitData();
}

TEST_F(ThreadedStreamBufferTest, PollHookThatReportsWorkRestartsTheSpinCount)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 128, kMemDefault);
    g_HookBuffer = &buffer;
    buffer.SetReaderPollHook(&PollTrueForAWhile);
    buffer.SetReaderWaitHook(&SupplyDataBeforeSleep);
    uint32_t value = 0;
    EXPECT_TRUE(buffer.ReadValue(value));
    EXPECT_EQ(value, 77u);
    // Each true result starts the spin count again, so after the last of the 15000 a full
    // kSpinCount of false results follows before the sleep.
    EXPECT_EQ(g_PollCallsWhenAsleep.load(), 15000 + ThreadedStreamBuffer::kSpinCount);
}

TEST_F(ThreadedStreamBufferTest, GrowableBufferGrowsAndKeepsRecordedBytes)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    memcpy(buffer.GetWriteDataPointer(10, 1), "0123456789", 10);
    EXPECT_EQ(buffer.GetCapacity(), 4096u);
    // 10 + 4990 = 5000 exceeds 4096, so the capacity becomes the larger of 5000 and twice 4096,
    // that is 8192. The first ten bytes must survive the move.
    char* tail = static_cast<char*>(buffer.GetWriteDataPointer(4990, 1));
    memset(tail, 'x', 4990);
    EXPECT_EQ(buffer.GetCapacity(), 8192u);
    EXPECT_EQ(buffer.GetAllocatedSize(), 5000u);
    buffer.WriteSubmitData();

    // The view refers to the buffer's own memory without taking it over, so the buffer must
    // neither grow nor be destroyed while the view is in use.
    ThreadedStreamBuffer view(buffer.GetReadBuffer(), buffer.GetAllocatedSize());
    EXPECT_EQ(memcmp(view.GetReadDataPointer(10, 1), "0123456789", 10), 0);
    const char* rest = static_cast<const char*>(view.GetReadDataPointer(4990, 1));
    EXPECT_EQ(rest[0], 'x');
    EXPECT_EQ(rest[4989], 'x');

    // Resets the write position but keeps the memory for the next recording.
    buffer.ResetGrowable();
    EXPECT_EQ(buffer.GetAllocatedSize(), 0u);
    EXPECT_EQ(buffer.GetBytesWritten(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 8192u);
}

TEST_F(ThreadedStreamBufferTest, ReadOnlyViewReadsExactlyItsBytes)
{
    unsigned char bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    ThreadedStreamBuffer view(bytes, sizeof(bytes));
    for (int i = 0; i < 25; ++i)
    {
        uint32_t word = 0;
        ASSERT_TRUE(view.ReadValue(word));
        // On a little-endian machine the low byte is the first of the four, whose value equals its
        // index i * 4.
        EXPECT_EQ(word & 0xFF, static_cast<uint32_t>(i * 4));
    }
    view.ReadReleaseData();
    EXPECT_EQ(view.GetBytesRead(), 100u);

    LogRecorder log;
    // Starts at 1 so that the 0 expected below shows that a failed read clears the value.
    uint8_t extra = 1;
    EXPECT_FALSE(view.ReadValue(extra));
    EXPECT_EQ(extra, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST_F(ThreadedStreamBufferTest, StreamingDataSkipsWithNullDestinationAndHandlesEdgeSizes)
{
    // Each case is written completely before it is read, so the size field, padded blocks, marker
    // and any skipped tail must fit in 1024 bytes. With alignment 16 and chunk 100, seven blocks
    // of 112 take 784.
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024, kMemDefault);
    std::vector<unsigned char> payload(700);
    // Multiples of 7 repeat only after 256 bytes, so a piece copied to the wrong offset would
    // differ.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7);

    struct Case
    {
        uint32_t size;
        uint32_t alignment;
        uint32_t chunk;
        bool copy;
    } cases[] = {
        {700, 4, 64, false}, // consumed without copying
        {700, 16, 100, true},
        {0, 4, 64, true},
        {333, 1, 0, true}, // chunk size 0: one piece
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        buffer.WriteStreamingData(payload.data(), c.size, c.alignment, c.chunk);
        // Reading this marker back proves that both sides end at the same position, even when the
        // payload was skipped or empty.
        buffer.WriteValue<uint32_t>(0xC0FFEE);
        buffer.WriteSubmitData();

        std::vector<unsigned char> out(c.size, 0);
        buffer.ReadStreamingData(c.copy ? out.data() : nullptr, c.size, c.alignment, c.chunk);
        uint32_t marker = 0;
        buffer.ReadValue(marker);
        buffer.ReadReleaseData();
        EXPECT_EQ(marker, 0xC0FFEEu);
        if (c.copy)
        {
            EXPECT_TRUE(std::equal(out.begin(), out.end(), payload.begin()));
        }
    }
}

TEST_F(ThreadedStreamBufferTest, ImpossibleReservationsAreReportedInsteadOfWaitingForever)
{
    LogRecorder log;
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    // Refused before any position changes, so writer and reader remain in step for the value that
    // follows.
    EXPECT_EQ(ring.GetWriteDataPointer(65, 1), nullptr);
    EXPECT_EQ(ring.GetReadDataPointer(65, 1), nullptr);
    // The ring still works afterwards.
    EXPECT_TRUE(ring.WriteValue<uint32_t>(5));
    ring.WriteSubmitData();
    uint32_t value = 0;
    EXPECT_TRUE(ring.ReadValue(value));
    EXPECT_EQ(value, 5u);

    unsigned char bytes[8] = {};
    ThreadedStreamBuffer view(bytes, sizeof(bytes));
    EXPECT_EQ(view.GetWriteDataPointer(4, 4), nullptr);

    // Has no memory and no data, so even one byte is past its end and must be reported.
    ThreadedStreamBuffer unset(kMemDefault);
    EXPECT_EQ(unset.GetReadDataPointer(1, 1), nullptr);

    // Two refusals from the ring, one from the view and one from the unset buffer.
    ASSERT_EQ(log.Entries().size(), 4u);
    for (const LogRecorder::Entry& entry : log.Entries())
        EXPECT_EQ(entry.type, kLogTypeError);
}
