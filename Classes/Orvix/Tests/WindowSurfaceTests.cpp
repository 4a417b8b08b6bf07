// Frames shown in real windows: an X server of the test's own (Xvfb, when installed) with one or two
// screens, SDL windows on them, OpenGL ES layers presenting into the windows' EGL surfaces and Metal
// displays presenting through the windows' renderers. Skipped, saying why, where Xvfb or an OpenGL ES
// context on it is missing.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Orvix/DisplayContextGLES.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplaySurfaceGLES.h"
#include "Classes/Orvix/MetalShellDisplays.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"
#include "StandIns/EAGL/TestSupport/LayerDrawableTestSupport.h"

extern char** environ;

namespace
{
const int kWindowTestScreenW = 160;
const int kWindowTestScreenH = 120;
// A second X screen is a second SDL display. SDL puts a window on the display holding its centre and
// both screens start at 0, 0: the second is the larger, so a window covering it lies on it.
const int kSecondScreenW = 320;
const int kSecondScreenH = 240;

std::string FindProgram(const char* name)
{
    const char* path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        const size_t end = dirs.find(':', start);
        const std::string candidate =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::string();
}

// An X server only this test talks to: Xvfb picks a free display number itself and writes it to a
// pipe once it accepts connections; the wait for it is bounded.
class WindowTestXServer
{
public:
    // Empty when the server runs, else why not. Screens as "WxHxDepth".
    std::string Start(const std::vector<std::string>& screens)
    {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            return "Xvfb is not installed (Debian package xvfb)";
        int fds[2];
        if (pipe(fds) != 0)
            return "no pipe for Xvfb's display number";
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb, "-displayfd", fd, "-nolisten", "tcp", "-noreset"};
        for (size_t i = 0; i < screens.size(); ++i)
            args.insert(args.end(), {"-screen", std::to_string(i), screens[i]});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
        {
            m_Pid = 0;
            close(fds[0]);
            return "Xvfb could not be started";
        }
        std::string number;
        pollfd readable = {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (number.empty())
            return "Xvfb did not report a display within 10 s";
        m_Display = ":" + number;
        return std::string();
    }
    ~WindowTestXServer()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = 0;
    std::string m_Display;
};

// Environment settings the test changes; the process's own come back when it ends.
class WindowTestEnvironment
{
public:
    ~WindowTestEnvironment() { Restore(); }
    void Set(const char* name, const std::string& value)
    {
        const char* previous = getenv(name);
        m_Previous.emplace_back(name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    void Restore()
    {
        for (auto it = m_Previous.rbegin(); it != m_Previous.rend(); ++it)
            if (it->second.has_value())
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        m_Previous.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Previous;
};

struct WindowPresentCase
{
    const char* name;
    int drawableW, drawableH; // the window covers the 160 x 120 screen
    bool keepsFrame;
};

std::string ScreenSpec(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height) + "x24";
}

// An X server and a window on it covering its first screen.
class WindowSurfaceGLESWindowTest : public ::testing::Test
{
protected:
    virtual std::vector<std::string> Screens() const { return {ScreenSpec(kWindowTestScreenW, kWindowTestScreenH)}; }
    void SetUp() override
    {
        const std::vector<std::string> screens = Screens();
        const std::string why = m_Server.Start(screens);
        if (!why.empty())
            GTEST_SKIP() << why;
        Remember("DISPLAY", m_Server.Display().c_str());
        Remember("SDL_VIDEODRIVER", "x11");
        GetScreenList().Clear();
        ASSERT_TRUE(FillScreenListFromSDL(GetScreenList(), true)) << "SDL cannot open the X server's display";
        ASSERT_EQ(GetScreenList().Screens().size(), screens.size()) << "SDL does not see every X screen";
        InstallSDLDisplayWindows();
        m_Window = GetDisplayManagerServices().createWindow(GetScreenList().MainScreen(), true);
        ASSERT_NE(m_Window, nullptr);
    }
    void TearDown() override
    {
        if (m_Window != nullptr)
            GetDisplayManagerServices().destroyWindow(m_Window);
        GetDisplayManagerServices() = DisplayManagerServices();
        GetScreenList().Clear();
        StopSDLScreens();
        m_Environment.Restore();
    }

    void Remember(const char* name, const char* value) { m_Environment.Set(name, value); }

    WindowTestEnvironment m_Environment;
    WindowTestXServer m_Server;
    void* m_Window = nullptr;
};

// The layer presenting into the window, on a context of each API.
class WindowSurfaceGLESTest : public WindowSurfaceGLESWindowTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        WindowSurfaceGLESWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(DescribeSDLWindowForEGL(m_Window, m_Described));
        ASSERT_TRUE(EAGLContext::UseWindowSystem(m_Described.platform, m_Described.nativeDisplay));
        EXPECT_TRUE(EAGLContext::IsOnWindowSystem());
        m_Context = EAGLContext::Create(static_cast<EAGLContext::RenderingAPI>(GetParam()), nullptr, 16, 16);
        if (m_Context == nullptr)
            GTEST_SKIP() << "no OpenGL ES " << GetParam()
                         << " context on the X server: " << EAGLContext::GetLastError();
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
    }
    void TearDown() override
    {
        delete m_Context;
        // Everything on the window's display is gone, so the kit may go back to the surfaceless one.
        EXPECT_TRUE(EAGLContext::UseWindowSystem(0, nullptr));
        EXPECT_FALSE(EAGLContext::IsOnWindowSystem());
        WindowSurfaceGLESWindowTest::TearDown();
    }

