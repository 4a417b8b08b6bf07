// The scene manager behind the player's start-up and lifecycle scene services.
#include "Runtime/Player/Loading/FirstSceneLoading.h"

#include <sys/stat.h>

#include <cerrno>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Startup/PlayerStartup.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

// Why the scene's file cannot be read, or empty when it can. Asked before the load is queued: a
// load of a file that is not there reads nothing and would activate an empty scene.
static core::string FindSceneFileProblem(const core::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ELOOP)
        return core::string("its path is a loop of symbolic links");
    if (IsDirectoryCreated(path))
        return core::string("it is a folder");
    if (!IsFileCreated(path))
    {
        const FileSystem* fileSystem = GetFileSystemPtr();
        return core::string(fileSystem != nullptr && fileSystem->GetArchiveHandler() != nullptr
                                ? "it is neither in the player data archive nor in the data folder"
                                : "it does not exist");
    }
    return GetPersistentManager().FindReadProblem(path);
}

AsyncOperation* LoadFirstSceneWithSceneManager(const FirstSceneRequest& request)
{
    if (request.scenePath.empty())
    {
        ErrorString("Cannot load the first scene: the build settings list no scene.");
        return nullptr;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    const core::string levelFile(request.levelFile);
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        const core::string path = PathToAbsolute(persistent->RemapToAbsolutePath(levelFile));
        const core::string problem = FindSceneFileProblem(path);
        if (!problem.empty())
        {
            ErrorString(
                FormatString("The first scene '%s' cannot be loaded: %s.", path.c_str(), problem.c_str()).c_str());
            SetFirstSceneUnloadable(true);
            return nullptr;
        }
    }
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
