// The player's process life: core, engine without and with graphics, the first scene, the frames
// (with the splash holding the first scene's activation), then cleanup.
#include "Classes/PlayerShell.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Classes/OrvixAppController.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerRuntimeSeams.h"
#include "Classes/PlayerStateHash.h"
#include "Classes/ShellParts.h"
#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/GameCenter/GameCenterInternalCalls.h"
#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Input/TouchSource.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "StandIns/Foundation/InstallInformation.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/UIKit/KitApplication.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Classes/Orvix/DisplayContextGLES.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/MetalShellDisplays.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/FirstSceneLoading.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Classes/ScriptingFrameServices.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartup.h"

namespace
{
// The simulated clock: the kit's refresh count, so a run's times never depend on the machine.
double HeadlessTime()
{
    const KitApplication* application = KitApplication::Current();
    return application != nullptr ? application->Now() : 0.0;
}

bool DevicePresent()
{
    return IsGfxDevicePresent();
}

bool HeadlessScreenSize(int32_t& width, int32_t& height)
{
    const KitApplication* application = KitApplication::Current();
    width = application != nullptr ? application->ScreenWidth() : 1280;
    height = application != nullptr ? application->ScreenHeight() : 720;
    return true;
}

void PresentIfShown()
{
    const OrvixAppController* controller = OrvixAppController::Current();
    if (controller == nullptr || controller->ShouldPresent())
        GetGfxDevice().PresentFrame();
}

void AnnounceDevice(const char* device, const char* drawing)
{
    const KitApplication* application = KitApplication::Current();
    if (application != nullptr && application->HasWindow())
        PrintConsole("Graphics: in a window, on %s (%s).\n", device, drawing);
    else
        PrintConsole("Graphics: headless, on %s (%s).\n", device, drawing);
}

bool StartNullDevice()
{
    // No graphics backend runs here (or the null device was asked for): it keeps the device-facing
    // steps running and draws nothing.
    InstallGenericDynamicVBOCreation();
    SetGfxDevice(CreateGfxDeviceNull());
    InstallGraphicsServices();
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Invoke();
    const KitApplication* application = KitApplication::Current();
    AnnounceDevice("the null device", application != nullptr && application->HasWindow() ? "nothing is drawn in it yet"
                                                                                           : "no window, nothing is drawn");
    return true;
}

// The backends by renderer kind: OpenGL ES for 8, 11 and 17, Metal for 16.
GfxDevice* CreatePlayerBackend(int rendererKind)
{
    if (rendererKind == kGfxRendererMetal)
        return CreateGfxDeviceMetal();
    return CreateGfxDeviceGLESForRenderer(rendererKind);
}

bool s_BackendDevice = false;

struct RunState
{
    const PlayerOptions* options = nullptr;
    PlayerRunResult* result = nullptr;
    std::chrono::steady_clock::time_point coreStart;
    bool firstFrameDone = false;
    // "-frames-dir": frames run so far, frames written, and whether writing has given up.
    int32_t framesRun = 0;
    int32_t framesWritten = 0;
    bool framesFailed = false;
};
RunState s_Run;

const char* BackendDeviceName(int32_t api)
{
    switch (api)
    {
    case apiOpenGLES2: return "the OpenGL ES 2 device";
    case apiOpenGLES3: return "the OpenGL ES 3 device";
    default: return "the Metal stand-in device";
    }
}

// The Metal displays were installed at launch, before the first display was made.
bool StartBackendDevice(int32_t api)
{
    // Frames are read back only when they are written: a window shows them without it.
    if (api != apiMetal)
        InstallDisplayGLES(s_Run.options != nullptr &&
                           (!s_Run.options->screenshotPath.empty() || !s_Run.options->framesFolder.empty()));
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.createBackend = &CreatePlayerBackend;
    hooks.getSelectedRenderingAPI = [] { return int(OrvixSelectedRenderingAPI()); };
    GfxDevice* device = CreateGfxDevice(RendererKindFromRenderingAPI(api), true, false);
    if (device == nullptr)
    {
        hooks.createBackend = nullptr;
        hooks.getSelectedRenderingAPI = nullptr;
        if (api != apiMetal)
            UninstallDisplayGLES();
        return false;
    }
    SetGfxDevice(device);
    s_BackendDevice = true;
    InstallGraphicsServices();
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Invoke();
    // The first display surface: only the depth wish comes from the engine, the size is the screen's.
    if (DisplayManager::Exists())
        if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
        {
            RenderingSurfaceParams params = {};
            params.renderW = params.renderH = -1;
            params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers();
            main->RecreateSurface(params);
        }
    // An OpenGL ES window came to the main display with the shell's launch; the device's context took it
    // up. Metal frames are shown in the main display's window whenever it has one.
    const DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().MainDisplay() : nullptr;
    const bool shownInWindow =
        api == apiMetal ? main != nullptr && main->Window() != nullptr : DisplayHasWindowGLES();
    AnnounceDevice(BackendDeviceName(api), shownInWindow ? "frames are shown in the window; -screenshot writes the last one"
                                                         : "frames are drawn offscreen; -screenshot writes the last one");
    return true;
}

bool StartDevice()
{
    const int32_t api = OrvixSelectedRenderingAPI();
    if ((api == apiOpenGLES2 || api == apiOpenGLES3 || api == apiMetal) && !CommandLineHasArgument("force-gfx-null"))
    {
        if (StartBackendDevice(api))
            return true;
        PrintConsole("Graphics: %s could not be made here; the null device takes its place.\n", BackendDeviceName(api));
    }
    return StartNullDevice();
}

void StopDevice()
{
    UninstallGraphicsServices();
    DestroyGfxDevice();
    const bool hadBackend = s_BackendDevice;
    if (s_BackendDevice)
    {
        GfxDeviceHooks& hooks = GetGfxDeviceHooks();
        hooks.createBackend = nullptr;
        hooks.getSelectedRenderingAPI = nullptr;
        s_BackendDevice = false;
    }
    // The Metal displays outlive the device that renders through their Metal device.
    if (OrvixSelectedRenderingAPI() == apiMetal)
        ShutdownMetalShellDisplays();
    else if (hadBackend)
        UninstallDisplayGLES();
}

bool GetMainDisplayFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (OrvixSelectedRenderingAPI() == apiMetal)
        return GetMainDisplayFrameMTL(rgba, width, height);
    return GetMainDisplayFrameGLES(rgba, width, height);
}

