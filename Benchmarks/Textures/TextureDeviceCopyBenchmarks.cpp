// Device-size copies of a non-power-of-two texture with mips (scaled main copy
// plus padded unscaled copy) against stb resizing the same levels.
#include <benchmark/benchmark.h>

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Two benchmarks prepare device-size levels from a 1000x600 RGBA32 source and compare the time.
// The first goes through the engine: it registers the object classes, installs a device that
// ignores uploads, creates a texture and times UploadTexture. The second takes its sizes from the
// engine's helpers but resamples with stb into a plain buffer. Both set npotSupport in the shared
// device caps before the work that depends on it and reset the caps at the end, so the setting
// does not carry over into later benchmarks.
const int kWidth = 1000, kHeight = 600;

// Takes the uploads without copying them, so only the device copies are timed.
class DiscardingDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID, int, const uint8_t*, size_t, int, int, int, int, uint32_t, int) override {}
    void SetTextureParams(TextureID, const GfxTextureParams&) override {}
};

// Hashes the index by multiplication and keeps bits 24 to 31: index 1 gives 0x9E (158) and index 2
// gives 0x3C (60), as the cast drops what lies above. The bytes depend on the index alone, so each
// run sees the same pixels.
void FillSource(uint8_t* pixels, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = uint8_t(i * 2654435761u >> 24);
}

void BM_DeviceCopiesScaledAndPadded(benchmark::State& state)
{
    ObjectRegistryTestScope scope;
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    // Runs after the registrations, which go from base class to derived class, so that all four
    // types are known by then.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    DiscardingDevice device;
    SetBackendGfxDevice(&device);
    SetGfxDevice(&device);
    GetTextureDeviceCaps().npotSupport = 1;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(kWidth, kHeight, kTexFormatRGBA32, kTextureCreateMipChain, 1, -1, 0);
    FillSource(texture->GetTextureData()->GetImage(0), size_t(texture->GetTextureData()->m_ImageSize));
    for (auto _ : state)
    {
        texture->UploadTexture();
        benchmark::ClobberMemory();
    }
    // The device lives in this function's frame, so both global pointers are cleared before it is
    // destroyed.
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    ResetTextureDeviceCaps();
}
BENCHMARK(BM_DeviceCopiesScaledAndPadded)->Unit(benchmark::kMillisecond);

void BM_StbResizeSameLevels(benchmark::State& state)
{
    ResetTextureDeviceCaps();
    GetTextureDeviceCaps().npotSupport = 1;
    const int sourceMips = CalculateMipMapCount(kWidth, kHeight, 1);
    std::vector<uint8_t> source(size_t(GetTextureMipChainSize(kWidth, kHeight, kTexFormatRGBA32, sourceMips)));
    FillSource(source.data(), source.size());
    const int width = GetGPUTextureSize(kWidth, true, kTexFormatRGBA32);
    const int height = GetGPUTextureSize(kHeight, true, kTexFormatRGBA32);
    const int mips = CalculateMipMapCount(width, height, 1);
    std::vector<uint8_t> destination(size_t(GetTextureMipChainSize(width, height, kTexFormatRGBA32, mips)));
    for (auto _ : state)
    {
        size_t offset = 0;
        for (int mip = 0; mip < mips; ++mip)
        {
            const int dw = std::max(1, width >> mip), dh = std::max(1, height >> mip);
            // The clamp keeps the chosen source mip within the levels allocated above.
            const int level = std::min(CalculateMipLevelForSize(kWidth, kHeight, dw, dh), sourceMips - 1);
            const int sw = std::max(1, kWidth >> level), sh = std::max(1, kHeight >> level);
            // The size of the mips before this one is its byte offset: level 1 starts after the
            // 1000 * 600 * 4 = 2,400,000 bytes of mip 0.
            const uint8_t* from =
                source.data() + GetTextureMipChainSize(kWidth, kHeight, kTexFormatRGBA32, level);
            stbir_resize_uint8(from, sw, sh, 0, destination.data() + offset, dw, dh, 0, 4);
            offset += size_t(dw) * dh * 4;
        }
        benchmark::ClobberMemory();
    }
    ResetTextureDeviceCaps();
}
BENCHMARK(BM_StbResizeSameLevels)->Unit(benchmark::kMillisecond);
} // namespace
