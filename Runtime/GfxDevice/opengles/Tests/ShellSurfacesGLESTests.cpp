// The shell's render-surface calls on the GLES device on Mesa: queries, the shell's GL objects as engine
// surfaces, their release, and the copy into the system surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Tests the shell's surface functions at two levels. The query tests need no device: they install
// services or hooks whose lambdas read the static variables, then run a table of cases by setting
// those variables and comparing the answer. The fixture tests run on a Mesa device and look at
// real GL objects, to tell what a surface merely wraps from what the device owns. Installed hooks
// outlive the test that sets them, so the query tests clear them at their end and the fixture does
// so in TearDown.
int32_t s_ShellQuality = 0;
bool s_ShellHasQuality = false, s_ShellWideDisplay = false, s_ShellWideFormats = false;

TEST(ShellSurfaceQueries, AntiAliasingIsTheLevelsOrTheDefaultClampedToFour)
{
    // Both sources are clamped to 0 to 4. A quality level of 8 gives 4; with no level, a default
    // of 6 also gives 4 and a default of -1 gives 0.
    struct Case
    {
        bool hasQuality;
        int32_t level, defaultValue, expected;
    } cases[] = {{true, 8, 0, 4}, {true, 2, 0, 2}, {false, 0, 6, 4}, {false, 0, -1, 0}, {false, 0, 2, 2}};
    ShellSurfaceServices services;
    // Returning false leaves samples unwritten, and that is what sends the query to its default
    // value.
    services.qualityAntiAliasing = [](int32_t& samples) {
        if (s_ShellHasQuality)
            samples = s_ShellQuality;
        return s_ShellHasQuality;
    };
    SetShellSurfaceServices(services);
    for (const Case& c : cases)
    {
        s_ShellHasQuality = c.hasQuality;
        s_ShellQuality = c.level;
        EXPECT_EQ(GetQualityAntiAliasing(c.defaultValue), c.expected) << c.level << " " << c.defaultValue;
    }
    ResetShellSurfaceHooks();
    // With no service installed at all, the default comes back, as it does when the service
    // answers false.
    EXPECT_EQ(GetQualityAntiAliasing(3), 3);
}

// The player settings as the hooks give them: no settings (-1, nothing loaded) answer gamma and both
// flags off, the same as no hooks at all.
int32_t s_SettingsColorSpace = -1;
bool s_SettingsLoaded = false;
PlayerSurfaceSettingsGLES s_SettingsSurface;

TEST(ShellSurfaceQueries, PlayerSettingsComeThroughTheirHooks)
{
    // Only colour space 1 counts as linear: 0, 2 and -1 all answer false. The fourth and fifth
    // rows switch on one flag each, so two flags read the wrong way round would fail.
    struct Case
    {
        int32_t colorSpace;
        bool loaded, framebufferOnly, noDepthAndStencil;
        bool linear;
        int32_t expectedFramebufferOnly, expectedNoDepthAndStencil;
    } cases[] = {{-1, false, false, false, false, 0, 0}, {0, true, false, false, false, 0, 0},
                 {1, true, false, false, true, 0, 0},    {1, true, true, false, true, 1, 0},
                 {0, true, false, true, false, 0, 1},    {2, true, true, true, false, 1, 1}};
    PlayerSettingsHooksGLES hooks;
    hooks.activeColorSpace = [] { return s_SettingsColorSpace; };
    hooks.loadedSurfaceSettings = [](PlayerSurfaceSettingsGLES& settings) {
        if (s_SettingsLoaded)
            settings = s_SettingsSurface;
        return s_SettingsLoaded;
    };
    SetPlayerSettingsHooksGLES(hooks);
    for (const Case& c : cases)
    {
        s_SettingsColorSpace = c.colorSpace;
        s_SettingsLoaded = c.loaded;
        s_SettingsSurface.metalFramebufferOnly = c.framebufferOnly;
        s_SettingsSurface.disableDepthAndStencilBuffers = c.noDepthAndStencil;
        EXPECT_EQ(IsLinearColorSpace(), c.linear) << c.colorSpace;
        EXPECT_EQ(GetMetalFramebufferOnly(), c.expectedFramebufferOnly) << c.framebufferOnly;
        EXPECT_EQ(GetDisableDepthAndStencilBuffers(), c.expectedNoDepthAndStencil) << c.noDepthAndStencil;
    }
    ResetPlayerSettingsHooksGLES();
    EXPECT_FALSE(IsLinearColorSpace());
    EXPECT_EQ(GetMetalFramebufferOnly(), 0);
    EXPECT_EQ(GetDisableDepthAndStencilBuffers(), 0);
}

