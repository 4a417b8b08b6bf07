// The connect module's registration: start-up makes the session keeper, shutdown destroys it.
#include "Modules/Web/Connect/ConnectModule.h"

#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Runtime/Core/Modules/EngineModule.h"

void RegisterConnectModule(ModuleRegistrar& registrar)
{
    registrar.AddStartupStep(&CreateOrvixConnectService);
    registrar.AddShutdownStep(&DestroyOrvixConnectService);
}
