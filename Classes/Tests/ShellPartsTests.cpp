// What the player wires around the engine, over a headless kit: the launched parts (virtual screen,
// main display, launch screen), the window's text and keys reaching the keyboard, a resize that
// turns the screen, termination; and the crash record's refreshers on the global callback lists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Classes/CrashTimeInfoCallbacks.h"
#include "Classes/DisplayBindings.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/RenderPluginDelegate.h"
#include "Classes/Orvix/TestSupport/RecordingSurfaceKind.h"
#include "Classes/ShellParts.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/LaunchScreen.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Platforms/iPhone/Bindings/NotificationRecords.h"
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Platforms/iPhone/CrashReport/CrashTimeInfo.h"
#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/Keyboard/Keyboard.h"
#include "Platforms/iPhone/Keyboard/TouchScreenKeyboardNative.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Notifications.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TouchScreenKeyboard.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
class ShellPartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenState();
        ResetTouchInputState();
        ResetKeyboard();
        CreateScreenManagerIPhone();
        KitApplicationOptions options;
        options.screenWidth = 640;
        options.screenHeight = 480;
        m_Application = std::make_unique<KitApplication>(options);
        InstallShellParts();
        // Landscape, as the app controller reports a wider-than-tall screen at launch.
        SetSystemScreenState(640, 480, 3);
        LaunchShellParts(*m_Application, "/nonexistent-bundle", 3);
    }
    void TearDown() override
    {
        UninstallShellParts();
        ResetKeyboard();
        ResetTouchInputState();
        ResetScreenState();
    }

    std::unique_ptr<KitApplication> m_Application;
};

TEST_F(ShellPartsTest, LaunchMakesTheVirtualScreenTheMainDisplayAndTerminationUndoesIt)
{
    ASSERT_EQ(GetScreenList().Screens().size(), 1u);
    ASSERT_TRUE(DisplayManager::Exists());
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Screen(), GetScreenList().MainScreen());
    EXPECT_EQ(main->View().boundsWidth, 640.0);
    EXPECT_EQ(main->View().boundsHeight, 480.0);
    EXPECT_EQ(main->Window(), nullptr) << "headless: no window";
    // The launch screen reported the state the controller had reported: nothing turned.
    EXPECT_TRUE(GetSplashScreenState().shown);
    EXPECT_EQ(GetScreenManagerIPhone()->GetScreenOrientation(), 3);
    EXPECT_EQ(GetScreenManagerIPhone()->GetWidth(), 640);
    EXPECT_EQ(GetKeyboardBackend(), KeyboardDelegate::Instance());
    EXPECT_EQ(GetContentOrientation(), 3) << "the main view's orientation";
    // Cameras let a display's buffers go when the display does.
    EXPECT_EQ(GetDisplayManagerServices().resetCamerasTargetingSurfaces, &Camera::ResetCamerasTargetingSurfaces);

    ShellPartsShowGame();
    EXPECT_FALSE(GetSplashScreenState().shown);

    TerminateShellParts();
    EXPECT_FALSE(DisplayManager::Exists());
    EXPECT_EQ(GetDisplayManagerServices().resetCamerasTargetingSurfaces, nullptr);
    EXPECT_TRUE(GetScreenList().Screens().empty());
    EXPECT_EQ(GetKeyboardBackend(), nullptr);
    // Late window events after termination reach nothing.
    ShellPartsText("late");
    ShellPartsWindowResized(480, 640);
    EXPECT_EQ(GetScreenManagerIPhone()->GetScreenOrientation(), 3);
}

