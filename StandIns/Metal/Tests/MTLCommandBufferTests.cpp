// Command buffers of the Metal stand-in: in-order completion on the stepped
// timeline, encoder rules, load-action clears, resolves, copies and mips.
#include <cstring>
#include <vector>

#include "StandIns/Metal/CAMetalLayer.h"
#include "StandIns/Metal/Tests/MetalKitTestSupport.h"

namespace
{
// Makes a square colour or depth target. The storage mode stays at its shared default, so
// single-sample targets can be read back with Pixel().
MTLRef<MTLTexture> Target(MTLDevice& device, MTLPixelFormat format, size_t size, size_t samples = 1)
{
    MTLTextureDescriptor d;
    d.pixelFormat = format;
    d.width = d.height = size;
    d.sampleCount = samples;
    // Texture creation refuses more than one sample on any other type, so the type has to follow
    // the sample count.
    d.textureType = samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
    d.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
    return device.newTextureWithDescriptor(d);
}
// Reads one pixel of level 0 straight from texture memory. T must be as large as a pixel of the
// format: uint32_t for the 4-byte colour formats used here.
template <typename T> T Pixel(const MTLRef<MTLTexture>& t, size_t x = 0, size_t y = 0)
{
    // Starts at zero, which is also what comes back if getBytes() refuses the read.
    T value{};
    t->getBytes(&value, sizeof(T) * t->width(), MTLRegionMake2D(x, y, 1, 1), 0);
    return value;
}
} // namespace

using MTLCommandBufferTest = MetalKitTest;

