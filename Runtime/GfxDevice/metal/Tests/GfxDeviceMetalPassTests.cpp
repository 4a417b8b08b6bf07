// Render passes of the Metal device: viewport and scissor, explicit passes with their
// clear values and subpass remap tables, the letterboxed final blit and mid-pass clears.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/MetalBlitter.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// The bytes a binding points at in its buffer; null for bytes set directly.
const uint8_t* MetalClearTestBoundBytes(const MTLBufferBinding& binding)
{
    return binding.buffer ? static_cast<const uint8_t*>(const_cast<MTLBuffer*>(binding.buffer)->contents()) +
                                binding.offset
                          : nullptr;
}
} // namespace

class GfxDeviceMetalPassTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        vertex = MakeProgram("vertex");
        fragment = MakeProgram("fragment");
        BindPrograms(vertex.get(), fragment.get());
    }
    MTLDrawRecord DrawAndRecord()
    {
        Mtl().ClearRecords();
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
        return records.empty() ? MTLDrawRecord() : records.back();
    }
    static void ExpectViewport(const MTLDrawRecord& r, double x, double y, double w, double h)
    {
        EXPECT_EQ(r.viewport[0], x);
        EXPECT_EQ(r.viewport[1], y);
        EXPECT_EQ(r.viewport[2], w);
        EXPECT_EQ(r.viewport[3], h);
    }
    std::unique_ptr<GpuProgramMetal> vertex, fragment;
};

TEST_F(GfxDeviceMetalPassTest, BackBufferRectanglesAreFlippedAndRenderTexturesAreNot)
{
    // The back buffer is 8 high: a rectangle 2 high at y 1 from the bottom starts 5 rows from the top.
    device->SetViewport(RectInt(1, 1, 3, 2));
    EXPECT_EQ(device->GetViewport(), RectInt(1, 1, 3, 2));
    ExpectViewport(DrawAndRecord(), 1, 5, 3, 2);

    device->SetScissorRect(RectInt(0, 0, 4, 4));
    EXPECT_TRUE(device->IsScissorEnabled());
    MTLDrawRecord r = DrawAndRecord();
    ASSERT_TRUE(r.hasScissor);
    EXPECT_EQ(r.scissor[1], 4u);
    EXPECT_EQ(r.scissor[3], 4u);
    // Turning it off sends the whole target while it still counts as on.
    device->DisableScissor();
    EXPECT_FALSE(device->IsScissorEnabled());
    r = DrawAndRecord();
    EXPECT_EQ(r.scissor[2], 8u);
    EXPECT_EQ(r.scissor[3], 8u);

    // A render texture: rectangles as given; a new target resets the viewport to the whole of it.
    RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    SetRenderTargets(*device, setup);
    EXPECT_EQ(device->GetActiveViewport(), RectInt(0, 0, 4, 4));
    device->SetViewport(RectInt(1, 1, 2, 2));
    ExpectViewport(DrawAndRecord(), 1, 1, 2, 2);

    // The same targets again keep the open pass.
    MTLRenderCommandEncoder* open = device->GetCommandContext().GetRenderEncoder();
    setup.colorLoadAction[0] = kLoadActionClear;
    SetRenderTargets(*device, setup);
    EXPECT_EQ(device->GetCommandContext().GetRenderEncoder(), open);
    device->DestroyRenderSurface(color);
}

