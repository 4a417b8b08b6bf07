// The OpenGL ES display surface on Mesa, ES 2 and ES 3: what each request builds, where the engine
// renders, what present resolves and copies, and the frame the layer shows; skipped where EGL cannot
// make a context of the API.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <string>
#include <vector>

#include "Classes/Orvix/DisplaySurfaceGLES.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
// The services and the hook set in SetUp are lambdas without captures, so they reach the context,
// the device and the API through these.
EAGLContext* s_SurfaceMainContext = nullptr;
GfxDevice* s_SurfaceDevice = nullptr;
int32_t s_SurfaceAPI = 3;

struct SurfaceCaseGLES
{
    const char* name;
    // A target smaller than the screen needs a framebuffer of its own. At 64 x 48 the frame can go
    // to the system framebuffer directly.
    uint32_t targetW, targetH; // the screen is 64 x 48
    int32_t msaaSamples;
    int32_t disableDepthAndStencil;
    // What must be built.
    bool target, multisampled, depth, resolved;
    int32_t resolves, copies;
};

class DisplaySurfaceGLESTest : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        const EAGLContext::RenderingAPI api = static_cast<EAGLContext::RenderingAPI>(GetParam());
        s_SurfaceMainContext = EAGLContext::Create(api, nullptr, 16, 16);
        if (s_SurfaceMainContext == nullptr)
            GTEST_SKIP() << "no OpenGL ES " << GetParam() << " context through EGL here: " << EAGLContext::GetLastError();
        // Capabilities are global, so what one API's run found must not carry over into the run
        // for the other.
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        s_SurfaceAPI = GetParam();
        DisplaySurfaceKindGLES::Services services;
        services.mainContext = [] { return s_SurfaceMainContext; };
        services.device = [] { return s_SurfaceDevice; };
        // The main context must already exist, because creating the record below relies on the
        // services to hand it out.
        m_Kind = new DisplaySurfaceKindGLES(services);
        m_Surface = static_cast<OrvixDisplaySurfaceGLES*>(m_Kind->CreateRecord());
        ASSERT_NE(m_Surface->context, nullptr);
        // The device draws in the main display's context, as the context hooks arrange.
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Surface->context));
        GetGfxDeviceHooks().getSelectedRenderingAPI = [] { return int(s_SurfaceAPI); };
        {
            GfxLogCapture quiet;
            s_SurfaceDevice = CreateGfxDeviceGLES(GetParam() == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x);
        }
        ASSERT_NE(s_SurfaceDevice, nullptr);
        // Rendering is initialized once the device exists and its context is current.
        m_Kind->InitRendering(GetParam());
    }
    // Also runs after SetUp has skipped, when the kind, surface and device are still null, hence
    // the checks. Buffers and engine surfaces go while device and context exist, then the device,
    // then the record whose context it drew in, then the kind, and the main context last.
    void TearDown() override
    {
        if (m_Kind != nullptr && m_Surface != nullptr)
        {
            GfxLogCapture quiet;
            m_Kind->DestroySystemBuffer(m_Surface);
            m_Kind->DestroyOffscreenTarget(m_Surface);
            m_Kind->DestroyDepthBuffer(m_Surface);
            m_Kind->DestroyEngineSurfaces(m_Surface);
            ReleaseShellBlitterGLES();
        }
        if (s_SurfaceDevice != nullptr)
            DeleteGfxDeviceObject(s_SurfaceDevice);
        s_SurfaceDevice = nullptr;
        if (m_Kind != nullptr && m_Surface != nullptr)
            m_Kind->DestroyRecord(m_Surface);
        delete m_Kind;
        EAGLContext::SetCurrentContext(nullptr);
        delete s_SurfaceMainContext;
        s_SurfaceMainContext = nullptr;
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    // Builds the surface as a display connection does for a first request.
    void Build(const SurfaceCaseGLES& c)
    {
        OrvixDisplaySurfaceGLES& s = *m_Surface;
        s.systemW = 64;
        s.systemH = 48;
        s.targetW = c.targetW;
        s.targetH = c.targetH;
        // Where the driver has no multisampling, a request for 4 samples becomes 0, so a
        // multisampled case builds the same as its plain counterpart.
        s.msaaSamples = m_Kind->SupportsMSAA() ? c.msaaSamples : 0;
        s.disableDepthAndStencil = c.disableDepthAndStencil;
        // Sizes and samples are set before this point because the four steps read them. The engine
        // surfaces come last, since they wrap the buffers made by the others.
        m_Kind->CreateSystemBuffer(m_Surface);
        m_Kind->CreateOffscreenTarget(m_Surface);
        m_Kind->CreateDepthBuffer(m_Surface);
        m_Kind->CreateEngineSurfaces(m_Surface);
    }
    // One frame: the engine clears its back buffer, then the display resolves and presents.
    void RenderClearedFrame(const ColorRGBA& color)
    {
        s_SurfaceDevice->BeginFrame();
        s_SurfaceDevice->Clear(kGfxClearAll, color, 1.0f, 0);
        s_SurfaceDevice->EndFrame();
        // The layer shows the system framebuffer, so samples must be resolved before the present.
        m_Kind->Resolve(m_Surface);
        m_Kind->Present(m_Surface);
    }
    // The query works on the bound renderbuffer, so it is bound first and the binding is then
    // cleared to 0.
    static GLint RenderbufferValue(GLuint renderbuffer, GLenum what)
    {
        GLint value = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, what, &value);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return value;
    }
    DisplaySurfaceKindGLES* m_Kind = nullptr;
    OrvixDisplaySurfaceGLES* m_Surface = nullptr;
};

