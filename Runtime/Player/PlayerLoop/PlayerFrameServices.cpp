// The installed frame services and their catalogue.
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

// Holds the one set of frame service entries that the player loop reads through the getter, along
// with a hook table built from the same .def list.
static PlayerFrameServices s_PlayerFrameServices;

static const HookEntry kPlayerFrameServiceEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_PlayerFrameServices, returnType, name, parameters, requirement)
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.def"
#undef ENGINE_HOOK
};
static HookTable s_PlayerFrameServicesCatalog("PlayerFrameServices", kPlayerFrameServiceEntries);

PlayerFrameServices& GetPlayerFrameServices()
{
    return s_PlayerFrameServices;
}

void ResetPlayerFrameServices()
{
    // Assigns over the same object, so references from the getter stay valid.
    s_PlayerFrameServices = PlayerFrameServices();
}