TEST_F(ShellPartsTest, WindowTextKeysAndPasteReachTheKeyboardThroughTheTick)
{
    TouchScreenKeyboardNative native("start", 0, true, false, false, false, "hint");
    EXPECT_FALSE(m_Application->IsTextInputActive()) << "the show waits for the tick";
    RunShellTickSteps();
    EXPECT_TRUE(m_Application->IsTextInputActive());
    ShellPartsText(" more");
    ShellPartsPaste("\xF0\x9F\x98\x80"); // an emoji: refused whole
    EXPECT_EQ(KeyboardGetText(), "start more");
    ShellPartsKeyEscape();
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "start");
    EXPECT_FALSE(m_Application->IsTextInputActive());

    TouchScreenKeyboardNative again("start", 0, true, false, false, false, "hint");
    RunShellTickSteps();
    ShellPartsPaste("!");
    ShellPartsKeyReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), "start!");
}

// A script's keyboard reaches the window's keyboard through the platform bindings until it is
// destroyed (or finalised); after that it reads "" and inactive while the window's keyboard stays.
TEST_F(ShellPartsTest, AManagedKeyboardOpensTheWindowsKeyboardUntilDestroyed)
{
    using OrvixEngine::TouchScreenKeyboard;
    RegisterPlatformBindings();
    ScriptingRuntime::RegisterInternalCalls();
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Open(CreateScriptingString("start"), 0, true, false, false,
                                                              false, CreateScriptingString("hint"));
    RunShellTickSteps();
    EXPECT_TRUE(m_Application->IsTextInputActive());
    EXPECT_TRUE(keyboard->get_active());
    ShellPartsText(" more");
    EXPECT_EQ(ScriptingStringToUTF8(keyboard->get_text()), "start more");
    keyboard->set_text(CreateScriptingString("set"));
    EXPECT_EQ(KeyboardGetText(), "set");
    // The selection as the managed range (start, length): the caret after the text set.
    const OrvixEngine::IntRange selection = keyboard->get_selection();
    EXPECT_EQ(selection.start, 3);
    EXPECT_EQ(selection.length, 0);
    const KestromMethod* getSelection = ManagedMethodNamed(TouchScreenKeyboard::ManagedClass(), "get_selection");
    ASSERT_NE(getSelection, nullptr);
    EXPECT_EQ(getSelection->returnType->klass, OrvixEngine::IntRange::ManagedClass());
    ShellPartsKeyReturn();
    EXPECT_TRUE(keyboard->get_done());

    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    keyboard->Destroy();
    EXPECT_EQ(ScriptingStringToUTF8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_done());
    keyboard->set_text(CreateScriptingString("ignored"));
    EXPECT_EQ(KeyboardGetText(), "set");

    keyboard = TouchScreenKeyboard::Open(CreateScriptingString("again"), 0, false, false);
    EXPECT_EQ(KeyboardGetText(), "again");
    TouchScreenKeyboard::Finalize(keyboard);
    EXPECT_EQ(keyboard->m_Ptr, nullptr) << "finalising frees the record";

    const struct
    {
        int32_t platform;
        bool supported;
    } platforms[] = {{8, true},  {11, true}, {23, true}, {26, true}, {30, true},
                     {32, true}, {0, false}, {7, false}, {33, false}};
    for (const auto& entry : platforms)
        EXPECT_EQ(TouchScreenKeyboard::IsSupportedOn(entry.platform), entry.supported) << entry.platform;
}

