// The display manager: what each surface request rebuilds, requested sizes applied after a present,
// the engine's display list as screens come and go, secondary displays made on first use, and the
// lock between rebuilds on the main thread and presents on the render thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Classes/Orvix/TestSupport/RecordingSurfaceKind.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
// The service callbacks capture nothing and report through these two, which SetUp empties for each
// test.
std::vector<std::string> s_Events;
std::vector<DisplayConnection*> s_Listed;

// Bounds are in points and the preferred mode is in pixels: 320 x 480 at scale 2 gives a mode of
// 640 x 960.
DisplayScreen Screen(const char* name, double width, double height, double scale)
{
    DisplayScreen screen;
    screen.name = name;
    screen.boundsWidth = width;
    screen.boundsHeight = height;
    screen.scale = scale;
    screen.preferredModeWidth = width * scale;
    screen.preferredModeHeight = height * scale;
    return screen;
}

// The default of -1 for width and height asks for the screen size. Fields not named here start at
// zero, so depth and stencil stay on and the texture cache stays off.
RenderingSurfaceParams Params(int32_t msaa = 0, int32_t w = -1, int32_t h = -1)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = msaa;
    params.renderW = w;
    params.renderH = h;
    return params;
}

class DisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        s_Listed.clear();
        ResetSelectedRenderingAPI();
        StoreSelectedRenderingAPI(apiOpenGLES3);
        SetDisplaySurfaceKind(apiOpenGLES3, &kind);
        GetScreenList().Clear();
        // The main screen is put into the emptied list before the manager is initialized, so it is
        // there when the main display is asked for below.
        mainScreen = GetScreenList().Add(Screen("main", 320, 480, 2));
        DisplayManagerServices& services = GetDisplayManagerServices();
        // The list is copied so that a test can still look at it after the callback has returned.
        services.updateDisplayList = [](DisplayConnection* const* list, size_t count) {
            s_Listed.assign(list, list + count);
        };
        services.resetCamerasTargetingSurfaces = [](RenderSurfaceBase*, RenderSurfaceBase*) {
            s_Events.push_back("reset cameras");
        };
        services.invalidateDisplaySize = [](DisplayConnection*) { s_Events.push_back("invalidate"); };
        DisplayManager::Initialize();
        main = DisplayManager::Instance().MainDisplay();
        DisplayView view;
        view.boundsWidth = 320;
        view.boundsHeight = 480;
        view.contentScaleFactor = 2;
        // This attaches the view without building a surface. The first RecreateSurface does that,
        // which lets a test see the complete first build.
        main->CreateWithWindowAndView(nullptr, view);
    }
    void TearDown() override
    {
        // Freeing a surface calls into its kind, so the manager is destroyed while the kind, the
        // services and the screens are still in place.
        DisplayManager::Destroy();
        GetDisplayManagerServices() = DisplayManagerServices();
        GetScreenList().Clear();
        SetDisplaySurfaceKind(apiOpenGLES3, nullptr);
        ResetSelectedRenderingAPI();
    }

    RecordingSurfaceKind kind;
    DisplayScreen* mainScreen = nullptr;
    DisplayConnection* main = nullptr;
};

