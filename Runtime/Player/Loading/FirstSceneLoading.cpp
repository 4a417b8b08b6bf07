// The first scene of the build, for the player's start-up.
#include "Runtime/Player/Loading/FirstSceneLoading.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"

AsyncOperation* LoadFirstSceneFromBuildSettings(bool asynchronous)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.GetPermanentScene().DetachAllRoots();
    if (TimeManager* time = GetTimeManager())
        time->ResetTime(true);
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr || settings->scenes.empty())
    {
        ErrorString("Cannot load the first scene: the build settings list no scene.");
        return nullptr;
    }
    const core::string& path = settings->scenes[0];
    const core::string levelFile("level0");
    const core::string sharedAssets("sharedassets0.assets");
    if (!asynchronous)
    {
        scenes.LoadSceneBlocking(path, levelFile, sharedAssets, 0, kSceneLoadFirstScene, false);
        return nullptr;
    }
    return scenes.LoadScene(path, levelFile, sharedAssets, 0, kSceneLoadFirstScene, false, nullptr);
}