enum class FrameWrite
{
    kWritten,
    kNoFrame,
    kNotWritten,
};

// The main display's last frame as a PNG.
FrameWrite WriteMainDisplayFrame(const std::string& path, int& width, int& height)
{
    std::vector<uint8_t> rgba;
    if (!s_BackendDevice || !GetMainDisplayFrame(rgba, width, height))
        return FrameWrite::kNoFrame;
    const ImageView image(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    return ImageConversion::SaveImageAsPNG(image, core::string(path.c_str())) ? FrameWrite::kWritten
                                                                              : FrameWrite::kNotWritten;
}

const char* const kNoFrameReason = "no graphics device here can produce frames (the null device draws nothing)";

// The last frame for "-screenshot"; false (said why) when there is none.
bool WriteScreenshot(const std::string& path)
{
    int width = 0, height = 0;
    switch (WriteMainDisplayFrame(path, width, height))
    {
    case FrameWrite::kNoFrame:
        PrintConsole("-screenshot: %s; %s was not written.\n", kNoFrameReason, path.c_str());
        return false;
    case FrameWrite::kNotWritten:
        PrintConsole("-screenshot: %s could not be written.\n", path.c_str());
        return false;
    case FrameWrite::kWritten: break;
    }
    PrintConsole("-screenshot: the last frame (%d x %d) was written to %s.\n", width, height, path.c_str());
    return true;
}

// Every "-frames-every"th frame into "-frames-dir" as frame-NNNNNN.png; the first failure is said
// once and stops the writing (the run ends with status 2).
void WriteNumberedFrame(const std::string& folder)
{
    if (s_Run.framesFailed)
        return;
    if (s_Run.framesWritten == 0)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            PrintConsole("-frames-dir: %s could not be made (%s); no frames are written.\n", folder.c_str(),
                         error.message().c_str());
            s_Run.framesFailed = true;
            return;
        }
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", static_cast<int>(s_Run.framesRun));
    const std::string path = folder + name;
    int width = 0, height = 0;
    switch (WriteMainDisplayFrame(path, width, height))
    {
    case FrameWrite::kNoFrame:
        // A backend whose frame is still on its way (Metal completes frames on its own timeline) skips
        // this one; the null device never has any.
        if (s_BackendDevice)
            return;
        PrintConsole("-frames-dir: %s; nothing was written to %s.\n", kNoFrameReason, folder.c_str());
        s_Run.framesFailed = true;
        return;
    case FrameWrite::kNotWritten:
        PrintConsole("-frames-dir: %s could not be written; no more frames are written.\n", path.c_str());
        s_Run.framesFailed = true;
        return;
    case FrameWrite::kWritten: ++s_Run.framesWritten; break;
    }
}

