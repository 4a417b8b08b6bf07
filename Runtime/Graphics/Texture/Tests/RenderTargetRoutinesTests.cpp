// The render-target routines on the null device: when a clear goes through the device, the blit quad's
// vertices with and without flipping, the transform stacks (both eyes in single-pass stereo), and
// target setting with the surfaces' pending actions.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"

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
