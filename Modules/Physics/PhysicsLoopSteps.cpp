// The frame steps: a fixed step simulates while playing and when the settings let it.
#include "Modules/Physics/PhysicsLoopSteps.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"

void PhysicsFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManager();
    const TimeManager* time = GetTimeManager();
    if (manager == nullptr || time == nullptr || !IsPlaying() || !manager->GetAutoSimulation())
        return;
    manager->Simulate(time->GetFixedDeltaTime());
}
