#pragma once
// Collider tests: a fresh object world with the 2D physics classes, the manager and its world
// (gravity (0, -10)), and helpers for game objects with bodies and colliders in it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DWorldScope.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/ValueTransfers/Polygon2DTransfer.h"

// Stored forms as older or foreign data has them: only the named fields, in any order.
struct StoredColliderFields
{
    int32_t version = 2;
    float m_Density = 1.0f;
    bool m_UsedByComposite = false;
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector2f m_Center = Vector2f(0.0f, 0.0f);

    template <class V> void TransferCollider(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_UsedByComposite, "m_UsedByComposite");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Center, "m_Center");
    }
};

struct StoredBox : StoredColliderFields
{
    Vector2f m_Size = Vector2f(1.0f, 1.0f);
    float m_EdgeRadius = 0.0f;
    static const char* GetTypeString() { return "BoxCollider2D"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferCollider(transfer);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    }
};

struct StoredCircle : StoredColliderFields
{
    float m_Radius = 0.5f;
    static const char* GetTypeString() { return "CircleCollider2D"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferCollider(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
    }
};

struct StoredPolygon : StoredColliderFields
{
    Polygon2D m_Poly;
    StoredPolygon() { version = 1; }
    static const char* GetTypeString() { return "PolygonCollider2D"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Poly, "m_Poly");
    }
};

class ColliderTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Scope = std::make_unique<Physics2DWorldScope>(); }

    void TearDown() override
    {
        // Components leave their fixtures before the world goes.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it, true);
        m_GameObjects.clear();
        for (Object* object : m_Assets)
            DestroyObjectImmediate(object, true);
        m_Assets.clear();
        if (m_Settings != nullptr)
        {
            SetManagerInTable(kPhysics2DSettingsSlot, nullptr);
            DestroyObjectImmediate(m_Settings, true);
            m_Settings = nullptr;
        }
        m_Scope.reset();
    }

    GameObject* NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = GameObjectWorld::NewGameObject(name, parent);
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }
    static Transform* TransformOf(GameObject* gameObject) { return GameObjectWorld::TransformOf(gameObject); }

    // Added as at run time: defaults, fitted to the context, awakened.
    template <class T> static T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponentUnchecked(*gameObject, T::GetClassTypeRecord()));
    }

    PhysicsMaterial2D* NewMaterial(float friction, float bounciness)
    {
        PhysicsMaterial2D* material = NewObject<PhysicsMaterial2D>();
        material->SetDefaultValues();
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        m_Assets.push_back(material);
        return material;
    }

    // Settings with their defaults, in the manager table.
    Physics2DSettings* InstallSettings()
    {
        m_Settings = ProduceManager<Physics2DSettings>();
        m_Settings->SetDefaultValues();
        SetManagerInTable(kPhysics2DSettingsSlot, m_Settings);
        return m_Settings;
    }

    // A detached collider read through the stored tree of `stored`, then checked as after loading.
    template <class T, class Stored> T* ReadStored(Stored& stored)
    {
        T* object = NewObject<T>();
        m_Assets.push_back(object);
        object->SetDefaultValues();
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        SafeReadObjectBytes(*object, tree, bytes);
        object->CheckConsistency();
        return object;
    }

    static b2World& World() { return *GetPhysicsManager2D()->GetWorld(); }

    std::unique_ptr<Physics2DWorldScope> m_Scope;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
    Physics2DSettings* m_Settings = nullptr;
};
