#pragma once
// The kit's fixed joint over Bullet's fixed constraint. A joint lives in the scene of its first
// actor; a break force turns into Bullet's breaking impulse for each step (force times the step
// length), and a joint that broke in a step is reported to the scene's event callback once.
#include "StandIns/PhysicsKit/PxActors.h"

class btRigidBody;
class btTypedConstraint;
struct btJointFeedback;

namespace physx
{
class PxPhysics;
class PxScene;

class PxJoint
{
public:
    // Removes the constraint from its scene and frees the joint.
    void release();
    void setBreakForce(PxReal force, PxReal torque);
    void getBreakForce(PxReal& force, PxReal& torque) const;
    bool isBroken() const { return m_Broken; }
    // The force and torque the constraint applied on the first actor in the last step.
    void getConstraintForce(PxVec3& linear, PxVec3& angular) const;
    PxRigidActor* getActor(int index) const { return m_Actors[index]; }

    // The scene's step: the breaking impulse for the step before it, the break after it.
    void PrepareStep(PxReal stepLength);
    bool CheckBroken();
    btTypedConstraint* GetBulletConstraint() const { return m_Constraint; }
    // An actor of the joint left the scene: the constraint leaves the world for good (its body
    // may be freed), and the joint no longer names the actors.
    void Detach();
    bool IsInWorld() const { return m_InWorld; }

    void* userData = nullptr;

private:
    friend PxJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                       const PxTransform&);
    PxJoint(PxScene& scene, PxRigidActor* first, PxRigidActor* second, btTypedConstraint* constraint,
            btRigidBody* anchor);
    ~PxJoint();

    PxScene& m_Scene;
    PxRigidActor* m_Actors[2];
    btTypedConstraint* m_Constraint;
    // The fixed body standing for the world or a static actor.
    btRigidBody* m_Anchor;
    btJointFeedback* m_Feedback;
    PxReal m_BreakForce;
    PxReal m_BreakTorque;
    bool m_Broken;
    bool m_InWorld;
};

// Null (reported) unless the first actor is in a scene and one of the actors is dynamic; an actor
// may be null for the world. Frames are in the actors' spaces.
PxJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                            PxRigidActor* actor1, const PxTransform& localFrame1);
} // namespace physx
