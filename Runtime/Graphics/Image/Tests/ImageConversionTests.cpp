// PNG and JPEG into textures and images out to PNG: the formats each decoder
// gives, PNG's colour types and depths, row order, truncated data and the
// question-mark image that replaces what cannot be read.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Image/TestSupport/ImageFileWriters.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"

namespace
{
class ImageConversionTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    Texture2D* MakeTexture(int width, int height, int format)
    {
        Texture2D* texture = Produce<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0, 1, -1, 0));
        return texture;
    }
    static const uint8_t* Pixels(Texture2D& texture) { return texture.GetTextureData()->GetImage(0); }
    // Pixel (x, y) of the texture, y counted from the bottom row in memory.
    static std::vector<uint8_t> At(Texture2D& texture, int x, int y)
    {
        const int bpp = GetBytesPerPixel(texture.GetTextureFormat());
        const uint8_t* p = Pixels(texture) + (size_t(y) * texture.GetDataWidth() + x) * bpp;
        return std::vector<uint8_t>(p, p + bpp);
    }
    static bool Load(Texture2D& texture, const std::vector<uint8_t>& bytes)
    {
        return ImageConversion::LoadImage(texture, bytes.data(), bytes.size());
    }
};

// The replacement image as the engine's documentation draws it, first row in memory first.
const char* const kQuestionMarkRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                          "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

void ExpectQuestionMark(Texture2D& texture)
{
    ASSERT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    ASSERT_EQ(texture.GetDataWidth(), 8);
    ASSERT_EQ(texture.GetDataHeight(), 8);
    const uint8_t* p = texture.GetTextureData()->GetImage(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool red = kQuestionMarkRows[y][x] == 'R';
            const uint8_t* px = p + (y * 8 + x) * 3;
            EXPECT_EQ(px[0], 255);
            EXPECT_EQ(px[1], red ? 0 : 255) << x << "," << y;
            EXPECT_EQ(px[2], red ? 0 : 255) << x << "," << y;
        }
}

// RGB rows where every pixel differs: r = x * 16, g = y * 16, b = 200.
PngFileLayout RgbRamp(uint32_t width, uint32_t height)
{
    PngFileLayout layout;
    layout.width = width;
    layout.height = height;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            layout.rows.insert(layout.rows.end(), {uint8_t(x * 16), uint8_t(y * 16), 200});
    return layout;
}

std::vector<uint8_t> SmoothRgb(int width, int height)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height), 128});
    return rgb;
}

// The same transforms with the bare library: the reference for the engine's decode.
std::vector<uint8_t> BareJpegDecode(const std::vector<uint8_t>& file, int& width, int& height)
{
    std::vector<uint8_t> out(512 * 512 * 3);
    EXPECT_TRUE(ReadJpegFileRgb(file.data(), file.size(), out.data(), out.size(), false, width, height));
    return out;
}
} // namespace

TEST_F(ImageConversionTest, JpegLoadsAsRgb24AndPngAsArgb32WhateverTheTextureHeld)
{
    const std::vector<uint8_t> rgb = SmoothRgb(16, 8);
    const std::vector<uint8_t> jpeg = WriteJpegFile(16, 8, rgb.data(), 90);
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(Load(*texture, jpeg));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 8);
    int width = 0, height = 0;
    const std::vector<uint8_t> reference = BareJpegDecode(jpeg, width, height);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(0, std::memcmp(Pixels(*texture) + (7 - y) * 48, reference.data() + y * 48, 48)) << y;

    ASSERT_TRUE(Load(*texture, WritePngFile(RgbRamp(3, 2))));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture->GetDataWidth(), 3);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    // File row 0 is the texture's last row; the filler alpha comes first.
    EXPECT_EQ(At(*texture, 2, 1), (std::vector<uint8_t>{255, 32, 0, 200}));
    EXPECT_EQ(At(*texture, 1, 0), (std::vector<uint8_t>{255, 16, 16, 200}));
}