TEST_F(GfxDeviceMetalPassTest, ExplicitPassClearsEachAttachmentWithItsOwnValues)
{
    RenderSurfaceHandle first = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 2, 0);
    RenderSurfaceHandle second = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    RenderPassSetup pass;
    pass.attachments.resize_initialized(3, RenderPassAttachment());
    const float colors[2][4] = {{1, 0, 0, 1}, {0, 0, 1, 0}};
    pass.attachments[0].surface = first;
    pass.attachments[1].surface = depth;
    pass.attachments[2].surface = second;
    for (int i = 0; i < 3; ++i)
        pass.attachments[i].loadAction = kLoadActionClear;
    std::memcpy(pass.attachments[0].clearColor, colors[0], sizeof(colors[0]));
    std::memcpy(pass.attachments[2].clearColor, colors[1], sizeof(colors[1]));
    pass.attachments[1].clearColor[0] = 0.25f;
    pass.depthAttachmentIndex = 1;
    RenderPassSubPass& sub = *pass.subPasses.emplace_back();
    sub.colors.push_back(0);
    sub.colors.push_back(2);
    BeginRenderPass(*device, pass);
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 2);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EndRenderPass(*device);
    Finish();

    // Render-texture format 0 is BGRA.
    const uint8_t red[4] = {0, 0, 255, 255}, blue[4] = {255, 0, 0, 0};
    MTLTexture* a = static_cast<RenderSurfaceMetal*>(first)->texture;
    MTLTexture* b = static_cast<RenderSurfaceMetal*>(second)->texture;
    ASSERT_EQ(a->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(std::memcmp(a->ImageBytes(0, 0) + 4 * 5, red, 4), 0);
    EXPECT_EQ(std::memcmp(b->ImageBytes(0, 0) + 4 * 5, blue, 4), 0);
    // Reversed depth: a requested 0.25 is stored as 0.75.
    float stored;
    std::memcpy(&stored, static_cast<RenderSurfaceMetal*>(depth)->texture->ImageBytes(0, 0), 4);
    EXPECT_EQ(stored, 0.75f);
    for (RenderSurfaceHandle s : {first, depth, second})
        device->DestroyRenderSurface(s);
}

TEST_F(GfxDeviceMetalPassTest, SubpassesRemapAttachmentsAroundTheDepthOne)
{
    RenderSurfaceHandle colors[3];
    for (RenderSurfaceHandle& c : colors)
        c = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 2, 0);
    RenderPassSetup pass;
    pass.attachments.resize_initialized(4, RenderPassAttachment());
    pass.attachments[0].surface = colors[0];
    pass.attachments[1].surface = depth;
    pass.attachments[2].surface = colors[1];
    pass.attachments[3].surface = colors[2];
    pass.depthAttachmentIndex = 1;
    RenderPassSubPass& writeTwo = *pass.subPasses.emplace_back();
    writeTwo.colors.push_back(0);
    writeTwo.colors.push_back(2);
    RenderPassSubPass& readBack = *pass.subPasses.emplace_back();
    readBack.colors.push_back(3);
    readBack.inputs.push_back(2);
    readBack.inputs.push_back(1);

    // Tables worked out by hand from the remap rule: entry k in bits 4k..4k+3,
    // attachments above the depth index one lower, a depth input as 7 moved down like them.
    BeginRenderPass(*device, pass);
    EXPECT_EQ(device->GetSubpassRemap(), 0x76543210'76543210ull);
    NextSubPass(*device);
    EXPECT_EQ(device->GetSubpassRemap(), 0x76543212'76543261ull);
    EndRenderPass(*device);
    EXPECT_EQ(device->GetSubpassRemap(), kMetalNoRemapKey);
    for (RenderSurfaceHandle c : colors)
        device->DestroyRenderSurface(c);
    device->DestroyRenderSurface(depth);
}

// A surface destroyed while it is still a target: what was asked of it is carried out while its textures
// live (a waiting clear also reaches the surviving target), and the targets become the back buffer, so no
// later pass opens on the freed record and no queued clear or resolve writes into freed textures.
TEST_F(GfxDeviceMetalPassTest, DestroyingAnActiveTargetFinishesItsWorkAndFallsBackToTheBackBuffer)
{
    struct Case
    {
        const char* label;
        bool destroyColor; // else the depth surface
        int samples;
        bool drawFirst; // else a colour and depth clear waits for the pass
    } cases[] = {
        {"colour destroyed with a clear waiting", true, 1, false},
        {"depth destroyed with a clear waiting", false, 1, false},
        {"multisampled colour destroyed in a pass with draws", true, 4, true},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 4, 4, c.samples, 1, 0, 0, 0);
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 4, 4, c.samples, 1, 2, 1, 0);
        const RenderTargetSetup setup = MakeSingleTargetSetup(color, depth);
        SetRenderTargets(*device, setup);
        if (c.drawFirst)
            device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        else
            device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBA(1, 0, 0, 1), 0.25f, 0);
        RenderSurfaceHandle& destroyed = c.destroyColor ? color : depth;
        RenderSurfaceHandle& kept = c.destroyColor ? depth : color;
        device->DestroyRenderSurface(destroyed);
        EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface()) << c.label;
        EXPECT_EQ(device->GetActiveRenderDepthSurface(), device->GetBackBufferDepthSurface()) << c.label;
        Finish();
        if (!c.drawFirst)
        {
            const uint8_t* bytes = static_cast<RenderSurfaceMetal*>(kept)->texture->ImageBytes(0, 0);
            if (c.destroyColor)
            {
                // Reversed depth: a requested 0.25 is stored as 0.75.
                float stored;
                std::memcpy(&stored, bytes, 4);
                EXPECT_EQ(stored, 0.75f) << c.label;
            }
            else
            {
                const uint8_t red[4] = {0, 0, 255, 255}; // render-texture format 0 is BGRA
                EXPECT_EQ(std::memcmp(bytes, red, 4), 0) << c.label;
            }
        }
        device->DestroyRenderSurface(kept);
    }
}