    SDLWindowForEGL m_Described;
    EAGLContext* m_Context = nullptr;
};

TEST_P(WindowSurfaceGLESTest, AClearedFrameReachesTheWindowScaledToIt)
{
    const WindowPresentCase cases[] = {
        {"drawable of the window's size", kWindowTestScreenW, kWindowTestScreenH, true},
        {"smaller drawable, scaled up", kWindowTestScreenW / 2, kWindowTestScreenH / 2, true},
        {"a frame shown, none kept", kWindowTestScreenW, kWindowTestScreenH, false},
    };
    for (const WindowPresentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(m_Context, nullptr);
        EAGLLayer layer(c.drawableW, c.drawableH);
        layer.keepsLastFrame = c.keepsFrame;
        layer.SetPlatformWindow(m_Described.platformWindow);
        // A colour no cleared or unpainted window has; exact in 8 bits.
        ClearedLayerDrawable drawable(*m_Context, layer, 0.2f, 0.4f, 0.8f);
        ASSERT_TRUE(drawable.Attached());
        ASSERT_TRUE(drawable.Present());
        EXPECT_TRUE(layer.ShowsInWindow());
        if (!c.keepsFrame)
        {
            EXPECT_TRUE(layer.GetLastFrame().empty());
            continue;
        }
        // The kept frame is the window surface's, read before the swap: the window's size, all cleared.
        ASSERT_EQ(layer.GetLastFrameWidth(), kWindowTestScreenW);
        ASSERT_EQ(layer.GetLastFrameHeight(), kWindowTestScreenH);
        const std::vector<uint8_t>& frame = layer.GetLastFrame();
        ASSERT_EQ(frame.size(), size_t(kWindowTestScreenW) * kWindowTestScreenH * 4);
        size_t wrong = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            wrong += frame[i] != 51 || frame[i + 1] != 102 || frame[i + 2] != 204;
        EXPECT_EQ(wrong, 0u);
        // The engine's bindings survive the trip through the window surface.
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), drawable.Framebuffer());

        // The kit keeps its display while a context or window surface lives on it.
        EXPECT_FALSE(EAGLContext::UseWindowSystem(0, nullptr));
    }
}

