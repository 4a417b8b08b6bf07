// The wind module's registration.
#include "Modules/Wind/WindModule.h"

#include "Modules/Wind/TreeWindManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "Runtime/Player/Time/TimeManager.h"

// Ties the tree-wind manager to the player loop, which updates it, and to the module's start-up
// and shutdown, which create and free it.
void PlayerLoopTreeWind()
{
    TreeWindManager* manager = GetTreeWindManager();
    TimeManager* time = GetTimeManager();
    // Without a manager, as before start-up or after shutdown, the step does nothing.
    if (manager != nullptr && time != nullptr)
        manager->Update(time->GetCurTime());
}

void RegisterWindModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepWindUpdate, &PlayerLoopTreeWind);
    registrar.AddStartupStep(&InitTreeWindModule);
    registrar.AddShutdownStep(&ShutdownTreeWindModule);
}
