// Writing and reading back one cache file of a 1024 x 1024 RGBA image with its full mip chain
// (header, LZ4 block, the file on disk, the checks and the decoded buffer), beside
// LZ4_compress_default and LZ4_decompress_safe of the same bytes between buffers held in memory.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <lz4.h>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/CachingManager.h"

namespace
{
const int kSide = 1024;

// A gradient with a little texture: compresses like a generated image, not like zeros.
const std::vector<uint8_t>& Pixels()
{
    static const std::vector<uint8_t> pixels = []
    {
        // Format 4 and mip count 0 here match generationFormat and mipmapCount in
        // BM_CacheFileWriteAndRead. They must change together, or the buffer's length no longer
        // fits the image described there.
        const int64_t size = ComputeCacheDataSize(kSide, kSide, 4, 0);
        std::vector<uint8_t> out(static_cast<size_t>(size));
        for (size_t i = 0; i < out.size(); ++i)
        {
            const size_t pixel = i / 4, x = pixel % kSide, y = (pixel / kSide) % kSide;
            // At x = 100, y = 50, third channel (i = 205202) the sum is 25 + 6 + 80 + 4 = 115.
            // Since y wraps at kSide, bytes past the first 4 MiB repeat the pattern from the top
            // row rather than holding downscaled levels.
            out[i] = uint8_t((x / 4 + y / 8 + (i & 3) * 40 + ((x * y) >> 10)) & 0xFF);
        }
        return out;
    }();
    return pixels;
}

struct CacheFolder
{
    CacheFolder()
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/procedural-bench-XXXXXX";
        root = mkdtemp(pattern);
        SetCacheLibraryFolder(root);
        CreateDirectoryRecursive(root + "/OrvixCache/Shared");
        // The library folder is set and Shared exists by the time the manager is asked for its
        // current cache.
        folder =
            CachingManager::Get().GetCurrentCache() != nullptr ? root + "/OrvixCache/Shared/entry" : core::string();
        CreateDirectoryRecursive(folder);
    }
    ~CacheFolder()
    {
        // Teardown runs in reverse: the manager goes while its folder is still on disk, and the
        // directory is deleted last.
        CachingManager::Destroy();
        SetCacheLibraryFolder(core::string());
        DeletePathIfExists(root, true);
    }
    core::string root;
    core::string folder;
};

void BM_CacheFileWriteAndRead(benchmark::State& state)
{
    CacheFolder cache;
    SubstanceWorkItem item;
    ProceduralOutput output;
    output.textureID = 1;
    output.substanceTextureUID = uint64_t(20) << 32 | 20;
    output.generationFormat = 4;
    const std::vector<uint8_t>& pixels = Pixels();
    SubstanceResult result = {};
    // Borrowed from the static vector that both benchmarks share, so this buffer must never reach
    // OnFree.
    result.buffer = const_cast<uint8_t*>(pixels.data());
    result.level0Width = kSide;
    result.level0Height = kSide;
    result.mipmapCount = 0;
    std::map<int32_t, SubstanceResult> results;
    for (auto _ : state)
    {
        core::string path;
        if (!WriteCacheFile(item, path, cache.folder, output, result) ||
            !ReadCacheFile(item, path, results, cache.folder, output, false))
        {
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError("cache file round trip failed");
            break;
        }
        benchmark::DoNotOptimize(results[1].buffer);
        // The decoded buffer is freed before clear() drops the only pointer to it. Key 1 is the
        // textureID set above; with another key, operator[] would insert an entry with a null
        // buffer.
        SubstanceSystem::OnFree(results[1].buffer);
        results.clear();
    }
    // Counts uncompressed bytes once per round trip, as the LZ4 benchmark does, so the two rates
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_CacheFileWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_Lz4CompressAndDecompress(benchmark::State& state)
{
    const std::vector<uint8_t>& pixels = Pixels();
    // The worst-case bound means compression can't fail for lack of room.
    std::vector<char> compressed(size_t(LZ4_compressBound(int(pixels.size()))));
    std::vector<char> decoded(pixels.size());
    for (auto _ : state)
    {
        const int size = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), compressed.data(),
                                              int(pixels.size()), int(compressed.size()));
        // Takes the exact compressed size, not the buffer's capacity, because LZ4_decompress_safe
        // rejects input with trailing bytes.
        const int produced = LZ4_decompress_safe(compressed.data(), decoded.data(), size, int(decoded.size()));
        if (size <= 0 || produced != int(pixels.size()))
        {
            state.SkipWithError("LZ4 round trip failed");
            break;
        }
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Lz4CompressAndDecompress)->Unit(benchmark::kMillisecond);
} // namespace