void TimedPlayerLoop()
{
    PlayerLoop();
    ++s_Run.framesRun;
    const PlayerOptions& options = *s_Run.options;
    if (!options.framesFolder.empty() && s_Run.framesRun % options.framesEvery == 0)
        WriteNumberedFrame(options.framesFolder);
    if (!s_Run.firstFrameDone)
    {
        s_Run.firstFrameDone = true;
        s_Run.result->secondsToFirstFrame =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Run.coreStart).count();
    }
}

// The last look at the engine before cleanup: the state hash and the screenshot request.
void BeforeCleanup()
{
    PlayerRunResult& result = *s_Run.result;
    const PlayerOptions& options = *s_Run.options;
    if (!options.screenshotPath.empty() && !WriteScreenshot(options.screenshotPath))
        result.exitCode = 2;
    if (!options.framesFolder.empty())
    {
        if (s_Run.framesFailed)
            result.exitCode = 2;
        else
            PrintConsole("-frames-dir: %d frames were written to %s.\n", static_cast<int>(s_Run.framesWritten),
                         options.framesFolder.c_str());
    }
    result.stateHash = ComputePlayerStateHash();
    if (options.printStateHash)
        PrintConsole("state hash: %016llx\n", static_cast<unsigned long long>(result.stateHash));
    TerminateShellParts();
}

// The modules linked into the player, and the managed API's internal calls into the platform layer
// (registered by name; they matter once the managed runtime runs scripts).
void RegisterPlayerModules()
{
    RegisterGameCenterModule();
    RegisterGameCenterInternalCalls();
    RegisterPlatformBindings();
}
StaticModuleRegistration s_PreviousModules = nullptr;

void InstallShellServices()
{
    OrvixEntryServices& entry = GetOrvixEntryServices();
    entry.initializeGfxDevice = &StartDevice;
    entry.destroyGfxDevice = &StopDevice;
    entry.resetInput = &ResetInput;
    entry.beforeCleanup = &BeforeCleanup;
    entry.playerLoop = &TimedPlayerLoop;
    entry.startMotionSensors = &StartMotionSensors;
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.savePlayerPrefs = [] { PlayerPrefs::Save(); };
    startup.resetPlatformInput = &CleanupInput;
    startup.createScreenManager = &CreateScreenManagerIPhone;
    startup.destroyScreenManager = &DestroyScreenManagerIPhone;
    // The bundle's Info.plist answers the application-info questions (identifier, version, installer),
    // so preferences are kept per bundle identifier.
    InstallBundleApplicationInfo();
    s_PreviousModules = SetStaticallyLinkedModulesRegistration(&RegisterPlayerModules);
    InstallShellParts();
    // The crash record's session facts; no connect client runs here, so there is no cloud user ID.
    CrashReportServices& crash = GetCrashReportServices();
    crash.buildGUID = [] {
        const BuildSettings* build = GetBuildSettings();
        return build != nullptr ? GUIDToString(build->buildGUID) : core::string();
    };
    crash.deviceID = [] { return core::string(VendorIdentifier()); };
}

void UninstallShellServices()
{
    UninstallShellParts();
    GetCrashReportServices() = CrashReportServices();
    SetStaticallyLinkedModulesRegistration(s_PreviousModules);
    ResetMotionSensors();
    ResetOrvixEntryPoints();
    ResetPlayerStartupServices();
    ResetTouchInputState();
    ResetScreenState();
    ResetSelectedRenderingAPI();
    ResetSensorInput();
    PlayerPrefs::Reset();
    SetTouchSource(nullptr);
    SetApplicationInfoFillFunctions(nullptr);
}
} // namespace

