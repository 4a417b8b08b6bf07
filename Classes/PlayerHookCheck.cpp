// The player's configuration of the hook catalogue and the one check made at each of its stages.
#include "Classes/PlayerHookCheck.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Modules/HookCatalog.h"

namespace
{
const uint32_t kPlayerHookConfiguration = kHookRequiredInPlayer | kHookRequiredOnceLaunched | kHookRequiredOnMetal;

// A bundle with managed code ("Data/Managed") starts the managed runtime: what scripting needs is
// then required from the start. Without it no script runs and those hooks are never called.
uint32_t ScriptingRequirement()
{
    std::error_code error;
    const std::string managed = std::string(GetBundlePath()) + "/Data/Managed";
    return std::filesystem::is_directory(managed, error) ? uint32_t(kHookRequiredWithScripting) : 0u;
}

// The device is chosen during launch, so what a device needs is asked for after launch only.
uint32_t RequiredBy(PlayerHookStage stage)
{
    if (stage == kPlayerHooksModulesInstalled)
        return kHookRequiredInPlayer | ScriptingRequirement();
    uint32_t required = kHookRequiredInPlayer | kHookRequiredOnceLaunched | ScriptingRequirement();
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
        PrintAbsentOptionalHooks(kPlayerHookConfiguration | ScriptingRequirement());
    return true;
}
