// Checksums and hashes of the core utilities beside the libraries they are
// measured against: CRC-32 against zlib's own, CityHash64 and SpookyHash
// beside xxHash's XXH32.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include <xxhash.h>
#include <zlib.h>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Hashing/SpookyHash.h"

// Feeds the checksums and hashes from one shared buffer of repeatable pseudo-random bytes, which
// grows to the largest size asked for and never shrinks. Each case fetches it before its timed
// loop, so filling it is not measured, and passes its own size on to the function under test.
static const std::vector<uint8_t>& BenchmarkData(size_t size)
{
    static std::vector<uint8_t> data;
    if (data.size() < size)
    {
        data.resize(size);
        // The seed must not be zero, as shifts and exclusive-ors would then yield only zeros.
        // Restarting from it on growth leaves the earlier bytes unchanged; the first is always 99,
        // the low byte of 723471715.
        uint32_t x = 2463534242u;
        for (uint8_t& b : data)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = uint8_t(x);
        }
    }
    // The vector can be longer than requested: after a 1 MiB case, a 64-byte case still gets 1
    // MiB. Callers must therefore hash state.range(0) bytes, not data.size().
    return data;
}

static void BM_CRC32_Engine(benchmark::State& state)
{
    const std::vector<uint8_t>& data = BenchmarkData(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32End(CRC32Update(CRC32Begin(), data.data(), size_t(state.range(0)))));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRC32_Engine)->Arg(1 << 20);

static void BM_CRC32_Zlib(benchmark::State& state)
{
    const std::vector<uint8_t>& data = BenchmarkData(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, data.data(), size_t(state.range(0))));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRC32_Zlib)->Arg(1 << 20);

static void BM_CityHash64(benchmark::State& state)
{
    const std::vector<uint8_t>& data = BenchmarkData(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CityHash64(data.data(), size_t(state.range(0))));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// The 64-byte input brings out the fixed cost per call, the 65,536-byte one the sustained rate.
BENCHMARK(BM_CityHash64)->Arg(64)->Arg(64 << 10);

static void BM_SpookyHash128(benchmark::State& state)
{
    const std::vector<uint8_t>& data = BenchmarkData(size_t(state.range(0)));
    for (auto _ : state)
    {
        // Hash128 reads these as its seeds and overwrites them with the result, so they are reset
        // in each iteration to repeat the same hash.
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(data.data(), size_t(state.range(0)), &h1, &h2);
        benchmark::DoNotOptimize(h1);
        benchmark::DoNotOptimize(h2);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SpookyHash128)->Arg(64)->Arg(64 << 10);

static void BM_XXH32(benchmark::State& state)
{
    const std::vector<uint8_t>& data = BenchmarkData(size_t(state.range(0)));
    // The last argument is the seed, kept at zero so that each call does identical work.
    for (auto _ : state)
        benchmark::DoNotOptimize(XXH32(data.data(), size_t(state.range(0)), 0));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XXH32)->Arg(64)->Arg(64 << 10);