TEST(ShellSurfaceQueries, WideGamutNeedsAWideDisplayAndWideFormats)
{
    // Gamut 0 is supported even with both answers false, while gamut 3 needs both to be true.
    // Gamuts 1 and 2 are refused even when both are true.
    struct Case
    {
        int32_t gamut;
        bool display, formats, expected;
    } cases[] = {{0, false, false, true}, {3, true, true, true},  {3, false, true, false},
                 {3, true, false, false}, {1, true, true, false}, {2, true, true, false}};
    ShellSurfaceServices services;
    services.displaySupportsWideColor = [] { return s_ShellWideDisplay; };
    SetShellSurfaceServices(services);
    // The two answers come through separate seams, the display's from the services and the
    // formats' from the Metal hooks, so both must be installed before the table runs.
    ShellSurfacesMetal metal;
    metal.hasWideColorFormats = [] { return s_ShellWideFormats; };
    SetShellSurfacesMetal(metal);
    for (const Case& c : cases)
    {
        s_ShellWideDisplay = c.display;
        s_ShellWideFormats = c.formats;
        EXPECT_EQ(IsShellColorGamutSupported(c.gamut), c.expected) << c.gamut << c.display << c.formats;
    }
    // Until the Metal backend fills its seam, only gamut 0.
    ResetShellSurfaceHooks();
    EXPECT_TRUE(IsShellColorGamutSupported(0));
    EXPECT_FALSE(IsShellColorGamutSupported(3));
    EXPECT_FALSE(IsScreenshotPending());
}

// Gives each test a GLES device and answers the selected rendering API from s_API, so that a test
// can take the Metal branch by changing one number while the device itself stays GLES. GL objects
// made here belong to the test, which plays the shell's part.
class ShellSurfacesGLESTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        // GoogleTest still calls TearDown after a skip, so everything there that uses GL is
        // guarded by the device pointer.
        if (IsSkipped())
            return;
        GfxLogCapture quiet;
        ASSERT_NE(CreateDevice(), nullptr);
        GetGfxDeviceHooks().getSelectedRenderingAPI = [] { return s_API; };
        // The variable is static and keeps the value the previous test left, such as the 4 of the
        // Metal test, so it is set again for each test.
        s_API = 3;
        m_GL = &m_Device->GetGLWrapper().gl;
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The blitter and the textures are released before the base class's TearDown, while
            // the device and its function table are still there.
            ReleaseShellBlitterGLES();
            for (GLuint name : m_Textures)
                m_GL->glDeleteTextures(1, &name);
        }
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        ResetShellSurfaceHooks();
        MesaDeviceTest::TearDown();
    }
    // A 4 x 4 RGBA8 texture of one colour, owned by the test as the shell owns its textures.
    GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        GLuint name = 0;
        m_GL->glGenTextures(1, &name);
        m_GL->glBindTexture(GL_TEXTURE_2D, name);
        m_GL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL's default minification filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and sample as black, so the filter has to be changed before a blit
        // can read it.
        m_GL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_GL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The binding above went straight to GL, so the device's remembered state no longer
        // matches and must be dropped.
        m_Device->InvalidateState();
        // TearDown deletes every name in this list. A test that hands a texture over to the device
        // has to take it out again.
        m_Textures.push_back(name);
        return name;
    }
    static int32_t s_API;
    GLFunctionTable* m_GL = nullptr;
    std::vector<GLuint> m_Textures;
};
int32_t ShellSurfacesGLESTest::s_API = 3;

