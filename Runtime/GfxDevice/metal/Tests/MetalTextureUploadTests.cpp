// Texture uploads of the Metal device: byte-exact round trips per format, mip
// caps by block size, conversions, colour spaces, BC6H sizes and cube arrays.
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextureUpload.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

namespace
{
// Uploads known bytes under texture IDs, through the device or straight through
// UploadMetalTexture, then finds the texture in the registry and compares its pixel format, level
// count and bytes with what went in. The byte patterns are built so that a misplaced row, face or
// element would usually show. Tests use separate ID ranges because they share one registry. The
// last test needs no device and checks the format tables alone.
std::vector<uint8_t> Sequence(size_t n, uint8_t start = 1)
{
    std::vector<uint8_t> v(n);
    // Bytes wrap after 255, so long patterns repeat every 256 bytes.
    std::iota(v.begin(), v.end(), start);
    return v;
}
// Reads one whole level of one slice. The buffer is sized from the pixel format and the level's
// own width and height, so block formats get their block bytes; the slice picks an array element
// or a cube face.
std::vector<uint8_t> ReadLevel(MTLTexture& t, size_t level, size_t slice = 0)
{
    std::vector<uint8_t> bytes(MTLImageBytes(t.pixelFormat(), t.LevelWidth(level), t.LevelHeight(level)));
    t.getBytes(bytes.data(), t.RowBytes(level), 0, MTLRegionMake2D(0, 0, t.LevelWidth(level), t.LevelHeight(level)),
               level, slice);
    return bytes;
}
} // namespace

using MetalTextureUploadTest = MetalDeviceTest;

TEST_F(MetalTextureUploadTest, FormatsMetalTakesAsTheyAreReadBackByteExact)
{
    struct Case
    {
        int format;
        uint32_t pixelFormat;
        int width, height;
    } cases[] = {
        {1, 1, 8, 8},    {4, 70, 8, 4},   {14, 80, 8, 8},  {9, 20, 4, 4},     {15, 25, 4, 4}, {16, 65, 4, 4},
        {17, 115, 4, 4}, {18, 55, 4, 4},  {19, 105, 4, 4}, {20, 125, 4, 4},   {7, 40, 4, 4},  {13, 42, 4, 4},
        {45, 180, 8, 8}, {47, 178, 8, 8}, {48, 204, 8, 8}, {50, 208, 12, 12},
    };
    TextureID id = 20;
    for (const Case& c : cases)
    {
        // The size comes from the engine's format tables and not from Metal's, so the round trip
        // also shows that the two agree on it.
        const size_t bytes = size_t(GetTextureImageSize(c.width, c.height, c.format));
        // The pattern starts at the format's number, so cases differ. Format 4 at 8x4 is 128
        // bytes, from 4 to 131.
        const std::vector<uint8_t> data = Sequence(bytes, uint8_t(c.format));
        // The ID is raised before use, so the first case is 21 and each case has a record of its
        // own.
        device->UploadTexture2D(++id, 2, data.data(), bytes, c.width, c.height, GetGraphicsFormat(c.format, false), 1,
                                0, 0);
        MTLTexture* t = static_cast<MTLTexture*>(device->GetNativeTexturePointer(id));
        ASSERT_NE(t, nullptr) << c.format;
        EXPECT_EQ(t->pixelFormat(), c.pixelFormat) << c.format;
        EXPECT_EQ(ReadLevel(*t, 0), data) << c.format;
    }
}

TEST_F(MetalTextureUploadTest, MipsSmallerThanABlockAreNotUploaded)
{
    struct Case
    {
        // The expected count is the number of levels whose size is at least one block: 256 >> 6 is
        // 4, so levels 0 to 6 stay, 7 of the 9 requested.
        int kind, format, size, requested, expectedLevels;
    } cases[] = {
        {kMetalTexture2D, 45, 256, 9, 7},  // ETC2: 4x4 blocks, 256 down to 4
        {kMetalTexture2D, 32, 64, 7, 4},   // PVRTC 4 bpp 2D: blocks of 8, 64 down to 8
        {kMetalTextureCube, 32, 64, 7, 3}, // as a cubemap: blocks of 16, 64 down to 16
        {kMetalTexture2D, 4, 16, 5, 5},    // RGBA32: every level
    };
    TextureID id = 40;
    for (const Case& c : cases)
    {
        const int faces = c.kind == kMetalTextureCube ? 6 : 1;
        size_t perFace = 0;
        // Sums all the requested levels, also those that will be dropped, with sides held at 1 or
        // more. RGBA32 at 16 gives 1024 + 256 + 64 + 16 + 4 = 1364 bytes.
        for (int l = 0; l < c.requested; ++l)
            perFace += size_t(GetTextureImageSize(std::max(c.size >> l, 1), std::max(c.size >> l, 1), c.format));
        const std::vector<uint8_t> data(perFace * faces, 7);
        // The size passed is that of one face, although the data of a cubemap holds six of them.
        UploadMetalTexture(Mtl(), ++id, c.kind, c.format, data.data(), perFace, c.size, c.size, 1, c.requested, 0);
        TextureMetal* record = FindMetalTexture(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->texture->mipmapLevelCount(), size_t(c.expectedLevels)) << c.format << " kind " << c.kind;
        UnregisterMetalTexture(id);
    }
}

