#pragma once
// The base of the 2D joints: ties the Rigidbody2D of its game object to a connected body (or the
// world's ground body) with one solver joint, decides when that joint is made, remade and
// destroyed, and holds the force and torque beyond which the manager breaks it.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class b2Body;
class b2Joint;
class Rigidbody2D;
struct b2JointDef;

class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D)
    // The behaviour's fields, "m_EnableCollision", alignment, "m_ConnectedRigidBody",
    // "m_BreakForce", "m_BreakTorque". Data that named the collide flag "m_CollideConnected" is
    // read into "m_EnableCollision".
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kSerializedVersion = 4,
    };

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // Destroys the solver joint (reset says whether a remembered relation is dropped), then
    // creates it again when the joint is enabled on an active game object.
    void RecreateJoint(bool reset);
    virtual void DestroySolverJoint(bool reset);
    // The world went with the solver joint in it: only the pointer is left to clear.
    void ForgetDestroyedJoint() { m_SolverJoint = nullptr; }
    // The joints of this system all join their own body as body A.
    virtual bool ConnectedBodyIsBodyA() const { return false; }
    virtual bool HasConnectedBody() const { return true; }

    PPtr<Rigidbody2D> GetConnectedBody() const { return m_ConnectedRigidBody; }
    // The connected component when the reference names a live Rigidbody2D, else null.
    Rigidbody2D* ResolveConnectedBody() const;
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    b2Joint* GetSolverJoint() const { return m_SolverJoint; }
    // The last step's reaction at the step's length (zero below 0.0001 s or without a solver joint).
    Vector2f GetReactionForce(float step) const;
    float GetReactionTorque(float step) const;
    // Whether the last step's reaction exceeds a finite break force or break torque.
    bool IsOverloaded(float step) const;

    // The manager's breakable-joint list runs through these.
    Joint2D* m_BreakableNext = nullptr;
    Joint2D* m_BreakablePrevious = nullptr;
    bool m_InBreakableList = false;

protected:
    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    // Each concrete joint fills its definition and hands it to CreateSolverJointFromDef.
    virtual void CreateSolverJoint() = 0;

    // The joint's and the connected body's game objects exist and are active.
    bool CanCreateSolverJoint() const;
    // The own Rigidbody2D's solver body (made when missing), null without one.
    b2Body* GetOwnSolverBody() const;
    // The connected Rigidbody2D's solver body, or the ground body when nothing is connected.
    b2Body* GetConnectedSolverBody() const;
    void CreateSolverJointFromDef(b2JointDef& def);
    void UpdateBreakableRegistration();

    bool m_EnableCollision;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;

    b2Joint* m_SolverJoint;
    // The connected body's instance ID when the joint was last loaded or re-created.
    int32_t m_RememberedConnectedBody;
};

// A break threshold as loaded or set: at least 0, +infinity (never) for a value that is not a number.
float ClampJointBreakThreshold(float value);

void RegisterJoint2DClass();
