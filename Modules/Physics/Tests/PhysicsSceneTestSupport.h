#pragma once
// Tests of the 3D physics front end with game objects: a game object world with the manager, the
// rigid body and a test collider registered (the kit started by the manager's class start-up, as
// in the player), the manager in its slot, and helpers to make bodies with box shapes. The 3D
// collider components are not part of this library: the test collider attaches one kit box to the
// body of its game object the way a collider does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsReports.h"
#include "Modules/Physics/PhysicsTransformSync.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "StandIns/PhysicsKit/PxJoint.h"

// The report test components' registrations (PhysicsSceneTestSupport.cpp).
void RegisterTestReportClasses();
void RegisterTestRecorderMessages();

class TestBoxCollider : public Orvix::Component, public PhysicsCollider
{
    DECLARE_OBJECT_CLASS(TestBoxCollider)
public:
    TestBoxCollider(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    // A box of the half extents on the body of this game object (when it has one).
    void AttachBox(const physx::PxVec3& halfExtents)
    {
        m_Shape = GetPxPhysics()->createShape(physx::PxBoxGeometry(halfExtents.x, halfExtents.y, halfExtents.z),
                                              *GetDefaultPxMaterial());
        m_Shape->userData = static_cast<PhysicsCollider*>(this);
        Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().FindComponentOfType(Rigidbody::GetClassTypeRecord()));
        if (body != nullptr)
        {
            ReattachToRigidbody(body);
            body->UpdateMassDistribution();
        }
        if (Transform* transform = static_cast<Transform*>(GetGameObject().GetTransformComponent()))
        {
            SetPhysicsTransformInterest(*transform, GetPhysicsTransformSystem(kPhysicsColliderScaleSystem), true, true);
            SetPhysicsTransformInterest(*transform, GetPhysicsTransformSystem(kPhysicsColliderMoveSystem), true, true);
        }
    }
    physx::PxShape* GetShape() const { return m_Shape; }
    physx::PxShape* GetKitShape() const override { return m_Shape; }

    // As a collider does: its shape leaves the body with the game object and comes back with it.
    void AwakeAfterLoad(int32_t mode) override
    {
        Orvix::Component::AwakeAfterLoad(mode);
        Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().FindComponentOfType(Rigidbody::GetClassTypeRecord()));
        if (m_Shape != nullptr && m_Shape->getActor() == nullptr && body != nullptr && IsColliderActiveAndEnabled())
        {
            ReattachToRigidbody(body);
            body->UpdateMassDistribution();
        }
    }
    void Deactivate(int32_t mode) override
    {
        DetachFromRigidbody();
        Orvix::Component::Deactivate(mode);
    }

    // Handles the velocity message natively.
    uint32_t GetSupportedMessages() override
    {
        const int32_t id = kDidVelocityChangeMessage.messageID;
        return id >= 0 && id < 32 ? 1u << id : 0u;
    }
    bool IsColliderActiveAndEnabled() const override
    {
        return GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    }
    void DetachFromRigidbody() override
    {
        if (m_Shape != nullptr && m_Shape->getActor() != nullptr)
            m_Shape->getActor()->detachShape(*m_Shape);
        m_Body = nullptr;
        GetRigidbodyLink().RemoveFromList();
    }
    void ReattachToRigidbody(Rigidbody* body) override
    {
        if (body == nullptr)
        {
            ++rebuilds;
            return;
        }
        m_Body = body;
        GetRigidbodyLink().RemoveFromList();
        GetRigidbodyLink().InsertBefore(&body->GetColliderLinks());
        if (m_Shape != nullptr && body->GetActor() != nullptr && m_Shape->getActor() == nullptr)
            body->GetActor()->attachShape(*m_Shape);
    }
    Rigidbody* GetAttachedRigidbody() const override { return m_Body; }
    void OnTransformScaleChanged() override { ++scaleChanges; }
    void OnTransformMoved(bool) override { ++moves; }
    void OnTransformHierarchyChanged() override { ++hierarchyChanges; }

    int rebuilds = 0, scaleChanges = 0, moves = 0, hierarchyChanges = 0, recreateRequests = 0;
    std::vector<Vector3f> velocityMessages;

protected:
    ~TestBoxCollider() override
    {
        DetachFromRigidbody();
        if (m_Shape != nullptr)
            m_Shape->release();
    }

private:
    physx::PxShape* m_Shape = nullptr;
    Rigidbody* m_Body = nullptr;
};

inline ObjectTypeInfo TestBoxCollider::s_TypeRecord;

inline void RegisterTestBoxColliderClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TestBoxCollider::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TestBoxCollider", "", 90770,
        sizeof(TestBoxCollider), &ProduceObjectOfClass<TestBoxCollider>, false));
}

inline void RegisterTestBoxColliderMessages()
{
    RegisterTestRecorderMessages();
    GetMessageDispatchTable().RegisterMessageCallback(
        TestBoxCollider::GetClassTypeRecord(), kForceRecreateColliderMessage,
        [](Object* receiver, int32_t, MessageData&) { ++static_cast<TestBoxCollider*>(receiver)->recreateRequests; },
        nullptr);
    GetMessageDispatchTable().RegisterMessageCallback(
        TestBoxCollider::GetClassTypeRecord(), kDidVelocityChangeMessage,
        [](Object* receiver, int32_t, MessageData& data)
        { static_cast<TestBoxCollider*>(receiver)->velocityMessages.push_back(*data.GetData<const Vector3f*>()); },
        &PseudoTypes::Vector3f);
}