// A context drawing straight into a layer's window: framebuffer 0 is the window surface wherever the
// context is made current, a present swaps it, and only a window of the drawable's size is taken.
TEST_P(WindowSurfaceGLESTest, AContextDrawsStraightIntoAWindowOfItsDrawablesSize)
{
    ASSERT_NE(m_Context, nullptr);
    {
        EAGLLayer smaller(kWindowTestScreenW / 2, kWindowTestScreenH / 2);
        smaller.SetPlatformWindow(m_Described.platformWindow);
        EXPECT_FALSE(m_Context->DrawIntoWindow(&smaller));
        EXPECT_EQ(m_Context->GetWindowLayer(), nullptr);
    }
    auto layer = std::make_unique<EAGLLayer>(kWindowTestScreenW, kWindowTestScreenH);
    layer->SetPlatformWindow(m_Described.platformWindow);
    ASSERT_TRUE(m_Context->DrawIntoWindow(layer.get()));
    EXPECT_EQ(m_Context->GetWindowLayer(), layer.get());
    // Still the window after the context was released and made current again.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(m_Context->PresentWindow());
    EXPECT_TRUE(layer->ShowsInWindow());
    EXPECT_EQ(layer->GetPresentedFrameCount(), 1);
    ASSERT_EQ(layer->GetLastFrameWidth(), kWindowTestScreenW);
    ASSERT_EQ(layer->GetLastFrameHeight(), kWindowTestScreenH);
    const std::vector<uint8_t>& frame = layer->GetLastFrame();
    ASSERT_EQ(frame.size(), size_t(kWindowTestScreenW) * kWindowTestScreenH * 4);
    size_t wrong = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        wrong += frame[i] != 51 || frame[i + 1] != 102 || frame[i + 2] != 204;
    EXPECT_EQ(wrong, 0u);
    // Framebuffer 0 has depth and stencil enough for the engine's passes (asked the ES 3 way).
    if (GetParam() == 3)
    {
        GLint depthBits = 0, stencilBits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                              &stencilBits);
        EXPECT_GE(depthBits, 24);
        EXPECT_GE(stencilBits, 8);
    }
    // A surface without depth and stencil gets a window with neither: no pass pays for them. The
    // window surface is made again when the wish changes.
    if (GetParam() == 3)
    {
        ASSERT_TRUE(m_Context->DrawIntoWindow(nullptr));
        layer->windowDepthAndStencil = false;
        ASSERT_TRUE(m_Context->DrawIntoWindow(layer.get()));
        GLint depthType = -1, stencilType = -1;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &depthType);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &stencilType);
        EXPECT_EQ(depthType, GL_NONE);
        EXPECT_EQ(stencilType, GL_NONE);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(m_Context->PresentWindow());
        EXPECT_TRUE(layer->ShowsInWindow());
    }

    // A layer that goes takes its window with it: the context is back on its pbuffer.
    layer.reset();
    EXPECT_EQ(m_Context->GetWindowLayer(), nullptr);
    EXPECT_FALSE(m_Context->PresentWindow());
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The shell's path: the main display holds the window, the device's context set-up moves every
// context to its window system and gives the main layer the window; a frame the engine clears into
// the system framebuffer is shown there, and shutting the display down returns to the surfaceless one.
TEST_F(WindowSurfaceGLESWindowTest, TheMainDisplaysWindowShowsTheDevicesFrames)
{
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiOpenGLES3);
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    ASSERT_NE(main, nullptr);
    DisplayView view;
    view.boundsWidth = kWindowTestScreenW;
    view.boundsHeight = kWindowTestScreenH;
    view.contentScaleFactor = 1;
    main->CreateWithWindowAndView(m_Window, view);
    std::optional<DisplayGLES> display(std::in_place);
    if (!CreateMasterContextGLES(3))
    {
        display.reset();
        DisplayManager::Destroy();
        ResetSelectedRenderingAPI();
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << EAGLContext::GetLastError();
    }
    EXPECT_TRUE(DisplayHasWindowGLES());
    EXPECT_TRUE(EAGLContext::IsOnWindowSystem());
    OrvixDisplaySurfaceGLES* surface = static_cast<OrvixDisplaySurfaceGLES*>(main->SurfaceGLES());
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->layer, nullptr);
    EXPECT_NE(surface->layer->GetPlatformWindow(), nullptr);

    DisplaySurfaceKind* kind = GetDisplaySurfaceKind(apiOpenGLES3);
    ASSERT_NE(kind, nullptr);
    // An offscreen target is copied to the screen at present, so the system framebuffer is then the
    // drawable's renderbuffer.
    surface->systemW = kWindowTestScreenW;
    surface->systemH = kWindowTestScreenH;
    surface->targetW = kWindowTestScreenW / 2;
    surface->targetH = kWindowTestScreenH / 2;
    kind->CreateSystemBuffer(surface);
    EXPECT_NE(surface->systemFB, 0u);
    EXPECT_NE(surface->systemColorRB, 0u);
    EXPECT_FALSE(DisplaySurfaceKindGLES::DrawsIntoWindow(*surface));
    // Without one the device's frames are rendered straight into the window: its framebuffer 0.
    surface->targetW = kWindowTestScreenW;
    surface->targetH = kWindowTestScreenH;
    kind->CreateSystemBuffer(surface);
    EXPECT_EQ(surface->systemFB, 0u);
    EXPECT_EQ(surface->systemColorRB, 0u);
    EXPECT_TRUE(DisplaySurfaceKindGLES::DrawsIntoWindow(*surface));
    EXPECT_TRUE(kind->HasSystemBuffer(surface));
    ASSERT_EQ(EAGLContext::GetCurrentContext(), surface->context);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
    glClearColor(0.8f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PresentContextGLES();
    EXPECT_TRUE(surface->layer->ShowsInWindow());
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(GetMainDisplayFrameGLES(rgba, width, height));
    EXPECT_EQ(width, kWindowTestScreenW);
    EXPECT_EQ(height, kWindowTestScreenH);
    ASSERT_GE(rgba.size(), 4u);
    EXPECT_EQ(rgba[0], 204);
    EXPECT_EQ(rgba[1], 51);
    EXPECT_EQ(rgba[2], 102);

    kind->DestroySystemBuffer(surface);
    EXPECT_FALSE(DisplaySurfaceKindGLES::DrawsIntoWindow(*surface));
    EXPECT_FALSE(kind->HasSystemBuffer(surface));
    DisplayManager::Destroy();
    display.reset();
    EXPECT_FALSE(DisplayHasWindowGLES());
    EXPECT_FALSE(EAGLContext::IsOnWindowSystem());
    ResetSelectedRenderingAPI();
}

