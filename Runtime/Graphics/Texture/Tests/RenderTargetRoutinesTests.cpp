// The render-target routines on the null device: when a clear goes through the device, the drawn clear
// with a built-in clear shader, the blit quad's vertices with and without flipping, the transform
// stacks (both eyes in single-pass stereo), and target setting with the surfaces' pending actions.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"

#include <vector>

namespace
{
class RenderTargetRoutinesTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        Device().SetTraceEnabled(true);
    }
    static RenderSurfaceBase Surface(bool color, int width, int height)
    {
        RenderSurfaceBase surface;
        std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
        surface.colorSurface = color ? 1 : 0;
        surface.width = width;
        surface.height = height;
        return surface;
    }
};

Matrix4x4f Scaled(float s)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = s;
    m.Get(1, 3) = s + 1.0f;
    return m;
}

void ExpectMatrix(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    EXPECT_EQ(std::memcmp(actual.GetPtr(), expected.GetPtr(), sizeof(float) * 16), 0);
}

// What a drawn clear asks of the device: the depth function of the pass applied (each pass of the
// test's clear shader tests depth with its own index), stencil states, and the immediate quads with
// the wireframe flag and the view at the time they are drawn.
// One pass for each combination of colour, depth and stencil.
const int kClearPasses = 8;

class ClearRecordingDevice : public GfxDeviceNull
{
public:
    struct Quad
    {
        GfxPrimitiveType type;
        int vertices = 0;
        bool wireframe = false;
        Matrix4x4f view;
        float color[4];
    };

    void SetDepthState(const DeviceDepthState* state) override
    {
        depthFunctions.push_back(state != nullptr ? state->sourceState.depthFunc : -1);
        GfxDeviceNull::SetDepthState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        ++stencilStates;
        GfxDeviceNull::SetStencilState(state, stencilRef);
    }
    void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask) override
    {
        Quad quad;
        quad.type = type;
        quad.wireframe = GetWireframe();
        quad.view = GetViewMatrix();
        quads.push_back(quad);
        GfxDeviceNull::ImmediateBegin(type, channelMask);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        ++quads.back().vertices;
        std::memcpy(quads.back().color, GetImmediateState().color, sizeof(float) * 4);
        GfxDeviceNull::ImmediateVertex(x, y, z);
    }

    // The test's passes carry no programs this device can make: the vertex program a real pass binds
    // counts as bound, so that the quad reaches the dynamic buffer's draw.
    bool IsShaderActive(ShaderType stage) override { return stage == kShaderVertex; }

    std::vector<int> depthFunctions;
    int stencilStates = 0;
    std::vector<Quad> quads;
};

class DrawnClearTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        SetGfxDevice(&m_Device);
        SetBackendGfxDevice(&m_Device);
        InitializeGlobalPassState();
        SetBuiltinShaderLoader(&LoadClearShader);
    }
    void TearDown() override
    {
        s_ClearShader = nullptr;
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
    }
    // Installs a clear shader of that many passes, pass i testing depth with function i.
    void InstallClearShader(int passCount)
    {
        std::vector<SerializedPass> passes;
        for (int i = 0; i < passCount; ++i)
        {
            passes.push_back(MaterialTestScope::Pass());
            passes.back().m_State.zTest.val = float(i);
        }
        s_ClearShader = m_Scope.MakeShader("Hidden/Internal-Clear", {}, passes);
    }
    static Shader* LoadClearShader(const char* name)
    {
        return std::strcmp(name, "Internal-Clear.shader") == 0 ? s_ClearShader : nullptr;
    }

    // The device outlives the scope's shader.
    ClearRecordingDevice m_Device;
    MaterialTestScope m_Scope;
    static inline Shader* s_ClearShader = nullptr;
};
} // namespace

