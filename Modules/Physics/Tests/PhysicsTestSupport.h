#pragma once
// The 3D physics tests' fixture: a fresh object registry with the manager's classes, the kit
// started and a manager in its slot, and rigid bodies made the way loading makes them; the kit is shut down after each
// test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// The bits of a pose (position, then rotation x, y, z, w), for comparing runs exactly.
inline void AppendPoseBits(std::vector<uint32_t>& bits, const float (&pose)[7])
{
    for (float v : pose)
    {
        uint32_t word;
        std::memcpy(&word, &v, sizeof(word));
        bits.push_back(word);
    }
}

class PhysicsManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameManagerClasses();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterPhysicsManagerClass();
        RegisterRigidbodyClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
    }
    void TearDown() override
    {
        // Bodies give their actors back before the kit that made them goes.
        for (Rigidbody* body : m_Bodies)
            DestroyObjectImmediate(body, true);
        m_Bodies.clear();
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

    Rigidbody* NewRigidbody()
    {
        Rigidbody* body = static_cast<Rigidbody*>(Object::Produce(
            Rigidbody::GetClassTypeRecord(), Rigidbody::GetClassTypeRecord(), 0, kMemPhysics, kCreateObjectDefault));
        body->Create(true);
        m_Bodies.push_back(body);
        return body;
    }

    ObjectRegistryTestScope m_Scope;
    PhysicsManager* m_Manager = nullptr;
    std::vector<Rigidbody*> m_Bodies;
};
