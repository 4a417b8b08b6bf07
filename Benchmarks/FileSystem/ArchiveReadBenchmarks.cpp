// Reading a 64 MiB file in 64 KiB pieces through an archive held in memory,
// beside decoding the same compressed bytes directly: LZ4 blocks of 128 KiB
// against LZ4_decompress_safe (memcpy of the plain bytes is the ceiling), and
// one streamed LZMA block against LzmaDec_DecodeToBuf of the same stream.
#include <benchmark/benchmark.h>
#include <cstring>
#include <lz4.h>
#include <lzma/LzmaDec.h>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
#include "Runtime/Player/FileSystem/Compression/LzmaAllocator.h"

namespace
{
// A whole multiple of kReadSize (1024 reads) and of kLz4BlockSize (512 blocks). The loops below
// rely on this: they ask for full pieces only and treat a shorter result as a failure.
const size_t kFileSize = 64u << 20;
const size_t kReadSize = 64u << 10;
const uint32_t kLz4BlockSize = 128u << 10;

// Words from a small vocabulary with varying numbers: compresses like text, not like zeros.
const std::string& PlainBytes()
{
    // Built on the first call and kept for the whole process, so both archives and the memcpy
    // benchmark work from identical bytes.
    static const std::string bytes = [] {
        static const char* const words[] = {"mesh", "texture", "shader", "vertex", "index", "normal", "scene",
                                            "object", "transform", "material", "light", "camera", "clip"};
        std::string out;
        out.reserve(kFileSize);
        uint32_t state = 12345;
        while (out.size() < kFileSize)
        {
            // Unsigned overflow wraps, and the fixed seed makes the text the same in every run.
            // The word comes from the upper bits because the low bits of such a generator repeat
            // after short periods.
            state = state * 1664525u + 1013904223u;
            out += words[(state >> 16) % 13];
            out += ' ';
            out += std::to_string((state >> 8) % 1000);
            // This bit is also the lowest bit of the number just written, so odd numbers end a
            // line and even ones are followed by a space: "mesh 417" breaks the line, "clip 42"
            // does not.
            out += (state & 0x100) ? '\n' : ' ';
        }
        // The last round can overshoot the size by part of an entry, which is cut off here.
        out.resize(kFileSize);
        return out;
    }();
    return bytes;
}

struct BenchArchive
{
    // The reader is opened on this buffer and StoredBlocks slices it, so it must stay unchanged
    // while the reader is in use. The destructor's body closes the reader before this member is
    // freed.
    std::vector<uint8_t> bytes;
    ArchiveStorageReader* reader = nullptr;

    BenchArchive(uint32_t compression, bool streamed, uint32_t blockSize)
    {
        ArchiveWriterOptions options;
        options.blockCompression = compression;
        options.streamedBlocks = streamed;
        options.blockSize = blockSize;
        bytes = WriteArchive({{"file", PlainBytes(), 0}}, options);
        reader = EngineNew<ArchiveStorageReader>(kMemFile, kMemFile);
        reader->OpenMemory(bytes.data(), bytes.size());
    }
    ~BenchArchive()
    {
        reader->CloseFile();
        reader->Release();
    }

