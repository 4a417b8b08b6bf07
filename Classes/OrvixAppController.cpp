// The delegate's callbacks print their line first, as the platform's log shows them; the engine
// calls follow in the order the engine expects them.
#include "Classes/OrvixAppController.h"

#include "Classes/Orvix/DisplayContextGLES.h"

#include <cstdio>

#include "Classes/DisplayLinkTiming.h"
#include "Classes/Orvix/RenderPluginDelegate.h"
#include "Classes/PlayerHookCheck.h"
#include "Classes/ShellParts.h"
#include "Modules/ScreenCapture/ScreenCapture.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/TouchMouse.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
OrvixAppController* s_Current = nullptr;
// The main view's identity for the touch tables.
const uintptr_t kMainView = 1;

void FramerateBridge(int32_t framesPerSecond)
{
    if (s_Current != nullptr)
        s_Current->CallbackFramerateChange(framesPerSecond);
}
} // namespace

OrvixAppController::OrvixAppController(KitApplication& application, const char* bundleFolder)
    : m_Application(application), m_BundleFolder(bundleFolder)
{
    s_Current = this;
    OrvixEntryServices& entry = GetOrvixEntryServices();
    entry.quitWithExit = []
    {
        if (s_Current != nullptr)
            s_Current->QuitWithExit();
    };
    entry.quitWithoutExit = []
    {
        if (s_Current != nullptr)
            s_Current->DestroyDisplayLink();
    };
    SetTargetFrameRateListener(&FramerateBridge);
}

OrvixAppController::~OrvixAppController()
{
    // A probe's context that no device took up (start-up stopped before the device) goes with the launch.
    DiscardProbedContextGLES();
    SetTargetFrameRateListener(nullptr);
    GetOrvixEntryServices().quitWithExit = nullptr;
    GetOrvixEntryServices().quitWithoutExit = nullptr;
    if (s_Current == this)
        s_Current = nullptr;
}

OrvixAppController* OrvixAppController::Current()
{
    return s_Current;
}

// After cleanup the engine is gone: a late platform event must not reach it.
bool OrvixAppController::Ignored() const
{
    return OrvixIsCleanedUp();
}

bool OrvixAppController::DidFinishLaunching()
{
    puts("-> applicationDidFinishLaunching()");
    const int32_t width = m_Application.ScreenWidth();
    const int32_t height = m_Application.ScreenHeight();
    TouchServices& touches = GetTouchServices();
    touches.screenWidth = width;
    touches.screenHeight = height;
    touches.mainView = kMainView;
    touches.mainViewBounds = Vector2Plain{static_cast<float>(width), static_cast<float>(height)};
    touches.afterTouchUpdate = []
    {
        SimulateMouseWithTouches(0);
        RunShellAfterTouchSteps();
    };
    touches.clearAccelerationQueue = &ClearAccelerationEvents;
    SetTouchSource(&GetPlatformTouchSource());
    const int32_t orientation = width >= height ? 3 : 1;
    SetSystemScreenState(width, height, orientation);
    if (!OrvixInitApplicationNoGraphics(m_BundleFolder))
    {
        m_LaunchFailed = true;
        return false;
    }
    SelectRenderingAPIOnce();
    // The launch screen reports the same screen state again, so the engine's view stays as above.
    LaunchShellParts(m_Application, m_BundleFolder, orientation);
    // A bare kit (the controller's own tests) launches no parts, so there is nothing to check.
    if (AreShellPartsInstalled() && !CheckPlayerHooks(kPlayerHooksLaunched))
    {
        m_LaunchFailed = true;
        return false;
    }
    // Preferences belong to an application: without a bundle identifier they stay in memory.
    if (ApplicationInfoCache* info = GetApplicationInfoCache())
        PlayerPrefs::SetStoragePath(DefaultPlayerPrefsPath(info->GetBundleIdentifier()));
    ShellPartsLifeCycleEvent(kDidFinishLaunching);
    return true;
}

