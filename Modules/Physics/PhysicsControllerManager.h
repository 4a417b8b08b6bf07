#pragma once
// The kit's character-controller manager of the kit scene: made with the scene, made anew when the
// scene is rebuilt, released at shutdown.
#include "StandIns/PhysicsKit/PxController.h"

// Null while there is none.
physx::PxControllerManager* GetControllerManager();
void CreateControllerManager();
void ReleaseControllerManager();
// Only when one exists: releases it and makes one for the current scene.
void RecreateControllerManager();