TEST_P(DisplaySurfaceGLESTest, EachRequestBuildsWhatItNeedsAndTheFrameReachesTheLayer)
{
    // At screen size, multisampling resolves straight into the system framebuffer and needs no
    // separate target. A smaller size needs one, and then a copy that stretches it over the
    // screen.
    const SurfaceCaseGLES cases[] = {
        {"screen size: straight into the system framebuffer", 64, 48, 0, 0, false, false, true, false, 0, 0},
        {"MSAA 4 at screen size resolves into the system framebuffer", 64, 48, 4, 0, false, true, true, false, 1, 0},
        {"MSAA 4 smaller: resolved into the target, copied from it", 32, 24, 4, 0, true, true, true, true, 1, 1},
        {"smaller without MSAA: the target is copied", 32, 24, 0, 0, true, false, true, false, 0, 1},
        {"no depth and stencil", 64, 48, 0, 1, false, false, false, false, 0, 0},
    };
    for (const SurfaceCaseGLES& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool multisampled = c.multisampled && m_Kind->SupportsMSAA();
        // Cases build on the same surface with no teardown between them, so each also checks that
        // leftovers are gone: the fourth needs msaaFB back at 0 after the third.
        Build(c);
        OrvixDisplaySurfaceGLES& s = *m_Surface;
        EXPECT_NE(s.systemFB, 0u);
        EXPECT_EQ(RenderbufferValue(s.systemColorRB, GL_RENDERBUFFER_WIDTH), 64);
        EXPECT_EQ(RenderbufferValue(s.systemColorRB, GL_RENDERBUFFER_HEIGHT), 48);
        EXPECT_EQ(s.targetFB != 0, c.target);
        EXPECT_EQ(s.msaaFB != 0, multisampled);
        EXPECT_EQ(s.depthRB != 0, c.depth);
        EXPECT_EQ(s.resolvedColorBuffer != nullptr, c.resolved && multisampled);
        // The engine draws into the multisampled framebuffer if there is one, else into the
        // separate target, else into the system framebuffer.
        const uint32_t expectedRender = multisampled ? s.msaaFB : (c.target ? s.targetFB : s.systemFB);
        EXPECT_EQ(DisplaySurfaceKindGLES::RenderFramebuffer(s), expectedRender);
        if (multisampled)
        {
            EXPECT_EQ(RenderbufferValue(s.msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
        }
        if (c.depth)
        {
            EXPECT_EQ(RenderbufferValue(s.depthRB, GL_RENDERBUFFER_WIDTH), int(c.targetW));
        }
        else
        {
            EXPECT_FALSE(HasStorage(s.renderDepthBuffer));
        }
        // Straight into the system framebuffer: the engine's colour surface is its renderbuffer.
        if (!c.target && !multisampled)
        {
            EXPECT_EQ(static_cast<RenderSurfaceGLES*>(s.renderColorBuffer)->renderbuffer, s.systemColorRB);
            // Nothing is copied to the system framebuffer in this case, so no second engine
            // surface stands for it.
            EXPECT_EQ(s.systemColorBuffer, nullptr);
        }

        // The counters add up over frames, so they are cleared to measure exactly one.
        s.resolveCount = s.copyCount = 0;
        RenderClearedFrame(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
        // Without multisampling no resolve is expected, but the copy count still holds: a smaller
        // target must reach the screen either way.
        EXPECT_EQ(s.resolveCount, multisampled ? c.resolves : 0);
        EXPECT_EQ(s.copyCount, c.copies);
        const std::vector<uint8_t>& frame = s.layer->GetLastFrame();
        // The layer's frame has the screen's size even for a 32 x 24 target: 64 x 48 x 4 is 12288
        // bytes.
        ASSERT_EQ(frame.size(), 64u * 48u * 4u);
        // Row 24, column 32 is pixel 1568, which starts at byte 6272. There 0.25, 0.5 and 0.75 of
        // 255 come to about 64, 128 and 191, with 2 allowed for rounding.
        const size_t middle = (24 * 64 + 32) * 4;
        EXPECT_NEAR(frame[middle + 0], 64, 2);
        EXPECT_NEAR(frame[middle + 1], 128, 2);
        EXPECT_NEAR(frame[middle + 2], 191, 2);
    }
}

TEST_P(DisplaySurfaceGLESTest, ClearedFrameMatchesTheGolden)
{
    // Build reads only the target size, samples and depth switch, so the name is left empty and
    // the expectations in the row are not checked here.
    Build({"", 64, 48, 0, 0, false, false, true, false, 0, 0});
    RenderClearedFrame(ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    const EAGLLayer& layer = *m_Surface->layer;
    // The golden holds the clear colour everywhere: (255, 128, 0, 255).
    ASSERT_FALSE(layer.GetLastFrame().empty());
    EXPECT_EQ(layer.GetLastFrame()[0], 255);
    EXPECT_NEAR(layer.GetLastFrame()[1], 128, 1);
    EXPECT_EQ(layer.GetLastFrame()[2], 0);
    // An empty string means a match, otherwise it describes the difference. Both APIs are compared
    // with the same image.
    const std::string difference =
        golden::Compare("display-cleared", layer.GetLastFrame(), layer.GetLastFrameWidth(), layer.GetLastFrameHeight());
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST_P(DisplaySurfaceGLESTest, RebuildingForAnotherSizeRebindsTheSameEngineSurfaces)
{
    Build({"", 32, 24, 0, 0, true, false, true, false, 0, 1});
    RenderSurfaceBase* color = m_Surface->renderColorBuffer;
    RenderClearedFrame(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_Surface->layer->GetLastFrame()[(24 * 64 + 32) * 4 + 0], 255);
    const TextureID texture = color->textureID;
    // 40 x 30 is still smaller than the screen, so the surface keeps a separate target and the
    // system buffer needs no rebuild.
    m_Surface->targetW = 40;
    m_Surface->targetH = 30;
    {
        // The present left the copy's targets pending on the device: a rebuild must not warn about them.
        GfxLogCapture log;
        m_Kind->CreateOffscreenTarget(m_Surface);
        m_Kind->CreateDepthBuffer(m_Surface);
        m_Kind->CreateEngineSurfaces(m_Surface);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
    // The same object and texture ID must survive the rebuild, so whatever refers to them stays
    // valid while the storage and size behind them change.
    EXPECT_EQ(m_Surface->renderColorBuffer, color);
    EXPECT_EQ(color->textureID, texture);
    EXPECT_EQ(color->width, 40);
    RenderClearedFrame(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    // Green is the second byte of the pixel. It was 0 in the red frame, so 255 proves that the new
    // target reached the layer.
    EXPECT_EQ(m_Surface->layer->GetLastFrame()[(24 * 64 + 32) * 4 + 1], 255);
}

// A player without a screenshot keeps no frames: its layers read nothing back at present.
TEST_P(DisplaySurfaceGLESTest, AKindKeepingNoFramesReadsNothingBack)
{
    m_Kind->SetKeepsFrames(false);
    OrvixDisplaySurfaceBase* other = m_Kind->CreateRecord();
    EXPECT_FALSE(static_cast<OrvixDisplaySurfaceGLES*>(other)->layer->keepsLastFrame);
    m_Kind->DestroyRecord(other);
    // The setting applies to records created after it. This surface was made in SetUp, so its
    // layer is switched by hand.
    m_Surface->layer->keepsLastFrame = false;
    Build({"", 64, 48, 0, 0, false, false, true, false, 0, 0});
    RenderClearedFrame(ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    // The frame still counts as presented. Only the copy read back from it is absent.
    EXPECT_EQ(m_Surface->layer->GetPresentedFrameCount(), 1);
    EXPECT_TRUE(m_Surface->layer->GetLastFrame().empty());
}

INSTANTIATE_TEST_SUITE_P(BothAPIs, DisplaySurfaceGLESTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "ES" + std::to_string(info.param); });
} // namespace