void OrvixAppController::SelectRenderingAPIOnce()
{
    const BuildSettings* build = GetBuildSettings();
    const int32_t* apis = build != nullptr ? build->m_GraphicsAPIs.data() : nullptr;
    const size_t count = build != nullptr ? build->m_GraphicsAPIs.size() : 0;
    // OpenGL ES answers through a context probe on this machine; the Metal stand-in is not offered to
    // the selection (it shades nothing a player could show) unless "-force-metal" asks for it.
    if (CommandLineHasArgument("force-metal"))
    {
        StoreSelectedRenderingAPI(apiMetal);
        return;
    }
    RenderingAPIProbes probes;
    // A run on the null device never makes a context, so it does not pay for one to answer the probe:
    // the selection then names what the build settings list first, as on a machine where it works.
    // Elsewhere the context made to answer is the one the device keeps.
    probes.createGLESContext =
        CommandLineHasArgument("force-gfx-null") ? [](int32_t) { return true; } : &ProbeMainContextGLES;
    const int32_t api = SelectRenderingAPI(apis, count, GetOSVersionFlags(), probes);
    StoreSelectedRenderingAPI(api);
}

void OrvixAppController::DidBecomeActive()
{
    puts("-> applicationDidBecomeActive()");
    if (Ignored())
        return;
    m_Application.PostToMainQueue([this] { m_SnapshotShown = false; });
    if (m_EngineReady)
    {
        if (OrvixIsPaused() && !m_WasPausedOnResign)
        {
            OrvixDeferResumeMessage();
            OrvixPause(false);
        }
        OrvixSetFocus(true);
    }
    else if (!m_StartScheduled)
    {
        m_StartScheduled = true;
        m_Application.PostToMainQueue([this] { StartOrvix(); });
    }
    m_DidResignActive = false;
    ShellPartsLifeCycleEvent(kDidBecomeActive);
}

void OrvixAppController::StartOrvix()
{
    if (m_EngineReady)
    {
        fprintf(stderr, "[OrvixAppController startOrvix:] called after Orvix has been initialized\n");
        return;
    }
    if (!OrvixInitGraphics())
    {
        OrvixCleanup();
        m_Application.Exit(1);
        return;
    }
    MarkDisplayListChanged();
    if (!OrvixLoadFirstScene())
    {
        OrvixCleanup();
        m_Application.Exit(1);
        return;
    }
    ShowGameUI();
    // A quit from inside the first frames has already cleaned up: no link may tick a gone engine.
    if (OrvixIsCleanedUp())
        return;
    CreateDisplayLink();
    OrvixSetFocus(true);
}

void OrvixAppController::ShowGameUI()
{
    ShellPartsShowGame();
    CheckOrientationRequest();
    m_EngineReady = true;
    // The first frame is drawn but not presented, so the first frame shown is a complete second one.
    m_SkipPresent = true;
    if (!OrvixIsPaused())
        OrvixRepaint();
    m_SkipPresent = false;
    Repaint();
}

void OrvixAppController::CheckOrientationRequest()
{
    if (!IsOrientationRequestPending())
        return;
    const int32_t requested = GetRequestedOrientation();
    // Automatic rotation follows the device, which this screen does not have: the screen stays.
    if (requested >= 1 && requested <= 4)
    {
        const int32_t width = m_Application.ScreenWidth();
        const int32_t height = m_Application.ScreenHeight();
        const bool portrait = requested <= 2;
        const int32_t shortSide = width < height ? width : height;
        const int32_t longSide = width < height ? height : width;
        const int32_t newWidth = portrait ? shortSide : longSide;
        const int32_t newHeight = portrait ? longSide : shortSide;
        SetSystemScreenState(newWidth, newHeight, requested);
        TouchServices& touches = GetTouchServices();
        touches.screenWidth = newWidth;
        touches.screenHeight = newHeight;
    }
    ClearOrientationRequest();
}

void OrvixAppController::OrvixRepaint()
{
    RunShellFrameSteps();
    UpdateInputAndSplash();
    OrvixPlayerLoop();
}

void OrvixAppController::WillResignActive()
{
    puts("-> applicationWillResignActive()");
    if (Ignored())
        return;
    if (m_EngineReady)
    {
        OrvixSetFocus(false);
        m_WasPausedOnResign = OrvixIsPaused();
        const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        const int32_t behaviour = settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
        if (!OrvixIsPaused() && (behaviour == 0 || behaviour == 1))
        {
            // The pause message reaches scripts inside this last frame, which shows their reaction.
            OrvixDeferPauseMessage();
            Repaint();
            OrvixPause(true);
            m_Application.PostToMainQueue(
                [this]
                {
                    if (m_DidResignActive)
                        m_SnapshotShown = true;
                });
        }
    }
    m_DidResignActive = true;
    ShellPartsLifeCycleEvent(kWillResignActive);
}

