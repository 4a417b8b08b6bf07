// The installed start-up services with their catalogue, and the first-scene loader.
#include "Runtime/Player/Startup/PlayerStartupServices.h"

static PlayerStartupServices s_Services;
static FirstSceneLoader s_FirstSceneLoader;

// The .def list is expanded once more, now as catalogue rows over s_Services, so the catalogue and
// the struct in the header come from one list.
static const HookEntry kPlayerStartupServiceEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_Services, returnType, name, parameters, requirement)
#include "Runtime/Player/Startup/PlayerStartupServices.def"
#undef ENGINE_HOOK
};
static HookTable s_PlayerStartupServicesCatalog("PlayerStartupServices", kPlayerStartupServiceEntries);

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_Services;
}

void ResetPlayerStartupServices()
{
    // Assigned in place, so references obtained from GetPlayerStartupServices stay valid.
    s_Services = PlayerStartupServices();
    s_FirstSceneLoader = nullptr;
}

// Returning the old loader lets a caller put it back afterwards.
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