TEST_F(MetalTextureUploadTest, ConversionsColourSpacesAndVolumes)
{
    // RGB24 becomes RGBA8 with opaque alpha.
    const uint8_t rgb[2 * 1 * 3] = {10, 20, 30, 40, 50, 60};
    UploadMetalTexture(Mtl(), 60, kMetalTexture2D, kTexFormatRGB24, rgb, 0, 2, 1, 1, 1, 1);
    MTLTexture& converted = *FindMetalTexture(60)->texture;
    EXPECT_EQ(converted.pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB); // colour space 1
    // Two texels grow from 6 bytes to 8, with 255 added after each three.
    EXPECT_EQ(ReadLevel(converted, 0), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));

    // The device's uploads name graphics formats: the sRGB one of RGBA32 gives the sRGB pixel format.
    const uint8_t rgba[4] = {1, 2, 3, 4};
    device->UploadTexture2D(62, 2, rgba, 4, 1, 1, GetGraphicsFormat(kTexFormatRGBA32, true), 1, 0, 0);
    EXPECT_EQ(FindMetalTexture(62)->texture->pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB);
    // The last argument is now 1 and the format linear, the reverse of the upload above. The
    // result follows the graphics format, not that argument.
    device->UploadTexture2D(63, 2, rgba, 4, 1, 1, GetGraphicsFormat(kTexFormatRGBA32, false), 1, 0, 1);
    EXPECT_EQ(FindMetalTexture(63)->texture->pixelFormat(), MTLPixelFormatRGBA8Unorm);
    EXPECT_EQ(ReadLevel(*FindMetalTexture(63)->texture, 0), std::vector<uint8_t>(rgba, rgba + 4));

    // A volume: level l holds max(depth >> l, 1) layers, each at its own z; linear whatever the colour space.
    std::vector<uint8_t> volume;
    // The three levels take 256, 32 and 4 bytes and lie one after another in the data, 292 in all.
    const int sizes[3][3] = {{4, 4, 4}, {2, 2, 2}, {1, 1, 1}};
    for (const auto& s : sizes)
        for (int i = 0; i < s[0] * s[1] * s[2] * 4; ++i)
            volume.push_back(uint8_t(volume.size()));
    device->UploadTexture3D(61, volume.data(), volume.size(), 4, 4, 4, GetGraphicsFormat(kTexFormatRGBA32, true), 3, 0);
    MTLTexture& t3 = *FindMetalTexture(61)->texture;
    EXPECT_EQ(t3.pixelFormat(), MTLPixelFormatRGBA8Unorm);
    std::vector<uint8_t> level1(2 * 2 * 2 * 4);
    // Level 1 has rows of 8 bytes and layers of 16, and starts right after level 0, at byte 256.
    t3.getBytes(level1.data(), 8, 16, MTLRegion{{0, 0, 0}, {2, 2, 2}}, 1, 0);
    EXPECT_EQ(level1, std::vector<uint8_t>(volume.begin() + 256, volume.begin() + 256 + 32));
}

TEST_F(MetalTextureUploadTest, BC6HIsMadeAsHalfFloatsWithHalfFloatSizes)
{
    // The capture has to exist before the upload, which writes the messages looked for below.
    GfxLogCapture log;
    // BC6H packs 4x4 texels in 16 bytes, so 8x8 texels are four blocks, 64 bytes.
    const std::vector<uint8_t> blocks(size_t(GetTextureImageSize(8, 8, kTexFormatBC6H)), 0x55);
    UploadMetalTexture(Mtl(), 70, kMetalTexture2D, kTexFormatBC6H, blocks.data(), 0, 8, 8, 1, 1, 0);
    MTLTexture& t = *FindMetalTexture(70)->texture;
    EXPECT_EQ(t.pixelFormat(), MTLPixelFormatRGBA16Float);
    // Eight texels of four 2-byte halves: the row is measured in the converted format, not in
    // blocks.
    EXPECT_EQ(t.RowBytes(0), 8u * 8u);
    EXPECT_TRUE(log.Contains("Metal: no decoder")); // no BC6H decoder here: the texels stay zero
    EXPECT_NE(log.Console().find("BC6H/BC7 texture format is not supported, decompressing texture"), std::string::npos);
}

