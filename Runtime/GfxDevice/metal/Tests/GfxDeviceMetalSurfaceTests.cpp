// Render surfaces of the Metal device: formats, MSAA resolve textures, stencil
// textures, sample-count clamps and texture-less surfaces.
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

using GfxDeviceMetalSurfaceTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalSurfaceTest, MultisampledSRGBColourGetsAResolveTextureTheIDSamples)
{
    const TextureID id = device->CreateTextureID();
    // Asks for 4 samples on an ID of its own, which makes two textures: the multisampled one that
    // is rendered into and a single-sample one that receives the resolve.
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(id, 8, 8, 4, 1, 2, 7, 1 << 2);
    // ASSERT rather than EXPECT wherever a pointer is followed next, so a failed creation ends the
    // test instead of crashing it.
    ASSERT_NE(surface, nullptr);
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(surface);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->texture->pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB);
    EXPECT_EQ(s->texture->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(s->texture->sampleCount(), 4u);
    ASSERT_NE(s->resolveTexture, nullptr);
    EXPECT_EQ(s->resolveTexture->sampleCount(), 1u);
    EXPECT_EQ(s->resolveTexture->textureType(), MTLTextureType2D);
    // Compared by pointer: the ID's entry and the surface share one resolve texture, so whatever
    // the pass resolves is what a shader reading the ID gets.
    EXPECT_EQ(FindMetalTexture(id)->secondary.get(), s->resolveTexture);
    device->SetRenderSurfaceName(surface, "Target");
    EXPECT_EQ(s->texture->label(), "Target MSAA");
    EXPECT_EQ(s->resolveTexture->label(), "Target MSAA resolved");
    // The texture ID's name labels the same pair.
    device->SetTextureName(id, "Named");
    // The suffixes go onto the new base name, not onto the old label: "Named MSAA", never "Target
    // MSAA" extended.
    EXPECT_EQ(s->texture->label(), "Named MSAA");
    EXPECT_EQ(s->resolveTexture->label(), "Named MSAA resolved");
    // The ID's entry goes with its surface, without a DeleteTexture call. `s` and its textures
    // must not be touched from here on.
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
    // Memoryless storage lasts only as long as the render pass, which suits the multisampled
    // texture. The resolved image is read after the pass, so it needs real storage.
    EXPECT_EQ(m->resolveTexture->storageMode(), MTLStorageModePrivate);

    struct Case
    {
        int depthFormat;
        bool stencil;
    } cases[] = {{2, true}, {1, false}};
    // Both depth formats end up as Depth32Float; format 2 differs from format 1 by a separate
    // stencil texture next to the depth one.
    for (const Case& c : cases)
    {
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, c.depthFormat, 0);
        RenderSurfaceMetal* d = static_cast<RenderSurfaceMetal*>(depth);
        EXPECT_EQ(d->texture->pixelFormat(), MTLPixelFormatDepth32Float);
        EXPECT_EQ(d->stencilTexture != nullptr, c.stencil) << c.depthFormat;
        device->DestroyRenderSurface(depth);
    }

    // The flag 1 << 6 still yields a surface object, with a null texture and an invalid colour
    // format. It has to be destroyed like the others.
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
    // The programs are bound as raw pointers while the test keeps ownership, so both must outlive
    // the draw.
    BindPrograms(vertex.get(), fragment.get());
    GfxTextureBinding bindings[2];
    bindings[0].texture = id;
    bindings[0].unit = 0;
    bindings[1].texture = 12345; // never registered
    // Unit 3 for the second array entry shows that textures land by unit and not by position: the
    // fallback is looked up at index 3 below.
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
    // 4x4 texels of 4 bytes make 64, in rows of 16. The 0xAB fill makes a read that writes nothing
    // fail instead of passing as black.
    std::vector<uint8_t> bytes(64, 0xAB);
    fallback->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
    device->DestroyRenderSurface(surface);
}