TEST_F(DisplayManagerTest, EachChangeRebuildsOnlyWhatDependsOnIt)
{
    // The four numbers are how often the system buffer, offscreen target, depth buffer and engine
    // surfaces must be rebuilt for one change.
    struct RebuildCase
    {
        const char* change;
        // The function gets the connection as well as returning parameters, because a rotation
        // changes the view and not the request.
        std::function<RenderingSurfaceParams(DisplayConnection&)> apply;
        bool msaaSupported;
        int32_t system, offscreen, depth, engine;
    };
    const RebuildCase cases[] = {
        {"nothing", [](DisplayConnection&) { return Params(); }, true, 0, 0, 0, 0},
        {"rotation",
         [](DisplayConnection& c) {
             // Swapping the bounds turns the 640 x 960 pixel screen into 960 x 640, and everything
             // else takes its size from that, so all four parts are rebuilt.
             c.SetViewBounds(480, 320);
             return Params();
         },
         true, 1, 1, 1, 1},
        {"rendering size", [](DisplayConnection&) { return Params(0, 100, 200); }, true, 0, 1, 1, 1},
        {"multisampling", [](DisplayConnection&) { return Params(4); }, true, 0, 1, 1, 1},
        {"multisampling unsupported", [](DisplayConnection&) { return Params(4); }, false, 0, 0, 0, 0},
        {"depth and stencil off",
         [](DisplayConnection&) {
             RenderingSurfaceParams p = Params();
             p.disableDepthAndStencil = 1;
             return p;
         },
         true, 0, 0, 1, 0},
        {"texture cache",
         [](DisplayConnection&) {
             // The texture cache changes where the colour pixels live, so the colour target and
             // the engine surfaces over it are remade. Size and sample count stay, so the depth
             // buffer is kept.
             RenderingSurfaceParams p = Params();
             p.useCVTextureCache = 1;
             return p;
         },
         true, 0, 1, 0, 1},
    };
    for (const RebuildCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Each case starts from the same built surface: upright bounds and default parameters.
        // Counts are cleared after that build, so they show only what the change caused.
        main->SetViewBounds(320, 480);
        kind.msaa = c.msaaSupported;
        main->RecreateSurface(Params());
        kind.ClearCounts();
        main->RecreateSurface(c.apply(*main));
        EXPECT_EQ(kind.system, c.system);
        EXPECT_EQ(kind.offscreen, c.offscreen);
        EXPECT_EQ(kind.depth, c.depth);
        EXPECT_EQ(kind.engine, c.engine);
        // Without support the requested 4 samples become 0, which equals the current value. That
        // is why this case expects no rebuild at all.
        if (!c.msaaSupported)
        {
            EXPECT_EQ(main->Surface()->msaaSamples, 0);
        }
    }
}

TEST_F(DisplayManagerTest, TheFirstBuildMakesEverythingAndARenderSizeOfZeroIsTheScreenSize)
{
    // Zero and a negative number both count as no size given, so the target becomes the full 640 x
    // 960.
    main->RecreateSurface(Params(0, 0, -5));
    EXPECT_EQ(kind.steps, (std::vector<std::string>{"system", "offscreen", "depth", "engine"}));
    // The pointer is read again after two more rebuilds below, so a rebuild has to change this
    // record in place and not replace it.
    const OrvixDisplaySurfaceBase* surface = main->Surface();
    EXPECT_EQ(surface->api, apiOpenGLES3);
    EXPECT_EQ(surface->systemW, 640u);
    EXPECT_EQ(surface->systemH, 960u);
    EXPECT_EQ(surface->targetW, 640u);
    EXPECT_EQ(surface->targetH, 960u);
    // Back to the screen size after a smaller one.
    main->RecreateSurface(Params(0, 320, 480));
    kind.ClearCounts();
    main->RecreateSurface(Params());
    EXPECT_EQ(surface->targetW, 640u);
    EXPECT_EQ(kind.offscreen, 1);
    EXPECT_EQ(s_Events.back(), "invalidate");
}