TEST_F(ImageConversionTest, TextureOfTheSameSizeAndFormatKeepsItsPixelMemory)
{
    Texture2D* texture = MakeTexture(3, 2, kTexFormatARGB32);
    const uint8_t* before = Pixels(*texture);
    const std::vector<uint8_t> png = WritePngFile(RgbRamp(3, 2));
    ASSERT_TRUE(Load(*texture, png));
    EXPECT_EQ(Pixels(*texture), before);
    ASSERT_TRUE(Load(*texture, png)) << "and again after the upload";
    EXPECT_EQ(Pixels(*texture), before);

    Texture2D* mipped = Produce<Texture2D>();
    ASSERT_TRUE(mipped->InitTexture(2, 2, kTexFormatRGB24, kTextureCreateMipChain, 1, -1, 0));
    ASSERT_TRUE(Load(*mipped, WritePngFile(RgbRamp(4, 4))));
    EXPECT_TRUE(mipped->HasMipMaps()) << "a recreated texture keeps its mip chain";
}

TEST_F(ImageConversionTest, PngColourTypesAndDepthsGiveFourEightBitChannels)
{
    PngFileLayout palette;
    palette.width = 4;
    palette.height = 1;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 2;
    palette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3};
    palette.transparency = {0, 128}; // entries 2 and 3 stay opaque
    palette.rows = {0b00011011};     // indices 0, 1, 2, 3

    PngFileLayout grey;
    grey.width = 4;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 1;
    grey.rows = {0b10100000};

    PngFileLayout deep;
    deep.width = 2;
    deep.height = 1;
    deep.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    deep.bitDepth = 16;
    deep.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00, 0x7F, 0xFF};

    PngFileLayout greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {7, 99, 250, 0};

    const struct
    {
        const char* name;
        const PngFileLayout& layout;
        std::vector<std::vector<uint8_t>> argb;
    } cases[] = {
        {"palette with transparency", palette, {{0, 10, 20, 30}, {128, 40, 50, 60}, {255, 70, 80, 90}, {255, 1, 2, 3}}},
        {"1-bit grey", grey, {{255, 255, 255, 255}, {255, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 0}}},
        // 16-bit channels keep their high byte.
        {"16-bit RGBA", deep, {{0xDE, 0x12, 0x56, 0x9A}, {0x7F, 0xFF, 0x00, 0x80}}},
        {"grey with alpha", greyAlpha, {{99, 7, 7, 7}, {0, 250, 250, 250}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
        ASSERT_TRUE(Load(*texture, WritePngFile(c.layout)));
        ASSERT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        for (size_t x = 0; x < c.argb.size(); ++x)
            EXPECT_EQ(At(*texture, int(x), 0), c.argb[x]) << x;
    }
}

TEST_F(ImageConversionTest, DamagedChecksumsAreIgnored)
{
    std::vector<uint8_t> png = WritePngFile(RgbRamp(3, 2));
    // Signature (8), IHDR length and type (8) and data (13): then its CRC.
    png[8 + 8 + 13] ^= 0xFF;
    // The last chunk is IEND; its CRC ends the file.
    png.back() ^= 0xFF;
    Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(Load(*texture, png));
    EXPECT_EQ(At(*texture, 2, 1), (std::vector<uint8_t>{255, 32, 0, 200}));
}

TEST_F(ImageConversionTest, InterlacedPngDecodesEveryPixel)
{
    PngFileLayout layout = RgbRamp(9, 11);
    layout.interlaced = true;
    Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(Load(*texture, WritePngFile(layout)));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(At(*texture, x, 10 - y), (std::vector<uint8_t>{255, uint8_t(x * 16), uint8_t(y * 16), 200}))
                << x << "," << y;
}

TEST_F(ImageConversionTest, DecodeEncodeDecodeIsByteIdentical)
{
    PngFileLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int i = 0; i < 5 * 3; ++i)
        layout.rows.insert(layout.rows.end(), {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 11 + 1)});
    Texture2D* first = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(Load(*first, WritePngFile(layout)));

    ImageView view(5, 3, 5 * 4, kTexFormatARGB32, first->GetTextureData()->GetImage(0));
    dynamic_array<uint8_t> encoded(kMemTempAlloc);
    ASSERT_TRUE(ImageConversion::EncodeToPNG(view, encoded));
    Texture2D* second = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(ImageConversion::LoadImage(*second, encoded.data(), encoded.size()));
    ASSERT_EQ(second->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(0, std::memcmp(Pixels(*first), Pixels(*second), 5 * 3 * 4));
}