TEST_F(ShellSurfacesGLESTest, ExternalTextureGetsAnIDAndTheShellKeepsItsGLObjects)
{
    const GLuint texture = SolidTexture(10, 20, 30);
    ShellSurfaceDesc desc;
    desc.width = 4;
    desc.height = 4;
    RenderSurfaceBase* surface =
        CreateExternalSurfaceGLES(*m_Device, nullptr, true, texture, 0, GL_RGBA8, desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->textureID, 0);
    EXPECT_EQ(surface->backBuffer, 1);
    const TextureGLES* record = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(surface->textureID));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, texture);
    // Refreshing keeps the ID and takes the new name.
    const TextureID id = surface->textureID;
    const GLuint second = SolidTexture(1, 2, 3);
    EXPECT_EQ(CreateExternalSurfaceGLES(*m_Device, surface, true, second, 0, GL_RGBA8, desc), surface);
    EXPECT_EQ(surface->textureID, id);
    // The record is fetched from the map again, so the check holds whether refreshing changes the
    // record or replaces it.
    EXPECT_EQ(static_cast<const TextureGLES*>(GetBackendTextureMap().Get(id))->name, second);

    DestroyExternalSurface(*m_Device, surface);
    EXPECT_EQ(GetBackendTextureMap().Get(id), nullptr);
    // Destroying the surface drops the ID's record but leaves the GL texture alive. glIsTexture is
    // true only for a name that has been bound, which SolidTexture has done.
    EXPECT_TRUE(glIsTexture(second));

    GLuint renderbuffer = 0;
    m_GL->glGenRenderbuffers(1, &renderbuffer);
    m_GL->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    m_GL->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    RenderSurfaceBase* wrapped = CreateExternalSurfaceGLES(*m_Device, nullptr, true, 0, renderbuffer, GL_RGBA8, desc);
    // A surface around a renderbuffer has nothing to sample, so it gets no texture ID, yet it
    // still counts as having storage.
    EXPECT_EQ(wrapped->textureID, 0);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(wrapped)->renderbuffer, renderbuffer);
    EXPECT_TRUE(HasStorage(wrapped));
    DestroyExternalSurface(*m_Device, wrapped);
    EXPECT_TRUE(glIsRenderbuffer(renderbuffer));
    m_GL->glDeleteRenderbuffers(1, &renderbuffer);
}

TEST_F(ShellSurfacesGLESTest, DummyOnAnExistingSurfaceDeletesItsTextureThenResetsTheRecord)
{
    ShellSurfaceDesc desc;
    desc.width = 8;
    desc.height = 6;
    RenderSurfaceBase* surface = m_Device->AllocRenderSurface(true);
    // The surface is built by hand as one whose texture the device owns, unlike the wrapped
    // textures of the external surfaces.
    surface->textureID = m_Device->CreateTextureID();
    TextureGLES* record = new TextureGLES();
    record->name = SolidTexture(0, 0, 0);
    m_Textures.pop_back(); // the device deletes it
    GetBackendTextureMap().Set(surface->textureID, record);
    // Saved now, since the record may not be read once the surface has been turned into a dummy.
    const GLuint name = record->name;
    // Set to something other than 1 so that the reset checked below can be seen.
    surface->samples = 4;

    EXPECT_EQ(CreateDummySurface(*m_Device, surface, true, desc), surface);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(surface->textureID, 0);
    EXPECT_EQ(surface->flags, 0x40u);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->dim, 2);
    EXPECT_EQ(surface->width, 8);
    EXPECT_EQ(surface->height, 6);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_FALSE(HasStorage(surface));
    DestroyExternalSurface(*m_Device, surface);

    // A null surface asks for a new one, and the false argument makes it a depth surface, seen as
    // colorSurface 0.
    RenderSurfaceBase* fresh = CreateDummySurface(*m_Device, nullptr, false, desc);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->colorSurface, 0);
    DestroyExternalSurface(*m_Device, fresh);
}

TEST_F(ShellSurfacesGLESTest, MetalBranchIsNotAvailableUntilItsBackendFillsIt)
{
    // Only the API answer changes. Each call must then report its own name in the log and return,
    // even with null surfaces.
    s_API = 4;
    GfxLogCapture log;
    ShellSurfaceDesc desc;
    EXPECT_EQ(CreateDummySurface(*m_Device, nullptr, true, desc), nullptr);
    SetShellRenderTargets(*m_Device, nullptr, nullptr);
    BlitToBackBuffer(*m_Device, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("CreateDummySurface: the Metal rendering surface is not available"));
    EXPECT_TRUE(log.Contains("SetShellRenderTargets: the Metal rendering surface is not available"));
    EXPECT_TRUE(log.Contains("BlitToBackBuffer: the Metal rendering surface is not available"));
}