INSTANTIATE_TEST_SUITE_P(APIs, WindowSurfaceGLESTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return "ES" + std::to_string(info.param); });

// Two screens: the main display holds the test's window on the first, the second screen's display
// gets a borderless window of its own when first used.
class WindowTwoScreensTest : public WindowSurfaceGLESWindowTest
{
protected:
    std::vector<std::string> Screens() const override
    {
        return {ScreenSpec(kWindowTestScreenW, kWindowTestScreenH), ScreenSpec(kSecondScreenW, kSecondScreenH)};
    }
    void TearDown() override
    {
        if (DisplayManager::Exists())
            DisplayManager::Destroy();
        ResetSelectedRenderingAPI();
        WindowSurfaceGLESWindowTest::TearDown();
    }
    DisplayConnection* MakeMainDisplay(int32_t api)
    {
        ResetSelectedRenderingAPI();
        StoreSelectedRenderingAPI(api);
        DisplayManager::Initialize();
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        DisplayView view;
        view.boundsWidth = kWindowTestScreenW;
        view.boundsHeight = kWindowTestScreenH;
        main->CreateWithWindowAndView(m_Window, view);
        return main;
    }
    static RenderingSurfaceParams ScreenSizeParams()
    {
        RenderingSurfaceParams params = {};
        params.renderW = params.renderH = -1;
        return params;
    }
    // The second screen's display, given its window and surface as on the engine's first look.
    static DisplayConnection* SecondDisplay()
    {
        DisplayConnection* second = DisplayManager::Instance().Display(GetScreenList().Screens()[1]);
        EnsureDisplayIsInited(second);
        return second;
    }
    // Pixels of 4 bytes differing from `expected` in their first three.
    static size_t WrongPixels(const std::vector<uint8_t>& pixels, const uint8_t (&expected)[3])
    {
        size_t wrong = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            wrong += pixels[i] != expected[0] || pixels[i + 1] != expected[1] || pixels[i + 2] != expected[2];
        return wrong;
    }
};

