// Software texture decoders and the mip builder against reference libraries:
// ETC1 against Android's codec, ETC2 against a copy of its output, ASTC through
// our front end against one direct codec call, mip chains against stb resizing.
#include <benchmark/benchmark.h>

#include <android/ETC1/etc1.h>
#include <astcenc.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Texture/ETC2Decoder.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

#include <stb/stb_image_resize.h>

namespace
{
// Times the decoders and the mip builder on fixed pseudo-random input, each beside a library call
// or a memcpy. The seeded generator feeds all the inputs, so both sides of a decoder pair read
// identical blocks and both mip builders start from the same level 0. Input, output buffers and
// the direct codec's context are prepared before the timed loops. The decoder benchmarks and the
// memcpy count pixels as items, which keeps their rates comparable even where the output formats
// differ.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// Random ETC1 blocks: differential blocks get deltas that stay in range (no ETC2 modes).
std::vector<uint8_t> ETC1Blocks(int width, int height)
{
    // One 8-byte block covers 4x4 pixels, so a 2048 square needs 512 * 512 * 8 = 2,097,152 bytes.
    // Both sides must be multiples of 4, as the divisions drop a partial block.
    std::vector<uint8_t> blocks = RandomBytes(size_t(width / 4) * (height / 4) * 8, 11);
    // Bit 1 of byte 3 marks a differential block, whose first three bytes each hold a 5-bit base
    // and a 3-bit signed delta for one colour channel. Blocks without the bit store two separate
    // colours and stay as generated.
    for (size_t i = 0; i < blocks.size(); i += 8)
        if (blocks[i + 3] & 2)
            for (int c = 0; c < 3; ++c)
            {
                const int base = blocks[i + c] >> 3;
                // Sign-extends the 3-bit delta: 3 becomes 7 - 4 = 3, and 5 becomes 1 - 4 = -3.
                int delta = int((blocks[i + c] & 7) ^ 4) - 4;
                // A sum outside 0 to 31 is how ETC2 signals its extra modes, which ETC1 does not
                // have. Byte 13 holds base 1 and delta -3; the sum is -2, so the delta is zeroed
                // and the byte becomes 8.
                if (base + delta < 0 || base + delta > 31)
                    delta = 0;
                blocks[i + c] = uint8_t(base << 3 | (delta & 7));
            }
    return blocks;
}

constexpr int kETCSize = 2048;

void ETC1Ours(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = ETC1Blocks(kETCSize, kETCSize);
    std::vector<uint8_t> out(size_t(kETCSize) * kETCSize * 4);
    for (auto _ : state)
    {
        // ETC2 RGB extends ETC1, so its decoder accepts these blocks unchanged.
        DecodeETC2RGBImage(out.data(), blocks.data(), blocks.size(), kETCSize, kETCSize, kETCSize, kETCSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kETCSize) * kETCSize);
}
BENCHMARK(ETC1Ours)->Unit(benchmark::kMillisecond);

void ETC1Reference(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = ETC1Blocks(kETCSize, kETCSize);
    // The reference writes 3 bytes per pixel where the decoder above gets a 4-byte buffer, hence
    // the row stride of kETCSize * 3.
    std::vector<uint8_t> out(size_t(kETCSize) * kETCSize * 3);
    for (auto _ : state)
    {
        etc1_decode_image(blocks.data(), out.data(), kETCSize, kETCSize, 3, kETCSize * 3);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kETCSize) * kETCSize);
}
BENCHMARK(ETC1Reference)->Unit(benchmark::kMillisecond);

void ETC2RGBA8AllModes(benchmark::State& state)
{
    // These blocks take 16 bytes, 8 for alpha and 8 for colour. The random bytes are left
    // uncorrected, so overflowing deltas reach the ETC2 modes that ETC1Blocks avoids.
    const std::vector<uint8_t> blocks = RandomBytes(size_t(kETCSize / 4) * (kETCSize / 4) * 16, 12);
    std::vector<uint8_t> out(size_t(kETCSize) * kETCSize * 4);
    for (auto _ : state)
    {
        DecodeETC2RGBA8Image(out.data(), blocks.data(), blocks.size(), kETCSize, kETCSize, kETCSize, kETCSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kETCSize) * kETCSize);
}
BENCHMARK(ETC2RGBA8AllModes)->Unit(benchmark::kMillisecond);

