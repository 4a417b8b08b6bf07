#pragma once
// Collider tests: the 2D test world, helpers for colliders in it and the stored forms older or
// foreign data gives colliders.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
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
    void SetUp() override { m_World = std::make_unique<Physics2DTestWorld>(); }
    // The world's end takes the 2D world first; the colliders still alive then only forget their
    // fixtures as the objects are freed.
    void TearDown() override { m_World.reset(); }

    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        return Physics2DTestWorld::NewGameObject(name, parent);
    }
    static Transform* TransformOf(GameObject* gameObject) { return Physics2DTestWorld::TransformOf(gameObject); }

    // Added as at run time: defaults, fitted to the context, awakened.
    template <class T> static T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponentUnchecked(*gameObject, T::GetClassTypeRecord()));
    }

    static PhysicsMaterial2D* NewMaterial(float friction, float bounciness)
    {
        PhysicsMaterial2D* material = NewObject<PhysicsMaterial2D>();
        material->SetDefaultValues();
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        return material;
    }

    // A detached collider read through the stored tree of `stored`, then checked as after loading.
    template <class T, class Stored> static T* ReadStored(Stored& stored)
    {
        T* object = NewObject<T>();
        object->SetDefaultValues();
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        SafeReadObjectBytes(*object, tree, bytes);
        object->CheckConsistency();
        return object;
    }

    static b2World& World() { return *GetPhysicsManager2D()->GetWorld(); }

    std::unique_ptr<Physics2DTestWorld> m_World;
};