TEST_F(DisplayManagerTest, ARequestedSizeAppliesAfterTheNextPresent)
{
    main->RecreateSurface(Params());
    // The request is only noted here. The target keeps its width of 640 until a frame has been
    // presented, so a frame already rendered is shown at the size it was drawn for.
    main->RequestRenderingResolution(200, 300);
    EXPECT_TRUE(main->NeedsRecreateSurface());
    EXPECT_EQ(main->Surface()->targetW, 640u);
    kind.ClearCounts();
    DisplayManager::Instance().Present();
    // The finished frame is resolved and presented first, then the parts that depend on the
    // rendering size are rebuilt. The system buffer is absent because the view did not change.
    EXPECT_EQ(kind.steps, (std::vector<std::string>{"resolve", "present", "offscreen", "depth", "engine"}));
    EXPECT_EQ(main->Surface()->targetW, 200u);
    EXPECT_EQ(main->Surface()->targetH, 300u);
    EXPECT_FALSE(main->NeedsRecreateSurface());
    EXPECT_EQ(main->RequestedWidth(), 200.0);
    // The next frame presents at the new size without another rebuild.
    kind.ClearCounts();
    DisplayManager::Instance().Present();
    EXPECT_EQ(kind.steps, (std::vector<std::string>{"resolve", "present"}));
    EXPECT_EQ(kind.inconsistentPresents.load(), 0);
}

TEST_F(DisplayManagerTest, ScreensJoinTheListAfterTheMainOneAndANinthIsNotListed)
{
    std::vector<DisplayScreen*> others;
    // Eight external screens and the main one make nine displays. The engine's list holds eight,
    // so the last external screen is left out and entry 7 is others[6].
    for (int i = 0; i < 8; ++i)
    {
        others.push_back(GetScreenList().Add(Screen("external", 1920, 1080, 1)));
        DisplayManager::Instance().ScreenDidConnect(others.back());
    }
    EXPECT_EQ(GetDisplayCount(), 9u);
    ASSERT_EQ(s_Listed.size(), 8u);
    EXPECT_EQ(s_Listed[0], main);
    EXPECT_EQ(s_Listed[1], DisplayManager::Instance().Display(others[0]));
    EXPECT_EQ(s_Listed[7], DisplayManager::Instance().Display(others[6]));

    // Nine less two leaves seven, which fit in the list, so the screen that was left out before is
    // now listed too.
    DisplayManager::Instance().ScreenDidDisconnect(others[0]);
    DisplayManager::Instance().ScreenDidDisconnect(others[1]);
    EXPECT_EQ(GetDisplayCount(), 7u);
    ASSERT_EQ(s_Listed.size(), 7u);
    EXPECT_EQ(s_Listed[0], main);
    EXPECT_FALSE(DisplayManager::Instance().DisplayAvailable(others[0]));
}

TEST_F(DisplayManagerTest, ADisconnectTurnsCamerasAwayBeforeTheSurfaceIsFreed)
{
    DisplayScreen* external = GetScreenList().Add(Screen("external", 1920, 1080, 1));
    DisplayManager::Instance().ScreenDidConnect(external);
    // Connecting alone builds no surface, so one is forced here. Otherwise the disconnect would
    // have no buffers to destroy.
    EnsureDisplayIsInited(DisplayManager::Instance().Display(external));
    s_Events.clear();
    kind.ClearCounts();
    // The size check runs inside the callback, so a second call during the disconnect would fail
    // the test at that moment.
    GetDisplayManagerServices().resetCamerasTargetingSurfaces = [](RenderSurfaceBase*, RenderSurfaceBase*) {
        s_Events.push_back("reset cameras");
        EXPECT_EQ(s_Events.size(), 1u);
    };
    DisplayManager::Instance().ScreenDidDisconnect(external);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"reset cameras"}));
    EXPECT_EQ(kind.steps, (std::vector<std::string>{"destroy-system", "destroy-offscreen", "destroy-depth",
                                                    "destroy-engine", "free"}));
}

