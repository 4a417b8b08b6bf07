// The player's configuration of the hook catalogue and the one check made at each of its stages.
#include "Classes/PlayerHookCheck.h"

#include <cstdint>

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Modules/HookCatalog.h"

namespace
{
// The player starts no managed runtime yet, so what scripting needs is not required in its runs.
const uint32_t kPlayerHookConfiguration = kHookRequiredInPlayer | kHookRequiredOnceLaunched | kHookRequiredOnMetal;

// The device is chosen during launch, so what a device needs is asked for after launch only.
uint32_t RequiredBy(PlayerHookStage stage)
{
    if (stage == kPlayerHooksModulesInstalled)
        return kHookRequiredInPlayer;
    uint32_t required = kHookRequiredInPlayer | kHookRequiredOnceLaunched;
    if (OrvixSelectedRenderingAPI() == apiMetal)
        required |= kHookRequiredOnMetal;
    return required;
}
} // namespace

bool CheckPlayerHooks(PlayerHookStage stage, bool listAbsentOptional)
{
    if (!CheckRequiredHooks(RequiredBy(stage)))
        return false;
    // What launch will install is not optional, even before launch.
    if (listAbsentOptional)
        PrintAbsentOptionalHooks(kPlayerHookConfiguration);
    return true;
}
