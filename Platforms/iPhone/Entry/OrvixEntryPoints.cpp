// The entry points keep the little state the shell's moments share: the held first-scene load,
// whether the splash's input reset ran, the pause-message suppression and whether cleanup ran.
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"

#include <cstdio>
#include <string>

#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartup.h"

namespace
{
// Carries the player from start to cleanup: initialisation without graphics, then graphics, the
// first scene, one call per frame, and pause handling alongside. Many steps go through a hook in
// s_Services when it is set and otherwise use the engine's own function or are skipped, so hooks
// have to be filled in before the step that uses them. With the splash enabled, the first scene's
// load is held in OrvixLoadFirstScene and let go by later frames. Once OrvixCleanup has run,
// further frames and cleanups do nothing until ResetOrvixEntryPoints.
OrvixEntryServices s_Services;
// A reference that has to be given back: the frame code and OrvixCleanup both clear the pointer
// right after Release, so the load is not released twice.
AsyncOperation* s_HeldFirstSceneLoad = nullptr;
// Set by the two defer functions and used up by the next OrvixPause, whichever way that call
// switches.
bool s_SuppressPauseMessage = false;
bool s_CleanedUp = false;

// The list in the .def file is expanded with this ENGINE_HOOK, so a hook added there gets its
// entry without an edit here. The macro has to be defined before the include.
static const HookEntry kOrvixEntryServicesEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_Services, returnType, name, parameters, requirement)
#include "Platforms/iPhone/Entry/OrvixEntryServices.def"
#undef ENGINE_HOOK
};
static HookTable s_OrvixEntryServicesCatalog("OrvixEntryServices", kOrvixEntryServicesEntries);

void WarnOffMainThread()
{
    // Only warns; the caller carries on with its work on whatever thread it is.
    if (!Thread::CurrentThreadIsMainThread())
        printf("Warning: Calling OrvixPause functions should be done on the main thread!");
}

bool Fail(const char* message)
{
    // Returns false so that a failing step can report and leave in one return statement.
    PrintConsole("   %s\n", message);
    return false;
}

// The splash holds the first scene's activation until it fades; then the fade waits for the scene.
void ReleaseHeldFirstSceneLoad()
{
    // Works in two stages over separate frames. Once the logos are done, the first call allows
    // activation, waits and starts a held fade; a later call finds the load done, releases it and
    // lets the fade run on.
    if (s_HeldFirstSceneLoad == nullptr || !IsSplashEnabled() || !IsSplashLogoSequenceDone())
        return;
    if (s_HeldFirstSceneLoad->IsDone())
    {
        s_HeldFirstSceneLoad->Release();
        s_HeldFirstSceneLoad = nullptr;
        SetSplashHeld(false);
    }
    else if (!s_HeldFirstSceneLoad->GetAllowSceneActivation())
    {
        s_HeldFirstSceneLoad->SetAllowSceneActivation(true);
        // A headless run's simulated clock does not move while the loading thread reads: waiting
        // here lets the scene in on the frame the splash allows it, so runs repeat exactly. With a
        // window the held fade would wait for the same load.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        SplashBeginFadeOut();
        SetSplashHeld(true);
    }
}
} // namespace

OrvixEntryServices& GetOrvixEntryServices()
{
    return s_Services;
}

int32_t DefaultOrientationRequest(int32_t defaultScreenOrientation)
{
    // Not the index plus one: 2 gives 4 and 3 gives 3. Values outside 0 to 4 give 0, which the
    // initialisation takes as nothing to request.
    static const int32_t kScreenOrientations[] = {1, 2, 4, 3, 5};
    if (defaultScreenOrientation < 0 || defaultScreenOrientation > 4)
        return 0;
    return kScreenOrientations[defaultScreenOrientation];
}