TEST_F(MTLCommandBufferTest, PausedTimelineCompletesInCommitOrderOneStepAtATime)
{
    // Holds committed work back so that the states between commit and completion can be checked.
    device.GetTimeline().Pause();
    std::vector<int> order;
    MTLRef<MTLCommandBuffer> buffers[3];
    for (int i = 0; i < 3; ++i)
    {
        buffers[i] = queue->commandBuffer();
        // The index is captured by value, since i moves on before the handlers run; the vector is
        // captured by reference and must outlive them.
        buffers[i]->addCompletedHandler([&order, i](MTLCommandBuffer&) { order.push_back(i); });
        buffers[i]->commit();
    }
    EXPECT_EQ(device.GetTimeline().GetQueuedCount(), 3u);
    EXPECT_EQ(buffers[0]->status(), MTLCommandBufferStatusCommitted);
    // Without an argument one buffer completes, and the next one must still be merely committed.
    EXPECT_EQ(device.GetTimeline().Step(), 1u);
    EXPECT_EQ(buffers[0]->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ(buffers[1]->status(), MTLCommandBufferStatusCommitted);
    // Asks for five steps with two buffers left; the result is the number that really ran.
    EXPECT_EQ(device.GetTimeline().Step(5), 2u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    device.GetTimeline().Resume();
}

// Walks one command buffer through its misuses in life-cycle order: encoder open, encoder ended,
// buffer committed. Each misuse is followed by its own ExpectViolation().
TEST_F(MTLCommandBufferTest, EncoderAndCommitRulesAreReported)
{
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    MTLRef<MTLBlitCommandEncoder> blit = cb->blitCommandEncoder();
    ASSERT_TRUE(blit);
    // The refused request returns null and leaves the blit encoder open, which the next step
    // relies on.
    EXPECT_FALSE(cb->computeCommandEncoder());
    EXPECT_NE(ExpectViolation().find("while another encoder is open"), std::string::npos);
    // This commit is refused and the buffer stays uncommitted, so it can still be run further
    // down.
    cb->commit();
    EXPECT_NE(ExpectViolation().find("still open"), std::string::npos);
    blit->endEncoding();
    // The range of 4 bytes fits the buffer, so the ended encoder is the rule being tested.
    blit->fillBuffer(device.newBufferWithLength(4, 0), 0, 4, 1);
    EXPECT_NE(ExpectViolation().find("has ended"), std::string::npos);
    // The first commit that succeeds; the one after it is therefore the second and must be
    // reported.
    Run(cb);
    cb->commit();
    EXPECT_NE(ExpectViolation().find("already committed"), std::string::npos);
    EXPECT_FALSE(cb->blitCommandEncoder());
    ExpectViolation();
    // Handlers have to be added before the commit, just as encoders have to be opened before it.
    cb->addCompletedHandler([](MTLCommandBuffer&) {});
    ExpectViolation();
}

TEST_F(MTLCommandBufferTest, LoadActionClearsWriteFormatBytesWhenTheTimelineRuns)
{
    MTLRef<MTLTexture> color = Target(device, MTLPixelFormatRGBA8Unorm, 4);
    MTLRef<MTLTexture> srgb = Target(device, MTLPixelFormatBGRA8Unorm_sRGB, 4);
    MTLRef<MTLTexture> depth = Target(device, MTLPixelFormatDepth32Float_Stencil8, 4);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    pass.colorAttachments[0].loadAction = MTLLoadActionClear;
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128.
    pass.colorAttachments[0].clearColor = {1.0, 0.5, 0.0, 1.0};
    pass.colorAttachments[1].texture = srgb;
    pass.colorAttachments[1].loadAction = MTLLoadActionClear;
    // Blue is 1.0 and is stored first in BGRA, giving 255. Alpha 0.25 gives 63.75, stored as 64.
    pass.colorAttachments[1].clearColor = {0.5, 0.0, 1.0, 0.25};
    pass.depthAttachment.texture = depth;
    pass.depthAttachment.loadAction = MTLLoadActionClear;
    pass.depthAttachment.clearDepth = 0.0;
    // Depth and stencil share one texture here, so each clear must leave the other part of the
    // pixel alone.
    pass.stencilAttachment.texture = depth;
    pass.stencilAttachment.loadAction = MTLLoadActionClear;
    pass.stencilAttachment.clearStencil = 7;
    device.GetTimeline().Pause();
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    // The pass holds no draws; opening and ending the encoder is enough for the load actions to be
    // recorded.
    cb->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    cb->commit();
    // Zero is the fill from texture creation, which shows that commit alone does not touch the
    // pixels while the timeline is paused.
    EXPECT_EQ(Pixel<uint32_t>(color), 0u); // not yet: the GPU has not run it
    device.GetTimeline().Step();
    const uint8_t rgba[4] = {255, 128, 0, 255};
    // Reads the last pixel, so a clear that covers just the start of the image would fail.
    // Comparing through a byte array keeps the expected order in memory independent of endianness.
    EXPECT_EQ(Pixel<uint32_t>(color, 3, 3), *reinterpret_cast<const uint32_t*>(rgba));
    // 0.5 linear is 188 in sRGB (IEC 61966-2-1); alpha is not encoded. Stored blue, green, red, alpha.
    const uint8_t bgra[4] = {255, 0, 188, 64};
    EXPECT_EQ(Pixel<uint32_t>(srgb, 1, 2), *reinterpret_cast<const uint32_t*>(bgra));
    // Depth 32-bit float then the stencil byte, per pixel (read from the GPU-side bytes).
    uint8_t ds[8];
    // Pixels take 8 bytes and the texture is 4 wide, so index 5 is pixel (1,1).
    std::memcpy(ds, depth->ImageBytes(0, 0) + 8 * 5, 8);
    float d;
    std::memcpy(&d, ds, 4);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(ds[4], 7);
    device.GetTimeline().Resume();
}

TEST_F(MTLCommandBufferTest, MultisampleResolveAveragesSamplesIntoTheResolveTexture)
{
    MTLRef<MTLTexture> msaa = Target(device, MTLPixelFormatRGBA8Unorm, 2, 4);
    MTLRef<MTLTexture> resolved = Target(device, MTLPixelFormatRGBA8Unorm, 2);
    // Samples 0 and 1 hold 10, samples 2 and 3 hold 21: the resolve rounds (10+10+21+21)/4 = 15.5 up.
    const size_t plane = 2 * 2 * 4;
    // Samples are stored as whole planes one after another. A plane is 16 bytes, so the first 32
    // bytes are samples 0 and 1, and the next 32 are samples 2 and 3. The bytes are written
    // directly because getBytes() and replaceRegion() refuse multisampled textures.
    std::memset(msaa->ImageBytes(0, 0), 10, 2 * plane);
    std::memset(msaa->ImageBytes(0, 0) + 2 * plane, 21, 2 * plane);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = msaa;
    // Load keeps the bytes just written; a clear would replace them before the resolve.
    pass.colorAttachments[0].loadAction = MTLLoadActionLoad;
    pass.colorAttachments[0].storeAction = MTLStoreActionMultisampleResolve;
    pass.colorAttachments[0].resolveTexture = resolved;
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    cb->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    Run(cb);
    // 15.5 rounds to 16, which is 0x10 in all four channels.
    EXPECT_EQ(Pixel<uint32_t>(resolved, 1, 1), 0x10101010u);
    // A resolve target of another format is a broken rule.
    pass.colorAttachments[0].resolveTexture = Target(device, MTLPixelFormatBGRA8Unorm, 2);
    // A fresh command buffer is needed because the first one is already committed. The pass is
    // reused with nothing but the resolve texture changed.
    MTLRef<MTLCommandBuffer> bad = queue->commandBuffer();
    bad->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    EXPECT_NE(ExpectViolation().find("resolve"), std::string::npos);
    Run(bad);
}

TEST_F(MTLCommandBufferTest, BlitCopiesAndMipsMoveRealBytes)
{
    MTLRef<MTLTexture> t = Target(device, MTLPixelFormatRGBA8Unorm, 4);
    MTLTextureDescriptor mipped;
    mipped.width = mipped.height = 4;
    // The full chain for 4x4: levels of 4, 2 and 1 pixels.
    mipped.mipmapLevelCount = 3;
    MTLRef<MTLTexture> m = device.newTextureWithDescriptor(mipped);
    std::vector<uint8_t> level0(64);
    // i / 4 is the pixel index. Rows have 4 pixels, an even number, so the pattern lines up from
    // row to row and each 2x2 block holds two pixels of 0 and two of 200.
    for (size_t i = 0; i < 64; ++i)
        level0[i] = uint8_t((i / 4) % 2 == 0 ? 0 : 200); // columns alternate 0 and 200
    m->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, level0.data(), 16);
    MTLRef<MTLBuffer> staging = device.newBufferWithLength(64, 0);
    // The texture copy starts at offset 8 and writes two rows of 8 bytes, up to byte 24; the size
    // of 72 matters for the refused copy further down.
    MTLRef<MTLBuffer> back = device.newBufferWithLength(64 + 8, 0);
    // The largest value is 63 * 3 = 189, so no byte wraps and each is distinct. A wrong offset
    // therefore shows up as a wrong value.
    for (size_t i = 0; i < 64; ++i)
        static_cast<uint8_t*>(staging->contents())[i] = uint8_t(i * 3);
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    MTLRef<MTLBlitCommandEncoder> blit = cb->blitCommandEncoder();
    // Fills t from the staging buffer, 16 bytes a row. The next copy reads t, so the test also
    // needs commands of one encoder to run in the order recorded.
    blit->copyFromBuffer(staging, 0, 16, 0, MTLSize{4, 4, 1}, t, 0, 0, MTLOrigin{});
    blit->copyFromTexture(t, 0, 0, MTLOrigin{1, 1, 0}, MTLSize{2, 2, 1}, back, 8, 8, 0);
    blit->generateMipmapsForTexture(m);
    blit->copyFromBuffer(staging, 0, back, 70, 4); // 2 bytes past the end
    // Reported while recording, before the buffer runs. The encoder stays usable, and the earlier
    // copies still take effect.
    EXPECT_NE(ExpectViolation().find("outside a buffer"), std::string::npos);
    blit->endEncoding();
    Run(cb);
    const uint8_t* b = static_cast<const uint8_t*>(back->contents());
    // Rows 1 and 2, pixels 1 and 2 of the staging bytes, 8 bytes apart.
    EXPECT_EQ(b[8], uint8_t(20 * 3));
    // The last byte of pixel (2,1) is 16 + 2 * 4 + 3 = 27.
    EXPECT_EQ(b[8 + 7], uint8_t(27 * 3));
    // The second copied row starts 8 bytes on and holds pixel (1,2), at byte 2 * 16 + 4 = 36.
    EXPECT_EQ(b[16], uint8_t(36 * 3));
    EXPECT_EQ(Pixel<uint32_t>(m), 0u); // level 0 unchanged
    uint32_t mip1 = 0, mip2 = 0;
    // Level 1 is 2 pixels wide, so a full row is 8 bytes; level 2 has a single pixel of 4 bytes.
    m->getBytes(&mip1, 8, MTLRegionMake2D(0, 0, 1, 1), 1);
    m->getBytes(&mip2, 4, MTLRegionMake2D(0, 0, 1, 1), 2);
    EXPECT_EQ(mip1, 0x64646464u); // (0 + 200 + 0 + 200) / 4 = 100
    // All four pixels of level 1 are 100, so their average is 100 again, or 0x64 per channel.
    EXPECT_EQ(mip2, 0x64646464u);
}

TEST_F(MTLCommandBufferTest, LayerHandsOutThreeDrawablesUntilPresentsComplete)
{
    CAMetalLayer layer(device, MTLPixelFormatBGRA8Unorm, 8, 8);
    device.GetTimeline().Pause();
    // Holds the first drawable past the loop, while the others are released by the test at the end
    // of their iteration.
    MTLRef<CAMetalDrawable> first;
    for (int i = 0; i < 3; ++i)
    {
        MTLRef<CAMetalDrawable> drawable = layer.nextDrawable();
        ASSERT_TRUE(drawable) << i;
        if (i == 0)
            first = drawable;
        MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
        cb->presentDrawable(drawable);
        cb->commit();
    }
    // Dropped before asking again, so that the pending presents, not a reference held by the test,
    // are what keeps the layer from handing out a fourth.
    first.reset();
    EXPECT_FALSE(layer.nextDrawable()); // all three wait for their presents
    // Completes the first command buffer and with it the first present, which frees one drawable.
    device.GetTimeline().Step();
    MTLRef<CAMetalDrawable> again = layer.nextDrawable();
    ASSERT_TRUE(again);
    // The layer reuses its drawables: the one that comes back is the same object as the first, and
    // its present has been counted once.
    EXPECT_EQ(again, layer.GetDrawable(0));
    EXPECT_EQ(again->GetPresentCount(), 1);
    device.GetTimeline().Resume();
}

TEST_F(MTLCommandBufferTest, LibrariesFindOnlyTheThreeEntryNamesAndPipelinesAreChecked)
{
    MTLError error;
    MTLRef<MTLLibrary> library = device.newLibraryWithSource("vertex fragment kernel main", {}, &error);
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->newFunctionWithName("vertex"));
    EXPECT_EQ(library->newFunctionWithName("kernel")->functionType(), MTLFunctionTypeKernel);
    // The word is in the source, but it is not one of the accepted entry names.
    EXPECT_FALSE(library->newFunctionWithName("main"));
    // An accepted name must also occur in the source of that library.
    EXPECT_FALSE(device.newLibraryWithSource("fragment", {}, &error)->newFunctionWithName("vertex"));
    EXPECT_FALSE(device.newLibraryWithSource("", {}, &error));

    MTLRenderPipelineDescriptor good;
    good.vertexFunction = library->newFunctionWithName("vertex");
    good.fragmentFunction = library->newFunctionWithName("fragment");
    good.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    good.depthAttachmentPixelFormat = MTLPixelFormatDepth32Float;
    good.vertexDescriptor.attributes[0].format = 30; // float4
    good.vertexDescriptor.layouts[0].stride = 16;
    // Baseline: the unchanged descriptor has to pass, otherwise the refusals below would prove
    // nothing.
    EXPECT_TRUE(device.newRenderPipelineStateWithDescriptor(good, &error));

    struct Case
    {
        // Serves both as the label of a failed case and as the text the failure reason must
        // contain.
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*breakIt)(MTLRenderPipelineDescriptor&);
    } cases[] = {
        {"vertex function", [](MTLRenderPipelineDescriptor& d) { std::swap(d.vertexFunction, d.fragmentFunction); }},
        {"sampleCount", [](MTLRenderPipelineDescriptor& d) { d.sampleCount = 3; }},
        {"not colour renderable", [](MTLRenderPipelineDescriptor& d) { d.colorAttachments[1].pixelFormat = MTLPixelFormatETC2_RGB8; }},
        {"blending", [](MTLRenderPipelineDescriptor& d) {
             // The format is changed together with the blend flag, since the refusal is about
             // blending on this particular format.
             d.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA32Float;
             d.colorAttachments[0].blendingEnabled = true;
         }},
        {"not a depth format", [](MTLRenderPipelineDescriptor& d) { d.depthAttachmentPixelFormat = MTLPixelFormatRGBA8Unorm; }},
        {"stride", [](MTLRenderPipelineDescriptor& d) { d.vertexDescriptor.layouts[0].stride = 6; }},
    };
    for (const Case& c : cases)
    {
        // Starts again from the valid descriptor, so cases do not build on each other and the
        // reason found belongs to this change.
        MTLRenderPipelineDescriptor d = good;
        c.breakIt(d);
        // Cleared so that a reason left from the previous case cannot satisfy the check.
        error = {};
        EXPECT_FALSE(device.newRenderPipelineStateWithDescriptor(d, &error)) << c.what;
        EXPECT_NE(error.localizedFailureReason.find(c.what), std::string::npos) << error.localizedFailureReason;
    }
    // A vertex function is refused where a kernel function is needed.
    EXPECT_FALSE(device.newComputePipelineStateWithFunction(good.vertexFunction, &error));
}

