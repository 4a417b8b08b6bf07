// 2048x2048 PNG (RGBA) and JPEG (quality 90) through LoadImage into a texture of
// that size and format on the null device (its upload copy left out), against the bare libpng and libjpeg
// calls with the same transforms into a buffer; EncodeToPNG of RGBA32 against
// bare libpng at compression level 1.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Graphics/Image/TestSupport/ImageFileWriters.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Each decode or encode is timed as a pair: the engine's ImageConversion path, and the same work
// through a plain library call or helper. The input comes from one synthetic picture, which the
// PNG and JPEG builders compress once and keep, so that cost falls before the timed loops. The
// engine decode runs need a CodecTextureScope alive around their texture, because it supplies the
// registered classes and the global device. The bare PNG runs go through small memory callbacks
// and a setjmp-guarded helper, while the caller creates and destroys the libpng structs on success
// and failure alike.
const int kCodecEdge = 2048;

// The null device keeps a copy of every upload; this one keeps nothing, so the
// codec's side is what is timed (as with the bare calls, which upload nothing).
class NoCopyDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID, int, const uint8_t*, size_t, int, int, int, int, uint32_t, int) override {}
};

struct CodecTextureScope
{
    // Must run before NewTexture, which needs the Texture2D type record registered. Type indices
    // are assigned only once all four classes are in.
    CodecTextureScope()
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        SetBackendGfxDevice(&device);
        SetGfxDevice(&device);
    }
    ~CodecTextureScope()
    {
        // The globals are cleared here because the device member is destroyed right after this
        // body; otherwise they would point at a dead object.
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }
    // The texture is not owned by the scope: the caller destroys it while the scope, and so the
    // registry and device, still exists.
    Texture2D* NewTexture(int format)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(kCodecEdge, kCodecEdge, format, 0, 1, -1, 0);
        return texture;
    }
    ObjectRegistryTestScope registry;
    NoCopyDevice device;
};

// A photo-like image: smooth gradients with a little noise, so neither codec
// sees only flat colour or only noise.
std::vector<uint8_t> PhotoLike(int channels)
{
    // The fixed seed gives the same pixels on every run, so timings compare like with like.
    std::mt19937 rng(7);
    std::vector<uint8_t> pixels(size_t(kCodecEdge) * kCodecEdge * channels);
    size_t i = 0;
    for (int y = 0; y < kCodecEdge; ++y)
        for (int x = 0; x < kCodecEdge; ++x)
        {
            // Ranges from -4 to 4. It is drawn once per pixel whatever the channel count, so the
            // 3-channel and 4-channel pictures have identical colours.
            const int noise = int(rng() % 9) - 4;
            // The mask wraps rather than clamps: at x = 0 with noise -4 red becomes 252, and at x
            // = 2047 with noise 4 it is 255 + 4 = 259, giving 3. Alpha stays between 192 and 255,
            // so the fourth channel carries varying data too.
            const int values[4] = {(x / 8 + noise) & 255, (y / 8 + noise) & 255, ((x + y) / 16) & 255,
                                   255 - ((x ^ y) & 63)};
            for (int c = 0; c < channels; ++c)
                pixels[i++] = uint8_t(values[c]);
        }
    return pixels;
}

const std::vector<uint8_t>& RgbaPng()
{
    // Built on the first call and shared by both PNG decode benchmarks, which therefore read
    // identical bytes.
    static const std::vector<uint8_t> file = [] {
        PngFileLayout layout;
        layout.width = layout.height = kCodecEdge;
        layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        layout.rows = PhotoLike(4);
        return WritePngFile(layout);
    }();
    return file;
}

const std::vector<uint8_t>& Jpeg90()
{
    static const std::vector<uint8_t> file = [] {
        const std::vector<uint8_t> rgb = PhotoLike(3);
        return WriteJpegFile(kCodecEdge, kCodecEdge, rgb.data(), 90);
    }();
    return file;
}

// The read cursor over a file in memory; it borrows the bytes, so the file must outlive the
// decode.
struct BareMemory
{
    const uint8_t* data;
    size_t remaining;
};

void BareRead(png_structp png, png_bytep out, size_t length)
{
    BareMemory& m = *static_cast<BareMemory*>(png_get_io_ptr(png));
    // A libpng read callback has to deliver the full length or not return. png_error does not
    // return: it jumps to the setjmp in BarePngDecode, which then reports false.
    if (length > m.remaining)
        png_error(png, "Read Error");
    std::memcpy(out, m.data, length);
    m.data += length;
    m.remaining -= length;
}