// The managed Display's size calls, found by their managed names once the module is installed,
// read the launched main screen (640 x 480 points at one pixel a point) once its surface is built
// (here by a recording surface kind, as the OpenGL ES one is with a device); a null handle leaves
// the caller's values, and the pointer's display is always (0, 0) on display 0 here.
TEST_F(ShellPartsTest, DisplaySizeCallsReadTheMainScreenAndLeaveANullHandleAlone)
{
    typedef void (*SizeCall)(void*, int32_t*, int32_t*);
    typedef int32_t (*MouseAtCall)(int32_t, int32_t, int32_t*, int32_t*);
    // It frees the surface record when the fixture's termination ends the displays.
    static RecordingSurfaceKind s_Kind;
    s_Kind.record = false;
    StoreSelectedRenderingAPI(apiOpenGLES3);
    SetDisplaySurfaceKind(apiOpenGLES3, &s_Kind);
    const EngineModule modules[] = {{"Shell", &RegisterDisplayBindingsModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    ScriptingRuntime::RegisterInternalCalls();
    void* mainScreen = GetScreenList().MainScreen();
    ASSERT_NE(mainScreen, nullptr);
    const struct
    {
        const char* name;
        int32_t width, height;
    } sizes[] = {{"OrvixEngine.Display::GetSystemExtImpl", 640, 480},
                 {"OrvixEngine.Display::GetRenderingExtImpl", 640, 480}};
    for (const auto& size : sizes)
    {
        const auto call = reinterpret_cast<SizeCall>(RuntimeLookupInternalCall(size.name));
        ASSERT_NE(call, nullptr) << size.name;
        int32_t width = -7, height = -7;
        call(nullptr, &width, &height);
        EXPECT_EQ(width, -7) << size.name;
        EXPECT_EQ(height, -7) << size.name;
        call(mainScreen, &width, &height);
        EXPECT_EQ(width, size.width) << size.name;
        EXPECT_EQ(height, size.height) << size.name;
    }
    // The managed Display over them: the main screen's sizes; the placeholder display the class
    // starts with (handle zero) reads 0 by 0, the values its getters start from.
    const struct
    {
        const char* what;
        void* handle;
        int32_t size[4];
    } displays[] = {{"the main screen", mainScreen, {640, 480, 640, 480}}, {"the placeholder", nullptr, {0, 0, 0, 0}}};
    for (const auto& display : displays)
    {
        OrvixEngine::Display* managed = OrvixEngine::Display::New(display.handle);
        const int32_t read[4] = {managed->GetSystemWidth(), managed->GetSystemHeight(), managed->GetRenderingWidth(),
                                 managed->GetRenderingHeight()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], display.size[i]) << display.what << ", value " << i;
    }
    const auto mouseAt =
        reinterpret_cast<MouseAtCall>(RuntimeLookupInternalCall("OrvixEngine.Display::RelativeMouseAtImpl"));
    ASSERT_NE(mouseAt, nullptr);
    int32_t x = 5, y = 5;
    EXPECT_EQ(mouseAt(320, 240, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    host.Remove();
    EXPECT_FALSE(ScriptingRuntime::GetInternalCallRegistrations().IsRegistered(&RegisterDisplayInternalCalls));
    TerminateShellParts();
    SetDisplaySurfaceKind(apiOpenGLES3, nullptr);
    ResetSelectedRenderingAPI();
}

// A script's notifications own their native records: Destroy (explicit or at finalisation) frees
// each once and clears the field, a second Destroy does nothing; the local notification's class
// holds the ticks of 2001-01-01 00:00:00 UTC (730485 days after 0001-01-01, the class library's
// day zero, at 864000000000 ticks a day).
TEST_F(ShellPartsTest, NotificationsReleaseTheirNativeRecordOnce)
{
    using OrvixEngine::iOS::LocalNotification;
    using OrvixEngine::iOS::RemoteNotification;
    RegisterPlatformBindings();
    ScriptingRuntime::RegisterInternalCalls();
    EXPECT_EQ(LocalNotification::ReferenceDateTicks(), 631139040000000000);

    const int32_t before = LiveNotificationRecordCount();
    auto* local = static_cast<LocalNotification*>(KestromAllocateObject(LocalNotification::ManagedClass()));
    auto* remote = static_cast<RemoteNotification*>(KestromAllocateObject(RemoteNotification::ManagedClass()));
    local->notificationWrapper = new LocalNotificationRecord();
    remote->notificationWrapper = new RemoteNotificationRecord();
    EXPECT_EQ(LiveNotificationRecordCount(), before + 2);
    local->Destroy();
    EXPECT_EQ(local->notificationWrapper, nullptr);
    EXPECT_EQ(LiveNotificationRecordCount(), before + 1);
    local->Destroy();
    EXPECT_EQ(LiveNotificationRecordCount(), before + 1) << "a second Destroy frees nothing";
    RemoteNotification::Finalize(remote);
    EXPECT_EQ(remote->notificationWrapper, nullptr);
    EXPECT_EQ(LiveNotificationRecordCount(), before);
    remote->Destroy();
    LocalNotification::Finalize(local);
    EXPECT_EQ(LiveNotificationRecordCount(), before);
    // The finaliser is the classes' own, so the collector releases a forgotten record too.
    EXPECT_EQ(LocalNotification::ManagedClass()->finalizer, &LocalNotification::Finalize);
    EXPECT_EQ(RemoteNotification::ManagedClass()->finalizer, &RemoteNotification::Finalize);
}

// A window that turns from wider to taller is a quarter turn out of landscape (3 - 90 degrees: 1),
// when the engine autorotates and allows portrait; the engine's screen and the touches follow.
TEST(ShellPartsResize, TurningTheWindowTurnsTheScreenWhenAutorotationAllowsIt)
{
    struct Case
    {
        bool autorotate;
        uint32_t allowed;
        int32_t orientation, width, height;
    };
    const Case cases[] = {
        {true, 15u, 1, 480, 640},
        {true, 4u | 8u, 3, 480, 640}, // portrait not allowed: no turn, the size still changes
        {false, 15u, 3, 480, 640},    // locked to landscape
    };
    for (const Case& c : cases)
    {
        ResetScreenState();
        ResetTouchInputState();
        CreateScreenManagerIPhone();
        if (c.autorotate)
            GetScreenManagerIPhone()->RequestOrientation(5);
        for (const uint32_t bit : {kAllowPortrait, kAllowPortraitUpsideDown, kAllowLandscapeLeft, kAllowLandscapeRight})
            GetScreenManagerIPhone()->SetAllowOrientation(bit, (c.allowed & bit) != 0);
        KitApplicationOptions options;
        options.screenWidth = 640;
        options.screenHeight = 480;
        KitApplication application(options);
        InstallShellParts();
        SetSystemScreenState(640, 480, 3);
        LaunchShellParts(application, "/nonexistent-bundle", 3);
        ShellPartsWindowResized(480, 640);
        // The size wins over an orientation that does not match it (the screen manager's rule).
        const int32_t expected = c.orientation == 3 ? 2 : c.orientation;
        EXPECT_EQ(GetScreenManagerIPhone()->GetScreenOrientation(), expected) << c.autorotate << " " << c.allowed;
        EXPECT_EQ(GetScreenManagerIPhone()->GetWidth(), c.width);
        EXPECT_EQ(GetScreenManagerIPhone()->GetHeight(), c.height);
        EXPECT_EQ(GetTouchServices().screenHeight, c.height);
        EXPECT_EQ(DisplayManager::Instance().MainDisplay()->View().boundsHeight, 640.0);
        UninstallShellParts();
        ResetKeyboard();
    }
    ResetTouchInputState();
    ResetScreenState();
}

// Metal chosen at launch: the Metal displays are installed before the main display is made, its
// resolved frames reach the application's render delegate, and termination without a device
// releases them.
TEST(ShellPartsMetal, MetalDisplaysComeBeforeTheMainDisplayAndGoWithIt)
{
    struct FrameCounter : RenderPluginDelegate
    {
        uint32_t RespondsTo() const override { return kOnFrameResolved; }
        void OnFrameResolved() override { ++frames; }
        int32_t frames = 0;
    } counter;
    ResetScreenState();
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiMetal);
    CreateScreenManagerIPhone();
    KitApplicationOptions options;
    options.screenWidth = 64;
    options.screenHeight = 48;
    KitApplication application(options);
    InstallShellParts();
    SetShellRenderDelegate(&counter);
    LaunchShellParts(application, "/nonexistent-bundle", 3);
    EXPECT_NE(GetMetalShellHooks().getMetalDevice(), nullptr);
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    ASSERT_NE(main, nullptr);
    RenderingSurfaceParams params = {};
    params.renderW = params.renderH = -1;
    main->RecreateSurface(params);
    ASSERT_NE(main->Surface(), nullptr);
    EXPECT_EQ(main->Surface()->api, apiMetal);
    DisplayManager::Instance().Present();
    EXPECT_EQ(counter.frames, 1);

    TerminateShellParts();
    EXPECT_EQ(GetMetalShellHooks().getMetalDevice, nullptr);
    SetShellRenderDelegate(nullptr);
    UninstallShellParts();
    ResetKeyboard();
    ResetSelectedRenderingAPI();
    ResetScreenState();
}

// The record's bytes as the crash callback appends them.
std::string CrashRecordBytes()
{
    char path[] = "/tmp/orvix-crash-record-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(WriteCrashTimeInfoRecord(fd));
    std::string bytes;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    close(fd);
    unlink(path);
    return bytes;
}

TEST(CrashTimeInfoCallbacks, RefreshersFollowTheGraphicsAndSessionListsUntilUnregistered)
{
    ResetCrashReporter();
    FillCrashTimeInfo(CrashTimeInfoValues{"id", "", "", "", "", "", 8, "v", "", "", ""});
    GetCrashReportServices().deviceID = [] { return core::string("device-one"); };
    const core::string savedRenderer = GetGraphicsCaps().rendererString;
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();

    RegisterCrashTimeInfoCallbacks();
    RegisterCrashTimeInfoCallbacks(); // a second registration adds nothing
    EXPECT_EQ(registry.graphicsDeviceCreated.GetNumRegistered(), 1u);
    EXPECT_EQ(registry.analyticsSessionStateChanged.GetNumRegistered(), 1u);
    EXPECT_NE(CrashRecordBytes().find("Unknown"), std::string::npos) << "the graphics text before a device";
    GetGraphicsCaps().rendererString = "Null Renderer One";
    registry.graphicsDeviceCreated.Invoke();
    registry.analyticsSessionStateChanged.Invoke(1, 77, 0.0);
    std::string record = CrashRecordBytes();
    EXPECT_NE(record.find("Null Renderer One"), std::string::npos);
    EXPECT_NE(record.find("device-one"), std::string::npos);

    UnregisterCrashTimeInfoCallbacks();
    EXPECT_EQ(registry.graphicsDeviceCreated.GetNumRegistered(), 0u);
    EXPECT_EQ(registry.analyticsSessionStateChanged.GetNumRegistered(), 0u);
    GetGraphicsCaps().rendererString = "Null Renderer Two";
    registry.graphicsDeviceCreated.Invoke();
    record = CrashRecordBytes();
    EXPECT_EQ(record.find("Null Renderer Two"), std::string::npos);
    EXPECT_NE(record.find("Null Renderer One"), std::string::npos);

    GetGraphicsCaps().rendererString = savedRenderer;
    ResetCrashReporter();
}
} // namespace

namespace
{
// The session keeper's changes reach the crash-time record: its session field (7) holds the
// identifier of the session the first scene started.
TEST(CrashTimeInfoCallbacks, TheRecordHoldsTheSessionTheFirstSceneStarted)
{
    ResetCrashReporter();
    PlayerPrefs::Reset();
    FillCrashTimeInfo(CrashTimeInfoValues{"id", "", "", "", "", "", 8, "v", "", "", ""});
    RegisterCrashTimeInfoCallbacks();
    CreateOrvixConnectService();
    GetGlobalCallbackRegistry().sceneLoadedBeforeAwake.Invoke(1, 2);
    const uint64_t id = GetOrvixConnectService()->GetSessionId();
    ASSERT_NE(id, 0u);
    std::string field(1, char(7 * 8));
    for (uint64_t rest = id; rest != 0 || field.size() == 1; rest >>= 7)
        field += char((rest & 0x7f) | (rest >= 0x80 ? 0x80 : 0));
    EXPECT_NE(CrashRecordBytes().find(field), std::string::npos);
    DestroyOrvixConnectService();
    UnregisterCrashTimeInfoCallbacks();
    PlayerPrefs::Reset();
    ResetCrashReporter();
}
} // namespace