bool OrvixInitApplicationNoGraphics(const char* bundleFolder)
{
    const std::string dataFolder = std::string(bundleFolder) + "/Data";
    const std::string managedFolder = dataFolder + "/Managed";
    // A missing hook skips this step; only a hook that returns false stops the start, before the
    // engine is initialised.
    if (s_Services.initializeScriptingRuntime != nullptr &&
        !s_Services.initializeScriptingRuntime(managedFolder.c_str()))
        return Fail("KESTROM intialization failed");
    bool (*initialize)(const char*, const char*) = s_Services.initializeEngineNoGraphics != nullptr
                                                       ? s_Services.initializeEngineNoGraphics
                                                       : &PlayerInitEngineNoGraphics;
    if (!initialize(dataFolder.c_str(), bundleFolder))
        return Fail("engine intialization failed");
    // Asked after the engine initialiser has run, and may still be null; the allowed orientations
    // and the default request are then both skipped.
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (ScreenManager* screen = GetScreenManagerIfExists(); screen != nullptr && settings != nullptr)
        screen->InitAllowedOrientations(settings->IsOrientationEnabled(0), settings->IsOrientationEnabled(1),
                                        settings->IsOrientationEnabled(2), settings->IsOrientationEnabled(3));
    const int32_t orientation = settings != nullptr ? DefaultOrientationRequest(settings->defaultScreenOrientation) : 0;
    if (orientation != 0)
    {
        if (ScreenManagerIPhone* screen = GetScreenManagerIPhone())
            screen->RequestOrientation(orientation);
        // Called in addition to the screen manager's request, not in place of it.
        if (s_Services.requestDefaultOrientation != nullptr)
            s_Services.requestDefaultOrientation(orientation);
    }
    return true;
}

bool OrvixInitGraphics()
{
    // Unlike the other hooks here this one is required: without it there is no device and the
    // start fails.
    if (s_Services.initializeGfxDevice == nullptr || !s_Services.initializeGfxDevice())
        return Fail("gfx device intialization failed");
    if (s_Services.createLowerResBlitTexture != nullptr)
        s_Services.createLowerResBlitTexture();
    const bool graphics = s_Services.initializeEngineGraphics != nullptr ? s_Services.initializeEngineGraphics()
                                                                         : PlayerInitEngineGraphics();
    if (!graphics)
        return Fail("gfx intialization failed");
    if (s_Services.startMotionSensors != nullptr)
        s_Services.startMotionSensors();
    if (s_Services.resetInput != nullptr)
        s_Services.resetInput();
    // Comes last, so a failed graphics start never begins a splash.
    if (IsSplashEnabled())
        BeginSplashScreen();
    return true;
}

bool OrvixLoadFirstScene()
{
    AsyncOperation* (*load)(bool) =
        s_Services.loadFirstScene != nullptr ? s_Services.loadFirstScene : &PlayerLoadFirstScene;
    // Cleared before loading, so that the return value below speaks of this load and not of an
    // earlier one.
    SetFirstSceneUnloadable(false);
    if (IsSplashEnabled())
    {
        s_HeldFirstSceneLoad = load(true);
        // Holds back the scene until ReleaseHeldFirstSceneLoad allows it after the logos.
        if (s_HeldFirstSceneLoad != nullptr)
            s_HeldFirstSceneLoad->SetAllowSceneActivation(false);
    }
    else
    {
        load(false);
    }
    if (s_Services.restartFrameTimer != nullptr)
        s_Services.restartFrameTimer();
    return !IsFirstSceneUnloadable();
}

void OrvixPlayerLoop()
{
    OrvixPlayerLoopAndChecks(false);
}