TEST_F(ImageConversionTest, EncodedPngHasThreeChannelsWithoutAlphaAndFourWith)
{
    // Bottom-up memory: the last row in memory is the file's first row.
    uint8_t rgb[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t bgra[2 * 1 * 4] = {30, 20, 10, 40, 70, 60, 50, 80};
    const struct
    {
        ImageView image;
        int colorType;
        std::vector<uint8_t> fileRows;
    } cases[] = {
        {ImageView(2, 2, 6, kTexFormatRGB24, rgb), PNG_COLOR_TYPE_RGB, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        {ImageView(2, 1, 8, kTexFormatBGRA32, bgra), PNG_COLOR_TYPE_RGB_ALPHA, {10, 20, 30, 40, 50, 60, 70, 80}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<uint8_t> encoded(kMemTempAlloc);
        ASSERT_TRUE(ImageConversion::EncodeToPNG(c.image, encoded));
        png_image read;
        std::memset(&read, 0, sizeof(read));
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&read, encoded.data(), encoded.size()));
        EXPECT_EQ(encoded[25], c.colorType) << "IHDR colour type";
        EXPECT_EQ(encoded[24], 8) << "IHDR bit depth";
        read.format = c.colorType == PNG_COLOR_TYPE_RGB ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
        std::vector<uint8_t> rows(PNG_IMAGE_SIZE(read));
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, rows.data(), 0, nullptr));
        EXPECT_EQ(rows, c.fileRows);
    }
}

TEST_F(ImageConversionTest, SaveImageAsPngWritesTheEncodedBytes)
{
    char folder[] = "/tmp/image-conversion-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    uint8_t rgb[3] = {9, 8, 7};
    ImageView image(1, 1, 3, kTexFormatRGB24, rgb);
    const core::string path = core::string(folder) + "/shot.png";
    ASSERT_TRUE(ImageConversion::SaveImageAsPNG(image, path));
    dynamic_array<uint8_t> encoded(kMemTempAlloc);
    ASSERT_TRUE(ImageConversion::EncodeToPNG(image, encoded));
    core::string stored;
    ASSERT_TRUE(ReadStringFromFile(path, stored));
    EXPECT_EQ(std::string(stored.c_str(), stored.size()), std::string(encoded.begin(), encoded.end()));
    {
        LogCapture log;
        EXPECT_FALSE(ImageConversion::SaveImageAsPNG(image, core::string(folder) + "/missing/shot.png"));
        EXPECT_FALSE(ImageConversion::SaveImageAsPNG(ImageView(), path)) << "nothing to encode";
    }
    unlink(path.c_str());
    rmdir(folder);
}

TEST_F(ImageConversionTest, TruncatedJpegDecodesTheAvailablePart)
{
    const std::vector<uint8_t> rgb = SmoothRgb(64, 64);
    const std::vector<uint8_t> whole = WriteJpegFile(64, 64, rgb.data(), 90);
    // Half of the entropy-coded data after the start-of-scan segment arrives.
    size_t scan = 0;
    while (scan + 3 < whole.size() && !(whole[scan] == 0xFF && whole[scan + 1] == 0xDA))
        ++scan;
    scan += 2 + (size_t(whole[scan + 2]) << 8 | whole[scan + 3]);
    ASSERT_LT(scan, whole.size());
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + scan + (whole.size() - scan) / 2);
    Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(Load(*texture, cut));
    ASSERT_EQ(texture->GetDataWidth(), 64);
    int width = 0, height = 0;
    const std::vector<uint8_t> reference = BareJpegDecode(whole, width, height);
    // The file's first rows (the texture's last) were in the data that arrived.
    EXPECT_EQ(0, std::memcmp(Pixels(*texture) + 63 * 64 * 3, reference.data(), 64 * 3));
}