void InstallGraphicsServices()
{
    SetGfxDevicePresenceQuery(&DevicePresent);
    PlayerFrameServices& frame = GetPlayerFrameServices();
    frame.isDeviceValid = [] { return IsGfxDevicePresent() && GetGfxDevice().IsValidState(); };
    frame.isInsideFrame = [] { return GetGfxDevice().IsInsideFrame(); };
    frame.beginFrame = [] { GetGfxDevice().BeginFrame(); };
    frame.endFrame = [] { GetGfxDevice().EndFrame(); };
    // Both backends of this system present from the loop; the null device follows them.
    frame.presentsFromLoop = [] { return true; };
    frame.presentFrame = &PresentIfShown;
    frame.resetFrameStats = [] { GetGfxDevice().ResetFrameStats(); };
    frame.doesEndOfFrameDuringRender = [] { return true; };
    frame.endOfFrameWork = &EndFrameDeviceJobs;
    frame.getScreenSize = &HeadlessScreenSize;
    InstallScriptingFrameServices();

    SplashServices& splash = GetSplashServices();
    splash.isDeviceValid = frame.isDeviceValid;
    splash.isInsideFrame = frame.isInsideFrame;
    splash.beginFrame = frame.beginFrame;
    splash.endFrame = frame.endFrame;
    splash.getScreenSize = &HeadlessScreenSize;
}

void UninstallGraphicsServices()
{
    ResetPlayerFrameServices();
    ResetSplashScreen();
    SetGfxDevicePresenceQuery(nullptr);
}

void ApplyDeviceOptions(const PlayerOptions& options)
{
    SetMachineIdentifier(options.deviceModel.empty() ? nullptr : options.deviceModel.c_str());
    SetDeviceSystemVersion(GetSystemVersion());
}

PlayerRunResult RunPlayer(const PlayerOptions& options, const std::vector<ScriptEvent>& script)
{
    PlayerRunResult result;
    s_Run.options = &options;
    s_Run.result = &result;
    SetBundlePath(options.bundleFolder.c_str());
    MainBundle::SetPath(core::string(options.bundleFolder.c_str()));
    SetJobWorkerCountRequest(options.jobWorkerCount);
    ApplyDeviceOptions(options);
    const ElapsedTimeSource previousClock = SetElapsedTimeSource(&HeadlessTime);

    s_Run.coreStart = std::chrono::steady_clock::now();
    s_Run.firstFrameDone = false;
    s_Run.framesRun = s_Run.framesWritten = 0;
    s_Run.framesFailed = false;
    InitializeMainThreadAndCore();
    // A report left by an earlier crash is sent or kept, and this run's crashes are captured.
    InitCrashReportFiles();
    InitCrashReporter();
    InstallSceneManagerServices();
    InstallShellServices();
    InstallPlayerRuntimeSeams();
    // The frame step of this platform: pause and resume messages reach scripts inside a frame.
    GetPlayerLoopCallbacks().steps[kOrvixIOSFrameStepSlot] = &OrvixIOSFrameStep;

    KitApplicationOptions kitOptions;
    kitOptions.screenWidth = options.screenWidth;
    kitOptions.screenHeight = options.screenHeight;
    kitOptions.script = script;
    kitOptions.maximumLinkFirings = options.frames;
    kitOptions.window = !options.headless;
    KitApplication application(kitOptions);
    int exitCode = 0;
    {
        OrvixAppController controller(application, options.bundleFolder);
        exitCode = application.Run(controller);
        result.framesRun = static_cast<int32_t>(application.LinkFirings());
        if (controller.LaunchFailed())
        {
            TerminateShellParts();
            PlayerCleanupAfterFailedStart();
            ShutdownCore();
        }
        else if (!OrvixIsCleanedUp())
            OrvixCleanup();
    }
    // A failed start or an explicit exit status wins over the screenshot's.
    if (exitCode != 0 || result.exitCode == 0)
        result.exitCode = exitCode;
    UninstallPlayerRuntimeSeams();
    UninstallShellServices();
    SetJobWorkerCountRequest(-1);
    SetElapsedTimeSource(previousClock);
    return result;
}

PlayerRunResult RunPlayer(const PlayerOptions& options)
{
    return RunPlayer(options, std::vector<ScriptEvent>());
}
