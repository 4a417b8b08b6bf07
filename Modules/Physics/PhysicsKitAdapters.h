#pragma once
// The three objects of the engine's own making that the kit is started with: its allocator (every
// kit block under the "Physics" label), its error callback (into the central log) and its CPU
// dispatcher (kit tasks as jobs of the engine's job queue).
#include "StandIns/PhysicsKit/PxFoundation.h"
#include "StandIns/PhysicsKit/PxTask.h"

class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

class ErrorStream : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetPhysicsErrorStream();
PhysxJobDispatcher& GetPhysxJobDispatcher();

// Whether the kit's start-up has completed; from then on the manager's error-report switch counts.
bool IsPhysicsInitialized();
void SetPhysicsInitialized(bool initialized);
