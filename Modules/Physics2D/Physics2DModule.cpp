// The 2D physics module's registration: its manager made and published when the engine initialises
// its modules and freed at cleanup, and its two player-loop steps (the fixed step and the
// interpolation after the fixed steps).
#include "Modules/Physics2D/Physics2DQueryBindings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
void Physics2DFixedStep()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    if (IsPlayingThisFrame())
        manager->FixedUpdate();
    else
        manager->SyncTransforms();
}

void Physics2DAfterStep()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager != nullptr && IsPlayingThisFrame())
        manager->Interpolate();
}
} // namespace

void RegisterPhysics2DModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepPhysics2DSimulate, &Physics2DFixedStep);
    InstallLoopStep(registrar, kPlayerLoopStepPhysics2DAfterStep, &Physics2DAfterStep);
    registrar.AddRegistrationStep(&RegisterPhysics2DQueryBindings);
    registrar.AddStartupStep(&Physics2DModule::Initialize);
    registrar.AddShutdownStep(&Physics2DModule::Cleanup);
}
