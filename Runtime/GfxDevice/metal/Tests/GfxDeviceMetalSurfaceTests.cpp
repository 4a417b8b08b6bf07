// Render surfaces of the Metal device: formats, MSAA resolve textures, stencil
// textures, sample-count clamps and texture-less surfaces.
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

using GfxDeviceMetalSurfaceTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalSurfaceTest, MultisampledSRGBColourGetsAResolveTextureTheIDSamples)
{
    const TextureID id = device->CreateTextureID();
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(id, 8, 8, 4, 1, 2, 7, 1 << 2);
    ASSERT_NE(surface, nullptr);
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(surface);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->texture->pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB);
    EXPECT_EQ(s->texture->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(s->texture->sampleCount(), 4u);
    ASSERT_NE(s->resolveTexture, nullptr);
    EXPECT_EQ(s->resolveTexture->sampleCount(), 1u);
    EXPECT_EQ(s->resolveTexture->textureType(), MTLTextureType2D);
    EXPECT_EQ(FindMetalTexture(id)->secondary.get(), s->resolveTexture);
    device->SetRenderSurfaceName(surface, "Target");
    EXPECT_EQ(s->resolveTexture->label(), "Target resolved");
    device->DestroyRenderSurface(surface);
    EXPECT_EQ(FindMetalTexture(id), nullptr);
}

TEST_F(GfxDeviceMetalSurfaceTest, SampleCountsMemorylessStencilAndTexturelessSurfaces)
{
    RenderSurfaceHandle many = device->CreateRenderColorSurface(0, 4, 4, 8, 1, 2, 0, 0);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(many)->texture->sampleCount(), 4u); // above 4 is made with 4

    RenderSurfaceHandle memoryless =
        device->CreateRenderColorSurface(0, 4, 4, 2, 1, 2, 0, kSurfaceCreateMemoryless);
    RenderSurfaceMetal* m = static_cast<RenderSurfaceMetal*>(memoryless);
    EXPECT_EQ(m->texture->storageMode(), MTLStorageModeMemoryless);
    EXPECT_EQ(m->resolveTexture->storageMode(), MTLStorageModePrivate);

    struct Case
    {
        int depthFormat;
        bool stencil;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases)
    {
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, c.depthFormat, 0);
        RenderSurfaceMetal* d = static_cast<RenderSurfaceMetal*>(depth);
        EXPECT_EQ(d->texture->pixelFormat(), MTLPixelFormatDepth32Float);
        EXPECT_EQ(d->stencilTexture != nullptr, c.stencil) << c.depthFormat;
        device->DestroyRenderSurface(depth);
    }

    RenderSurfaceHandle none = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 1 << 6);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(none)->texture, nullptr);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(none)->colorFormat, MTLPixelFormatInvalid);
    device->DestroyRenderSurface(many);
    device->DestroyRenderSurface(memoryless);
    device->DestroyRenderSurface(none);
}

TEST_F(GfxDeviceMetalSurfaceTest, DrawsSampleTheResolvedImageAndUnknownIDsATransparentBlackTexture)
{
    const TextureID id = device->CreateTextureID();
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(id, 8, 8, 4, 1, 2, 7, 0);
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    GfxTextureBinding bindings[2];
    bindings[0].texture = id;
    bindings[0].unit = 0;
    bindings[1].texture = 12345; // never registered
    bindings[1].unit = 3;
    device->SetTextures(kShaderFragment, 2, bindings);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fragmentTextures[0], static_cast<RenderSurfaceMetal*>(surface)->resolveTexture);
    const MTLTexture* fallback = records[0].fragmentTextures[3];
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->width(), 4u);
    EXPECT_EQ(fallback->height(), 4u);
    std::vector<uint8_t> bytes(64, 0xAB);
    fallback->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
    device->DestroyRenderSurface(surface);
}
