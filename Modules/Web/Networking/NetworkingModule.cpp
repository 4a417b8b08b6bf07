// The legacy networking module: the network manager's and the master-server interface's frame
// steps, their shutdown at quit, and the managed BitStream's calls.
#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkScripting.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

namespace
{
// Plugs the legacy networking objects into the player through function pointers. Registration puts
// two frame steps and one shutdown call in the service tables and adds the binding of script calls
// as a registration step. Each function looks up its object anew when it runs and skips one that
// is null, so no pointer is kept between frames.
void UpdateNetworkManager()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->NetworkUpdate();
}

void UpdateMasterServer()
{
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->NetworkUpdate();
}

void ShutdownNetworkConnections()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->NetworkShutdown();
    // Tested on its own, so a missing manager does not keep the master server from shutting down.
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->NetworkShutdown();
}
} // namespace

void RegisterNetworkingModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetPlayerFrameServices().updateNetworkManager, &UpdateNetworkManager);
    registrar.Set(GetPlayerFrameServices().updateMasterServer, &UpdateMasterServer);
    registrar.Set(GetPlayerLifecycleServices().shutdownNetworkConnections, &ShutdownNetworkConnections);
    registrar.AddRegistrationStep(&RegisterNetworkingInternalCalls);
}
