// The web-request module's registration.
#include "Modules/Web/WebModule.h"

#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/WebRequestInternalCalls.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

// Hooks the web-request manager into the engine: registration adds the frame step, the internal
// calls and the start and stop steps, and the frame step then drives the manager.
void PlayerLoopWebRequestUpdate()
{
    // Without a manager, as after shutdown, the frame step does nothing.
    if (OrvixWebRequestManager* manager = GetWebRequestManager())
        manager->Update();
}

void StartWebRequestModule()
{
    CreateWebRequestManager();
    GetWebRequestManager()->StartModule();
}

void StopWebRequestModule()
{
    // The manager is stopped while it still exists, and only then destroyed.
    if (OrvixWebRequestManager* manager = GetWebRequestManager())
        manager->StopModule();
    DestroyWebRequestManager();
}

void RegisterWebModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepWebRequestUpdate, &PlayerLoopWebRequestUpdate);
    registrar.AddRegistrationStep(&RegisterWebRequestInternalCalls);
    registrar.AddStartupStep(&StartWebRequestModule);
    registrar.AddShutdownStep(&StopWebRequestModule);
}
