// The 3D physics module's registration: its three player-loop steps (before the fixed steps, each
// fixed step, after the fixed steps) and its interface with the mesh hooks, made when the modules
// start. The kit itself starts and stops with the manager's class.
#include "Modules/Physics/PhysicsLoopSteps.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void RegisterPhysicsModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepPhysicsPreStep, &PhysicsPreFixedUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepPhysicsSimulate, &PhysicsFixedUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepPhysicsAfterStep, &PhysicsAfterFixedUpdate);
    registrar.AddStartupStep(&InitializePhysicsModuleInterface);
    registrar.AddShutdownStep(&CleanupPhysicsModuleInterface);
}
