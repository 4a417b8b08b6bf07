#pragma once
// What start-up and shutdown need from the layers above the player runtime (graphics, rendering,
// scripting, the scene manager, the platform shell). The composition root installs them; a null
// entry is "not available" and its step is skipped, as start-up allows for absent subsystems.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class AsyncOperation;

struct PlayerStartupServices
{
    // Scripting: the per-type load and execution order table (made once every type has its
    // runtime index); execution-order table and attribute manager; the behaviours' shutdown call;
    // the managed runtime's shutdown.
    void (*createObjectTypeOrderTable)() = nullptr;
    void (*destroyObjectTypeOrderTable)() = nullptr;
    void (*createScriptingTables)() = nullptr;
    void (*freeScriptingTables)() = nullptr;
    void (*shutdownBehaviour)(int32_t instanceID) = nullptr;
    int32_t (*getScriptExecutionOrder)(int32_t instanceID) = nullptr;
    void (*shutdownManagedRuntime)() = nullptr;

    // Rendering: temporary render-texture pool, screen manager, shader system and settings.
    void (*createTemporaryRenderTexturePool)() = nullptr;
    void (*destroyTemporaryRenderTexturePool)() = nullptr;
    void (*releaseAllTemporaryRenderTextures)() = nullptr;
    void (*createScreenManager)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
    // Null or empty when the device meets the minimum requirements.
    const char* (*getGpuUnsupportedReason)() = nullptr;
    void (*setShaderTimeValues)() = nullptr;
    void (*initializeGlobalShaderState)() = nullptr;
    void (*freeGlobalShaderState)() = nullptr;
    void (*initializeShaderSystem)() = nullptr;
    void (*releaseShaderSystem)() = nullptr;
    void (*clearGlobalShaderKeywords)() = nullptr;
    void (*resetMaterialPropertySheets)() = nullptr;
    void (*releaseLightingBuffers)() = nullptr;
    void (*releaseFonts)() = nullptr;
    // With the graphics settings present: the tier settings for the device's shader tier.
    void (*applyGraphicsTierSettings)() = nullptr;
    // Registered on the before-first-scene list when the graphics settings exist.
    void (*preloadGraphicsSettingsShaders)() = nullptr;
    // Complete outstanding device jobs and wait until the device finished all submitted work.
    void (*finishDeviceWork)() = nullptr;

    // Scene manager.
    void (*createEmptyActiveScene)() = nullptr;
    void (*detachAllRootsOfPermanentScene)() = nullptr;
    void (*unloadLoadingScenes)() = nullptr;

    // Platform shell.
    void (*savePlayerPrefs)() = nullptr;
    void (*resetPlatformInput)() = nullptr;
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
