#pragma once
// What start-up and shutdown need from the layers above the player runtime (graphics, rendering,
// scripting, the scene manager, the platform shell), listed in PlayerStartupServices.def. Modules
// install them; a null entry is "not available" and its step is skipped, as start-up allows for
// absent subsystems, unless the run's configuration requires it (start-up then stops).
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Core/Strings/CoreString.h"

class AsyncOperation;

struct PlayerStartupServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Player/Startup/PlayerStartupServices.def"
#undef ENGINE_HOOK
};

PlayerStartupServices& GetPlayerStartupServices();
void ResetPlayerStartupServices();

// The first scene's load: the scene path and build index 0, as "level0" with
// "sharedassets0.assets", in first-scene mode; asynchronous returns the operation, blocking returns
// null. The composition root installs the scene manager's load here.
struct FirstSceneRequest
{
    core::string scenePath;
    const char* levelFile;
    const char* sharedAssetsFile;
    int32_t buildIndex;
    int32_t loadMode;
    bool asynchronous;
};
typedef AsyncOperation* (*FirstSceneLoader)(const FirstSceneRequest& request);
// Returns the previous loader.
FirstSceneLoader SetFirstSceneLoader(FirstSceneLoader loader);
FirstSceneLoader GetFirstSceneLoader();
