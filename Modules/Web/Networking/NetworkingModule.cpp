// The legacy networking module: the network manager's frame step and its shutdown at quit.
#include "Modules/Web/Networking/NetworkManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

namespace
{
void UpdateNetworkManager()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->NetworkUpdate();
}

void ShutdownNetworkConnections()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->NetworkShutdown();
}
} // namespace

void RegisterNetworkingModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetPlayerFrameServices().updateNetworkManager, &UpdateNetworkManager);
    registrar.Set(GetPlayerLifecycleServices().shutdownNetworkConnections, &ShutdownNetworkConnections);
}
