// The scene manager behind the player's start-up and lifecycle scene services.
#include "Runtime/Player/Loading/FirstSceneLoading.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"

AsyncOperation* LoadFirstSceneWithSceneManager(const FirstSceneRequest& request)
{
    if (request.scenePath.empty())
    {
        ErrorString("Cannot load the first scene: the build settings list no scene.");
        return nullptr;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    const core::string levelFile(request.levelFile);
    const core::string sharedAssets(request.sharedAssetsFile);
    const SceneLoadMode mode = static_cast<SceneLoadMode>(request.loadMode);
    if (!request.asynchronous)
    {
        scenes.LoadSceneBlocking(request.scenePath, levelFile, sharedAssets, request.buildIndex, mode, false);
        return nullptr;
    }
    return scenes.LoadScene(request.scenePath, levelFile, sharedAssets, request.buildIndex, mode, false, nullptr);
}

static void CreateEmptyActiveScene()
{
    GetRuntimeSceneManager().CreateEmptyActiveScene();
}

static void DetachAllRootsOfPermanentScene()
{
    GetRuntimeSceneManager().GetPermanentScene().DetachAllRoots();
}

static void UnloadLoadingScenes()
{
    GetRuntimeSceneManager().UnloadLoadingScenes();
}

void InstallSceneManagerServices()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createEmptyActiveScene = &CreateEmptyActiveScene;
    startup.detachAllRootsOfPermanentScene = &DetachAllRootsOfPermanentScene;
    startup.unloadLoadingScenes = &UnloadLoadingScenes;
    GetPlayerLifecycleServices().unloadLoadingScenes = &UnloadLoadingScenes;
    SetFirstSceneLoader(&LoadFirstSceneWithSceneManager);
}
