#pragma once
// The engine entry points the application shell calls at fixed moments: launch without graphics,
// graphics and the first scene at the first activation, one frame per tick, focus, pause, low
// memory and cleanup. Main thread only. Start-up failures print their line and return false; the
// shell ends the process with status 1.
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"

class AsyncOperation;

bool OrvixInitApplicationNoGraphics(const char* bundleFolder);
bool OrvixInitGraphics();
// False when the first scene cannot be loaded (the loader said why).
bool OrvixLoadFirstScene();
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
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Entry/OrvixEntryServices.def"
#undef ENGINE_HOOK
};
OrvixEntryServices& GetOrvixEntryServices();

// The player setting's start orientation as a screen orientation: 4 is automatic rotation (5);
// 0 to 3 are portrait, upside down, landscape right, landscape left (1, 2, 4, 3); else 0, none.
int32_t DefaultOrientationRequest(int32_t defaultScreenOrientation);

// Tests: services, the held load and every flag back to their start values.
void ResetOrvixEntryPoints();