void ClearSystemFramebuffer(const OrvixDisplaySurfaceGLES& surface, float r, float g, float b)
{
    ASSERT_TRUE(EAGLContext::SetCurrentContext(surface.context));
    glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(WindowTwoScreensTest, ASecondScreensOpenGLESFramesReachItsOwnWindowOnly)
{
    DisplayConnection* main = MakeMainDisplay(apiOpenGLES3);
    std::optional<DisplayGLES> display(std::in_place);
    if (!CreateMasterContextGLES(3))
    {
        display.reset();
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << EAGLContext::GetLastError();
    }
    GfxDevice* device = nullptr;
    {
        GfxLogCapture quiet;
        device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    }
    ASSERT_NE(device, nullptr);
    SetGfxDevice(device);
    main->RecreateSurface(ScreenSizeParams());
    DisplayConnection* second = SecondDisplay();
    ASSERT_NE(second->Window(), nullptr);
    EXPECT_NE(second->Window(), m_Window);
    const OrvixDisplaySurfaceGLES& mainSurface = *static_cast<OrvixDisplaySurfaceGLES*>(main->SurfaceGLES());
    const OrvixDisplaySurfaceGLES& secondSurface = *static_cast<OrvixDisplaySurfaceGLES*>(second->SurfaceGLES());
    EXPECT_EQ(secondSurface.systemW, uint32_t(kSecondScreenW));
    EXPECT_EQ(secondSurface.systemH, uint32_t(kSecondScreenH));
    ASSERT_NE(secondSurface.systemFB, 0u);

    // Colours exact in 8 bits, one per screen, cleared into each display's own system framebuffer.
    ClearSystemFramebuffer(mainSurface, 0.8f, 0.2f, 0.4f);
    ClearSystemFramebuffer(secondSurface, 0.2f, 0.4f, 0.8f);
    ASSERT_TRUE(MakeContextCurrentGLES());
    PresentContextGLES();
    EXPECT_TRUE(mainSurface.layer->ShowsInWindow());
    EXPECT_TRUE(secondSurface.layer->ShowsInWindow());
    // The kept frames are what each window surface held before its swap, at its window's size.
    EXPECT_EQ(secondSurface.layer->GetLastFrameWidth(), kSecondScreenW);
    EXPECT_EQ(secondSurface.layer->GetLastFrameHeight(), kSecondScreenH);
    EXPECT_EQ(WrongPixels(secondSurface.layer->GetLastFrame(), {51, 102, 204}), 0u);
    EXPECT_EQ(mainSurface.layer->GetLastFrameWidth(), kWindowTestScreenW);
    EXPECT_EQ(WrongPixels(mainSurface.layer->GetLastFrame(), {204, 51, 102}), 0u);
    EXPECT_FALSE(mainSurface.layer->GetLastFrame().empty());

    DisplayManager::Destroy();
    ASSERT_TRUE(MakeContextCurrentGLES());
    SetGfxDevice(nullptr);
    {
        GfxLogCapture quiet;
        DeleteGfxDeviceObject(device);
    }
    display.reset();
    // Every window surface went with its display: the contexts leave the window system.
    EXPECT_FALSE(EAGLContext::IsOnWindowSystem());
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
}

void FillBGRA(MTLTexture& texture, const uint8_t (&bgr)[3])
{
    std::vector<uint8_t> bytes(texture.width() * texture.height() * 4);
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        bytes[i] = bgr[0];
        bytes[i + 1] = bgr[1];
        bytes[i + 2] = bgr[2];
        bytes[i + 3] = 255;
    }
    texture.replaceRegion(MTLRegion{MTLOrigin{}, MTLSize{texture.width(), texture.height(), 1}}, 0, bytes.data(),
                          texture.width() * 4);
}

