// The registry and kit the 3D physics fuzzer reads managers into.
#include "Modules/Physics/Fuzz/PhysicsFuzzSupport.h"

#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up the object registry, the manager table and the physics kit for as long as a scope lives,
// and puts fuzzed managers into the table. The registry pointer is shared by the whole process, so
// only one scope may exist at a time.
ObjectRegistryTestScope* s_Registry = nullptr;

bool Quiet(int, const char*, va_list)
{
    return false;
}
} // namespace

void SilencePhysicsFuzzLog()
{
    SetConsoleHook(&Quiet);
}

// The order matters: classes are registered first, extra ones included, then indices are assigned
// to them, and the manager table and the kit come last.
PhysicsFuzzScope::PhysicsFuzzScope(void (*registerExtraClasses)())
{
    s_Registry = new ObjectRegistryTestScope();
    RegisterGameManagerClasses();
    RegisterPhysicsManagerClass();
    if (registerExtraClasses != nullptr)
        registerExtraClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    InitializePhysics();
}

PhysicsFuzzScope::~PhysicsFuzzScope()
{
    // Taken down in reverse, so the kit goes while the object registry still exists.
    CleanupPhysics();
    delete s_Registry;
    s_Registry = nullptr;
}

PhysicsManager* PhysicsFuzzScope::NewManager()
{
    PhysicsManager* manager = static_cast<PhysicsManager*>(ProduceFuzzObject(PhysicsManager::GetClassTypeRecord()));
    // Code that looks the physics manager up in the table now finds this one.
    SetManagerInTable(kPhysicsManagerSlot, manager);
    return manager;
}

void PhysicsFuzzScope::Destroy(PhysicsManager* manager)
{
    DestroyObjectImmediate(manager, true);
}