TEST_F(ShellSurfacesGLESTest, BlitCopiesTheSourceAndMakesTheBlitRecordOnce)
{
    ShellSurfaceDesc desc;
    desc.width = 4;
    desc.height = 4;
    GLuint renderbuffer = 0, framebuffer = 0;
    m_GL->glGenRenderbuffers(1, &renderbuffer);
    m_GL->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    m_GL->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    // The framebuffer holds the same renderbuffer that the colour surface wraps, which lets the
    // test read back what the blit wrote.
    m_GL->glGenFramebuffers(1, &framebuffer);
    m_GL->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_GL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    m_Device->InvalidateState();
    RenderSurfaceBase* color = CreateExternalSurfaceGLES(*m_Device, nullptr, true, 0, renderbuffer, GL_RGBA8, desc);
    RenderSurfaceBase* depth = CreateDummySurface(*m_Device, nullptr, false, desc);

    const GLuint red = SolidTexture(255, 0, 0), green = SolidTexture(0, 255, 0);
    RenderSurfaceBase* first = CreateExternalSurfaceGLES(*m_Device, nullptr, true, red, 0, GL_RGBA8, desc);
    RenderSurfaceBase* second = CreateExternalSurfaceGLES(*m_Device, nullptr, true, green, 0, GL_RGBA8, desc);

    uint8_t pixel[4] = {};
    BlitToBackBuffer(*m_Device, first, color, depth);
    const TextureID blit = GetShellBlitTexture(*m_Device);
    // The record's address is kept to show that the second blit reuses it.
    const void* record = GetBackendTextureMap().Get(blit);
    ASSERT_NE(record, nullptr);
    m_GL->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The source is one solid colour, so one inner pixel is enough and the result does not depend
    // on which way up the copy is.
    m_GL->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    // The read-back bound a framebuffer behind the device's back, so its state is dropped before
    // the next blit.
    m_Device->InvalidateState();

    // The source changes from red to green: the blit record must stay the same object and only
    // take the new texture name, and the pixel must follow.
    BlitToBackBuffer(*m_Device, second, color, depth);
    EXPECT_EQ(GetBackendTextureMap().Get(blit), record);
    EXPECT_EQ(static_cast<const TextureGLES*>(record)->name, green);
    m_GL->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_GL->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    float x = 0, y = 0;
    GetShellBlitTexelSize(x, y);
    // One over the source's size: 1 / 4 = 0.25 in both directions.
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    m_Device->InvalidateState();

    GfxLogCapture activeTargetWarning;
    // This ends only the engine's surfaces. The framebuffer and renderbuffer are deleted just
    // below, and the two source textures in TearDown.
    for (RenderSurfaceBase* surface : {first, second, color, depth})
        DestroyExternalSurface(*m_Device, surface);
    m_GL->glDeleteFramebuffers(1, &framebuffer);
    m_GL->glDeleteRenderbuffers(1, &renderbuffer);
}
} // namespace

namespace
{
// Written by lambdas that capture nothing, because the GL table's entry is a plain function
// pointer. The list keeps the order of the calls, which is what the test is about.
std::vector<std::string> s_ReleaseCalls;
RenderSurfaceBase* s_ReleasedColor = nullptr;
RenderSurfaceBase* s_ReleasedDepth = nullptr;
} // namespace

TEST_F(ShellSurfacesGLESTest, ReleasingCamerasFinishesTheGPUFirstOnGLESOnly)
{
    s_ReleaseCalls.clear();
    ShellSurfaceServices services;
    services.resetCamerasOnSurfaces = [](RenderSurfaceBase* color, RenderSurfaceBase* depth) {
        s_ReleaseCalls.push_back("reset");
        s_ReleasedColor = color;
        s_ReleasedDepth = depth;
    };
    SetShellSurfaceServices(services);
    // The real entry is kept and put back further down, because the device goes on using this
    // table after the test body.
    void (*realFinish)() = m_GL->glFinish;
    m_GL->glFinish = [] { s_ReleaseCalls.push_back("finish"); };
    // These surfaces are never given any GL objects; only their addresses are compared, to show
    // that the service receives the same pointers.
    RenderSurfaceBase color = {};
    RenderSurfaceBase depth = {};
    ReleaseCamerasOnSurfaces(&color, &depth);
    EXPECT_EQ(s_ReleaseCalls, (std::vector<std::string>{"finish", "reset"}));
    EXPECT_EQ(s_ReleasedColor, &color);
    EXPECT_EQ(s_ReleasedDepth, &depth);

    s_ReleaseCalls.clear();
    s_API = 4; // Metal: nothing of GL's to wait for
    // The null colour surface must reach the service as null, replacing the address left there by
    // the first call.
    ReleaseCamerasOnSurfaces(nullptr, &depth);
    s_API = 3;
    EXPECT_EQ(s_ReleaseCalls, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(s_ReleasedColor, nullptr);
    m_GL->glFinish = realFinish;

    // Without a camera service only the wait happens.
    ResetShellSurfaceHooks();
    // Nothing is checked after this call: the test passes if it returns with no service to call.
    ReleaseCamerasOnSurfaces(&color, &depth);
}
