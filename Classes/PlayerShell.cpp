// The player's process life: core, engine without and with graphics, the first scene, the frames
// (with the splash holding the first scene's activation), then cleanup.
#include "Classes/PlayerShell.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Classes/Orvix/DisplayContextGLES.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/MetalShellDisplays.h"
#include "Classes/OrvixAppController.h"
#include "Classes/PlayerHookCheck.h"
#include "Classes/PlayerModules.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerRuntimeSeams.h"
#include "Classes/PlayerStateHash.h"
#include "Classes/ScriptingFrameServices.h"
#include "Classes/ShellParts.h"
#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Files/StaleTemporaryFiles.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Threads/AsymmetricBarrier.h"
#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartup.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
// One run of the player: what the composition root owns from the core's start to its shutdown. The
// hooks the shell installs are plain functions, so they reach the run through Run().
struct PlayerRun
{
    PlayerRun(const PlayerOptions& runOptions, PlayerRunResult& runResult);
    ~PlayerRun();

    const PlayerOptions& options;
    PlayerRunResult& result;
    std::chrono::steady_clock::time_point coreStart;
    bool firstFrameDone = false;
    // "-frames-dir": frames written, and whether writing has given up.
    int32_t framesWritten = 0;
    bool framesFailed = false;
    // A graphics backend (not the null device) was started.
    bool backendDevice = false;
    // "-frame-stats": the device's draw counters (which only grow) at the last two presents.
    GfxDeviceCounters drawsAtPresent;
    GfxDeviceCounters drawsAtPreviousPresent;
    // The player runtime's loop flags, pause state and splash for this run.
    PlayerRuntimeState runtime;
    // The OpenGL ES display while an OpenGL ES device runs.
    std::optional<DisplayGLES> displayGLES;
    // The player's modules and the shell's own services; removed before the run ends.
    ModuleHost modules;
};

PlayerRun* s_CurrentRun = nullptr;

PlayerRun::PlayerRun(const PlayerOptions& runOptions, PlayerRunResult& runResult)
    : options(runOptions), result(runResult)
{
    s_CurrentRun = this;
}

PlayerRun::~PlayerRun()
{
    modules.Remove();
    s_CurrentRun = nullptr;
}

PlayerRun& Run()
{
    return *s_CurrentRun;
}

// The sound kit's clock: the refreshes up to the end of the frame that runs now (or, outside a frame,
// that ran last), in seconds; 0 outside a run.
double AudioClockSeconds()
{
    const KitApplication* application = KitApplication::Current();
    if (application == nullptr)
        return 0.0;
    const int64_t interval = application->GetDisplayLinkInterval();
    const int64_t refreshes = static_cast<int64_t>(application->Now() / KitApplication::kRefreshSeconds + 0.5);
    const int64_t covered =
        application->CurrentLinkFiring() != 0 ? refreshes + interval : (refreshes + interval - 1) / interval * interval;
    return static_cast<double>(covered) * KitApplication::kRefreshSeconds;
}

// The simulated clock: the kit's refresh count, so a run's times never depend on the machine.
double HeadlessTime()
{
    const KitApplication* application = KitApplication::Current();
    return application != nullptr ? application->Now() : 0.0;
}