// No clear shader is loaded here, so the drawn path draws nothing: what is checked is that it does not
// go through the device's clear.
TEST_F(RenderTargetRoutinesTest, ClearsThroughTheDeviceOnlyForTheWholeTarget)
{
    RenderSurfaceBase back = Surface(true, 64, 48);
    RenderSurfaceBase bigColor = Surface(true, 128, 96);
    struct Case
    {
        const char* what;
        RectInt viewport;
        RenderSurfaceBase* target; // null: the back buffer
        int mip;
        int stereo;
        bool throughDevice;
    };
    const Case cases[] = {
        {"whole back buffer", RectInt(0, 0, 64, 48), nullptr, 0, 0, true},
        {"half width", RectInt(0, 0, 32, 48), nullptr, 0, 0, false},
        {"moved", RectInt(1, 0, 64, 48), nullptr, 0, 0, false},
        // Viewport and target both at mip 0 size, both halved at mip 1.
        {"mip 1 of a larger target", RectInt(0, 0, 128, 96), &bigColor, 1, 0, true},
        {"mip 1, half the target", RectInt(0, 0, 64, 48), &bigColor, 1, 0, false},
        {"mip 0 of it", RectInt(0, 0, 64, 48), &bigColor, 0, 0, false},
        {"single-pass stereo", RectInt(0, 0, 64, 48), nullptr, 0, 1, false},
    };
    PassContext context;
    for (const Case& c : cases)
    {
        Device().SetBackBufferColorDepthSurface(&back, nullptr);
        RenderTargetSetup setup = MakeSingleTargetSetup(c.target, nullptr);
        setup.mipLevel = c.mip;
        SetRenderTargets(Device(), setup);
        Device().GetBuiltinState().singlePassStereo = c.stereo;
        Device().SetViewport(c.viewport);
        Device().ClearTrace();
        ClearRenderTarget(kClearTargetColor | kClearTargetDepth, ColorRGBA(1, 0, 0, 1), 0, context);
        EXPECT_EQ(Device().CountTraced("Clear"), c.throughDevice ? 1u : 0u) << c.what;
        EXPECT_EQ(Device().CountTraced("ImmediateBegin"), 0u) << c.what;
    }
    Device().GetBuiltinState().singlePassStereo = 0;
}

// Flipping swaps the top and bottom rows' v only; positions and u stay.
TEST_F(RenderTargetRoutinesTest, BlitQuadVertices)
{
    const Rectf source(0.25f, 0.5f, 0.5f, 0.25f);
    for (bool flip : {false, true})
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(FillBlitQuad(Device(), flip, source, chunk));
        BlitQuadVertex quad[4];
        std::memcpy(quad, chunk.vertices, sizeof(quad));
        const float top = flip ? 0.75f : 0.5f;
        const float bottom = flip ? 0.5f : 0.75f;
        const BlitQuadVertex expected[4] = {{0, 0, 0.1f, 0.25f, top},
                                            {0, 1, 0.1f, 0.25f, bottom},
                                            {1, 1, 0.1f, 0.75f, bottom},
                                            {1, 0, 0.1f, 0.75f, top}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad[i].x, expected[i].x) << i;
            EXPECT_EQ(quad[i].y, expected[i].y) << i;
            EXPECT_EQ(quad[i].z, expected[i].z) << i;
            EXPECT_EQ(quad[i].u, expected[i].u) << i;
            EXPECT_EQ(quad[i].v, expected[i].v) << i;
        }
    }
}

TEST_F(RenderTargetRoutinesTest, PushAndPopRestoreTheMatrices)
{
    GfxDevice& device = Device();
    for (int stereo : {0, 1})
    {
        device.GetBuiltinState().singlePassStereo = stereo;
        device.SetProjectionMatrix(Scaled(2));
        device.SetViewMatrix(Scaled(3));
        device.SetWorldMatrix(Scaled(4));
        for (int eye = 0; eye < 2; ++eye)
            for (int kind : {0, 1, 4})
                device.SetStereoMatrix(eye, kind, Scaled(float(10 + eye * 10 + kind)));

        PushTransformState();
        LoadOrthoFullTarget();
        device.SetWorldMatrix(Scaled(5));
        ExpectMatrix(device.GetViewMatrix(), Matrix4x4f::identity);
        if (stereo)
        {
            Matrix4x4f eyeView;
            device.GetStereoMatrix(1, 4, eyeView);
            ExpectMatrix(eyeView, Matrix4x4f::identity);
        }
        PopTransformState();

        ExpectMatrix(device.GetProjectionMatrix(), Scaled(2));
        ExpectMatrix(device.GetViewMatrix(), Scaled(3));
        ExpectMatrix(device.GetWorldMatrix(), Scaled(4));
        for (int eye = 0; eye < 2; ++eye)
            for (int kind : {0, 1, 4})
            {
                Matrix4x4f matrix;
                device.GetStereoMatrix(eye, kind, matrix);
                // Without stereo the eyes were never touched, so they keep their values either way.
                ExpectMatrix(matrix, Scaled(float(10 + eye * 10 + kind)));
            }
    }
    device.GetBuiltinState().singlePassStereo = 0;
}

