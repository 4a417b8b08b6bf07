// A whole frame, from device creation to teardown, on the null device: every
// layer of the device core in the order a renderer drives it.
#include <cstring>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"

namespace
{
// DrawMeshInstanced calls a sink for each batch it issues. This one supplies nothing, since the
// frame test is interested in how many draws result and not in per-instance data.
class NoInstanceData : public InstanceBatchSink
{
public:
    void PrepareBatch(GfxDevice&, int, int) override {}
    void SetBaseInstance(GfxDevice&, float) override {}
};
} // namespace

TEST(GfxFrameScript, OneFrameOnTheNullDevice)
{
    // Capturing starts before the device is created, so the check for an empty log near the end
    // covers creation and the whole frame.
    GfxLogCapture log;
    // Hooks and caps are global and may carry values from an earlier test, so both are reset
    // before this test installs its own.
    ResetGfxDeviceHooks();
    ResetGraphicsCaps();
    GetGfxDeviceHooks().getSelectedRenderingAPI = [] { return 3; };
    // The hook ignores the API number it is given, so the null device is created whatever the
    // selection hook returns.
    GetGfxDeviceHooks().createBackend = [](int) { return CreateGfxDeviceNull(); };
    GfxDevice* created = InitializeGfxDevice();
    ASSERT_NE(created, nullptr);
    GfxDevice& device = GetGfxDevice();

    RenderSurfaceBase backColor{}, backDepth{};
    backColor.colorSurface = 1;
    // The size differs from zero so that the current target width checked after the switch to the
    // back buffer means something.
    backColor.width = backDepth.width = 64;
    backColor.height = backDepth.height = 64;
    device.SetBackBufferColorDepthSurface(&backColor, &backDepth);

    // Resources.
    GfxBufferDesc vertexDesc;
    // Four vertices of three floats, 48 bytes, the same size as the array uploaded below.
    vertexDesc.size = 4 * 12;
    vertexDesc.target = kGfxBufferTargetVertex;
    const float quad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    GfxBuffer* vertices = device.CreateBuffer(vertexDesc, quad, 0);
    GfxBufferDesc indexDesc;
    indexDesc.size = 6 * 2;
    indexDesc.target = kGfxBufferTargetIndex;
    // Created without data and filled through a mapped write, so that both ways of filling a
    // buffer are used: the vertices were passed at creation.
    GfxBuffer* indices = device.CreateBuffer(indexDesc, nullptr, 0);
    // The pointer belongs to the span between BeginBufferWrite and EndBufferWrite, and the end
    // call is told how many bytes were written, here 6 * 2 = 12.
    uint16_t* indexData = static_cast<uint16_t*>(device.BeginBufferWrite(indices, 0, 0));
    ASSERT_NE(indexData, nullptr);
    const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indexData, quadIndices, sizeof(quadIndices));
    device.EndBufferWrite(indices, sizeof(quadIndices));
    VertexChannelsLayout channels{};
    channels.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(channels);
    int colorStride = 0;
    // The stride comes back through the last argument and is needed when the second stream is set
    // up below.
    GfxBuffer* defaultColors = device.GetDefaultVertexBuffer(0, 4, &colorStride);
    const TextureID rtTexture = device.CreateTextureID();
    RenderSurfaceHandle rtColor = device.CreateRenderColorSurface(rtTexture, 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle rtDepth = device.CreateRenderDepthSurface(rtTexture, 64, 64, 1, 1, 2, 0, 0);
    const TextureID texture = device.CreateTextureID();
    const uint8_t pixels[16] = {};
    device.UploadTexture2D(texture, 2, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0);

    GpuProgramParameters layout;
    // The vectors take positions 0 to 7. The matrices follow at 8, 12 and 16, four rows apart, so
    // no two parameters overlap.
    for (int i = 0; i < 8; ++i)
        layout.AddVectorParam("_V", 100 + i, i, 0, 4, -1);
    for (int i = 0; i < 3; ++i)
        layout.AddValueParam("_M", 200 + i, 8 + i * 4, 0, 4, 4, 1, -1);
    layout.FinishLayout();

    // The frame.
    device.BeginFrame();
    device.SetViewport(RectInt(0, 0, 64, 64));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));

    RenderTargetSetup offscreen{};
    offscreen.colorCount = 1;
    offscreen.color[0] = rtColor;
    offscreen.depth = rtDepth;
    // Value-initialising the setup leaves a 0 here, so the face is set to -1 by hand, the value
    // the device state also starts with.
    offscreen.cubemapFace = -1;
    SetRenderTargets(device, offscreen);
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);

    VertexStreamSource streams[2];
    streams[0].buffer = vertices;
    streams[0].stride = 12;
    streams[1].buffer = defaultColors;
    streams[1].stride = uint32_t(colorStride);
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    // Declared outside the loop so that its storage can be reused from draw to draw.
    dynamic_array<uint8_t> prepared(kMemTempAlloc);
    for (int draw = 0; draw < 16; ++draw)
    {
        Matrix4x4f world;
        world.SetTranslate(Vector3f(float(draw), 0, -5));
        device.SetWorldMatrixAndType(world, kNoScaleTransform);
        // PrepareValues appends, so without this the array would grow by one set of values per
        // draw.
        prepared.clear();
        // With neither globals nor locals the layout still writes its full set of entries, filled
        // with zeros.
        layout.PrepareValues(nullptr, nullptr, prepared);
        device.DrawBuffers(indices, streams, 2, &range, 1, declaration, 1);
    }

    RenderPassSetup pass;
    RenderPassAttachment colorAttachment;
    colorAttachment.surface = rtColor;
    colorAttachment.loadAction = kLoadActionClear;
    pass.attachments.push_back(colorAttachment);
    RenderPassSubPass sub;
    // Subpasses name their attachments by index; 0 is the colour attachment pushed just above.
    sub.colors.push_back(0);
    pass.subPasses.push_back(sub);
    BeginRenderPass(device, pass);
    InstancingLayout instancing;
    instancing.maxInstances = 8;
    InstancedMeshDraw mesh;
    mesh.indexBuffer = indices;
    mesh.streams = streams;
    mesh.streamCount = 2;
    mesh.range = range;
    mesh.declaration = declaration;
    NoInstanceData sink;
    // Twenty instances with at most eight per batch split into 8 + 8 + 4, which makes three draw
    // calls.
    DrawMeshInstanced(device, instancing, 20, mesh, sink);
    EndRenderPass(device);

    // The colour handle stays zeroed, and the device takes that as its back buffer, as the check
    // below confirms.
    RenderTargetSetup backBuffer{};
    backBuffer.colorCount = 1;
    backBuffer.cubemapFace = -1;
    SetRenderTargets(device, backBuffer);
    EXPECT_TRUE(device.IsRenderingToBackBuffer());
    EXPECT_EQ(device.GetCurrentTargetWidth(), 64);
    device.EndFrame();
    device.SetInvertProjectionMatrix(false);
    device.PresentFrameForDisplay(-1);
    EndFrameDeviceJobs();

    // One for each pass of the loop plus the three instanced batches; the clears and the target
    // switches are not counted as draws.
    EXPECT_EQ(device.GetFrameStats().draws.drawCalls, 16 + 3);
    EXPECT_EQ(static_cast<GfxDeviceNull&>(device).GetPresentCount(), 1);
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_TRUE(log.Messages().empty());

    // Teardown.
    device.DestroyRenderSurface(rtColor);
    device.DestroyRenderSurface(rtDepth);
    device.DeleteTexture(texture);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevicePresent());
    // The hooks are global, so they are put back for whichever test runs next.
    ResetGfxDeviceHooks();
}