TEST_F(GfxDeviceMetalSurfaceTest, SamplersAreMadeOncePerKeyFromTheFilterAndWrapTables)
{
    struct Case
    {
        // Inputs first, then the expected descriptor values. Wrap 0 becomes address mode 2, 1
        // becomes 0, and both 2 and 3 become 3. Filter 2 differs from filter 1 only in its mip
        // filter, 2 instead of 1. Anisotropy 0 is raised to 1, the lowest value Metal takes.
        int filter, wrapU, wrapV, wrapW, anisotropy;
        bool mips;
        uint32_t minFilter, mipFilter, s, t, r;
        size_t maxAnisotropy;
        const char* label;
    } cases[] = {
        {0, 0, 1, 2, 0, false, 0, 1, 2, 0, 3, 1, "Sampler_flt0_wrap012"},
        {1, 3, 3, 3, 4, false, 1, 1, 3, 3, 3, 4, "Sampler_flt1_wrap333"},
        {2, 1, 1, 1, 32, true, 1, 2, 0, 0, 0, 16, "Sampler_flt2_wrap111"}, // anisotropy capped at 16
    };
    MetalSamplerCache& cache = device->GetSamplerCache();
    for (const Case& c : cases)
    {
        const MetalSamplerKey key = MetalSamplerKey::Make(c.filter, c.wrapU, c.wrapV, c.wrapW, c.anisotropy, c.mips);
        MTLRef<MTLSamplerState> state = cache.Get(Mtl(), key);
        ASSERT_NE(state, nullptr);
        // A second request with an equal key must return the very same state object, not an equal
        // copy.
        EXPECT_EQ(cache.Get(Mtl(), key), state);
        const MTLSamplerDescriptor& d = state->descriptor();
        EXPECT_EQ(d.minFilter, c.minFilter) << c.label;
        EXPECT_EQ(d.magFilter, c.minFilter) << c.label;
        EXPECT_EQ(d.mipFilter, c.mipFilter) << c.label;
        EXPECT_EQ(d.sAddressMode, c.s) << c.label;
        EXPECT_EQ(d.tAddressMode, c.t) << c.label;
        EXPECT_EQ(d.rAddressMode, c.r) << c.label;
        EXPECT_EQ(d.maxAnisotropy, c.maxAnisotropy) << c.label;
        // The label spells out the filter and the three wrap modes only; the second case has
        // anisotropy 4 and its label does not show it.
        EXPECT_EQ(d.label, c.label);
    }
    // Only the has-mips flag differs: two states with one label.
    const size_t before = cache.GetCount();
    // The count grows by exactly two only because filter 1 with wrap 0, 0, 0 is absent from the
    // table above. A case added there with either key would already be cached.
    MTLRef<MTLSamplerState> a = cache.Get(Mtl(), MetalSamplerKey::Make(1, 0, 0, 0, 0, false));
    MTLRef<MTLSamplerState> b = cache.Get(Mtl(), MetalSamplerKey::Make(1, 0, 0, 0, 0, true));
    EXPECT_NE(a, b);
    EXPECT_EQ(a->descriptor().label, b->descriptor().label);
    EXPECT_EQ(cache.GetCount(), before + 2);
}

TEST_F(GfxDeviceMetalSurfaceTest, DrawsGetEverySamplerSlotOnANewEncoderAndOnlyChangesAfter)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    const TextureID id = device->CreateTextureID();
    const uint8_t pixels[4 * 4 * 4] = {};
    device->UploadTexture2D(id, 2, pixels, sizeof(pixels), 4, 4, 4, 1, 0, 0);
    const MetalSamplerKey trilinear = MetalSamplerKey::Make(2, 1, 1, 1, 0, true);
    // The sampler key is kept with the texture ID. The binding below names just the texture and
    // its slots, and the draw finds the key through the ID.
    device->SetMetalTextureSampler(id, trilinear);

    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Mtl().GetCallCount("setFragmentSamplerState"), 16u); // the all-zero key on every slot
    GfxTextureBinding binding;
    binding.texture = id;
    // The low 16 bits hold the texture unit and the bits above them the sampler slot, so this is
    // 0x30001.
    binding.unit = 1 | (3 << 16); // texture unit 1, sampler slot 3
    device->SetTextures(kShaderFragment, 1, &binding);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // 16 + 1: only slot 3 changed, and the other fifteen are not set again. Finish() comes after
    // this count because a new encoder would start over with all sixteen.
    EXPECT_EQ(Mtl().GetCallCount("setFragmentSamplerState"), 17u);
    Finish();
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].fragmentSamplers[3], device->GetSamplerCache().Get(Mtl(), trilinear).get());
    // A default-constructed key is the all-zero one, which slot 0 still holds from the first draw.
    EXPECT_EQ(records[1].fragmentSamplers[0], device->GetSamplerCache().Get(Mtl(), MetalSamplerKey()).get());
    EXPECT_EQ(records[1].fragmentSamplers[3]->descriptor().label, "Sampler_flt2_wrap111");
    device->DeleteTexture(id);
}

TEST_F(GfxDeviceMetalSurfaceTest, BuffersAndProgramsTakeTheirDebugNames)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    device->SetBufferName(buffer, "Vertices");
    // Read before DeleteBuffer, since the allocation belongs to the buffer.
    EXPECT_EQ(static_cast<BufferMetal*>(buffer)->GetAllocation().buffer->label(), "Vertices");
    device->DeleteBuffer(buffer);

    std::unique_ptr<GpuProgramMetal> program = MakeProgram("vertex");
    device->SetGpuProgramName(program.get(), "Sprites/Default");
    EXPECT_EQ(program->GetLabel(), "Sprites/Default");
}