void PresentIfShown()
{
    GfxDevice& device = GetGfxDevice();
    if (s_CurrentRun != nullptr)
    {
        s_CurrentRun->drawsAtPreviousPresent = s_CurrentRun->drawsAtPresent;
        s_CurrentRun->drawsAtPresent = device.GetFrameStats().draws;
    }
    const OrvixAppController* controller = OrvixAppController::Current();
    if (controller == nullptr || controller->ShouldPresent())
        device.PresentFrame();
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
    SetGfxDevice(CreateGfxDeviceNull());
    InitializeNullDeviceCaps(GetGraphicsCaps());
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Invoke();
    const KitApplication* application = KitApplication::Current();
    AnnounceDevice("the null device", application != nullptr && application->HasWindow()
                                          ? "nothing is drawn in it yet"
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

const char* BackendDeviceName(int32_t api)
{
    switch (api)
    {
    case apiOpenGLES2:
        return "the OpenGL ES 2 device";
    case apiOpenGLES3:
        return "the OpenGL ES 3 device";
    default:
        return "the Metal stand-in device";
    }
}

// The Metal displays were installed at launch, before the first display was made.
bool StartBackendDevice(int32_t api)
{
    // Frames are read back only when they are written: a window shows them without it.
    const PlayerOptions& options = Run().options;
    if (api != apiMetal)
        Run().displayGLES.emplace(!options.screenshotPath.empty() || !options.framesFolder.empty());
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.createBackend = &CreatePlayerBackend;
    hooks.getSelectedRenderingAPI = [] { return int(OrvixSelectedRenderingAPI()); };
    GfxDevice* device = CreateGfxDevice(RendererKindFromRenderingAPI(api), true, false);
    if (device == nullptr)
    {
        hooks.createBackend = nullptr;
        hooks.getSelectedRenderingAPI = nullptr;
        Run().displayGLES.reset();
        return false;
    }
    SetGfxDevice(device);
    Run().backendDevice = true;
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
    const bool shownInWindow = api == apiMetal ? main != nullptr && main->Window() != nullptr : DisplayHasWindowGLES();
    AnnounceDevice(BackendDeviceName(api), shownInWindow
                                               ? "frames are shown in the window; -screenshot writes the last one"
                                               : "frames are drawn offscreen; -screenshot writes the last one");
    return true;
}

bool StartDevice()
{
    // Dynamic geometry (immediate-mode quads, batches) goes through device buffers on the OpenGL ES
    // and null devices; Metal keeps its own.
    InstallGenericDynamicVBOCreation();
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
    DestroyGfxDevice();
    const bool hadBackend = Run().backendDevice;
    if (hadBackend)
    {
        GfxDeviceHooks& hooks = GetGfxDeviceHooks();
        hooks.createBackend = nullptr;
        hooks.getSelectedRenderingAPI = nullptr;
        Run().backendDevice = false;
    }
    // The Metal displays outlive the device that renders through their Metal device.
    if (OrvixSelectedRenderingAPI() == apiMetal)
        ShutdownMetalShellDisplays();
    else if (hadBackend)
        Run().displayGLES.reset();
}

bool GetMainDisplayFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (OrvixSelectedRenderingAPI() == apiMetal)
    {
        // Metal completes frames on its own timeline: wait for the frame just run, so the frame read
        // back is that one and not an earlier one (or none yet).
        if (GfxDevice* device = GetGfxDevicePointer())
            device->FinishRendering();
        return GetMainDisplayFrameMTL(rgba, width, height);
    }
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
    if (!Run().backendDevice || !GetMainDisplayFrame(rgba, width, height))
        return FrameWrite::kNoFrame;
    // The screen shows the colour and no alpha (a window is opaque): the file shows the same.
    for (size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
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
    case FrameWrite::kWritten:
        break;
    }
    PrintConsole("-screenshot: the last frame (%d x %d) was written to %s.\n", width, height, path.c_str());
    return true;
}

// Every "-frames-every"th frame into "-frames-dir" as frame-NNNNNN.png; the first failure is said
// once and stops the writing (the run ends with status 2).
void WriteNumberedFrame(const std::string& folder, int64_t frame)
{
    PlayerRun& run = Run();
    if (run.framesFailed)
        return;
    if (run.framesWritten == 0)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            PrintConsole("-frames-dir: %s could not be made (%s); no frames are written.\n", folder.c_str(),
                         error.message().c_str());
            run.framesFailed = true;
            return;
        }
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", static_cast<int>(frame));
    const std::string path = folder + name;
    int width = 0, height = 0;
    switch (WriteMainDisplayFrame(path, width, height))
    {
    case FrameWrite::kNoFrame:
        // A backend whose frame is still on its way (Metal completes frames on its own timeline) skips
        // this one; the null device never has any.
        if (run.backendDevice)
            return;
        PrintConsole("-frames-dir: %s; nothing was written to %s.\n", kNoFrameReason, folder.c_str());
        run.framesFailed = true;
        return;
    case FrameWrite::kNotWritten:
        PrintConsole("-frames-dir: %s could not be written; no more frames are written.\n", path.c_str());
        run.framesFailed = true;
        return;
    case FrameWrite::kWritten:
        ++run.framesWritten;
        break;
    }
}

void TimedPlayerLoop()
{
    PlayerLoop();
    PlayerRun& run = Run();
    const PlayerOptions& options = run.options;
    // Numbered by the counted frames of "-frames", so every device names the same frames: the
    // launch's own frames (the first of which is never shown) are not among them.
    const KitApplication* application = KitApplication::Current();
    const int64_t frame = application != nullptr ? application->CurrentLinkFiring() : 0;
    if (!options.framesFolder.empty() && frame > 0 && frame % options.framesEvery == 0)
        WriteNumberedFrame(options.framesFolder, frame);
    if (!run.firstFrameDone)
    {
        run.firstFrameDone = true;
        run.result.secondsToFirstFrame =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - run.coreStart).count();
    }
}

