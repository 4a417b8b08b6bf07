#pragma once
// The engine entry points the application shell calls at fixed moments: launch without graphics,
// graphics and the first scene at the first activation, one frame per tick, focus, pause, low
// memory and cleanup. Main thread only. Start-up failures print their line and return false; the
// shell ends the process with status 1.
#include <cstdint>

class AsyncOperation;

bool OrvixInitApplicationNoGraphics(const char* bundleFolder);
bool OrvixInitGraphics();
void OrvixLoadFirstScene();
void OrvixPlayerLoop();
void OrvixPlayerLoopAndChecks(bool batchMode);
// Runs once per process: a close that follows a quit request finds the engine already cleaned up.
void OrvixCleanup();
bool OrvixIsCleanedUp();
void OrvixSetFocus(bool focused);
void OrvixLowMemory();
void OrvixPause(bool paused);
bool OrvixIsPaused();
void OrvixDeferPauseMessage();
void OrvixDeferResumeMessage();

// What the entry points reach through the layers above or beside the player runtime. Null entries
// are "not available": optional steps are skipped, a missing graphics device fails its start.
struct OrvixEntryServices
{
    // The managed runtime with the "Managed" folder; false when it does not start.
    bool (*initializeScriptingRuntime)(const char* managedFolder) = nullptr;
    // The launch's screen orientation request (the player setting mapped to a screen orientation).
    void (*requestDefaultOrientation)(int32_t orientation) = nullptr;
    bool (*initializeGfxDevice)() = nullptr;
    void (*createLowerResBlitTexture)() = nullptr;
    void (*startMotionSensors)() = nullptr;
    // Touches: frame number 1, every slot free, acceleration queue empty.
    void (*resetInput)() = nullptr;
    void (*restartFrameTimer)() = nullptr;
    void (*destroyRenderingSurfaces)() = nullptr;
    void (*destroyGfxDevice)() = nullptr;
    // The player's pause state change with its notifications; the default is the player runtime's.
    void (*setPlayerPause)(int32_t state) = nullptr;
    // The frame itself; the default is the player loop.
    void (*playerLoop)() = nullptr;
    // The player runtime's own steps; the defaults are the player's start-up and shutdown.
    bool (*initializeEngineNoGraphics)(const char* dataFolder, const char* bundleFolder) = nullptr;
    bool (*initializeEngineGraphics)() = nullptr;
    AsyncOperation* (*loadFirstScene)(bool asynchronous) = nullptr;
    void (*cleanupEngine)() = nullptr;
    // The shell's two ends of a quit request.
    void (*quitWithExit)() = nullptr;
    void (*quitWithoutExit)() = nullptr;
    void (*savePlayerPrefs)() = nullptr;
    // The shell's last look at the running engine, once, just before cleanup.
    void (*beforeCleanup)() = nullptr;
};
OrvixEntryServices& GetOrvixEntryServices();

// The player setting's start orientation as a screen orientation: 4 is automatic rotation (5);
// 0 to 3 are portrait, upside down, landscape right, landscape left (1, 2, 4, 3); else 0, none.
int32_t DefaultOrientationRequest(int32_t defaultScreenOrientation);

// Tests: services, the held load and every flag back to their start values.
void ResetOrvixEntryPoints();
