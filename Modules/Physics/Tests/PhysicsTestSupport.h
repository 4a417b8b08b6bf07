#pragma once
// The 3D physics tests' fixture: a fresh object registry with the manager's classes, the kit
// started and a manager in its slot; the kit is shut down after each test.
#include <gtest/gtest.h>

#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

class PhysicsManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameManagerClasses();
        RegisterPhysicsManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
    }
    void TearDown() override
    {
        if (m_Manager != nullptr)
            SetManagerInTable(kPhysicsManagerSlot, nullptr);
        CleanupPhysics();
        SetPhysicsFoundationFactory(nullptr);
    }

    PhysicsManager* StartWithManager()
    {
        InitializePhysics();
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassTypeRecord(),
                                                                 PhysicsManager::GetClassTypeRecord(), 0, kMemPhysics,
                                                                 kCreateObjectDefault));
        SetManagerInTable(kPhysicsManagerSlot, m_Manager);
        return m_Manager;
    }

    ObjectRegistryTestScope m_Scope;
    PhysicsManager* m_Manager = nullptr;
};
