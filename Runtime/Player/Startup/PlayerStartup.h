#pragma once
// The spine of the player: from an empty process to a running first scene and back down. The
// platform shell calls, in order: InitializeMainThreadAndCore, PlayerInitEngineNoGraphics (after
// the graphics device exists) PlayerInitEngineGraphics, PlayerLoadFirstScene, then frames, then
// PlayerCleanup and ShutdownCore. Main thread only.
#include <cstdint>

class AsyncOperation;

void InitializeMainThreadAndCore();
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
bool InitializeEngine();
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
AsyncOperation* PlayerLoadFirstScene(bool asynchronous);
// The first-scene loader marks a first scene it cannot load (after saying why, the file named);
// each PlayerLoadFirstScene starts with the mark cleared. The shell then ends the run with status 1.
void SetFirstSceneUnloadable(bool unloadable);
bool IsFirstSceneUnloadable();
AsyncOperation* LoadFirstSceneFromBuildSettings(bool asynchronous);
// False when the quit was declined.
bool PlayerCleanup(bool forceQuit);
// After PlayerInitEngineNoGraphics failed: ends the threads it started, before ShutdownCore.
void PlayerCleanupAfterFailedStart();
void CleanupEngine();
void CleanupAllObjects();
void CleanupEngineGraphics();
void ShutdownCore();

bool IsCoreInitialized();
bool IsEngineGraphicsInitialized();