TEST_F(RenderTargetRoutinesTest, TargetsTakeTheSurfacesPendingActions)
{
    RenderSurfaceBase colors[2] = {Surface(true, 8, 8), Surface(true, 8, 8)};
    RenderSurfaceBase depth = Surface(false, 8, 8);
    colors[1].loadAction = 2;
    colors[1].storeAction = 3;
    depth.loadAction = 1;
    RenderSurfaceHandle handles[2] = {&colors[0], &colors[1]};
    SetColorAndDepthTargets(Device(), 2, handles, &depth, 2, 3, 4, 0);
    EXPECT_EQ(Device().GetActiveRenderColorSurface(1), &colors[1]);
    EXPECT_EQ(Device().GetActiveRenderDepthSurface(), &depth);
    EXPECT_EQ(Device().GetActiveRenderTargetCount(), 2);
    EXPECT_EQ(Device().GetBuiltinState().mipLevel, 2);
    EXPECT_EQ(Device().GetBuiltinState().cubeFace, 3);
    EXPECT_EQ(Device().GetBuiltinState().depthLayer, 4);
    EXPECT_EQ(colors[1].loadAction, 0);
    EXPECT_EQ(colors[1].storeAction, 0);
    EXPECT_EQ(depth.loadAction, 0);
}

// The quad is drawn with the pass for the flags' colour, depth and stencil bits, in the clear colour,
// not in wireframe, under an identity view; the transform state, the wireframe flag and the pass
// context's stencil flag are as they were afterwards.
TEST_F(DrawnClearTest, QuadClearsDrawThePassOfTheFlags)
{
    InstallClearShader(kClearPasses);
    PassContext context;
    for (uint32_t flags : {1u, 2u, 3u, 4u, 6u, 7u, 8u | 5u, 16u | 2u})
    {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        m_Device.depthFunctions.clear();
        m_Device.quads.clear();
        m_Device.stencilStates = 0;
        m_Device.SetProjectionMatrix(Scaled(2));
        m_Device.SetViewMatrix(Scaled(3));
        m_Device.SetWorldMatrix(Scaled(4));
        m_Device.SetWireframe(true);
        context.applyStencil = 0;

        ClearWithQuad(flags, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), context);

        EXPECT_EQ(m_Device.depthFunctions, std::vector<int>{int(flags & 7u)});
        EXPECT_EQ(m_Device.stencilStates, 1) << "the clear's own stencil state applies";
        ASSERT_EQ(m_Device.quads.size(), 1u);
        const ClearRecordingDevice::Quad& quad = m_Device.quads[0];
        EXPECT_EQ(quad.type, kPrimitiveQuads);
        EXPECT_EQ(quad.vertices, 4);
        EXPECT_FALSE(quad.wireframe);
        ExpectMatrix(quad.view, Matrix4x4f::identity);
        EXPECT_EQ(quad.color[0], 0.25f);
        EXPECT_EQ(quad.color[1], 0.5f);
        EXPECT_EQ(quad.color[2], 0.75f);
        EXPECT_EQ(quad.color[3], 1.0f);

        EXPECT_TRUE(m_Device.GetWireframe());
        EXPECT_EQ(context.applyStencil, 0);
        ExpectMatrix(m_Device.GetProjectionMatrix(), Scaled(2));
        ExpectMatrix(m_Device.GetViewMatrix(), Scaled(3));
        ExpectMatrix(m_Device.GetWorldMatrix(), Scaled(4));
    }
}

// A clear of half the target draws the quad instead of clearing through the device.
TEST_F(DrawnClearTest, PartialViewportsDrawTheQuad)
{
    InstallClearShader(kClearPasses);
    RenderSurfaceBase back;
    std::memset(static_cast<void*>(&back), 0, sizeof(back));
    back.colorSurface = 1;
    back.width = 64;
    back.height = 48;
    m_Device.SetBackBufferColorDepthSurface(&back, nullptr);
    SetRenderTargets(m_Device, MakeSingleTargetSetup(nullptr, nullptr));
    m_Device.SetViewport(RectInt(0, 0, 32, 48));
    m_Device.SetTraceEnabled(true);
    PassContext context;
    ClearRenderTarget(kClearTargetColor | kClearTargetDepth, ColorRGBA(1, 0, 0, 1), 0, context);
    EXPECT_EQ(m_Device.CountTraced("Clear"), 0u);
    ASSERT_EQ(m_Device.quads.size(), 1u);
    EXPECT_EQ(m_Device.depthFunctions, std::vector<int>{int((kClearTargetColor | kClearTargetDepth) & 7u)});
}

// A clear shader without exactly one pass per combination of the three bits draws nothing.
TEST_F(DrawnClearTest, ClearShadersOfAnotherPassCountDrawNothing)
{
    InstallClearShader(kClearPasses - 1);
    m_Device.SetViewMatrix(Scaled(3));
    PassContext context;
    ClearWithQuad(kClearTargetColor, ColorRGBA(1, 0, 0, 1), context);
    EXPECT_TRUE(m_Device.quads.empty());
    EXPECT_TRUE(m_Device.depthFunctions.empty());
    ExpectMatrix(m_Device.GetViewMatrix(), Scaled(3));
}
