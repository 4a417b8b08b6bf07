// Throughput of the threaded stream buffer with 64-byte records between two
// threads, beside a single-threaded memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"

// Streams fixed-size records from the benchmark thread to a reader thread started anew in each
// iteration, and sets that beside one bulk copy of equal size. Both threads count the same records
// and publish at the same interval, so they finish together without an end marker.
static const int kRecordSize = 64;
static const int kRecordCount = 1 << 20; // 64 MiB per pass

// Arguments: ring size, and records per publication on each side.
static void BM_StreamBuffer_Records64_TwoThreads(benchmark::State& state)
{
    // A ring of 64 << 10 bytes has room for at most 1,024 records, far fewer than a pass sends, so
    // space must be reused throughout.
    const uint32_t ringSize = static_cast<uint32_t>(state.range(0));
    const int recordsPerPublish = static_cast<int>(state.range(1));
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, ringSize, kMemDefault);
    unsigned char record[kRecordSize];
    for (int i = 0; i < kRecordSize; ++i)
        record[i] = static_cast<unsigned char>(i);
    for (auto _ : state)
    {
        uint64_t checksum = 0;
        std::thread reader(
            [&buffer, &checksum, recordsPerPublish]
            {
                uint64_t sum = 0;
                unsigned char copy[kRecordSize];
                for (int i = 0; i < kRecordCount; ++i)
                {
                    // Copied out before the release below, after which the writer may reuse that
                    // space.
                    memcpy(copy, buffer.GetReadDataPointer(kRecordSize, 16), kRecordSize);
                    if ((i + 1) % recordsPerPublish == 0)
                        buffer.ReadReleaseData();
                    // One byte of each record, at a moving position, makes the copies count: 64
                    // records add 0 + 1 + ... + 63 = 2,016.
                    sum += copy[i % kRecordSize];
                }
                checksum = sum;
            });
        for (int i = 0; i < kRecordCount; ++i)
        {
            memcpy(buffer.GetWriteDataPointer(kRecordSize, 16), record, kRecordSize);
            // Nothing is submitted after the loop, so kRecordCount must be a multiple of
            // recordsPerPublish; with 16 there are exactly 65,536 submissions.
            if ((i + 1) % recordsPerPublish == 0)
                buffer.WriteSubmitData();
        }
        // The join must come before checksum is read, and before it goes out of scope, as the
        // reader writes to it by reference.
        reader.join();
        benchmark::DoNotOptimize(checksum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRecordCount) * kRecordSize);
}
BENCHMARK(BM_StreamBuffer_Records64_TwoThreads)
    ->Args({64 << 10, 1})
    ->Args({1 << 20, 1})
    ->Args({1 << 20, 16})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static void BM_StreamBuffer_Memcpy_SingleThread(benchmark::State& state)
{
    std::vector<unsigned char> source(size_t(kRecordCount) * kRecordSize, 7);
    std::vector<unsigned char> target(source.size(), 0);
    for (auto _ : state)
    {
        memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_StreamBuffer_Memcpy_SingleThread)->UseRealTime()->Unit(benchmark::kMillisecond);
