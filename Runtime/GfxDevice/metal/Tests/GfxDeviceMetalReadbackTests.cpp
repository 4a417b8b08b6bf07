// Read-backs and grabs of the Metal device: rows measured from the bottom,
// refused framebuffer-only targets, and grabs in the destination's own format.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
// Every pixel of the 8x8 BGRA8 proxy: blue = row, green = column, red 7, alpha 255.
void FillProxy(MTLTexture& proxy)
{
    std::vector<uint8_t> bytes(8 * 8 * 4);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
        {
            uint8_t* p = &bytes[size_t(row * 8 + col) * 4];
            p[0] = uint8_t(row), p[1] = uint8_t(col), p[2] = 7, p[3] = 255;
        }
    proxy.replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, bytes.data(), 32);
}
// The frame's contents in the proxy and in the drawable the device takes once it opens a pass
// on the screen: a read finds them wherever the screen is at that moment.
void FillScreen(HeadlessMetalDisplay& display)
{
    FillProxy(display.GetProxyTexture(0));
    if (MTLTexture* drawable = GetMetalShellHooks().acquireDrawableTexture())
        FillProxy(*drawable);
}
// One colour target (with the depth surface, or none) as the device's targets.
void SetColorTarget(GfxDevice& device, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.cubemapFace = -1;
    SetRenderTargets(device, setup);
}
std::vector<uint8_t> Rgba(int row, int col)
{
    return {7, uint8_t(col), uint8_t(row), 255};
}
} // namespace

using GfxDeviceMetalReadbackTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalReadbackTest, ReadsCountRowsFromTheBottomAndFlipIntoTheImage)
{
    FillScreen(*display);
    std::vector<uint8_t> out(3 * 3 * 4, 0xAB);
    ImageView image(3, 3, 12, kTexFormatRGBA32, out.data());
    // A 2x2 rectangle at (1, 1) from the bottom: texture rows 5 and 6, top row last.
    ASSERT_TRUE(device->ReadPixelsIntoImage(image, 1, 1, 2, 2, 1, 1));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(
                std::vector<uint8_t>(out.begin() + ((1 + r) * 3 + 1 + c) * 4, out.begin() + ((1 + r) * 3 + 2 + c) * 4),
                Rgba(6 - r, 1 + c))
                << r << "," << c;
    EXPECT_EQ(out[0], 0xAB); // outside the destination rectangle
    ASSERT_NE(device->GetCommandContext().GetCommandBuffer(), nullptr);
}

TEST_F(GfxDeviceMetalReadbackTest, AFramebufferOnlyTargetIsRefusedAndNothingIsWritten)
{
    GfxLogCapture log;
    display->GetLayer().setFramebufferOnly(true);
    MTLRef<CAMetalDrawable> drawable = display->GetLayer().nextDrawable();
    RenderSurfaceMetal restricted = display->GetColorSurface();
    restricted.backBuffer = 0;
    restricted.texture = drawable->texture().get();
    SetColorTarget(*device, &restricted, &display->GetDepthSurface());
    std::vector<uint8_t> out(4 * 4 * 4, 0xAB);
    ImageView image(4, 4, 16, kTexFormatRGBA32, out.data());
    EXPECT_FALSE(device->ReadPixelsIntoImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));
    EXPECT_TRUE(log.Contains("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted "
                             "backbuffer Use' in PlayerSettings."));
}

TEST_F(GfxDeviceMetalReadbackTest, GrabsWriteTheDestinationsOwnFormat)
{
    FillScreen(*display);
    struct Case
    {
        MTLPixelFormat format;
        bool bgra;
    } cases[] = {{MTLPixelFormatRGBA8Unorm, false}, {MTLPixelFormatBGRA8Unorm, true}};
    for (const Case& c : cases)
    {
        MTLTextureDescriptor d;
        d.pixelFormat = c.format;
        d.width = d.height = 2;
        d.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
        MTLRef<MTLTexture> texture = Mtl().newTextureWithDescriptor(d);
        RenderSurfaceMetal destination = display->GetColorSurface();
        destination.backBuffer = 0;
        destination.texture = texture.get();
        destination.colorFormat = c.format;
        // At an offset (1, 1): texture rows 5 and 6, in the texture's own order.
        device->CopyBackbufferToRenderSurface(&destination, nullptr, 1, 1, 2, 2);
        Finish();
        std::vector<uint8_t> bytes(16);
        texture->getBytes(bytes.data(), 8, MTLRegionMake2D(0, 0, 2, 2), 0);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
            {
                std::vector<uint8_t> expected = Rgba(5 + r, 1 + col);
                if (c.bgra)
                    std::swap(expected[0], expected[2]);
                EXPECT_EQ(
                    std::vector<uint8_t>(bytes.begin() + (r * 2 + col) * 4, bytes.begin() + (r * 2 + col + 1) * 4),
                    expected)
                    << c.format << " " << r << "," << col;
            }
    }
    EXPECT_EQ(Mtl().GetCallCount("copyFromTexture:toTexture"), 1u); // the same format is a GPU copy
}

TEST_F(GfxDeviceMetalReadbackTest, ReadbackImageReadsTheBackBufferWhateverTheTarget)
{
    FillScreen(*display);
    RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    SetColorTarget(*device, color, nullptr);

    std::vector<uint8_t> out(3 * 2 * 4, 0xAB);
    ImageReference image{3, 2, 12, kTexFormatRGBA32, out.data()};
    // Two rows at (1, 1) from the bottom: texture rows 6 and 5, the top one first.
    ASSERT_TRUE(device->ReadbackImage(1, 1, 2, 2, image));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::vector<uint8_t>(out.begin() + (r * 3 + c) * 4, out.begin() + (r * 3 + c + 1) * 4),
                      Rgba(6 - r, 1 + c))
                << r << "," << c;
    EXPECT_EQ(out[8], 0xAB); // the image's third column is not part of the rectangle
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_NE(device->GetCommandContext().GetCommandBuffer(), nullptr);
    device->DestroyRenderSurface(color);
}

TEST_F(GfxDeviceMetalReadbackTest, ReadbackImageRefusesRectanglesThatDoNotFit)
{
    GfxLogCapture log;
    struct Case
    {
        const char* what;
        int left, bottom, width, height, imageWidth, rowBytes;
    } cases[] = {
        {"past the right edge", 6, 0, 4, 2, 4, 16}, {"past the top", 0, 7, 2, 2, 4, 16},
        {"negative origin", -1, 0, 2, 2, 4, 16},    {"wider than the image", 0, 0, 4, 2, 2, 16},
        {"rows too short", 0, 0, 4, 2, 4, 8},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(64, 0xAB);
        ImageReference image{c.imageWidth, 2, c.rowBytes, kTexFormatRGBA32, out.data()};
        EXPECT_FALSE(device->ReadbackImage(c.left, c.bottom, c.width, c.height, image)) << c.what;
        EXPECT_EQ(out, std::vector<uint8_t>(64, 0xAB)) << c.what;
    }
    EXPECT_TRUE(log.Contains("ReadbackImage: the rectangle lies outside the back buffer or the image"));
}