void OrvixPlayerLoopAndChecks(bool batchMode)
{
    // Frames that arrive after cleanup are ignored, because the engine they would run has been
    // shut down.
    if (s_CleanedUp)
        return;
    SetBatchMode(batchMode);
    // Set anew each frame, so a batch call does not leave rendering off for a normal one after it.
    SetRenderingThisFrame(!batchMode);
    if (s_Services.playerLoop != nullptr)
        s_Services.playerLoop();
    else
        PlayerLoop();
    ReleaseHeldFirstSceneLoad();

    // Read after the loop, so a quit requested during this frame takes effect at its end.
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    // Wins when both quit flags are set. In either case cleanup finishes before the quit hook is
    // called.
    if (input->GetQuitApplication())
    {
        OrvixCleanup();
        if (s_Services.quitWithExit != nullptr)
            s_Services.quitWithExit();
    }
    else if (input->GetShouldQuit())
    {
        OrvixCleanup();
        if (s_Services.quitWithoutExit != nullptr)
            s_Services.quitWithoutExit();
    }
}

void OrvixCleanup()
{
    if (s_CleanedUp)
        return;
    // Set before any work, so a hook that calls back into OrvixCleanup returns at once instead of
    // starting a second teardown.
    s_CleanedUp = true;
    if (s_Services.beforeCleanup != nullptr)
        s_Services.beforeCleanup();
    if (s_HeldFirstSceneLoad != nullptr)
    {
        s_HeldFirstSceneLoad->Release();
        s_HeldFirstSceneLoad = nullptr;
    }
    // This hook replaces everything below: the surface and device hooks and ShutdownCore are then
    // not called.
    if (s_Services.cleanupEngine != nullptr)
    {
        s_Services.cleanupEngine();
        return;
    }
    // Tears down from the top: the player, then the surfaces, then the device, and the core last.
    PlayerCleanup(true);
    if (s_Services.destroyRenderingSurfaces != nullptr)
        s_Services.destroyRenderingSurfaces();
    if (s_Services.destroyGfxDevice != nullptr)
        s_Services.destroyGfxDevice();
    ShutdownCore();
}

bool OrvixIsCleanedUp()
{
    return s_CleanedUp;
}

void OrvixSetFocus(bool focused)
{
    PlayerSetFocus(focused);
}

void OrvixLowMemory()
{
    PlayerLowMemory();
}

void OrvixPause(bool paused)
{
    WarnOffMainThread();
    // After a deferred message only the message is left out; the pause state still changes and the
    // preferences are still saved, on resume as well as on pause.
    if (!s_SuppressPauseMessage)
        SendApplicationPauseToAll(paused);
    s_SuppressPauseMessage = false;
    if (s_Services.setPlayerPause != nullptr)
        s_Services.setPlayerPause(paused ? 2 : 0);
    else
        SetPlayerPause(paused ? 2 : 0, true);
    // A pause by the system may be the last chance the process gets to keep the preferences.
    if (s_Services.savePlayerPrefs != nullptr)
        s_Services.savePlayerPrefs();
    else
        PlayerPrefs::Save();
}

bool OrvixIsPaused()
{
    // Only state 2 counts, the value OrvixPause sets; any other state is reported as not paused.
    return GetPlayerPauseState() == 2;
}

void OrvixDeferPauseMessage()
{
    WarnOffMainThread();
    // Does nothing when already paused or while a resume message is waiting, so the next
    // OrvixPause then sends its message as usual.
    if (!OrvixIsPaused() && !IsResumeMessagePending())
    {
        s_SuppressPauseMessage = true;
        MarkPauseMessagePending();
    }
}

void OrvixDeferResumeMessage()
{
    WarnOffMainThread();
    // The mirror case: only a paused player without a waiting pause message defers its resume
    // message.
    if (OrvixIsPaused() && !IsPauseMessagePending())
    {
        s_SuppressPauseMessage = true;
        MarkResumeMessagePending();
    }
}

void ResetOrvixEntryPoints()
{
    s_Services = OrvixEntryServices();
    s_HeldFirstSceneLoad = nullptr;
    s_SuppressPauseMessage = false;
    // Lets OrvixPlayerLoop and OrvixCleanup act again, since both return at once while this is
    // set.
    s_CleanedUp = false;
}
