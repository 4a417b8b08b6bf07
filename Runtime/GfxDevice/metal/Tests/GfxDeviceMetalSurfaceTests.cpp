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