TEST_F(MTLCommandBufferTest, DrawsAreRecordedWithTheirBindingsAndNeedAPipeline)
{
    MTLRef<MTLTexture> color = Target(device, MTLPixelFormatRGBA8Unorm, 4);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    MTLRef<MTLRenderCommandEncoder> enc = cb->renderCommandEncoderWithDescriptor(pass);
    // Reported and not recorded: three records are expected at the end although the test issues
    // four draws.
    enc->drawPrimitives(3, 0, 3);
    EXPECT_NE(ExpectViolation().find("without a render pipeline"), std::string::npos);
    MTLRenderPipelineDescriptor d;
    d.vertexFunction = std::make_shared<MTLFunction>("vertex", MTLFunctionTypeVertex);
    d.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    MTLRef<MTLRenderPipelineState> state = device.newRenderPipelineStateWithDescriptor(d, nullptr);
    enc->setRenderPipelineState(state);
    MTLRef<MTLBuffer> constants = device.newBufferWithLength(256, 0);
    // Binds at offset 64 in slot 2; the later offset call moves that binding without naming the
    // buffer again.
    enc->setFragmentBuffer(constants, 64, 2);
    // The last argument is the instance count. This draw comes before the fixed-function calls, so
    // its record must show the defaults.
    enc->drawPrimitives(3, 0, 6, 2);
    enc->setFragmentBufferOffset(128, 2);
    MTLRef<MTLDepthStencilState> depthStencil = device.newDepthStencilStateWithDescriptor(MTLDepthStencilDescriptor());
    enc->setDepthStencilState(depthStencil);
    enc->setStencilReferenceValue(5);
    enc->setCullMode(2);
    enc->setTriangleFillMode(1);
    enc->drawPrimitives(3, 0, 6);
    MTLRef<MTLBuffer> indices = device.newBufferWithLength(16, 0);
    // Three indices starting at byte offset 4. Indices of 2 bytes make that first index 4 / 2 = 2,
    // and the range ends at byte 10 of 16.
    enc->drawIndexedPrimitives(3, 3, 0, indices, 4);
    enc->endEncoding();
    Run(cb);
    const std::vector<MTLDrawRecord> records = device.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].pipeline, state.get());
    EXPECT_EQ(records[0].instanceCount, 2u);
    EXPECT_EQ(records[0].fragmentBuffers[2].offset, 64u);
    // The first record still says 64, so a draw keeps a copy of its bindings and later changes do
    // not reach back into it.
    EXPECT_EQ(records[1].fragmentBuffers[2].offset, 128u);
    // The pipeline was set once and served all three recorded draws.
    EXPECT_EQ(device.GetCallCount("setRenderPipelineState"), 1u);
    // Fixed-function state as each draw saw it: Metal's defaults (none, 0, no culling, fill), then what was set.
    EXPECT_EQ(records[0].depthStencil, nullptr);
    EXPECT_EQ(records[0].stencilReference, 0u);
    EXPECT_EQ(records[0].cullMode, 0u);
    EXPECT_EQ(records[0].fillMode, 0u);
    EXPECT_EQ(records[1].depthStencil, depthStencil.get());
    EXPECT_EQ(records[1].stencilReference, 5u);
    EXPECT_EQ(records[1].cullMode, 2u);
    EXPECT_EQ(records[1].fillMode, 1u);
    EXPECT_EQ(records[1].indexBuffer, nullptr);
    // An indexed draw names its index buffer; its first index is the offset in 16-bit indices.
    EXPECT_EQ(records[2].indexBuffer, indices.get());
    EXPECT_EQ(records[2].start, 2u);
    EXPECT_EQ(records[2].count, 3u);
}