// A windowed Metal player: each presented frame is copied into its window's SDL texture (shown at the
// next present, once the frame completed) and read back through the window's renderer.
TEST_F(WindowTwoScreensTest, MetalFramesReachTheWindowOfTheirScreen)
{
    // The software renderer draws into the window itself, so what it reads back is what is shown.
    Remember("SDL_RENDER_DRIVER", "software");
    MetalShellDisplays shell;
    shell.Install();
    DisplayConnection* main = MakeMainDisplay(apiMetal);
    main->RecreateSurface(ScreenSizeParams());
    DisplayConnection* second = SecondDisplay();
    ASSERT_NE(second->Window(), nullptr);
    OrvixDisplaySurfaceMTL& mainSurface = *static_cast<OrvixDisplaySurfaceMTL*>(main->SurfaceMTL());
    OrvixDisplaySurfaceMTL& secondSurface = *static_cast<OrvixDisplaySurfaceMTL*>(second->SurfaceMTL());
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(device, nullptr);
    SetBackendGfxDevice(device);
    OrvixStartFrameRendering();
    const MetalShellHooks& hooks = GetMetalShellHooks();
    device->StartFrame(hooks.getMainDisplayColorSurface(), hooks.getMainDisplayDepthSurface());
    const uint8_t mainColor[3] = {10, 200, 30}, secondColor[3] = {220, 40, 90};
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_TRUE(mainSurface.currentColorTexture);
        ASSERT_TRUE(secondSurface.currentColorTexture);
        FillBGRA(*mainSurface.currentColorTexture, mainColor);
        FillBGRA(*secondSurface.currentColorTexture, secondColor);
        device->PresentFrame();
        device->FinishRendering();
    }
    EXPECT_EQ(mainSurface.output->ShownFrames(), 1);
    EXPECT_EQ(secondSurface.output->ShownFrames(), 1);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(secondSurface.output->ReadWindowPixels(pixels, width, height));
    EXPECT_EQ(width, kSecondScreenW);
    EXPECT_EQ(height, kSecondScreenH);
    EXPECT_EQ(WrongPixels(pixels, secondColor), 0u);
    ASSERT_TRUE(mainSurface.output->ReadWindowPixels(pixels, width, height));
    EXPECT_EQ(width, kWindowTestScreenW);
    EXPECT_EQ(height, kWindowTestScreenH);
    EXPECT_EQ(WrongPixels(pixels, mainColor), 0u);

    shell.Device().GetTimeline().Resume();
    device->FinishRendering();
    SetBackendGfxDevice(nullptr);
    DeleteGfxDeviceObject(device);
    DisplayManager::Destroy();
}

// A Wayland compositor only this test talks to: weston on the test's own X server (its headless
// backend offers no input seat, which SDL's Wayland driver cannot start without), its socket in a
// runtime directory of its own. The wait for the socket is bounded.
class WindowTestWeston
{
public:
    std::string Start(const std::string& xDisplay)
    {
        const std::string weston = FindProgram("weston");
        if (weston.empty())
            return "weston is not installed (Debian package weston)";
        char directory[] = "/tmp/orvix-weston-XXXXXX";
        if (mkdtemp(directory) == nullptr)
            return "no runtime directory for weston";
        m_RuntimeDir = directory;
        std::vector<std::string> args = {
            weston, "--backend=x11-backend.so", "--socket=orvix-test", "--idle-time=0", "--width=320", "--height=240"};
        std::vector<std::string> environment = {"DISPLAY=" + xDisplay, "XDG_RUNTIME_DIR=" + m_RuntimeDir,
                                                "PATH=/usr/bin:/bin"};
        std::vector<char*> argv, envp;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Pid, weston.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            m_Pid = 0;
            return "weston could not be started";
        }
        const std::string socket = m_RuntimeDir + "/orvix-test";
        for (int tries = 0; tries < 500 && access(socket.c_str(), F_OK) != 0; ++tries)
            if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid || poll(nullptr, 0, 20) < 0)
            {
                m_Pid = 0;
                break;
            }
        if (m_Pid == 0 || access(socket.c_str(), F_OK) != 0)
            return "weston did not open its socket within 10 s";
        return std::string();
    }
    ~WindowTestWeston()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        if (!m_RuntimeDir.empty())
        {
            for (const char* leftover : {"/orvix-test", "/orvix-test.lock"})
                unlink((m_RuntimeDir + leftover).c_str());
            rmdir(m_RuntimeDir.c_str());
        }
    }
    const std::string& RuntimeDir() const { return m_RuntimeDir; }

