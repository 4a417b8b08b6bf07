#pragma once
// The kit's process-wide objects and their lifetime: started when the engine initialises its
// classes, one scene built with the manager's settings, rebuilt after a scene load left it empty,
// released in reverse order at shutdown.
#include "StandIns/PhysicsKit/PxPhysics.h"

// Null while the kit is not loaded.
physx::PxPhysics* GetPxPhysics();
physx::PxScene* GetPxScene();
physx::PxFoundation* GetPxFoundation();
physx::PxCooking* GetPxCooking();
// The kit's first material, the default of shapes without one of their own.
physx::PxMaterial* GetDefaultPxMaterial();

void InitializePhysics();
void CleanupPhysics();
void CreatePhysicsScene(bool enableAdaptiveForce, bool enablePCM);
void ReleasePhysicsScene();

// Tests replace the kit's foundation creation (null restores it).
typedef physx::PxFoundation* (*PhysicsFoundationFactory)(physx::PxU32 version, physx::PxAllocatorCallback& allocator,
                                                         physx::PxErrorCallback& errors);
void SetPhysicsFoundationFactory(PhysicsFoundationFactory factory);
