#pragma once
// The component that makes a game object a simulated 2D body: it owns one solver body while its game
// object is active, maps its stored properties onto it, and keeps the poses the 2D physics manager
// writes back and interpolates. It answers the solver's mass pass as the body's owner.
#include <cstdint>

#include "Modules/Physics2D/Solver/Dynamics/b2BodyOwner.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class b2Body;
class b2Joint;
class Collider2D;
class GameObject;
class PhysicsMaterial2D;
class Transform;
struct RootMotionData;

enum RigidbodyType2D : int32_t
{
    kRigidbodyTypeDynamic = 0,
    kRigidbodyTypeKinematic = 1,
    kRigidbodyTypeStatic = 2,
};

enum RigidbodySleepMode2D : int32_t
{
    kSleepModeNeverSleep = 0,
    kSleepModeStartAwake = 1,
    kSleepModeStartAsleep = 2,
};

enum RigidbodyInterpolation2D : int32_t
{
    kInterpolationNone = 0,
    kInterpolationInterpolate = 1,
    kInterpolationExtrapolate = 2,
};

enum RigidbodyConstraints2D : int32_t
{
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

enum ForceMode2D : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
};

class Rigidbody2D : public Orvix::Component, public b2BodyOwner
{
    DECLARE_OBJECT_CLASS(Rigidbody2D)
public:
    enum
    {
        kSerializedVersion = 4,
    };

    // A pose of the transform: world position and rotation.
    struct Pose
    {
        Vector3f position;
        Quaternionf rotation = Quaternionf::identity;
    };

    // The poses the manager writes back and interpolates between, and a pending rotation move.
    struct MotionState
    {
        MotionState* next = nullptr;
        MotionState* previous = nullptr;
        Rigidbody2D* body = nullptr;
        Pose previousPose;
        Pose currentPose;
        Pose nextPose;
        float stashedAngularVelocity = 0.0f; // radians per second
        bool posesValid = false;
        bool rotationMovePending = false;

        // Poses not valid; with copyCurrent the previous and next poses become the current one.
        void ResetPoses(bool copyCurrent);
        // The next pose becomes the previous one; poses valid.
        void AdvancePoses();
        void EndPositionMove() {}
        // Gives the body back its stashed angular velocity and angular drag.
        void EndRotationMove();
    };

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    void Deactivate(int32_t mode) override;
    // The body goes here, on the main thread before the memory is handed to the batch delete:
    // the destructor may run on that thread, where neither the world nor the game object may be
    // touched any more.
    void CleanupBeforeDestroy() override;

    // Creates the solver body when none exists; false when there is no world.
    bool CreateBody();
    b2Body* GetBody() const { return m_Body; }

    int32_t GetBodyType() const { return m_BodyType; }
    void SetBodyType(int32_t type, bool force = false);
    bool GetSimulated() const { return m_Simulated; }
    void SetSimulated(bool simulated);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool autoMass);
    void SetMass(float mass);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    int32_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int32_t interpolation);
    int32_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(int32_t mode);
    int32_t GetCollisionDetection() const { return m_CollisionDetection; }
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    // The instance ID of the body's material (0 for none).
    int32_t GetMaterial() const { return m_Material.GetInstanceID(); }
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material);

    // false wakes the body, true puts it to sleep with its motion cleared.
    void SetAwake(bool asleep);
    bool IsSleeping() const;
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const Vector2f& force, int32_t mode);
    void AddTorque(float torque, int32_t mode);
    void MoveRotation(float degrees);
    // An animator's root motion: a Kinematic body is placed by it, a Dynamic one is given the
    // velocity and rotation move that follow it; the motion is then marked handled.
    void ApplyRootMotion(RootMotionData& motion);

    // The colliders that own a fixture of the solver body, appended once each; returns their count.
    int32_t GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    // The nearest body on an ancestor other than the excluded one (none for a Static body).
    void FindParentBody(const Rigidbody2D* excluded);
    Rigidbody2D* GetParentBody() const { return m_ParentBody; }
    // The body a collider on the game object attaches to: its own, else the nearest on an ancestor.
    static Rigidbody2D* FindBodyInParents(GameObject& gameObject, const Rigidbody2D* excluded);

    // The world went with this body in it: the solver objects are gone, so only the pointers are.
    void ForgetDestroyedBody();
    // Puts a body whose pose became non-finite back at the origin at rest.
    void ResetNonFiniteBody();
    void RebuildAttachedJoints();
    void RefreshColliderFilters();
    // Re-creates (or, removing, only destroys) the joints that freeze X and Y.
    void ApplyConstraints(bool removing);

    MotionState& GetMotionState() { return m_MotionState; }
    const MotionState& GetMotionState() const { return m_MotionState; }
    // The depth list the manager keeps the body in (-1 while in none), and the body's place there.
    int32_t m_DepthListIndex = -1;
    Rigidbody2D* m_DepthNext = nullptr;
    Rigidbody2D* m_DepthPrevious = nullptr;
    // The manager's last write-back pass that reached this body.
    uint32_t m_WriteBackPass = 0;

    // b2BodyOwner: the solver's mass pass reads and writes these.
    bool UsesAutoMass() const override { return m_UseAutoMass; }
    float GetMass() const override { return m_Mass; }
    void SetAutoMass(float mass) override;
    bool GetCustomCenterOfMass(b2Vec2* localCenter) const override;
    bool GetCustomInertia(float* inertia) const override;
    void ApplyConstraints() override { ApplyConstraints(false); }

protected:
    ~Rigidbody2D() override;

private:
    void DestroyBody(int32_t mode);
    void ApplyBodyTypeChange();
    void ApplySleepingMode();
    void AttachHierarchyColliders();
    void AttachCollidersOf(Transform& transform);
    void RefreshChildParentBodies(const Rigidbody2D* excluded);

    int32_t m_BodyType;
    bool m_Simulated;
    bool m_UseFullKinematicContacts;
    bool m_UseAutoMass;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    PPtr<PhysicsMaterial2D> m_Material;
    int32_t m_Interpolate;
    int32_t m_SleepingMode;
    int32_t m_CollisionDetection;
    int32_t m_Constraints;

    b2Body* m_Body;
    b2Joint* m_FreezeXJoint;
    b2Joint* m_FreezeYJoint;
    Rigidbody2D* m_ParentBody;
    MotionState m_MotionState;
};

// Bounds shared by the stored form and the setters; a value that is not finite takes the default.
float ClampRigidbodyMass(float mass);
float ClampRigidbodyLinearDrag(float drag);
float ClampRigidbodyAngularDrag(float drag);
float ClampRigidbodyGravityScale(float scale);

void RegisterRigidbody2DClass();