private:
    pid_t m_Pid = 0;
    std::string m_RuntimeDir;
};

// SDL's own calls the test needs to move a window; the shell's library keeps SDL's headers to itself.
struct WindowTestSDLCalls
{
    void (*setWindowSize)(void*, int, int) = nullptr;
    void (*pumpEvents)() = nullptr;
    WindowTestSDLCalls()
    {
        setWindowSize = reinterpret_cast<void (*)(void*, int, int)>(dlsym(RTLD_DEFAULT, "SDL_SetWindowSize"));
        pumpEvents = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "SDL_PumpEvents"));
    }
};

// On Wayland the EGL window keeps the size it was made with unless told: a resized window must get
// frames at its new size.
TEST(WindowSurfaceWaylandTest, TheWindowSurfaceFollowsAResize)
{
    WindowTestXServer server;
    std::string why = server.Start({ScreenSpec(kSecondScreenW, kSecondScreenH)});
    if (!why.empty())
        GTEST_SKIP() << why;
    WindowTestWeston weston;
    why = weston.Start(server.Display());
    if (!why.empty())
        GTEST_SKIP() << why;
    const WindowTestSDLCalls sdl;
    ASSERT_NE(sdl.setWindowSize, nullptr);
    ASSERT_NE(sdl.pumpEvents, nullptr);
    WindowTestEnvironment environment;
    environment.Set("SDL_VIDEODRIVER", "wayland");
    environment.Set("WAYLAND_DISPLAY", "orvix-test");
    environment.Set("XDG_RUNTIME_DIR", weston.RuntimeDir());
    GetScreenList().Clear();
    const bool video = FillScreenListFromSDL(GetScreenList(), true);
    void* window = nullptr;
    if (video && GetScreenList().MainScreen() != nullptr)
    {
        InstallSDLDisplayWindows();
        window = GetDisplayManagerServices().createWindow(GetScreenList().MainScreen(), true);
    }
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiOpenGLES3);
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    std::optional<DisplayGLES> display(std::in_place);
    const bool made = window != nullptr && main != nullptr &&
                      [&]
    {
        DisplayView view;
        view.boundsWidth = GetScreenList().MainScreen()->boundsWidth;
        view.boundsHeight = GetScreenList().MainScreen()->boundsHeight;
        main->CreateWithWindowAndView(window, view);
        return CreateMasterContextGLES(3) && DisplayHasWindowGLES();
    }();
    if (made)
    {
        OrvixDisplaySurfaceGLES* surface = static_cast<OrvixDisplaySurfaceGLES*>(main->SurfaceGLES());
        DisplaySurfaceKind* kind = GetDisplaySurfaceKind(apiOpenGLES3);
        surface->systemW = 64;
        surface->systemH = 48;
        kind->CreateSystemBuffer(surface);
        struct Step
        {
            int windowW, windowH; // 0: as made
        };
        for (const Step& step : {Step{0, 0}, Step{200, 150}, Step{260, 100}})
        {
            if (step.windowW > 0)
            {
                sdl.setWindowSize(window, step.windowW, step.windowH);
                sdl.pumpEvents();
            }
            const int expectedW = step.windowW > 0 ? step.windowW : int(GetScreenList().MainScreen()->boundsWidth);
            const int expectedH = step.windowH > 0 ? step.windowH : int(GetScreenList().MainScreen()->boundsHeight);
            SCOPED_TRACE(std::to_string(expectedW) + " x " + std::to_string(expectedH));
            ASSERT_TRUE(EAGLContext::SetCurrentContext(surface->context));
            glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
            glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            PresentContextGLES();
            EXPECT_TRUE(surface->layer->ShowsInWindow());
            // The kept frame is the window surface's, read before its swap.
            EXPECT_EQ(surface->layer->GetLastFrameWidth(), expectedW);
            EXPECT_EQ(surface->layer->GetLastFrameHeight(), expectedH);
            const std::vector<uint8_t>& frame = surface->layer->GetLastFrame();
            ASSERT_GE(frame.size(), 4u);
            EXPECT_EQ(frame[frame.size() - 4], 51);
            EXPECT_EQ(frame[frame.size() - 2], 204);
        }
        kind->DestroySystemBuffer(surface);
    }
    DisplayManager::Destroy();
    display.reset();
    ResetSelectedRenderingAPI();
    if (window != nullptr)
        GetDisplayManagerServices().destroyWindow(window);
    GetDisplayManagerServices() = DisplayManagerServices();
    GetScreenList().Clear();
    StopSDLScreens();
    environment.Restore();
    EXPECT_FALSE(EAGLContext::IsOnWindowSystem());
    if (!made)
        GTEST_SKIP() << "no SDL window with an OpenGL ES 3 context on weston here";
}
} // namespace