TEST_F(GfxDeviceMetalPassTest, LetterboxedBlitLeavesOpaqueBlackBars)
{
    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormatRGBA8Unorm;
    d.width = 4;
    d.height = 2;
    d.usage = MTLTextureUsageShaderRead;
    MTLRef<MTLTexture> source = Mtl().newTextureWithDescriptor(d);
    d.pixelFormat = MTLPixelFormatBGRA8Unorm;
    d.width = d.height = 8;
    d.usage = MTLTextureUsageRenderTarget;
    MTLRef<MTLTexture> target = Mtl().newTextureWithDescriptor(d);
    std::vector<uint8_t> old(8 * 8 * 4, 0x7F);
    target->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, old.data(), 8 * 4);

    Mtl().ClearRecords();
    MetalBlitter& blitter = device->GetPresentBlitter();
    ASSERT_TRUE(blitter.PrepareTarget(Mtl(), target));
    blitter.Blit(device->GetCommandContext(), source, 0, 0, 0, 0, true);
    Finish();

    // A 2:1 image in a square target: full width, half height, centred (rows 2-5).
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].call, "drawIndexedPrimitives");
    EXPECT_EQ(records[0].fragmentTextures[0], source.get());
    ExpectViewport(records[0], 0, 2, 8, 4);
    std::vector<uint8_t> bytes(8 * 8 * 4);
    target->getBytes(bytes.data(), 8 * 4, MTLRegionMake2D(0, 0, 8, 8), 0);
    for (int row : {0, 1, 6, 7})
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = &bytes[size_t(row * 8 + x) * 4];
            EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255) << row << "," << x;
        }

    // The same aspect: no bars, no viewport, and the pipeline of the format is kept.
    const MTLRenderPipelineState* pipeline = blitter.GetPipeline();
    d.pixelFormat = MTLPixelFormatRGBA8Unorm;
    d.usage = MTLTextureUsageShaderRead;
    MTLRef<MTLTexture> square = Mtl().newTextureWithDescriptor(d);
    Mtl().ClearRecords();
    ASSERT_TRUE(blitter.PrepareTarget(Mtl(), target));
    blitter.Blit(device->GetCommandContext(), square, 0, 0, 0, 0, true);
    EXPECT_EQ(blitter.GetPipeline(), pipeline);
    ASSERT_EQ(Mtl().GetRecords().size(), 1u);
    ExpectViewport(Mtl().GetRecords()[0], 0, 0, 0, 0);
}

