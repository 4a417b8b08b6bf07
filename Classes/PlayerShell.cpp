// The player's process life: core, engine without and with graphics, the first scene, the frames
// (with the splash holding the first scene's activation), then cleanup.
#include "Classes/PlayerShell.h"

#include <chrono>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerStateHash.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/FirstSceneLoading.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartup.h"

const double kHeadlessFrameSeconds = 1.0 / 30.0;

namespace
{
int64_t s_HeadlessFrames;

double HeadlessTime()
{
    return static_cast<double>(s_HeadlessFrames) * kHeadlessFrameSeconds;
}

bool DevicePresent()
{
    return IsGfxDevicePresent();
}

bool HeadlessScreenSize(int32_t& width, int32_t& height)
{
    width = 1280;
    height = 720;
    return true;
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
    frame.presentFrame = [] { GetGfxDevice().PresentFrame(); };
    frame.resetFrameStats = [] { GetGfxDevice().ResetFrameStats(); };
    frame.doesEndOfFrameDuringRender = [] { return true; };
    frame.endOfFrameWork = &EndFrameDeviceJobs;
    frame.getScreenSize = &HeadlessScreenSize;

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

// The platform layer's part after each frame: while the splash shows its logos nothing happens;
// then the held fade-out waits for the first scene, which may now activate.
static void UpdatePendingFirstScene(AsyncOperation*& pending)
{
    if (pending == nullptr || !IsSplashEnabled() || !IsSplashLogoSequenceDone())
        return;
    if (!pending->IsDone() && !pending->GetAllowSceneActivation())
    {
        pending->SetAllowSceneActivation(true);
        // The simulated clock does not move while the loading thread reads, so the scene comes in
        // on the frame the splash lets it, however fast the thread was: runs repeat exactly.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        SplashBeginFadeOut();
        SetSplashHeld(true);
    }
    else if (pending->IsDone())
    {
        pending->Release();
        pending = nullptr;
        SetSplashHeld(false);
    }
}

static bool QuitRequested()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && (input->GetQuitApplication() || input->GetShouldQuit());
}

PlayerRunResult RunPlayer(const PlayerOptions& options)
{
    PlayerRunResult result;
    const std::string dataFolder = options.bundleFolder + "/Data";
    SetBundlePath(options.bundleFolder.c_str());
    SetJobWorkerCountRequest(options.jobWorkerCount);
    s_HeadlessFrames = 0;
    const ElapsedTimeSource previousClock = SetElapsedTimeSource(&HeadlessTime);

    const std::chrono::steady_clock::time_point coreStart = std::chrono::steady_clock::now();
    InitializeMainThreadAndCore();
    InstallSceneManagerServices();
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), options.bundleFolder.c_str()))
    {
        PrintConsole("engine intialization failed\n");
        ShutdownCore();
        SetElapsedTimeSource(previousClock);
        result.exitCode = 1;
        return result;
    }

    // No graphics backend runs on this machine: the null device keeps the device-facing steps
    // running and draws nothing.
    InstallGenericDynamicVBOCreation();
    SetGfxDevice(CreateGfxDeviceNull());
    InstallGraphicsServices();
    PrintConsole("Graphics: headless, on the null device (no window, nothing is drawn).\n");
    if (!PlayerInitEngineGraphics())
    {
        PrintConsole("gfx intialization failed\n");
        result.exitCode = 1;
    }
    else
    {
        AsyncOperation* pending = nullptr;
        if (IsSplashEnabled())
        {
            BeginSplashScreen();
            pending = PlayerLoadFirstScene(true);
            if (pending != nullptr)
                pending->SetAllowSceneActivation(false);
        }
        else
        {
            PlayerLoadFirstScene(false);
        }

        while (options.frames < 0 || result.framesRun < options.frames)
        {
            ++s_HeadlessFrames;
            SetRenderingThisFrame(true);
            if (GetPlayerPauseState() == 0)
                PlayerLoop();
            if (++result.framesRun == 1)
                result.secondsToFirstFrame =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - coreStart).count();
            UpdatePendingFirstScene(pending);
            if (QuitRequested())
                break;
        }
        if (pending != nullptr)
            pending->Release();

        if (!options.screenshotPath.empty())
        {
            PrintConsole("-screenshot: no graphics device here can produce frames (the null device draws nothing); "
                         "%s was not written.\n",
                         options.screenshotPath.c_str());
            result.exitCode = 2;
        }
        result.stateHash = ComputePlayerStateHash();
        if (options.printStateHash)
            PrintConsole("state hash: %016llx\n", static_cast<unsigned long long>(result.stateHash));
    }

    PlayerCleanup(true);
    UninstallGraphicsServices();
    DestroyGfxDevice();
    ShutdownCore();
    SetJobWorkerCountRequest(-1);
    SetElapsedTimeSource(previousClock);
    return result;
}