// Records the physics messages its game object gets (name, argument, and for collisions the side it
// was delivered to); handles "OnTriggerStay" only when made with stay on.
class TestMessageRecorder : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TestMessageRecorder)
public:
    TestMessageRecorder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    uint32_t GetSupportedMessages() override
    {
        const int32_t id = kTriggerStayMessage.messageID;
        return s_HandleStay && id >= 0 && id < 32 ? 1u << id : 0u;
    }
    struct Entry
    {
        std::string name;
        Object* argument;
        int flipped;
        float value;
    };
    std::vector<Entry> entries;
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Entry& e : entries)
            names.push_back(e.name);
        return names;
    }
    // Whether recorders made from now on handle "OnTriggerStay".
    static inline bool s_HandleStay = false;
};
inline ObjectTypeInfo TestMessageRecorder::s_TypeRecord;

// A joint component that names itself in its constraint's break reports.
class TestJoint : public Orvix::Component, public PhysicsJoint
{
    DECLARE_OBJECT_CLASS(TestJoint)
public:
    TestJoint(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()
    int32_t GetJointInstanceID() const override { return GetInstanceID(); }
    // The kit joint's force once it has one, else the fixed force.
    Vector3f GetConstraintForce() const override
    {
        if (kitJoint == nullptr)
            return force;
        physx::PxVec3 linear, angular;
        kitJoint->getConstraintForce(linear, angular);
        return Vector3f(linear.x, linear.y, linear.z);
    }
    // Holds the body of its game object to the world with the break force.
    void JoinToWorld(Rigidbody& body, float breakForce)
    {
        kitJoint = physx::PxFixedJointCreate(*GetPxPhysics(), body.GetActor(), physx::PxTransform(), nullptr,
                                             body.GetActor()->getGlobalPose());
        kitJoint->userData = static_cast<PhysicsJoint*>(this);
        kitJoint->setBreakForce(breakForce, breakForce);
    }
    Vector3f force = Vector3f(3.0f, 4.0f, 0.0f);
    physx::PxJoint* kitJoint = nullptr;

protected:
    ~TestJoint() override
    {
        if (kitJoint != nullptr)
            kitJoint->release();
    }
};
inline ObjectTypeInfo TestJoint::s_TypeRecord;

class PhysicsScene
{
public:
    PhysicsScene()
        : m_World({&kForceRecreateColliderMessage, &kDidVelocityChangeMessage, &kAnimatorMoveBuiltinMessage,
                   &kTriggerEnterMessage, &kTriggerExitMessage, &kTriggerStayMessage, &kCollisionEnterMessage,
                   &kCollisionExitMessage, &kCollisionStayMessage, &kJointBreakMessage},
                  &RegisterTestBoxColliderMessages, &RegisterPhysicsManagerClass, &RegisterRigidbodyClass,
                  &RegisterTestBoxColliderClass, &RegisterTestReportClasses)
    {
        m_Manager = ProduceManager<PhysicsManager>();
        SetManagerInTable(kPhysicsManagerSlot, m_Manager);
        m_Manager->SetDefaultValues();
        m_Manager->AwakeAfterLoad(0);
    }
    // The game objects go while the kit that holds their actors is still there.
    ~PhysicsScene()
    {
        // By ID: a test may have put one root under another.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        {
            if (Object* gameObject = Object::IDToPointer(*it))
                DestroyObjectImmediate(gameObject, true);
        }
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
    }
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    PhysicsManager& Manager() { return *m_Manager; }
    static Transform* TransformOf(GameObject* gameObject) { return GameObjectWorld::TransformOf(gameObject); }
    static Transform* TransformOf(Orvix::Component* component)
    {
        return GameObjectWorld::TransformOf(component->GetGameObjectPtr());
    }

    GameObject* NewGameObject(const char* name, GameObject* parent, const Vector3f& localPosition)
    {
        GameObject* gameObject = GameObjectWorld::NewGameObject(name, parent);
        TransformOf(gameObject)->SetLocalPosition(localPosition);
        // Children go with their roots.
        if (parent == nullptr)
            m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // A game object at the local position with a rigid body and, unless the extents are zero, a box.
    Rigidbody* NewBody(const char* name, const Vector3f& localPosition, GameObject* parent = nullptr,
                       const physx::PxVec3& halfExtents = physx::PxVec3(0.5f, 0.5f, 0.5f))
    {
        GameObject* gameObject = NewGameObject(name, parent, localPosition);
        Rigidbody* body =
            static_cast<Rigidbody*>(AddComponent(*gameObject, Rigidbody::GetClassTypeRecord(), nullptr, nullptr));
        if (halfExtents.x > 0.0f)
            ColliderOf(body, true)->AttachBox(halfExtents);
        return body;
    }
    static TestBoxCollider* ColliderOf(Orvix::Component* component, bool add = false)
    {
        GameObject& gameObject = component->GetGameObject();
        if (add)
            return static_cast<TestBoxCollider*>(
                AddComponent(gameObject, TestBoxCollider::GetClassTypeRecord(), nullptr, nullptr));
        return static_cast<TestBoxCollider*>(gameObject.FindComponentOfType(TestBoxCollider::GetClassTypeRecord()));
    }
    // A static box under everything, its top face at y = 0.
    void AddGround()
    {
        physx::PxRigidStatic* ground =
            GetPxPhysics()->createRigidStatic(physx::PxTransform(physx::PxVec3(0.0f, -0.5f, 0.0f)));
        ground->attachShape(
            *GetPxPhysics()->createShape(physx::PxBoxGeometry(20.0f, 0.5f, 20.0f), *GetDefaultPxMaterial()));
        GetPxScene()->addActor(*ground);
    }

private:
    GameObjectWorld m_World;
    PhysicsManager* m_Manager = nullptr;
    std::vector<int32_t> m_GameObjects;
};
