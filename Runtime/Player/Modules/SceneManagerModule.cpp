// The scene manager behind start-up, the lifecycle and the first scene's load, as a player module.
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/FirstSceneLoading.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

void RegisterSceneManagerModule(ModuleRegistrar& registrar)
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    registrar.Keep(startup.createEmptyActiveScene);
    registrar.Keep(startup.detachAllRootsOfPermanentScene);
    registrar.Keep(startup.unloadLoadingScenes);
    registrar.Keep(GetPlayerLifecycleServices().unloadLoadingScenes);
    registrar.AtRemoval([] { SetFirstSceneLoader(nullptr); });
    InstallSceneManagerServices();
}