TEST_F(DisplayManagerTest, ASecondaryDisplayGetsItsWindowAndSurfaceWhenFirstAskedFor)
{
    // One static serves as both counter and handle: its address is a non-null window and its value
    // says how many windows were made. It outlives the test, so it is set to 0 here.
    static int32_t s_Windows;
    s_Windows = 0;
    GetDisplayManagerServices().createWindow = [](DisplayScreen*, bool) -> void* { return &++s_Windows; };
    GetDisplayManagerServices().showWindow = [](void*, DisplayScreen* screen, bool show) {
        s_Events.push_back(show && screen != nullptr ? "shown" : "hidden");
    };
    GetDisplayManagerServices().destroyWindow = [](void*) { s_Events.push_back("window closed"); };
    GetDisplayManagerServices().disableDepthAndStencil = [] { return true; };
    DisplayScreen* external = GetScreenList().Add(Screen("external", 1280, 720, 1.5));
    DisplayManager::Instance().ScreenDidConnect(external);
    DisplayConnection* connection = DisplayManager::Instance().Display(external);
    EXPECT_EQ(connection->Surface(), nullptr);
    EXPECT_EQ(external->overscanCompensation, 2);

    // No display can have a size of -7, so finding it afterwards shows that a null screen leaves
    // the outputs untouched.
    int32_t width = -7, height = -7;
    GetDisplaySystemSize(nullptr, width, height);
    EXPECT_EQ(width, -7);
    // This first query makes the window and the surface as a side effect. The result is in pixels:
    // 1280 x 720 at scale 1.5 is 1920 x 1080.
    GetDisplayRenderingSize(external, width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(s_Windows, 1);
    EXPECT_EQ(connection->Surface()->disableDepthAndStencil, 1);
    EXPECT_EQ(s_Events.front(), "shown");
    // A second lookup builds nothing more.
    kind.ClearCounts();
    GetDisplaySystemSize(external, width, height);
    EXPECT_TRUE(kind.steps.empty());
    DisplayManager::Instance().ScreenDidDisconnect(external);
    EXPECT_EQ(s_Events.back(), "window closed");
}

TEST_F(DisplayManagerTest, ProgrammingErrorsAreReported)
{
    ShellLogRecord log;
    // SetUp has already initialized the manager, so this second call is the error being tested.
    DisplayManager::Initialize();
    EXPECT_TRUE(ShellLogRecord::Has("[DisplayManager Initialize] called after creating handler"));
    main->CreateView(true);
    EXPECT_TRUE(ShellLogRecord::Has("DisplayConnection for mainScreen should be created with createWithWindow:andView:"));
    main->RecreateSurface(Params());
    // The surface was built for OpenGL ES 3, so asking for it as Metal gives null and logs the
    // condition that failed, while the OpenGL ES accessor returns the same record.
    EXPECT_EQ(main->SurfaceMTL(), nullptr);
    EXPECT_TRUE(ShellLogRecord::Has("_surface->api == apiMetal"));
    EXPECT_EQ(main->SurfaceGLES(), main->Surface());
}

TEST_F(DisplayManagerTest, WithoutASurfaceKindNothingIsBuiltAndTheErrorSaysWhy)
{
    SetDisplaySurfaceKind(apiOpenGLES3, nullptr);
    ShellLogRecord log;
    main->RecreateSurface(Params());
    EXPECT_EQ(main->Surface(), nullptr);
    EXPECT_TRUE(ShellLogRecord::Has("No display surface for rendering API 3"));
    // With no surface built, a present has to pass over the display and return.
    DisplayManager::Instance().Present();
}

TEST_F(DisplayManagerTest, FrameStepsVisitOnlyDisplaysWithASurface)
{
    DisplayScreen* external = GetScreenList().Add(Screen("external", 1280, 720, 1));
    // The external display is connected but not asked for, so it has no surface. Each step below
    // therefore appears once although there are two displays.
    DisplayManager::Instance().ScreenDidConnect(external);
    main->RecreateSurface(Params());
    kind.ClearCounts();
    OrvixStartFrameRendering();
    DisplayManager::Instance().EndFrameRendering();
    // Only the engine surfaces are destroyed by this call. The system, offscreen and depth buffers
    // stay.
    OrvixDestroyDisplaySurfaces();
    EXPECT_EQ(kind.steps, (std::vector<std::string>{"start", "end", "destroy-engine"}));
}

// The render thread presents while the main thread rebuilds for rotations and size requests; the
// lock keeps every present on a surface whose buffers match its sizes. Without it the sanitizer
// builds report the race (a use after free under AddressSanitizer, a data race under ThreadSanitizer).
TEST_F(DisplayManagerTest, PresentsOnTheRenderThreadNeverSeeAHalfRebuiltSurface)
{
    main->RecreateSurface(Params());
    // The step list is not used in this test: the checks rest on the counters alone.
    kind.record = false;
    std::thread renderThread([] {
        for (int i = 0; i < 400; ++i)
            DisplayManager::Instance().Present();
    });
    for (int i = 0; i < 400; ++i)
    {
        // Even passes set 480 x 320 and odd ones 320 x 480, so each pass is a real rotation and
        // rebuilds everything.
        main->SetViewBounds(i % 2 == 0 ? 480 : 320, i % 2 == 0 ? 320 : 480);
        main->RecreateSurface(Params(0, -1, -1));
        // Widths run from 100 to 106 and heights from 100 to 104, and the pair changes on each
        // pass. Presents therefore find new sizes to apply, and the render thread rebuilds too.
        main->RequestRenderingResolution(100 + i % 7, 100 + i % 5);
    }
    // The counters are read only after the join, when the render thread has made its last present.
    renderThread.join();
    EXPECT_EQ(kind.inconsistentPresents.load(), 0);
    EXPECT_EQ(kind.presents, 400);
}

TEST(ScreenScaleTest, NativeScaleWinsUnlessItIsZeroOrNotANumber)
{
    const struct
    {
        bool answers;
        double nativeScale, scale;
        // A screen that does not answer for a native scale uses its plain scale, 2. One that
        // answers 2.608 gets that in place of 3, but an answer of zero or NaN gives 1 and does not
        // fall back to 3.
        float expected;
    } cases[] = {{false, 0.0, 2.0, 2.0f}, {true, 2.608, 3.0, 2.608f}, {true, 0.0, 3.0, 1.0f}, {true, NAN, 3.0, 1.0f}};
    for (const auto& c : cases)
    {
        DisplayScreen screen;
        screen.answersNativeScale = c.answers;
        screen.nativeScale = c.nativeScale;
        screen.scale = c.scale;
        EXPECT_EQ(ScreenScaleFactor(&screen), c.expected) << c.nativeScale;
    }
    const DisplayScreen virtualScreen = MakeVirtualScreen(1334, 750);
    EXPECT_EQ(ScreenScaleFactor(&virtualScreen), 1.0f);
    EXPECT_EQ(virtualScreen.boundsWidth, 1334.0);
}
} // namespace

