// The controller manager's lifetime beside the kit scene's.
#include "Modules/Physics/PhysicsControllerManager.h"

#include "Modules/Physics/PhysicsKitLifetime.h"

namespace
{
// Points to the manager of the current scene, or is null; CreateControllerManager sets it and
// ReleaseControllerManager clears it.
physx::PxControllerManager* s_ControllerManager = nullptr;
}

physx::PxControllerManager* GetControllerManager()
{
    return s_ControllerManager;
}

void CreateControllerManager()
{
    // An existing manager is kept, so a second call makes no duplicate.
    if (s_ControllerManager == nullptr && GetPxScene() != nullptr)
        s_ControllerManager = physx::PxCreateControllerManager(*GetPxScene());
}

void ReleaseControllerManager()
{
    if (s_ControllerManager != nullptr)
        s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

void RecreateControllerManager()
{
    // InitializePhysics therefore calls CreateControllerManager itself after the first scene.
    if (s_ControllerManager == nullptr)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}