TEST_F(ImageConversionTest, JpegEndingOneByteShortOfAFullRefillStillDecodes)
{
    // Noise keeps the file large; the end marker is appended after 65535 bytes.
    std::vector<uint8_t> rgb(512 * 512 * 3);
    uint32_t state = 12345;
    for (uint8_t& b : rgb)
        b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> file = WriteJpegFile(512, 512, rgb.data(), 100);
    ASSERT_GT(file.size(), JpegDecoder::kSourceBufferSize);
    file.resize(JpegDecoder::kSourceBufferSize - 1);
    Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
    EXPECT_TRUE(Load(*texture, file));
    EXPECT_EQ(texture->GetDataWidth(), 512);
}

TEST_F(ImageConversionTest, DataThatIsNoImageLeavesTheQuestionMarkAndFalse)
{
    const std::vector<uint8_t> png = WritePngFile(RgbRamp(4, 4));
    const std::vector<uint8_t> rgb = SmoothRgb(16, 16);
    const std::vector<uint8_t> jpeg = WriteJpegFile(16, 16, rgb.data(), 90);
    PngFileLayout wide = RgbRamp(1, 1);
    wide.width = 16385;
    wide.rows.assign(16385 * 3, 0);
    PngFileLayout tall;
    tall.width = 1;
    tall.height = 16385;
    tall.colorType = PNG_COLOR_TYPE_GRAY;
    tall.rows.assign(16385, 0);

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool nullData;
    } cases[] = {
        {"null data", {}, true},
        {"empty", {}, false},
        {"0xFF but no JPEG", {0xFF, 0x00, 0x12, 0x34, 0x56}, false},
        {"0x89 but no PNG", {0x89, 'P', 'N', 'X', 1, 2, 3}, false},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"PNG cut inside the pixel data", std::vector<uint8_t>(png.begin(), png.end() - 20), false},
        {"JPEG header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 2), false},
        {"PNG 16385 wide", WritePngFile(wide), false},
        {"PNG 16385 high", WritePngFile(tall), false},
        {"JPEG 16385 wide", WriteJpegFile(16385, 1, std::vector<uint8_t>(16385 * 3, 0).data(), 50), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
        LogCapture log;
        EXPECT_FALSE(ImageConversion::LoadImage(*texture, c.nullData ? nullptr : c.bytes.data(), c.bytes.size()));
        ExpectQuestionMark(*texture);
    }
}

TEST_F(ImageConversionTest, DecodersRefuseOtherTargetFormats)
{
    const std::vector<uint8_t> png = WritePngFile(RgbRamp(2, 2));
    const std::vector<uint8_t> rgb = SmoothRgb(8, 8);
    const std::vector<uint8_t> jpeg = WriteJpegFile(8, 8, rgb.data(), 90);
    uint8_t pixels[8 * 8 * 4];
    const struct
    {
        const std::vector<uint8_t>& file;
        bool isPng;
        int format;
        bool decodes;
    } cases[] = {
        {png, true, kTexFormatRGB24, false},   {png, true, kTexFormatAlpha8, false},
        {png, true, kTexFormatBGRA32, true},   {png, true, kTexFormatRGBA32, true},
        {jpeg, false, kTexFormatBGR24, true},  {jpeg, false, kTexFormatBGRA32, true},
        {jpeg, false, kTexFormatRGBA32, true}, {jpeg, false, kTexFormatRGBAHalf, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        PngDecoder pngDecoder;
        JpegDecoder jpegDecoder;
        ImageDecoder& decoder = c.isPng ? static_cast<ImageDecoder&>(pngDecoder) : jpegDecoder;
        ImageMemorySource source{c.file.data(), c.file.size()};
        decoder.SetSource(&ImageMemorySource::Read, &source);
        ASSERT_FALSE(decoder.IsFailed());
        decoder.Decode(pixels, decoder.GetWidth() * 4, false, c.format);
        EXPECT_EQ(!decoder.IsFailed(), c.decodes);
        if (!c.decodes)
        {
            EXPECT_EQ(decoder.GetWidth() + decoder.GetHeight(), 0u);
        }
    }
    // Formats 14 and 4 put the colours in their own order.
    PngDecoder bgra;
    ImageMemorySource source{png.data(), png.size()};
    bgra.SetSource(&ImageMemorySource::Read, &source);
    bgra.Decode(pixels, 2 * 4, false, kTexFormatBGRA32);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{200, 0, 0, 255, 200, 0, 16, 255}));
}