namespace
{
// SDL's dummy video driver has one display; the list is filled from it and polling finds no change.
TEST(SDLScreensTest, TheDummyDriversDisplayBecomesTheMainScreen)
{
    // SDL chooses its driver when its video subsystem starts, so the variable is set before the
    // list is filled.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScreenList list;
    if (!FillScreenListFromSDL(list, true))
    {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL's dummy video driver is not available";
    }
    ASSERT_EQ(list.Screens().size(), 1u);
    const DisplayScreen* main = list.MainScreen();
    EXPECT_EQ(main->platformIndex, 0);
    EXPECT_GT(main->boundsWidth, 0.0);
    EXPECT_EQ(main->scale, 1.0);
    GetScreenList().Clear();
    DisplayManager::Initialize();
    // The polled list is the local one, not the emptied global list. The dummy display is still
    // there, so nothing is added or removed.
    PollSDLScreenChanges(list, DisplayManager::Instance());
    EXPECT_EQ(list.Screens().size(), 1u);
    DisplayManager::Destroy();
    // The subsystem started for the first list has to be stopped before the last check, which
    // expects to find none running.
    StopSDLScreens();
    unsetenv("SDL_VIDEODRIVER");
    // Without a video subsystem nothing is listed.
    ScreenList none;
    EXPECT_FALSE(FillScreenListFromSDL(none, false));
    EXPECT_TRUE(none.Screens().empty());
}
} // namespace
