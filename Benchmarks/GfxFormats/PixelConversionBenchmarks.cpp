// Pixel conversions and bilinear scaling of 1024x1024 images, next to libyuv's
// converters and scaler, stb_image_resize, and a memcpy of the output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <libyuv.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "Runtime/GfxDevice/formats/ImageView.h"

namespace
{
// Times each operation against a counterpart on images of the same dimensions. Every benchmark
// body allocates and fills its buffers before the timed loop, so only the conversion, scale or
// copy is measured. The conversion and copy bodies report throughput in output bytes, which lets a
// converter be read against the Memcpy run with the same output pixel size. The scaling bodies
// take their source and destination sides from the registered arguments and report time alone.
const int kSize = 1024;

// The fixed seed gives the same bytes on every call, so paired benchmarks of equal source size
// read identical input. The unsigned state wraps modulo 2^32 by design.
std::vector<uint8_t> Noise(size_t bytes)
{
    std::vector<uint8_t> v(bytes);
    uint32_t x = 12345;
    for (uint8_t& b : v)
    {
        x = x * 1664525u + 1013904223u;
        // The top byte is kept because the low bits of a power-of-two congruential generator
        // repeat after short periods.
        b = uint8_t(x >> 24);
    }
    return v;
}

void Convert(benchmark::State& state, int32_t from, int32_t to)
{
    std::vector<uint8_t> source = Noise(size_t(kSize) * kSize * GetBytesPerPixel(from));
    // The vector zero-fills its storage, so the output memory has already been written once before
    // timing starts.
    std::vector<uint8_t> destination(size_t(kSize) * kSize * GetBytesPerPixel(to));
    ImageView s(kSize, kSize, kSize * int32_t(GetBytesPerPixel(from)), from, source.data());
    ImageView d(kSize, kSize, kSize * int32_t(GetBytesPerPixel(to)), to, destination.data());
    for (auto _ : state)
    {
        d.BlitImage(s, kImageBlitNoScale);
        benchmark::DoNotOptimize(destination.data());
    }
    // Output bytes are counted, not input: RGB565 to ARGB32 adds 1024 * 1024 * 4 = 4,194,304 per
    // iteration, the reverse 2,097,152.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(destination.size()));
}

typedef int (*YuvConvert)(const uint8_t*, int, uint8_t*, int, int, int);

// The byte counts must match the pixel sizes of the chosen converter, since they set both buffer
// sizes and strides and nothing checks them. For 2 to 4 bytes the strides are 2048 and 4096.
void ConvertYuv(benchmark::State& state, YuvConvert convert, int fromBytes, int toBytes)
{
    std::vector<uint8_t> source = Noise(size_t(kSize) * kSize * fromBytes);
    std::vector<uint8_t> destination(size_t(kSize) * kSize * toBytes);
    for (auto _ : state)
    {
        convert(source.data(), kSize * fromBytes, destination.data(), kSize * toBytes, kSize, kSize);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(destination.size()));
}

// The argument is the output's bytes per pixel, so the source here has the output's size too.
void Memcpy(benchmark::State& state, int bytes)
{
    std::vector<uint8_t> source = Noise(size_t(kSize) * kSize * bytes);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(destination.size()));
}
} // namespace

BENCHMARK_CAPTURE(Convert, RGB565_to_ARGB32, kTexFormatRGB565, kTexFormatARGB32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConvertYuv, RGB565_to_ARGB32, &libyuv::RGB565ToARGB, 2, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Convert, ARGB32_to_RGB565, kTexFormatARGB32, kTexFormatRGB565)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConvertYuv, ARGB32_to_RGB565, &libyuv::ARGBToRGB565, 4, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Convert, ARGB4444_to_ARGB32, kTexFormatARGB4444, kTexFormatARGB32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConvertYuv, ARGB4444_to_ARGB32, &libyuv::ARGB4444ToARGB, 2, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Convert, ARGB32_to_ARGB4444, kTexFormatARGB32, kTexFormatARGB4444)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConvertYuv, ARGB32_to_ARGB4444, &libyuv::ARGBToARGB4444, 4, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Convert, RGBA32_to_BGRA32, kTexFormatRGBA32, kTexFormatBGRA32)->Unit(benchmark::kMicrosecond);
// libyuv names formats by little-endian word, so its ABGR is R, G, B, A in memory and its ARGB is
// B, G, R, A.
BENCHMARK_CAPTURE(ConvertYuv, RGBA32_to_BGRA32, &libyuv::ABGRToARGB, 4, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Memcpy, output_4bytes, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Memcpy, output_2bytes, 2)->Unit(benchmark::kMicrosecond);

namespace
{
void Scale(benchmark::State& state)
{
    // Argument 0 is the side of the square source, argument 1 that of the destination.
    int from = int(state.range(0)), to = int(state.range(1));
    std::vector<uint8_t> source = Noise(size_t(from) * from * 4);
    std::vector<uint8_t> destination(size_t(to) * to * 4);
    ImageView s(from, from, from * 4, kTexFormatARGB32, source.data());
    ImageView d(to, to, to * 4, kTexFormatARGB32, destination.data());
    for (auto _ : state)
    {
        d.BlitImage(s, kImageBlitBilinear);
        benchmark::DoNotOptimize(destination.data());
    }
}

void ScaleYuv(benchmark::State& state)
{
    int from = int(state.range(0)), to = int(state.range(1));
    std::vector<uint8_t> source = Noise(size_t(from) * from * 4);
    std::vector<uint8_t> destination(size_t(to) * to * 4);
    for (auto _ : state)
    {
        libyuv::ARGBScale(source.data(), from * 4, from, from, destination.data(), to * 4, to, to,
                          libyuv::kFilterBilinear);
        benchmark::DoNotOptimize(destination.data());
    }
}

void ScaleStb(benchmark::State& state)
{
    int from = int(state.range(0)), to = int(state.range(1));
    std::vector<uint8_t> source = Noise(size_t(from) * from * 4);
    std::vector<uint8_t> destination(size_t(to) * to * 4);
    for (auto _ : state)
    {
        // A stride of 0 means tightly packed rows, and 4 is the channel count. This call takes no
        // filter, so the library's defaults apply.
        stbir_resize_uint8(source.data(), from, from, 0, destination.data(), to, to, 0, 4);
        benchmark::DoNotOptimize(destination.data());
    }
}
} // namespace

// The first pair halves each side, the second doubles it; the second writes four times as many
// pixels, so their times are not directly comparable.
BENCHMARK(Scale)->Args({1024, 512})->Args({512, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(ScaleYuv)->Args({1024, 512})->Args({512, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(ScaleStb)->Args({1024, 512})->Args({512, 1024})->Unit(benchmark::kMicrosecond);
