// CopyTextureMip of a 2048x2048 RGBA32 texture's CPU pixels against memcpy of
// the same bytes, and Texture3D's mip rebuild of a 128^3 RGBA32 volume against
// a plain 2x2x2 box-filter loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Two pairs of benchmarks set an engine texture operation beside a plain loop or memcpy over the
// same amount of data. The engine halves first build a TextureScope, which registers the classes
// and installs a device with an empty element copy, then produce their textures, time one call per
// iteration and destroy the textures while the scope is still alive. The plain halves need no
// scope and work on vectors. Allocation and filling happen before the timed loops.
const int kCopyEdge = 2048;
const int kVolumeEdge = 128;

// The device copies nothing: only the CPU side is timed.
class QuietDevice : public GfxDeviceNull
{
public:
    void CopyTextureElement(TextureID, int, int, TextureID, int, int, int, int) override {}
};

// Passes T's own type record to the factory, which is what makes the downcast to T valid. The
// class must already be registered, so a TextureScope has to exist before the first call.
template <class T> T* ProduceTexture()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Member order matters here: the registry scope and the device are both constructed before the
// constructor body registers classes and publishes the device. On the way out the destructor body
// clears the global device pointers first, then the device is destroyed, and the registry scope
// goes last.
struct TextureScope
{
    TextureScope()
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterTexture3DClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        SetBackendGfxDevice(&device);
        SetGfxDevice(&device);
    }
    ~TextureScope()
    {
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }
    ObjectRegistryTestScope registry;
    QuietDevice device;
};

void BM_CopyTextureMip(benchmark::State& state)
{
    TextureScope scope;
    Texture2D* source = ProduceTexture<Texture2D>();
    Texture2D* destination = ProduceTexture<Texture2D>();
    source->InitTexture(kCopyEdge, kCopyEdge, kTexFormatRGBA32, 0, 1, 1, 0);
    destination->InitTexture(kCopyEdge, kCopyEdge, kTexFormatRGBA32, 0, 1, 1, 0);
    for (auto _ : state)
    {
        CopyTextureMip(source, 0, 0, destination, 0, 0);
        benchmark::ClobberMemory();
    }
    // The cast comes first so the product is 64-bit: one iteration is 2048 * 2048 * 4 = 16,777,216
    // bytes, and 128 iterations would already overflow a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kCopyEdge * kCopyEdge * 4);
    DestroyObjectImmediate(source, false);
    DestroyObjectImmediate(destination, false);
}
BENCHMARK(BM_CopyTextureMip)->Unit(benchmark::kMillisecond);

void BM_CopyTextureMipMemcpy(benchmark::State& state)
{
    // Constructing the vectors writes to both buffers, so the first touch of their memory falls
    // outside the timed loop.
    std::vector<uint8_t> source(size_t(kCopyEdge) * kCopyEdge * 4, 1), destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CopyTextureMipMemcpy)->Unit(benchmark::kMillisecond);

void FillVolume(uint8_t* data, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        data[i] = uint8_t(i * 2654435761u >> 24);
}

void BM_Texture3DRebuildMipMap(benchmark::State& state)
{
    TextureScope scope;
    Texture3D* volume = ProduceTexture<Texture3D>();
    volume->InitTexture(kVolumeEdge, kVolumeEdge, kVolumeEdge, kTexFormatRGBA32, true);
    FillVolume(volume->GetData(), size_t(kVolumeEdge) * kVolumeEdge * kVolumeEdge * 4);
    for (auto _ : state)
    {
        volume->RebuildMipMap();
        benchmark::ClobberMemory();
    }
    DestroyObjectImmediate(volume, false);
}
BENCHMARK(BM_Texture3DRebuildMipMap)->Unit(benchmark::kMillisecond);

void BM_Texture3DBoxFilterLoop(benchmark::State& state)
{
    // Must match kVolumeEdge: 128 halves seven times to reach 1, which gives eight levels and
    // seven passes of the loop below. Changing the edge means changing this count too.
    const int levels = 8; // 128 .. 1
    std::vector<uint8_t> data(size_t(CalculateTexture3DDataSize(levels, kVolumeEdge, kVolumeEdge, kVolumeEdge, 4)));
    FillVolume(data.data(), size_t(kVolumeEdge) * kVolumeEdge * kVolumeEdge * 4);
    for (auto _ : state)
    {
        uint8_t* current = data.data();
        int n = kVolumeEdge;
        for (int level = 1; level < levels; ++level)
        {
            const int h = n / 2;
            // Levels are packed one after another, so the next one starts n * n * n texels on:
            // 8,388,608 bytes after the start for the 128 level. Level 0 is only read, so each
            // iteration filters the same input.
            uint8_t* next = current + size_t(n) * n * n * 4;
            for (int z = 0; z < h; ++z)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < h; ++x)
                        for (int c = 0; c < 4; ++c)
                        {
                            // Eight bytes add up to at most 2040, so the average fits a byte. The
                            // division truncates: seven samples of 255 and one of 254 give 2039 /
                            // 8 = 254.
                            int sum = 0;
                            for (int dz = 0; dz < 2; ++dz)
                                for (int dy = 0; dy < 2; ++dy)
                                    for (int dx = 0; dx < 2; ++dx)
                                        sum += current[((size_t(2 * z + dz) * n + size_t(2 * y + dy)) * n +
                                                        size_t(2 * x + dx)) *
                                                           4 +
                                                       size_t(c)];
                            next[((size_t(z) * h + size_t(y)) * h + size_t(x)) * 4 + size_t(c)] = uint8_t(sum / 8);
                        }
            current = next;
            n = h;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Texture3DBoxFilterLoop)->Unit(benchmark::kMillisecond);
} // namespace
