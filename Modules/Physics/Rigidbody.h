#pragma once
// Rigidbody (class 54): the component that makes a game object a simulated 3D body. It owns one
// dynamic kit actor, maps its settings onto it and takes forces, velocities and poses to it.
// Non-finite values are refused with an error before they reach the kit.
#include <cstdint>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/RigidbodyInterpolationState.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/PhysicsKit/PxActors.h"

struct MessageDescriptor;
class Transform;

// The root motion an animator hands to the body of its game object ("OnAnimatorMoveBuiltin").
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

// Broadcast to a body's transform and its children when a load asks the colliders to be rebuilt.
extern MessageDescriptor kForceRecreateColliderMessage;

class Rigidbody : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody)
public:
    enum Constraints
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = 112,
    };
    enum ForceMode
    {
        kForceModeForce = 0,
        kForceModeImpulse = 1,
        kForceModeVelocityChange = 2,
        kForceModeAcceleration = 5,
    };
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum ContactReportBits : uint32_t
    {
        kReportEnterExit = 0x21400,
        kReportStay = 0x21C00,
    };

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    void ApplyMessageMask(uint32_t mask) override;
    void Deactivate(int32_t mode) override;
    // Version 2; version 1 kept "m_FreezeRotation" in place of the constraints.
    DECLARE_OBJECT_SERIALIZE()

    // Creates the actor (keeping the state of an old one) and, when asked, puts it in the scene.
    void Create(bool addToScene);
    void ReleaseActor(bool reattachColliders);
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int32_t mode);
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    typedef RigidbodyInterpolationState InterpolationState;
    InterpolationState* GetInterpolationState() const { return m_InterpolationState; }

    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    void SetCenterOfMass(const Vector3f& center);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetInertiaTensor(const Vector3f& tensor);
    bool HasImplicitTensor() const { return m_ImplicitTensor; }

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int32_t mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode);
    bool IsSleeping() const;

    void UpdateMassDistribution();
    void ApplyConstraints();
    // The transform moved: a kinematic body gets it as its target, a dynamic body's interpolation
    // pose stops being valid, and a teleport puts the actor where the transform is.
    void TransformChanged(bool teleport);
    // A kinematic body's target was taken from its transform.
    bool IsPosePushed() const { return m_PosePushed; }
    void OnAnimatorMove(RootMotionData& motion);

    // Colliders whose shapes must be rebuilt when the kinematic state changes link themselves here.
    PhysicsColliderLink& GetColliderLinks() { return m_ColliderLinks; }

    RigidbodyOrderNode& GetOrderNode() { return m_OrderNode; }
    // Joins the end of the bucket of the transform's hierarchy depth (while in the scene).
    void RelinkByDepth();

protected:
    ~Rigidbody() override;

private:
    // Releases the actor; the next one (when given) becomes the body's actor before the colliders
    // re-attach, so they attach to it.
    void ReleaseActorFor(bool reattachColliders, physx::PxRigidDynamic* next, bool nextInScene);
    void UpdateInterpolationRegistration();
    void FreeInterpolationState();
    Transform* GetTransform() const;
    void InvalidateInterpolationPose();
    void ApplyShapeFilterBits();
    void SetGlobalPose(const physx::PxTransform& pose);
    void MoveKinematic(const physx::PxTransform& pose);
    bool IsValidRotation(const Quaternionf& rotation) const;
    // Logs the message with this body's instance ID when the value is not finite.
    bool RefuseNonFinite(const Vector3f& value, const char* message) const;

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;

    physx::PxRigidDynamic* m_Actor;
    bool m_InScene;
    bool m_ImplicitTensor;
    bool m_ImplicitCenter;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    int32_t m_AppliedCollisionDetection;
    bool m_PosePushed;
    RigidbodyOrderNode m_OrderNode;
    InterpolationState* m_InterpolationState;
    PhysicsColliderLink m_ColliderLinks;
};

void RegisterRigidbodyClass();