TEST_F(GfxDeviceMetalPassTest, MidPassClearsDrawWithTheBuiltInClearProgram)
{
    EXPECT_EQ(kMetalClearShaderSourceLength, 1590u); // the length the shader compiler's output has
    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetOrtho(-4.0f, 4.0f, -2.0f, 2.0f, 0.5f, 50.0f);
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);
    projection = device->GetBuiltinState().matrices[kBuiltinMatProjection];
    view = device->GetBuiltinState().matrices[kBuiltinMatView];
    device->SetWireframe(true);
    device->SetRasterState(device->CreateRasterState(GfxRasterState()));
    DrawAndRecord();
    Mtl().ClearRecords();
    device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_NE(records[0].pipeline, nullptr);
    const MTLRenderPipelineDescriptor& d = records[0].pipeline->descriptor();
    ASSERT_TRUE(d.vertexFunction && d.fragmentFunction);
    EXPECT_EQ(d.vertexFunction->name(), "mtlClearVertexShader");
    EXPECT_EQ(d.vertexFunction->functionType(), MTLFunctionTypeVertex);
    EXPECT_EQ(d.fragmentFunction->name(), "mtlClearFragmentShader");
    EXPECT_EQ(d.fragmentFunction->functionType(), MTLFunctionTypeFragment);
    EXPECT_EQ(d.label, "Hidden/InternalClearMetal");
    EXPECT_EQ(d.colorAttachments[0].writeMask, 0xFu);
    // The functions are the device's clear programs' own.
    ASSERT_NE(device->GetClearShader(), nullptr);
    const GpuProgramMetal* clearVertex = device->GetClearShader()->GetVertexProgram();
    const GpuProgramMetal* clearFragment = device->GetClearShader()->GetFragmentProgram();
    ASSERT_TRUE(clearVertex && clearFragment);
    EXPECT_EQ(d.vertexFunction.get(), clearVertex->GetFunction(kMetalNoRemapKey).get());
    EXPECT_EQ(d.fragmentFunction.get(), clearFragment->GetFunction(kMetalNoRemapKey).get());
    EXPECT_EQ(clearVertex->GetLabel(), "Hidden/InternalClearMetal");
    // "Globals" at buffer 0, 128 bytes: the world matrix, then the orthographic 0..1 view-projection
    // (x 0 -> -1 and 1 -> +1 in clip space, from the clear's projection).
    const uint8_t* globals = MetalClearTestBoundBytes(records[0].vertexBuffers[0]);
    ASSERT_NE(globals, nullptr);
    EXPECT_GE(records[0].vertexBuffers[0].buffer->length() - records[0].vertexBuffers[0].offset, 128u);
    float matrices[32];
    std::memcpy(matrices, globals, sizeof(matrices));
    EXPECT_EQ(std::memcmp(matrices, device->GetBuiltinState().worldMatrix.GetPtr(), 64), 0);
    EXPECT_FLOAT_EQ(matrices[16 + 0], 2.0f);
    EXPECT_FLOAT_EQ(matrices[16 + 12], -1.0f);
    // The quad is an immediate-mode one in the stream after "Globals": position (float3) and colour
    // (float4, 24 bytes in) of the 88-byte immediate vertex.
    EXPECT_EQ(d.vertexDescriptor.attributes[0].format, 30u);
    EXPECT_EQ(d.vertexDescriptor.attributes[0].offset, 0u);
    EXPECT_EQ(d.vertexDescriptor.attributes[0].bufferIndex, 1u);
    EXPECT_EQ(d.vertexDescriptor.attributes[1].format, 31u);
    EXPECT_EQ(d.vertexDescriptor.attributes[1].offset, 24u);
    EXPECT_EQ(d.vertexDescriptor.attributes[1].bufferIndex, 1u);
    EXPECT_EQ(d.vertexDescriptor.layouts[1].stride, 88u);
    const uint8_t* quad = MetalClearTestBoundBytes(records[0].vertexBuffers[1]);
    ASSERT_NE(quad, nullptr);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v)
    {
        float vertex[10];
        std::memcpy(vertex, quad + v * 88, sizeof(vertex));
        EXPECT_EQ(vertex[0], corners[v][0]) << v;
        EXPECT_EQ(vertex[1], corners[v][1]) << v;
        EXPECT_EQ(vertex[2], -100.0f) << v;
        const float green[4] = {0, 1, 0, 1};
        EXPECT_EQ(std::memcmp(vertex + 6, green, sizeof(green)), 0) << v;
    }
    // Quads reach Metal as two triangles over the four corners.
    EXPECT_STREQ(records[0].call, "drawIndexedPrimitives");
    EXPECT_EQ(records[0].primitiveType, 3u);
    ASSERT_EQ(records[0].count, 6u);
    ASSERT_NE(records[0].indexBuffer, nullptr);
    uint16_t indices[6];
    std::memcpy(indices,
                static_cast<const uint8_t*>(const_cast<MTLBuffer*>(records[0].indexBuffer)->contents()) +
                    records[0].start * 2,
                sizeof(indices));
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // Filled, no culling, depth always passing and left alone, stencil reference 0.
    EXPECT_EQ(records[0].fillMode, 0u);
    EXPECT_EQ(records[0].cullMode, 0u);
    EXPECT_EQ(records[0].stencilReference, 0u);
    ASSERT_NE(records[0].depthStencil, nullptr);
    EXPECT_EQ(records[0].depthStencil->descriptor().depthCompareFunction, 7u);
    EXPECT_FALSE(records[0].depthStencil->descriptor().depthWriteEnabled);
    // The caller's matrices are back afterwards.
    EXPECT_EQ(std::memcmp(device->GetBuiltinState().matrices[kBuiltinMatProjection].GetPtr(), projection.GetPtr(), 64), 0);
    EXPECT_EQ(std::memcmp(device->GetBuiltinState().matrices[kBuiltinMatView].GetPtr(), view.GetPtr(), 64), 0);

    // Depth and stencil alone: the colour stays, depth is written wherever the quad lands, stencil zeroed.
    Mtl().ClearRecords();
    device->Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBA{0, 1, 0, 1}, 1.0f, 9);
    const std::vector<MTLDrawRecord> depthOnly = Mtl().GetRecords();
    ASSERT_EQ(depthOnly.size(), 1u);
    EXPECT_EQ(depthOnly[0].pipeline->descriptor().colorAttachments[0].writeMask, 0u);
    EXPECT_EQ(depthOnly[0].stencilReference, 0u);
    const MTLDepthStencilState* state = depthOnly[0].depthStencil;
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->descriptor().depthCompareFunction, 7u);
    EXPECT_TRUE(state->descriptor().depthWriteEnabled);
    for (const std::shared_ptr<MTLStencilDescriptor>& face :
         {state->descriptor().frontFaceStencil, state->descriptor().backFaceStencil})
    {
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->depthStencilPassOperation, 1u);
        EXPECT_EQ(face->stencilCompareFunction, 7u);
        EXPECT_EQ(face->stencilFailureOperation, 0u);
        EXPECT_EQ(face->depthFailureOperation, 0u);
        EXPECT_EQ(face->readMask, 0xFFu);
        EXPECT_EQ(face->writeMask, 0xFFu);
    }
    // The next draw puts its own depth-stencil state back.
    DrawAndRecord(); // counts start again here
    EXPECT_EQ(Mtl().GetCallCount("setDepthStencilState"), 1u);
    EXPECT_EQ(Mtl().GetCallCount("setStencilReferenceValue"), 1u); // the clear's reference 0 is replaced
    // The clear drew filled; the caller's wireframe comes back with the next draw.
    EXPECT_TRUE(device->GetWireframe());
    EXPECT_EQ(Mtl().GetCallCount("setTriangleFillMode"), 1u);
}

