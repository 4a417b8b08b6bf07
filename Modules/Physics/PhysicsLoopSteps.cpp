// The frame steps of the 3D physics manager.
#include "Modules/Physics/PhysicsLoopSteps.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"

void PhysicsPreFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManager();
    const TimeManager* time = GetTimeManager();
    if (manager != nullptr && time != nullptr && time->IsFixedStepDue() && IsPlayingThisFrame())
        manager->ResetInterpolatedPoses();
}

void PhysicsFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManager();
    const TimeManager* time = GetTimeManager();
    if (manager == nullptr)
        return;
    if (!IsPlayingThisFrame())
        manager->SyncTransforms();
    else if (manager->GetAutoSimulation())
        // Without a time manager (tests of the step alone) the time manager's default step.
        manager->Simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
}

void PhysicsAfterFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr && IsPlayingThisFrame())
        manager->InterpolateRigidbodies();
}
