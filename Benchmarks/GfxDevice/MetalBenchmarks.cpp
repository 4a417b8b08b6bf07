// The Metal device over the stand-in: a 2048x2048 RGBA32 upload read back with
// getBytes against two plain copies of the same bytes, and 10,000 recorded draws
// with their own matrices against a loop copying the same constants and records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/HeadlessMetalDisplay.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Times two kinds of Metal work, each next to plain memory work of the same size, so that the
// rates of a pair can be read side by side. The upload pair needs only a texture and some vectors.
// The draw pair builds a display, a device, two programs and a parameter layout once; each
// iteration then records its draws, finishes the frame and opens the next one with the clock
// paused. Both halves of a pair take their sizes from these constants.
constexpr size_t kMetalBenchSide = 2048;
// Four bytes per pixel, so 2048 * 2048 * 4 = 16,777,216 bytes, or 16 MiB.
constexpr size_t kMetalBenchBytes = kMetalBenchSide * kMetalBenchSide * 4;
constexpr int kMetalBenchDraws = 10000;

void BM_MetalUploadThenGetBytes(benchmark::State& state)
{
    MTLDevice device;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = MTLPixelFormatRGBA8Unorm;
    descriptor.width = descriptor.height = kMetalBenchSide;
    descriptor.usage = MTLTextureUsageShaderRead;
    MTLRef<MTLTexture> texture = device.newTextureWithDescriptor(descriptor);
    std::vector<uint8_t> source(kMetalBenchBytes, 0x5A), destination(kMetalBenchBytes);
    const MTLRegion region = MTLRegionMake2D(0, 0, kMetalBenchSide, kMetalBenchSide);
    for (auto _ : state)
    {
        // Rows are packed without padding, giving a stride of 2048 * 4 = 8192 bytes. The vectors
        // hold exactly 2048 such rows, so a larger stride would run past their ends.
        texture->replaceRegion(region, 0, source.data(), kMetalBenchSide * 4);
        texture->getBytes(destination.data(), kMetalBenchSide * 4, region, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // Doubled because an iteration moves the image in and out again, 32 MiB in total.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMetalBenchBytes) * 2);
}
BENCHMARK(BM_MetalUploadThenGetBytes);

// The middle vector takes the texture's place, and the byte count is doubled in the same way, so
// both rates are per byte moved.
void BM_MetalUploadBaselineTwoCopies(benchmark::State& state)
{
    std::vector<uint8_t> source(kMetalBenchBytes, 0x5A), middle(kMetalBenchBytes), destination(kMetalBenchBytes);
    for (auto _ : state)
    {
        std::memcpy(middle.data(), source.data(), kMetalBenchBytes);
        benchmark::ClobberMemory();
        std::memcpy(destination.data(), middle.data(), kMetalBenchBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMetalBenchBytes) * 2);
}
BENCHMARK(BM_MetalUploadBaselineTwoCopies);

// One matrix property for the vertex program's constant buffer.
// The draws' programs read no property values: the object-to-world matrix is the device's own.
class MetalBenchNoValues : public GpuProgramPropertySource
{
public:
    // The out parameters stay unwritten in these overrides, so a caller has to go by the returned
    // zero or false.
    int GetValues(int, GpuValueKind, void*, int) const override { return 0; }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    bool GetBuffer(int, uint32_t&) const override { return false; }
};

void BM_MetalRecordedDrawsWithMatrices(benchmark::State& state)
{
    // Supplies the surfaces, the MTLDevice that makes the library, and the draw records. As a
    // local it outlives the graphics device, which is deleted explicitly on the last line.
    HeadlessMetalDisplay display(64, 64);
    display.Install();
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    device->StartFrame(&display.GetColorSurface(), &display.GetDepthSurface());
    MTLError error;
    MTLRef<MTLLibrary> library = display.GetDevice().newLibraryWithSource("vertex fragment", MTLCompileOptions(), &error);
    GpuProgramMetal vertex(library->newFunctionWithName("vertex"), "");
    GpuProgramMetal fragment(library->newFunctionWithName("fragment"), "");
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(500, 0, 0);
    layout.AddValueParam("orvix_ObjectToWorld", 77, 0, 0, 4, 4, 1, cb);
    layout.FinishLayout();
    // Indexed by shader stage and zero-filled, so stages without a program stay null. The layout
    // and value arrays below follow the same indexing and must agree with it.
    GpuProgram* programs[kShaderStageCount] = {};
    programs[kShaderVertex] = &vertex;
    programs[kShaderFragment] = &fragment;
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    layouts[kShaderVertex] = &layout;
    MetalBenchNoValues sheet;
    dynamic_array<uint8_t> prepared;
    layout.PrepareValues(&sheet, nullptr, prepared);
    const uint8_t* values[kShaderStageCount] = {};
    values[kShaderVertex] = prepared.data();
    Matrix4x4f world = Matrix4x4f::identity;

    for (auto _ : state)
    {
        for (int i = 0; i < kMetalBenchDraws; ++i)
        {
            world.SetTranslate(Vector3f(float(i), 0.0f, 0.0f)); // this draw's own matrix
            device->SetWorldMatrix(world);
            device->SetShadersThreadable(programs, layouts, values);
            device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        }
        device->FinishRendering();
        // Each iteration adds 10,000 draws to the records, which would pile up without this clear.
        // The new frame starts after the clear, so nothing it records is lost, and neither step is
        // timed.
        state.PauseTiming();
        display.GetDevice().ClearRecords();
        device->StartFrame(&display.GetColorSurface(), &display.GetDepthSurface());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMetalBenchDraws);
    display.GetDevice().GetTimeline().Resume();
    DeleteGfxDeviceObject(device);
}
BENCHMARK(BM_MetalRecordedDrawsWithMatrices)->Unit(benchmark::kMillisecond);

void BM_MetalRecordedDrawsBaselineCopies(benchmark::State& state)
{
    std::vector<uint8_t> constants(size_t(kMetalBenchDraws) * 64);
    std::deque<MTLDrawRecord> records; // the container the stand-in records into
    MTLDrawRecord record;
    record.call = "drawPrimitives";
    record.count = 3;
    float matrix[16] = {};
    for (auto _ : state)
    {
        records.clear();
        for (int i = 0; i < kMetalBenchDraws; ++i)
        {
            // Only the x translation changes; the other floats stay zero, since the copy costs the
            // same whatever they hold. Draw 3 writes its 64 bytes at offset 192 and records that
            // offset.
            matrix[12] = float(i);
            std::memcpy(constants.data() + size_t(i) * 64, matrix, sizeof(matrix));
            record.vertexBuffers[0].offset = size_t(i) * 64;
            records.push_back(record);
        }
        benchmark::DoNotOptimize(records.back());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMetalBenchDraws);
}
BENCHMARK(BM_MetalRecordedDrawsBaselineCopies)->Unit(benchmark::kMillisecond);
} // namespace