void OrvixAppController::DidEnterBackground()
{
    puts("-> applicationDidEnterBackground()");
    ShellPartsLifeCycleEvent(kDidEnterBackground);
}

void OrvixAppController::WillEnterForeground()
{
    puts("-> applicationWillEnterForeground()");
    ShellPartsLifeCycleEvent(kWillEnterForeground);
}

void OrvixAppController::DidReceiveMemoryWarning()
{
    puts("WARNING -> applicationDidReceiveMemoryWarning()");
    if (!Ignored())
        OrvixLowMemory();
}

void OrvixAppController::WillTerminate()
{
    puts("-> applicationWillTerminate()");
    ShellPartsLifeCycleEvent(kWillTerminate);
    if (!m_LaunchFailed)
        OrvixCleanup();
}

void OrvixAppController::TouchEvent(const KitTouch& changed, const uintptr_t* all, size_t allCount)
{
    if (Ignored())
        return;
    PlatformTouch touch;
    touch.object = changed.object;
    touch.view = kMainView;
    touch.phase = static_cast<int32_t>(changed.phase);
    touch.location = Vector2Plain{changed.x, changed.y};
    touch.previousLocation = Vector2Plain{changed.previousX, changed.previousY};
    touch.viewBounds = GetTouchServices().mainViewBounds;
    touch.timestamp = changed.timestamp;
    RecordTouchEvents(&touch, 1, all, allCount);
}

void OrvixAppController::Acceleration(float x, float y, float z)
{
    if (!Ignored())
        QueueAccelerationEvent(x, y, z, m_Application.Now());
}

void OrvixAppController::Text(const std::string& text)
{
    if (!Ignored())
        ShellPartsText(text);
}

void OrvixAppController::KeyReturn()
{
    if (!Ignored())
        ShellPartsKeyReturn();
}

void OrvixAppController::KeyEscape()
{
    if (!Ignored())
        ShellPartsKeyEscape();
}

// Before the engine's managers exist there is no input to hold the key.
void OrvixAppController::KeyState(int32_t code, bool down)
{
    if (Ignored())
        return;
    if (InputManager* input = GetInputManager())
        input->SetKeyState(code, down);
}

void OrvixAppController::Paste(const std::string& text)
{
    if (!Ignored())
        ShellPartsPaste(text);
}

void OrvixAppController::Capture(const std::string& fileName, int32_t superSize)
{
    if (!Ignored())
        RequestScreenshot(core::string(fileName.c_str()), superSize);
}

void OrvixAppController::WindowResized(int32_t width, int32_t height)
{
    if (!Ignored())
        ShellPartsWindowResized(width, height);
}

void OrvixAppController::CreateDisplayLink()
{
    m_Application.CreateDisplayLink([this] { RepaintDisplayLink(); });
    CallbackFramerateChange(-1);
}

void OrvixAppController::DestroyDisplayLink()
{
    m_Application.InvalidateDisplayLink();
}

void OrvixAppController::CallbackFramerateChange(int32_t framesPerSecond)
{
    const DisplayLinkTiming timing =
        ComputeDisplayLinkTiming(framesPerSecond, GetTargetFrameRate(), static_cast<int32_t>(GetProcessorCount()));
    m_PumpsInputInTick = timing.pumpsInputInTick;
    m_Application.SetDisplayLinkInterval(timing.frameInterval);
}

void OrvixAppController::RepaintDisplayLink()
{
    m_Application.SetDisplayLinkPaused(true);
    RunShellTickSteps();
    if (!m_DidResignActive)
    {
        Repaint();
        if (m_PumpsInputInTick)
            m_Application.PumpEvents();
    }
    m_Application.SetDisplayLinkPaused(false);
}

void OrvixAppController::Repaint()
{
    if (Ignored())
        return;
    CheckOrientationRequest();
    if (!OrvixIsPaused())
        OrvixRepaint();
}

void OrvixAppController::UpdateInputAndSplash()
{
    if (GetPlayerPauseState() != 0)
        return;
    // Touches made while the splash shows never reach a frame.
    if (IsSplashEnabled() && !IsSplashFinished())
        return;
    if (!m_InputResetAfterSplash)
    {
        ResetInput();
        m_InputResetAfterSplash = true;
    }
    UpdateTouchesForFrame();
}

void OrvixAppController::QuitWithExit()
{
    m_DidResignActive = true;
    if (quitHandler)
        quitHandler();
    else
        m_Application.Exit(0);
}