namespace
{
RenderSurfaceBase* s_CameraResetColor = nullptr;
RenderSurfaceBase* s_CameraResetDepth = nullptr;
} // namespace

// The device's surface calls reach the display manager's camera-reset service while the display is
// installed, and nothing after.
TEST(DisplayContextGLESServices, CamerasOnSurfacesAreResetThroughTheDisplayManager)
{
    DisplayManagerServices& services = GetDisplayManagerServices();
    const DisplayManagerServices saved = services;
    services.resetCamerasTargetingSurfaces = [](RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        s_CameraResetColor = color;
        s_CameraResetDepth = depth;
    };
    std::optional<DisplayGLES> display(std::in_place);
    RenderSurfaceBase color = {};
    RenderSurfaceBase depth = {};
    ReleaseCamerasOnSurfaces(&color, &depth);
    EXPECT_EQ(s_CameraResetColor, &color);
    EXPECT_EQ(s_CameraResetDepth, &depth);
    display.reset();
    EXPECT_EQ(GetShellSurfaceServices().resetCamerasOnSurfaces, nullptr);
    s_CameraResetColor = nullptr;
    ReleaseCamerasOnSurfaces(&color, &depth);
    EXPECT_EQ(s_CameraResetColor, nullptr);
    services = saved;
}

// The device's default-framebuffer record: initialised for framebuffer 0 on request (no sRGB in the
// gamma colour space), released when the device's context goes; null without an OpenGL ES device.
TEST(DisplayContextGLESServices, DefaultFramebufferRecordIsTheDevicesOwn)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << EAGLContext::GetLastError();
    GfxDevice* previous = IsGfxDevicePresent() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(nullptr);
    EXPECT_EQ(GetDefaultFramebufferGLES(), nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    GfxDevice* device = nullptr;
    {
        GfxLogCapture quiet;
        device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    }
    ASSERT_NE(device, nullptr);
    SetGfxDevice(device);
    DefaultFramebufferGLES& record = static_cast<GfxDeviceGLES*>(device)->GetDefaultFramebufferRecord();
    EXPECT_FALSE(record.initialized);
    record.framebuffer = 7;
    EXPECT_EQ(GetDefaultFramebufferGLES(), &record);
    EXPECT_TRUE(record.initialized);
    EXPECT_EQ(record.framebuffer, 0u);
    EXPECT_FALSE(record.srgb);
    DestroyContextGLES();
    EXPECT_FALSE(record.initialized);
    SetGfxDevice(previous);
    {
        GfxLogCapture quiet;
        DeleteGfxDeviceObject(device);
    }
    EAGLContext::SetCurrentContext(nullptr);
    delete context;
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
}