// The last look at the engine before cleanup: the state hash, the frame stats and the screenshot
// request.
void BeforeCleanup()
{
    PlayerRun& run = Run();
    PlayerRunResult& result = run.result;
    const PlayerOptions& options = run.options;
    if (!options.screenshotPath.empty() && !WriteScreenshot(options.screenshotPath))
        result.exitCode = 2;
    if (!options.framesFolder.empty())
    {
        if (run.framesFailed)
            result.exitCode = 2;
        else
            PrintConsole("-frames-dir: %d frames were written to %s.\n", static_cast<int>(run.framesWritten),
                         options.framesFolder.c_str());
    }
    // The first scene may still be read in the background (the splash holds its activation): hash
    // what the loading ends with, not how far the thread and the frames' time budgets got.
    GetPreloadManager().SettleWithoutCompleting();
    result.stateHash = ComputePlayerStateHash();
    if (options.printStateHash)
        PrintConsole("state hash: %016llx\n", static_cast<unsigned long long>(result.stateHash));
    if (options.printFrameStats)
        PrintConsole("frame stats: %lld draw calls, %lld batches\n",
                     static_cast<long long>(run.drawsAtPresent.drawCalls - run.drawsAtPreviousPresent.drawCalls),
                     static_cast<long long>(run.drawsAtPresent.batches - run.drawsAtPreviousPresent.batches));
    // The displays go with the shell's parts, and with them the targets the device may still be
    // writing: Metal completes its command buffers (the frames' clears among them) on a timeline of
    // its own.
    if (GfxDevice* device = GetGfxDevicePointer())
        device->FinishRendering();
    TerminateShellParts();
}

// "-scene NAME": the first scene is the build list's scene of that name (bare name, partial or full
// path, as scripts name scenes), loaded by the scene manager's loader. A name the list lacks is a
// refused switch, known only once the build settings are read: the run ends there with status 64,
// through the normal clean-up, and no scene is loaded.
FirstSceneLoader s_SceneManagerLoader = nullptr;

AsyncOperation* LoadNamedFirstScene(const FirstSceneRequest& request)
{
    if (s_SceneManagerLoader == nullptr)
        return nullptr;
    const std::string& name = Run().options.sceneName;
    const BuildSettings* build = GetBuildSettings();
    const int32_t index = build != nullptr ? build->GetSceneIndex(core::string(name.c_str())) : -1;
    if (index < 0)
    {
        ErrorString(("-scene: the build settings list no scene '" + name + "'; the run ends.").c_str());
        if (KitApplication* application = KitApplication::Current())
            application->Exit(kRefusedSwitchStatus);
        return nullptr;
    }
    const core::string levelFile = build->GetLevelFileName(index);
    const std::string sharedAssets = "sharedassets" + std::to_string(index) + ".assets";
    FirstSceneRequest named = request;
    named.scenePath = build->scenes[size_t(index)];
    named.levelFile = levelFile.c_str();
    named.sharedAssetsFile = sharedAssets.c_str();
    named.buildIndex = index;
    return s_SceneManagerLoader(named);
}

void InstallNamedFirstScene(ModuleRegistrar& registrar)
{
    if (Run().options.sceneName.empty())
        return;
    s_SceneManagerLoader = SetFirstSceneLoader(&LoadNamedFirstScene);
    registrar.AtRemoval(
        []
        {
            SetFirstSceneLoader(s_SceneManagerLoader);
            s_SceneManagerLoader = nullptr;
        });
}

// What is genuinely the shell's: the device start and stop choice, the frame with its numbered
// PNGs, the present gate of the app controller, the last look before cleanup, the shell's parts and the
// "-scene" choice of the first scene.
void RegisterShellServices(ModuleRegistrar& registrar)
{
    OrvixEntryServices& entry = GetOrvixEntryServices();
    registrar.Set(entry.initializeGfxDevice, &StartDevice);
    registrar.Set(entry.destroyGfxDevice, &StopDevice);
    registrar.Set(entry.beforeCleanup, &BeforeCleanup);
    registrar.Set(entry.playerLoop, &TimedPlayerLoop);
    registrar.Set(GetPlayerFrameServices().presentFrame, &PresentIfShown);
    InstallShellParts();
    registrar.AtRemoval(&UninstallShellParts);
    // What the player runtime's lower neighbours ask of it, and the scripts' mouse messages.
    InstallPlayerRuntimeSeams();
    registrar.AtRemoval(&UninstallPlayerRuntimeSeams);
    InstallScriptingFrameServices();
    registrar.AtRemoval(&UninstallScriptingFrameServices);
    InstallNamedFirstScene(registrar);
}

const EngineModule kShellServices[] = {{"Shell", &RegisterShellServices}};