TEST_F(MetalTextureUploadTest, ArraysTakeTheSizeOfOneElementAndCubemapArraysOneSlicePerFace)
{
    // Callers pass the bytes of one face of one cubemap (all its mips).
    const int count = 2;
    const size_t face = size_t(GetTextureImageSize(4, 4, kTexFormatRGBA32));
    std::vector<uint8_t> data;
    // Each of the 12 faces is filled with its own number, 1 to 12, so a face in the wrong slice is
    // caught.
    for (int f = 0; f < 6 * count; ++f)
        data.insert(data.end(), face, uint8_t(f + 1));
    device->UploadTextureCubeArray(80, data.data(), face, 4, count, GetGraphicsFormat(kTexFormatRGBA32, false), 1, 0);
    MTLTexture& t = *FindMetalTexture(80)->texture;
    EXPECT_EQ(t.textureType(), MTLTextureTypeCubeArray);
    // Slices run cubemap by cubemap, six faces each: face 0 of the second cubemap is slice 6.
    EXPECT_EQ(t.sliceCount(), 12u);
    for (int f = 0; f < 6 * count; ++f)
        EXPECT_EQ(ReadLevel(t, 0, size_t(f)), std::vector<uint8_t>(face, uint8_t(f + 1))) << f;

    // A 2D array of three 2x2 elements with two mips each: 16 + 4 bytes an element.
    const std::vector<uint8_t> elements = Sequence(3 * 20, 1);
    device->UploadTexture2DArray(81, elements.data(), 20, 2, 2, 3, GetGraphicsFormat(kTexFormatRGBA32, false), 2, 0);
    MTLTexture& array = *FindMetalTexture(81)->texture;
    ASSERT_EQ(array.sliceCount(), 3u);
    for (size_t e = 0; e < 3; ++e)
    {
        EXPECT_EQ(ReadLevel(array, 0, e),
                  std::vector<uint8_t>(elements.begin() + e * 20, elements.begin() + e * 20 + 16));
        // The second mip follows the first inside each element: for element 2 it is bytes 56 to
        // 59, the last of the 60.
        EXPECT_EQ(ReadLevel(array, 1, e),
                  std::vector<uint8_t>(elements.begin() + e * 20 + 16, elements.begin() + e * 20 + 20));
    }
}

TEST_F(MetalTextureUploadTest, SubRectanglesReplaceMipZeroOfRegisteredTexturesOnly)
{
    const std::vector<uint8_t> base(4 * 4 * 4, 0);
    const int rgba = GetGraphicsFormat(kTexFormatRGBA32, false);
    device->UploadTexture2D(90, 2, base.data(), base.size(), 4, 4, rgba, 1, 0, 0);
    const uint8_t patch[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->UploadTextureSubData2D(90, patch, sizeof(patch), 0, 1, 2, 2, 1, rgba);
    std::vector<uint8_t> expected = base;
    // The patch is two texels wide and one high at x 1, y 2: (2 * 4 + 1) * 4 puts it at byte 36,
    // and the other bytes must stay zero.
    std::copy(patch, patch + 8, expected.begin() + (2 * 4 + 1) * 4);
    EXPECT_EQ(ReadLevel(*FindMetalTexture(90)->texture, 0), expected);
    // Updating an unknown ID must not create a record for it.
    device->UploadTextureSubData2D(91, patch, sizeof(patch), 0, 0, 0, 2, 1, rgba); // not registered
    EXPECT_EQ(FindMetalTexture(91), nullptr);
    device->DeleteTexture(90);
    EXPECT_EQ(device->GetNativeTexturePointer(90), nullptr);
}

TEST(MetalPixelFormatTest, TablesGiveThePlatformFormats)
{
    struct Case
    {
        int format;
        bool sRGB;
        uint32_t pixelFormat;
        // The format the texels must have when sent. Formats 3 and 2 change to 4 and 13, which
        // means a conversion first; the others keep their own.
        int upload;
    } cases[] = {{3, false, 70, 4},    {4, true, 71, 4},    {2, false, 42, 13}, {14, true, 81, 14}, {45, true, 181, 45},
                 {51, false, 212, 51}, {57, true, 194, 57}, {63, true, 11, 63}, {10, false, 0, 10}};
    for (const Case& c : cases)
    {
        const MetalPixelFormatChoice choice = GetMetalPixelFormat(c.format, c.sRGB);
        EXPECT_EQ(choice.pixelFormat, c.pixelFormat) << c.format;
        EXPECT_EQ(choice.uploadFormat, c.upload) << c.format;
    }
    // The way back drops the colour space: 71 is what format 4 gives as sRGB, and it reads back as
    // plain 4.
    EXPECT_EQ(GetReadbackTextureFormat(71), 4);
    EXPECT_EQ(GetReadbackTextureFormat(80), 14);
    EXPECT_EQ(GetMetalFormatBlockWidth(161), 16);
    EXPECT_EQ(GetMetalFormatBlockWidth(166), 8);
    EXPECT_EQ(GetMetalFormatBlockWidth(183), 4);
    EXPECT_EQ(GetMetalFormatBlockWidth(216), 10);
    EXPECT_EQ(GetMetalFormatBlockWidth(190), 6);
    // Renderable does not imply blendable, so the two are asked separately: 123 passes the first
    // and fails the second.
    EXPECT_TRUE(IsMetalRenderableColorFormat(123));
    EXPECT_FALSE(IsMetalBlendableColorFormat(123));
    EXPECT_FALSE(IsMetalRenderableColorFormat(1));
}
