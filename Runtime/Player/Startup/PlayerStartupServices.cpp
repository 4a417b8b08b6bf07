// The installed start-up services and first-scene loader.
#include "Runtime/Player/Startup/PlayerStartupServices.h"

static PlayerStartupServices s_Services;
static FirstSceneLoader s_FirstSceneLoader;

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_Services;
}

void ResetPlayerStartupServices()
{
    s_Services = PlayerStartupServices();
    s_FirstSceneLoader = nullptr;
}

FirstSceneLoader SetFirstSceneLoader(FirstSceneLoader loader)
{
    FirstSceneLoader previous = s_FirstSceneLoader;
    s_FirstSceneLoader = loader;
    return previous;
}

FirstSceneLoader GetFirstSceneLoader()
{
    return s_FirstSceneLoader;
}