// The transforms LoadImage asks for an RGBA file in ARGB order, rows bottom-up.
bool BarePngDecode(png_structp png, png_infop info, std::vector<png_bytep>* rows, uint8_t* pixels)
{
    // Errors inside libpng land here through longjmp, which runs no destructors. That is why the
    // row vector and the structs belong to the caller and nothing here needs cleaning up.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    // Moves alpha in front of the colours, RGBA to ARGB, matching the kTexFormatARGB32 texture of
    // the LoadImage run.
    png_set_swap_alpha(png);
    // Checksum mismatches raise neither a warning nor an error, for critical and ancillary chunks
    // alike.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_interlace_handling(png);
    // Has to follow the transform calls, so that the row size read below describes the transformed
    // output.
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    rows->resize(height);
    // Flips the picture through the row pointers, without a second copy. With 8192-byte rows, file
    // row 0 goes to offset 2047 * 8192 and row 2047 to offset 0. The buffer must hold height *
    // rowBytes.
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = pixels + rowBytes * (height - 1 - y);
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

void BM_LoadImagePng(benchmark::State& state)
{
    CodecTextureScope scope;
    Texture2D* texture = scope.NewTexture(kTexFormatARGB32);
    const std::vector<uint8_t>& file = RgbaPng();
    for (auto _ : state)
        if (!ImageConversion::LoadImage(*texture, file.data(), file.size()))
            state.SkipWithError("LoadImage failed");
    DestroyObjectImmediate(texture, true);
}
BENCHMARK(BM_LoadImagePng)->Unit(benchmark::kMillisecond);

void BM_BareLibpngDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& file = RgbaPng();
    std::vector<uint8_t> pixels(size_t(kCodecEdge) * kCodecEdge * 4);
    // Kept outside the loop so that only the first iteration allocates the row pointers.
    std::vector<png_bytep> rows;
    for (auto _ : state)
    {
        // Made anew for each iteration, since BareRead advances it to the end of the file.
        BareMemory memory{file.data(), file.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &memory, BareRead);
        if (!BarePngDecode(png, info, &rows, pixels.data()))
            state.SkipWithError("libpng failed");
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_BareLibpngDecode)->Unit(benchmark::kMillisecond);

void BM_LoadImageJpeg(benchmark::State& state)
{
    CodecTextureScope scope;
    Texture2D* texture = scope.NewTexture(kTexFormatRGB24);
    const std::vector<uint8_t>& file = Jpeg90();
    for (auto _ : state)
        if (!ImageConversion::LoadImage(*texture, file.data(), file.size()))
            state.SkipWithError("LoadImage failed");
    DestroyObjectImmediate(texture, true);
}
BENCHMARK(BM_LoadImageJpeg)->Unit(benchmark::kMillisecond);

void BM_BareLibjpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Jpeg90();
    std::vector<uint8_t> pixels(size_t(kCodecEdge) * kCodecEdge * 3);
    int width = 0, height = 0;
    for (auto _ : state)
    {
        if (!ReadJpegFileRgb(file.data(), file.size(), pixels.data(), pixels.size(), true, width, height))
            state.SkipWithError("libjpeg failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_EncodeToPNG(benchmark::State& state)
{
    std::vector<uint8_t> pixels = PhotoLike(4);
    const ImageView image(kCodecEdge, kCodecEdge, kCodecEdge * 4, kTexFormatRGBA32, pixels.data());
    for (auto _ : state)
    {
        // A fresh output array each time, so its growth is part of the measured cost, as it is for
        // the vector in the bare run.
        dynamic_array<uint8_t> out(kMemTempAlloc);
        if (!ImageConversion::EncodeToPNG(image, out))
            state.SkipWithError("EncodeToPNG failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeToPNG)->Unit(benchmark::kMillisecond);

void BareAppend(png_structp png, png_bytep data, size_t length)
{
    std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // libpng hands over its output in pieces, so the file is gathered by appending.
    out.insert(out.end(), data, data + length);
}

// Deliberately empty but still needed: given a null flush function, libpng falls back to its stdio
// one, which would treat the output vector as a FILE.
void BareFlush(png_structp)
{
}

bool BarePngEncode(png_structp png, png_infop info, std::vector<uint8_t>* out, uint8_t* pixels)
{
    // As in BarePngDecode, a libpng error returns here and the caller frees the structs.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, BareAppend, BareFlush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kCodecEdge, kCodecEdge, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Writes the last row in memory first, so bottom-up pixels become a top-down PNG.
    for (int y = kCodecEdge - 1; y >= 0; --y)
        png_write_row(png, pixels + size_t(y) * kCodecEdge * 4);
    png_write_end(png, info);
    return true;
}

void BM_BareLibpngEncodeLevel1(benchmark::State& state)
{
    std::vector<uint8_t> pixels = PhotoLike(4);
    for (auto _ : state)
    {
        std::vector<uint8_t> out;
        out.reserve(4096);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (!BarePngEncode(png, info, &out, pixels.data()))
            state.SkipWithError("libpng failed");
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareLibpngEncodeLevel1)->Unit(benchmark::kMillisecond);
} // namespace