TEST_F(GfxDeviceMetalPassTest, MidPassClearGivesBackTheCallersProgramsStatesAndConstants)
{
    // The caller, once the pass is open (a new pass forgets the stencil reference): its own programs with a
    // constant value, blending, depth, stencil with reference 3 and culling.
    DrawAndRecord();
    const int kTint = 7001, kData = 7002;
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 0x10;
    GfxBuffer* data = device->CreateBuffer(desc, nullptr, 0);
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(700, 2, 0);
    layout.AddVectorParam("_Tint", kTint, 16, 0, 4, cb);
    layout.AddBufferParam("_Data", kData, 6, 0, 0);
    layout.FinishLayout();
    ShaderPropertySheet properties;
    properties.SetVector(kTint, Vector4f(0.25f, 0.5f, 0.75f, 1.0f), 0);
    properties.SetBuffer(kData, data->GetComputeBufferID(), 0);
    MetalTestBindLayout(*device, *vertex, *fragment, layout, &properties);
    GfxBlendState blend;
    blend.renderTargetBlend[0][0] = 15;
    blend.renderTargetBlend[0][1] = 5; // source alpha
    blend.renderTargetBlend[0][2] = 10; // one minus source alpha
    device->SetBlendState(device->CreateBlendState(blend));
    GfxDepthState depth;
    depth.depthFunc = 2; // less
    device->SetDepthState(device->CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.front[0] = stencil.back[0] = 3; // equal
    device->SetStencilState(device->CreateStencilState(stencil), 3);
    GfxRasterState raster;
    raster.cullMode = 2;
    device->SetRasterState(device->CreateRasterState(raster));

    const MTLDrawRecord before = DrawAndRecord();
    Mtl().ClearRecords();
    device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    const size_t pipelines = device->GetPipelineCache().GetRenderPipelineCount();
    device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    // The next draw's encoder holds only what the device binds for it; the new pass forgets the stencil reference.
    device->Flush();
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));

    for (size_t i : {size_t(1), size_t(3)})
    {
        const MTLDrawRecord& after = records[i];
        // The caller's pipeline (its programs and blending) and depth-stencil state, reference and culling.
        EXPECT_EQ(after.pipeline, before.pipeline) << i;
        EXPECT_TRUE(after.pipeline->descriptor().colorAttachments[0].blendingEnabled) << i;
        EXPECT_EQ(after.depthStencil, before.depthStencil) << i;
        EXPECT_NE(after.depthStencil->descriptor().depthCompareFunction, 7u) << i; // not the clear's always
        if (i == 1)
        {
            EXPECT_EQ(after.stencilReference, 3u);
        }
        EXPECT_EQ(after.cullMode, before.cullMode) << i;
        EXPECT_NE(after.cullMode, 0u) << i;
        // The caller's constant value at binding 2, 16 bytes in.
        const uint8_t* block = MetalClearTestBoundBytes(after.vertexBuffers[2]);
        ASSERT_NE(block, nullptr) << i;
        const float expected[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        EXPECT_EQ(std::memcmp(block + 16, expected, sizeof(expected)), 0) << i;
        // And its program buffer at binding 6, bound again on the new encoder.
        EXPECT_EQ(after.vertexBuffers[6].buffer, device->FindComputeBuffer(data->GetComputeBufferID())
                                                     ->GetAllocation()
                                                     .buffer.get())
            << i;
    }
    // The clears draw unblended with the clear programs, a second one with the same cached pipeline and states.
    EXPECT_EQ(records[0].pipeline->descriptor().label, "Hidden/InternalClearMetal");
    EXPECT_FALSE(records[0].pipeline->descriptor().colorAttachments[0].blendingEnabled);
    EXPECT_EQ(records[2].pipeline, records[0].pipeline);
    EXPECT_EQ(records[2].depthStencil, records[0].depthStencil);
    EXPECT_EQ(device->GetPipelineCache().GetRenderPipelineCount(), pipelines);
    // Each clear's quad carries its own colour.
    float colors[2][4];
    std::memcpy(colors[0], MetalClearTestBoundBytes(records[0].vertexBuffers[1]) + 24, 16);
    std::memcpy(colors[1], MetalClearTestBoundBytes(records[2].vertexBuffers[1]) + 24, 16);
    EXPECT_EQ(colors[0][0], 1.0f);
    EXPECT_EQ(colors[1][2], 1.0f);
    device->DeleteBuffer(data);
}