TEST_F(MTLCommandBufferTest, StageTexturesAndSamplersAreRecordedAndIndirectDispatchesChecked)
{
    MTLRef<MTLTexture> color = Target(device, MTLPixelFormatRGBA8Unorm, 4);
    MTLRef<MTLTexture> sampled = Target(device, MTLPixelFormatRGBA8Unorm, 2);
    MTLRef<MTLSamplerState> sampler = device.newSamplerStateWithDescriptor(MTLSamplerDescriptor());
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    MTLRef<MTLCommandBuffer> cb = queue->commandBuffer();
    MTLRef<MTLRenderCommandEncoder> enc = cb->renderCommandEncoderWithDescriptor(pass);
    MTLRenderPipelineDescriptor d;
    // The function is built directly, without a library. No fragment function is given, and the
    // pipeline must still be usable for a draw.
    d.vertexFunction = std::make_shared<MTLFunction>("vertex", MTLFunctionTypeVertex);
    d.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    enc->setRenderPipelineState(device.newRenderPipelineStateWithDescriptor(d, nullptr));
    // Texture and sampler go to different slots, so a mix-up between the two tables would be seen
    // in the record.
    enc->setVertexTexture(sampled, 1);
    enc->setVertexSamplerState(sampler, 2);
    // The maximum is one past the last valid slot. The refused call must not disturb the sampler
    // already in slot 2.
    enc->setVertexSamplerState(sampler, kMTLMaxSamplerBindings);
    EXPECT_NE(ExpectViolation().find("setVertexSamplerState index"), std::string::npos);
    enc->drawPrimitives(3, 0, 3);
    // Must come before the compute encoder is opened, as a command buffer allows one open encoder
    // at a time.
    enc->endEncoding();

    MTLRef<MTLComputeCommandEncoder> compute = cb->computeCommandEncoder();
    compute->setComputePipelineState(
        device.newComputePipelineStateWithFunction(std::make_shared<MTLFunction>("kernel", MTLFunctionTypeKernel), nullptr));
    compute->setTexture(sampled, 3);
    compute->setSamplerState(sampler, 4);
    MTLRef<MTLBuffer> arguments = device.newBufferWithLength(16, 0);
    // Group counts: 12 bytes at a 4-byte aligned offset inside the buffer.
    struct Case
    {
        size_t offset;
        // Null marks the case that must be accepted.
        const char* violation;
    } cases[] = {{4, nullptr}, {2, "not a multiple of 4"}, {8, "outside a buffer"}};
    for (const Case& c : cases)
    {
        // Offset 4 leaves exactly 12 of the 16 bytes and passes. Offset 2 fails the alignment
        // check before the range is looked at. Offset 8 leaves 8 bytes, which is too few.
        compute->dispatchThreadgroupsWithIndirectBuffer(arguments, c.offset, MTLSize{8, 1, 1});
        if (c.violation != nullptr)
        {
            EXPECT_NE(ExpectViolation().find(c.violation), std::string::npos) << c.offset;
        }
    }
    compute->endEncoding();
    Run(cb);
    const std::vector<MTLDrawRecord> records = device.GetRecords();
    // One draw and one dispatch: the two refused dispatches leave no record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vertexTextures[1], sampled.get());
    EXPECT_EQ(records[0].vertexSamplers[2], sampler.get());
    // Stages have separate tables, so binding a vertex sampler leaves the same fragment slot
    // empty.
    EXPECT_EQ(records[0].fragmentSamplers[2], nullptr);
    EXPECT_EQ(records[1].computeTextures[3], sampled.get());
    EXPECT_EQ(records[1].computeSamplers[4], sampler.get());
    EXPECT_EQ(records[1].indirectBuffer, arguments.get());
    EXPECT_EQ(records[1].indirectOffset, 4u);
    EXPECT_EQ(records[1].threadsPerGroup[0], 8u);
}