// The linked modules, the shell's services, then the caller's modules (tests); false when a hook
// the player requires is still missing.
bool InstallModules(PlayerRun& run, EngineModuleList extraModules)
{
    run.modules.Install(GetPlayerModules());
    run.modules.Install(EngineModuleList{kShellServices, 1});
    run.modules.Install(extraModules);
    return CheckPlayerHooks(kPlayerHooksModulesInstalled, run.options.verbose);
}

void RunApplication(PlayerRun& run, const std::vector<ScriptEvent>& script)
{
    const PlayerOptions& options = run.options;
    KitApplicationOptions kitOptions;
    kitOptions.screenWidth = options.screenWidth;
    kitOptions.screenHeight = options.screenHeight;
    kitOptions.script = script;
    kitOptions.maximumLinkFirings = options.frames;
    // A counted or headless run's loads complete on frames that follow from the frames alone.
    GetPreloadManager().SetSettlesEveryFrame(options.frames >= 0 || options.headless);
    kitOptions.window = !options.headless;
    KitApplication application(kitOptions);
    // The sound kit uses the audio device only in a window; "-audio-out" writes the mix instead, on
    // the refreshes' clock, so a headless run writes the same file every time.
    FMOD::PlatformSettings audio;
    audio.audioDevice = application.HasWindow();
    audio.fileOutputPath = options.audioOutputPath.empty() ? nullptr : options.audioOutputPath.c_str();
    // The mix reaches the end of the frame being run: a frame covers its link interval's refreshes,
    // so a run of N frames at 30 a second writes N / 30 seconds, the last frame's included.
    audio.clock = [](void*) { return AudioClockSeconds(); };
    FMOD::Platform_Configure(audio);
    int exitCode = 0;
    {
        OrvixAppController controller(application, options.bundleFolder.c_str());
        exitCode = application.Run(controller);
        run.result.framesRun = static_cast<int32_t>(application.LinkFirings());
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
    if (exitCode != 0 || run.result.exitCode == 0)
        run.result.exitCode = exitCode;
}
} // namespace

void ApplyDeviceOptions(const PlayerOptions& options)
{
    SetMachineIdentifier(options.deviceModel.empty() ? nullptr : options.deviceModel.c_str());
    SetDeviceSystemVersion(GetSystemVersion());
}

PlayerRunResult RunPlayer(const PlayerOptions& options, const std::vector<ScriptEvent>& script,
                          EngineModuleList extraModules)
{
    // The job queue's process-wide barrier is registered with the system once per process. While the
    // process has a single thread that is immediate; once other threads exist the system first waits
    // for every processor to pass a scheduling point (tens of milliseconds on a busy machine), which
    // would fall on start-up's critical path when the job workers start after the first threads.
    AsymmetricBarrierAvailable();
    // From here on a stop signal ends the run through the normal shutdown, even one during start-up.
    KitStopSignals stopSignals;
    // A run killed while writing its "-screenshot" left the temporary beside it.
    if (!options.screenshotPath.empty())
        RemoveStaleTemporaryFiles(PathParent(core::string(options.screenshotPath.c_str())),
                                  PathLastComponent(core::string(options.screenshotPath.c_str())),
                                  TemporaryNaming::kProcessCountTime);
    PlayerRunResult result;
    SetBundlePath(options.bundleFolder.c_str());
    MainBundle::SetPath(core::string(options.bundleFolder.c_str()));
    SetJobWorkerCountRequest(options.jobWorkerCount);
    if (options.randomSeed >= 0)
        GetGlobalRand().SetSeed(static_cast<uint32_t>(options.randomSeed));
    ApplyDeviceOptions(options);
    const ElapsedTimeSource previousClock = SetElapsedTimeSource(&HeadlessTime);
    {
        PlayerRun run(options, result);
        run.coreStart = std::chrono::steady_clock::now();
        InitializeMainThreadAndCore();
        // A report left by an earlier crash is sent or kept, and this run's crashes are captured.
        InitCrashReportFiles();
        InitCrashReporter();
        if (InstallModules(run, extraModules))
        {
            RunApplication(run, script);
        }
        else
        {
            run.modules.Remove();
            ShutdownCore();
            result.exitCode = 1;
        }
    }
    // The entry points' flags; the run took its runtime state with it, the modules gave back their hooks.
    ResetOrvixEntryPoints();
    SetJobWorkerCountRequest(-1);
    SetElapsedTimeSource(previousClock);
    return result;
}

PlayerRunResult RunPlayer(const PlayerOptions& options, const std::vector<ScriptEvent>& script)
{
    return RunPlayer(options, script, EngineModuleList{});
}

PlayerRunResult RunPlayer(const PlayerOptions& options)
{
    return RunPlayer(options, std::vector<ScriptEvent>());
}
