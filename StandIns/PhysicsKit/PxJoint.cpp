// Fixed joints over btFixedConstraint, their breaking and their reports.
#include "StandIns/PhysicsKit/PxJoint.h"

#include <btBulletDynamicsCommon.h>

#include <limits>

#include "StandIns/PhysicsKit/BulletShapes.h"
#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxScene.h"

namespace physx
{
namespace
{
// Joins two actors, or one actor and the world, with a Bullet fixed constraint. PxFixedJointCreate
// works out each side's body and frame, puts a zero-mass body in place of a side that is not
// dynamic, and hands the finished joint to the scene. Around each step the scene calls PrepareStep
// to set the breaking impulse, then CheckBroken to learn whether the constraint gave way. Once
// Detach has run, both calls leave the joint alone.
btRigidBody* BodyOf(PxRigidActor* actor)
{
    return actor != nullptr && actor->getType() == PxActorType::eRIGID_DYNAMIC
               ? static_cast<PxRigidDynamic*>(actor)->GetBulletBody()
               : nullptr;
}

// The frame in the Bullet body's space: Bullet bodies sit at their centre of mass.
btTransform FrameInBody(PxRigidActor* actor, const PxTransform& frame)
{
    // With no actor the frame is already in world space, which matches the identity pose the
    // anchor gets.
    if (actor == nullptr)
        return ToBulletTransform(frame);
    const PxTransform actorPose = actor->getGlobalPose();
    btTransform bodyWorld;
    if (btRigidBody* body = BodyOf(actor))
        bodyWorld = body->getWorldTransform();
    else
        bodyWorld = actor->GetBulletObject()->getWorldTransform();
    // With no rotation, an actor at x = 10 whose body sits at x = 12 turns a frame at local x = 3
    // into world x = 13, then into x = 1 in the body.
    return bodyWorld.inverse() * ToBulletTransform(actorPose * frame);
}
} // namespace

PxJoint::PxJoint(PxScene& scene, PxRigidActor* first, PxRigidActor* second, btTypedConstraint* constraint,
                 btRigidBody* anchor)
    : m_Scene(scene), m_Actors{first, second}, m_Constraint(constraint), m_Anchor(anchor),
      m_Feedback(new btJointFeedback()), m_BreakForce(std::numeric_limits<float>::max()),
      m_BreakTorque(std::numeric_limits<float>::max()), m_Broken(false), m_InWorld(true)
{
    m_Constraint->setJointFeedback(m_Feedback);
    m_Constraint->enableFeedback(true);
}

PxJoint::~PxJoint()
{
    // The constraint refers to the anchor and the feedback, so it goes before them.
    delete m_Constraint;
    delete m_Anchor;
    delete m_Feedback;
}

void PxJoint::release()
{
    // The scene must let go of the constraint while it still exists; the destructor frees it.
    m_Scene.RemoveJoint(*this);
    delete this;
}

void PxJoint::setBreakForce(PxReal force, PxReal torque)
{
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void PxJoint::getBreakForce(PxReal& force, PxReal& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void PxJoint::getConstraintForce(PxVec3& linear, PxVec3& angular) const
{
    // Bullet fills the feedback with what the constraint applied in the last step.
    linear = FromBulletVector(m_Feedback->m_appliedForceBodyA);
    angular = FromBulletVector(m_Feedback->m_appliedTorqueBodyA);
}

void PxJoint::PrepareStep(PxReal stepLength)
{
    if (!m_InWorld)
        return;
    // Bullet breaks on one impulse threshold: the smaller of the two limits stands for both.
    const PxReal limit = m_BreakForce < m_BreakTorque ? m_BreakForce : m_BreakTorque;
    // With limits of 600 and 300 and a step of 0.02, the impulse is 300 x 0.02 = 6.
    const PxReal impulse = limit * stepLength;
    m_Constraint->setBreakingImpulseThreshold(std::isfinite(impulse) ? impulse : SIMD_INFINITY);
}

void PxJoint::Detach()
{
    m_InWorld = false;
    m_Actors[0] = m_Actors[1] = nullptr;
}

bool PxJoint::CheckBroken()
{
    // Bullet disables a constraint that passes its threshold, so a disabled one has broken;
    // m_Broken makes the answer true only once.
    if (m_Broken || !m_InWorld || m_Constraint->isEnabled())
        return false;
    m_Broken = true;
    return true;
}

PxJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor* actor0, const PxTransform& localFrame0, PxRigidActor* actor1,
                            const PxTransform& localFrame1)
{
    // The first actor given decides the scene: if actor0 is set but in no scene, actor1's is not
    // tried.
    PxScene* scene = actor0 != nullptr ? actor0->getScene() : (actor1 != nullptr ? actor1->getScene() : nullptr);
    btRigidBody* body0 = BodyOf(actor0);
    btRigidBody* body1 = BodyOf(actor1);
    if (scene == nullptr || (body0 == nullptr && body1 == nullptr) || !localFrame0.isFinite() ||
        !localFrame1.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxFixedJointCreate: the actors cannot be joined.");
        return nullptr;
    }
    // The world side is a body of our own: Bullet's shared fixed body outlives the allocator.
    btRigidBody* anchor = nullptr;
    if (body0 == nullptr || body1 == nullptr)
    {
        PxRigidActor* fixed = body0 == nullptr ? actor0 : actor1;
        anchor = new btRigidBody(0.0f, nullptr, nullptr);
        anchor->setWorldTransform(fixed != nullptr ? fixed->GetBulletObject()->getWorldTransform()
                                                   : btTransform::getIdentity());
    }
    btFixedConstraint* constraint =
        new btFixedConstraint(body0 != nullptr ? *body0 : *anchor, body1 != nullptr ? *body1 : *anchor,
                              FrameInBody(actor0, localFrame0), FrameInBody(actor1, localFrame1));
    PxJoint* joint = new PxJoint(*scene, actor0, actor1, constraint, anchor);
    scene->AddJoint(*joint);
    return joint;
}
} // namespace physx