void ETC2OutputMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> source(size_t(kETCSize) * kETCSize * 4, 1);
    std::vector<uint8_t> out(source.size());
    for (auto _ : state)
    {
        memcpy(out.data(), source.data(), source.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kETCSize) * kETCSize);
}
BENCHMARK(ETC2OutputMemcpy)->Unit(benchmark::kMillisecond);

constexpr int kASTCSize = 1024;

std::vector<uint8_t> ASTCBlocks()
{
    std::vector<uint8_t> pixels = RandomBytes(size_t(kASTCSize) * kASTCSize * 4, 13);
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, 0, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {pixels.data()};
    astcenc_image image{kASTCSize, kASTCSize, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // 1024 is not a multiple of 6, so the count rounds up: 1029 / 6 = 171 blocks per side,
    // covering 1026 pixels. The buffer then takes 171 * 171 * 16 = 467,856 bytes.
    const size_t edgeBlocks = (kASTCSize + 5) / 6;
    std::vector<uint8_t> blocks(edgeBlocks * edgeBlocks * 16);
    astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0);
    astcenc_context_free(context);
    return blocks;
}

void ASTC6x6Ours(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = ASTCBlocks();
    std::vector<uint8_t> out(size_t(kASTCSize) * kASTCSize * 4);
    for (auto _ : state)
    {
        DecompressTextureImage(kTexFormatASTCRGBA6x6, kTexFormatRGBA32, kASTCSize, kASTCSize, blocks.data(),
                               blocks.size(), kASTCSize, kASTCSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kASTCSize) * kASTCSize);
}
BENCHMARK(ASTC6x6Ours)->Unit(benchmark::kMillisecond);

void ASTC6x6Direct(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = ASTCBlocks();
    std::vector<uint8_t> out(size_t(kASTCSize) * kASTCSize * 4);
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    // The image refers to the output vector's memory without owning it, so the vector must not be
    // resized while the loop decodes into it.
    void* slices[1] = {out.data()};
    astcenc_image image{kASTCSize, kASTCSize, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &swizzle, 0);
        benchmark::DoNotOptimize(out.data());
    }
    astcenc_context_free(context);
    state.SetItemsProcessed(state.iterations() * int64_t(kASTCSize) * kASTCSize);
}
BENCHMARK(ASTC6x6Direct)->Unit(benchmark::kMillisecond);

constexpr int kMipSize = 2048;

std::vector<uint8_t> MipChainBuffer()
{
    // Sized for the whole chain, but only level 0 gets random pixels; the smaller levels start as
    // zeros and are for the benchmarks to fill.
    std::vector<uint8_t> data(size_t(GetFullMipChainSize(kMipSize, kMipSize, kTexFormatRGBA32)));
    const std::vector<uint8_t> level0 = RandomBytes(size_t(kMipSize) * kMipSize * 4, 14);
    memcpy(data.data(), level0.data(), level0.size());
    return data;
}

void MipChainOurs(benchmark::State& state)
{
    std::vector<uint8_t> data = MipChainBuffer();
    for (auto _ : state)
    {
        CreateMipMaps(data.data(), kMipSize, kMipSize, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(MipChainOurs)->Unit(benchmark::kMillisecond);

void MipChainStb(benchmark::State& state)
{
    std::vector<uint8_t> data = MipChainBuffer();
    for (auto _ : state)
    {
        uint8_t* current = data.data();
        // Each pass reads one level and writes the next, from 2048 down to the step from 2 to 1,
        // which makes 11 resizes. Level 0 is not overwritten, so iterations repeat the same work.
        for (int size = kMipSize; size > 1; size /= 2)
        {
            uint8_t* next = current + size_t(size) * size * 4;
            // Strides of 0 tell stb the rows are tightly packed, which matches the level offsets
            // computed here.
            stbir_resize_uint8(current, size, size, 0, next, size / 2, size / 2, 0, 4);
            current = next;
        }
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(MipChainStb)->Unit(benchmark::kMillisecond);
} // namespace