    // The stored bytes of each block, exactly as the reader decodes them.
    std::vector<std::vector<uint8_t>> StoredBlocks() const
    {
        const ArchiveStorageHeader& header = reader->GetHeader();
        // Blocks lie back to back after the header and the compressed block list, so a running
        // offset finds each one. With a start of 50 and sizes 100 and 80, they span 50 to 150 and
        // 150 to 230.
        size_t position = size_t(header.GetHeaderLength() + header.compressedInfoSize);
        std::vector<std::vector<uint8_t>> blocks;
        for (const ArchiveBlockInfo& block : reader->GetBlocks())
        {
            blocks.emplace_back(bytes.begin() + position, bytes.begin() + position + block.compressedSize);
            position += block.compressedSize;
        }
        return blocks;
    }
};

// Built once: encoding 64 MiB with LZMA takes a while.
BenchArchive& Lz4Archive()
{
    static BenchArchive archive(2, false, kLz4BlockSize);
    return archive;
}

BenchArchive& LzmaArchive()
{
    // The block size equals the file size, so the whole file becomes one block and
    // StoredBlocks().at(0) is the complete stream.
    static BenchArchive archive(1, true, uint32_t(kFileSize));
    return archive;
}

void ReadThroughArchive(benchmark::State& state, BenchArchive& archive)
{
    // Allocated outside the timed loop, as is the archive, which the caller's argument builds
    // before this function starts.
    std::vector<uint8_t> readBuffer(kReadSize);
    for (auto _ : state)
    {
        for (uint64_t position = 0; position < kFileSize; position += kReadSize)
        {
            uint64_t got = 0;
            if (!archive.reader->Read(position, kReadSize, readBuffer.data(), &got) || got != kReadSize)
            {
                state.SkipWithError("archive read failed");
                return;
            }
            benchmark::DoNotOptimize(readBuffer.data());
        }
    }
    // Counts plain bytes, not compressed ones, so the throughput figures of all the benchmarks
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_ArchiveLz4Blocks(benchmark::State& state)
{
    ReadThroughArchive(state, Lz4Archive());
}
BENCHMARK(BM_ArchiveLz4Blocks)->Unit(benchmark::kMillisecond);

void BM_DirectLz4DecompressSafe(benchmark::State& state)
{
    // Copied out before timing starts, so the loop measures decoding alone.
    const std::vector<std::vector<uint8_t>> blocks = Lz4Archive().StoredBlocks();
    std::vector<char> out(kLz4BlockSize);
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& block : blocks)
        {
            const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), out.data(),
                                                     int(block.size()), int(out.size()));
            // The decoder returns the bytes written, or a negative value for malformed input; this
            // one comparison catches both an error and a short block.
            if (produced != int(kLz4BlockSize))
            {
                state.SkipWithError("decode failed");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_DirectLz4DecompressSafe)->Unit(benchmark::kMillisecond);

void BM_MemcpyCeiling(benchmark::State& state)
{
    const std::string& plain = PlainBytes();
    std::vector<char> readBuffer(kReadSize);
    for (auto _ : state)
    {
        for (size_t position = 0; position < kFileSize; position += kReadSize)
        {
            memcpy(readBuffer.data(), plain.data() + position, kReadSize);
            // Marks the buffer as used, so the compiler cannot drop the copy as dead work.
            benchmark::DoNotOptimize(readBuffer.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_MemcpyCeiling)->Unit(benchmark::kMillisecond);

void BM_ArchiveLzmaStreamed(benchmark::State& state)
{
    ReadThroughArchive(state, LzmaArchive());
}
BENCHMARK(BM_ArchiveLzmaStreamed)->Unit(benchmark::kMillisecond);

void BM_DirectLzmaDecodeToBuf(benchmark::State& state)
{
    const std::vector<uint8_t> stream = LzmaArchive().StoredBlocks().at(0);
    std::vector<uint8_t> out(kReadSize);
    for (auto _ : state)
    {
        CLzmaDec decoder;
        // Clears the decoder's pointers, which LzmaDec_Allocate would otherwise try to free as
        // garbage.
        LzmaDec_Construct(&decoder);
        if (LzmaDec_Allocate(&decoder, stream.data(), LZMA_PROPS_SIZE, GetLzmaFileAllocator()) != SZ_OK)
        {
            state.SkipWithError("bad properties");
            return;
        }
        LzmaDec_Init(&decoder);
        // The stream opens with the properties read above, and the compressed data follows them
        // directly.
        size_t consumed = LZMA_PROPS_SIZE;
        size_t produced = 0;
        while (produced < kFileSize)
        {
            // Both sizes go in as limits and come back as the amounts actually consumed and
            // produced.
            SizeT in = stream.size() - consumed;
            SizeT outSize = std::min(kReadSize, kFileSize - produced);
            ELzmaStatus status;
            // A call can succeed without output when the input runs out, so zero output counts as
            // failure; otherwise the loop would never end.
            if (LzmaDec_DecodeToBuf(&decoder, out.data(), &outSize, stream.data() + consumed, &in, LZMA_FINISH_ANY,
                                    &status) != SZ_OK ||
                outSize == 0)
            {
                state.SkipWithError("decode failed");
                break;
            }
            consumed += in;
            produced += outSize;
            benchmark::DoNotOptimize(out.data());
        }
        // Needs the allocator that made the buffers. Decoder set-up and release fall inside every
        // timed iteration.
        LzmaDec_Free(&decoder, GetLzmaFileAllocator());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_DirectLzmaDecodeToBuf)->Unit(benchmark::kMillisecond);
} // namespace
