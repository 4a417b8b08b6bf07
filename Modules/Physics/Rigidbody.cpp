// The rigid body: its stored settings, the actor it owns and what scripts do to it.
#include "Modules/Physics/Rigidbody.h"

#include <cmath>

#include "Modules/Physics/PhysicsKitConversions.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsTransformSync.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

using namespace physx;

namespace
{
// Masses are kept within these two limits by SetMass. The lower one also keeps the mass above
// zero, which PhysX would take as infinite.
const float kMinimumMass = 1e-7f;
const float kMaximumMass = 1e9f;
// Smallest accepted component of an explicit inertia tensor; see SetInertiaTensor.
const float kFloatEpsilon = 1.1920929e-7f;
// This bit and the continuous bits live in word2 of a shape's filter data, and
// ApplyShapeFilterBits rewrites them together.
const uint32_t kNeverCollideBit = 0x10;
const uint32_t kContinuousBits = 0x4 | 0x8;

// Shape lists up to this size stay on the stack.
const PxU32 kStackShapeCount = 249;
// Compared with squared distances, so 1e-10 stands for a distance of 0.00001 units.
const float kPoseTolerance = 1e-10f;

// Equal within the tolerances the body uses to skip redundant kit calls; q and -q are one rotation.
bool IsSamePose(const PxTransform& a, const PxTransform& b)
{
    // Positions decide first. A shift of 0.001 gives a square of 1e-6, well above the tolerance,
    // and the rotations aren't looked at.
    const PxVec3 d = a.p - b.p;
    if (d.x * d.x + d.y * d.y + d.z * d.z > kPoseTolerance)
        return false;
    const float same = (a.q.x - b.q.x) * (a.q.x - b.q.x) + (a.q.y - b.q.y) * (a.q.y - b.q.y) +
                       (a.q.z - b.q.z) * (a.q.z - b.q.z) + (a.q.w - b.q.w) * (a.q.w - b.q.w);
    const float opposite = (a.q.x + b.q.x) * (a.q.x + b.q.x) + (a.q.y + b.q.y) * (a.q.y + b.q.y) +
                           (a.q.z + b.q.z) * (a.q.z + b.q.z) + (a.q.w + b.q.w) * (a.q.w + b.q.w);
    return same <= kPoseTolerance || opposite <= kPoseTolerance;
}

// The vector with the components of the frozen axes zeroed; the X bit given, Y and Z the next two.
PxVec3 KeepUnfrozen(const Vector3f& v, int32_t constraints, int32_t xBit)
{
    // Shifting xBit by the axis finds the bit: with an xBit of 2, a mask of 4 matches axis 1 and
    // zeroes y alone.
    PxVec3 kept = ToKit(v);
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((constraints & (xBit << axis)) != 0)
            kept[axis] = 0.0f;
    }
    return kept;
}

// An id outside 0 to 31 has no bit in the mask, and shifting by it would be undefined, so it
// counts as not held.
bool MaskHolds(uint32_t mask, const MessageDescriptor& message)
{
    return message.messageID >= 0 && message.messageID < 32 && (mask & (1u << message.messageID)) != 0;
}

// Calls the function on every shape of the actor, eight at a time.
template <typename Function> void ForEachShape(PxRigidDynamic& actor, Function function)
{
    // A fixed buffer avoids an allocation: 20 shapes are fetched as 8, 8 and 4. The function must
    // not attach or detach shapes, since start indexes into the actor's live list.
    PxShape* shapes[8];
    for (PxU32 start = 0; start < actor.getNbShapes(); start += 8)
    {
        const PxU32 count = actor.getShapes(shapes, 8, start);
        for (PxU32 i = 0; i < count; ++i)
            function(*shapes[i]);
    }
}
} // namespace

MessageDescriptor kForceRecreateColliderMessage("ForceRecreateCollider", 0);

ObjectTypeInfo Rigidbody::s_TypeRecord;

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), m_Mass(1.0f), m_Drag(0.0f), m_AngularDrag(0.05f), m_UseGravity(true),
      m_IsKinematic(false), m_Interpolate(0), m_Constraints(0), m_CollisionDetection(0), m_Actor(nullptr),
      m_InScene(false), m_ImplicitTensor(true), m_ImplicitCenter(true), m_DetectCollisions(true),
      m_AppliedDetectCollisions(true), m_AppliedCollisionDetection(0), m_PosePushed(false), m_OrderNode(this),
      m_InterpolationState(nullptr)
{
    // The links form a ring around this head, so a walk ends when it comes back to the head and an
    // empty list is a head linked to itself.
    m_ColliderLinks.MakeEmptyHead();
}

// The actor isn't released here. CleanupBeforeDestroy does that and has to run before the
// destructor.
Rigidbody::~Rigidbody()
{
    m_ColliderLinks.DetachAll();
    FreeInterpolationState();
}

Transform* Rigidbody::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// Makes sure the body has an actor that is in the scene or out of it as asked. A change between
// the two builds a new actor and carries the state over; a call that asks for the present state
// does nothing. An inactive body thus still has an actor, just not in the scene.
void Rigidbody::Create(bool addToScene)
{
    PxPhysics* physics = GetPxPhysics();
    if (physics == nullptr || (m_Actor != nullptr && m_InScene == addToScene))
        return;
    PhysicsManager* manager = GetPhysicsManager();
    PxRigidDynamic* actor = physics->createRigidDynamic(PxTransform());
    if (actor == nullptr)
        return;
    if (manager != nullptr)
    {
        actor->setSolverIterationCounts(manager->GetDefaultSolverIterations(),
                                        manager->GetDefaultSolverVelocityIterations());
        actor->setSleepThreshold(manager->GetSleepThreshold());
    }
    actor->userData = this;
    // Needed on the replacement path: ReleaseActorFor marks the mode as applied, so
    // SetCollisionDetectionMode further down returns early and doesn't set this flag on the new
    // actor.
    actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, m_CollisionDetection != 0);

    if (PxRigidDynamic* old = m_Actor)
    {
        // Everything that lives only in the actor is read now, because ReleaseActorFor releases
        // the old one and the pointer is dead afterwards.
        const PxTransform center = old->getCMassLocalPose();
        const PxVec3 tensor = old->getMassSpaceInertiaTensor();
        const PxVec3 velocity = old->getLinearVelocity(), angular = old->getAngularVelocity();
        PxU32 position = 0, velocityCount = 0;
        old->getSolverIterationCounts(position, velocityCount);
        const PxReal sleep = old->getSleepThreshold();
        const PxReal maxAngular = old->getMaxAngularVelocity();
        const PxReal maxDepenetration = old->getMaxDepenetrationVelocity();
        // Puts the new actor into m_Actor and moves the colliders over, so the setters below
        // already work on the new actor with its shapes.
        ReleaseActorFor(true, actor, addToScene);
        // Only values set explicitly are copied. Implicit ones are derived again from the shapes
        // when the mass is set.
        if (!m_ImplicitTensor)
        {
            SetInertiaTensorRotation(Quaternionf(center.q.x, center.q.y, center.q.z, center.q.w));
            SetInertiaTensor(FromKit(tensor));
        }
        // SetCenterOfMass changes the position part of the mass frame only, so the tensor rotation
        // restored just above stays.
        if (!m_ImplicitCenter)
            SetCenterOfMass(FromKit(center.p));
        // Velocities are restored while the new actor is still dynamic, since PhysX doesn't take
        // them on a kinematic one. They also pass through the frozen-axis filter.
        SetVelocity(FromKit(velocity));
        SetAngularVelocity(FromKit(angular));
        actor->setSolverIterationCounts(position < 1 ? 1 : (position > 255 ? 255 : position), velocityCount);
        actor->setSolverIterationCounts(position < 1 ? 1 : (position > 255 ? 255 : position),
                                        velocityCount < 1 ? 1 : (velocityCount > 255 ? 255 : velocityCount));
        actor->setSleepThreshold(sleep);
        // A new actor starts dynamic, so for a kinematic body this call really switches the flag.
        // The setter compares with the actor rather than with the member.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        actor->setMaxAngularVelocity(maxAngular);
        actor->setMaxDepenetrationVelocity(maxDepenetration);
    }
    else
    {
        m_Actor = actor;
        m_InScene = addToScene;
        // A first actor has no shapes to derive inertia from and starts with a unit tensor. The
        // members are written to it directly, without the work the setters do for attached
        // colliders.
        actor->setMassSpaceInertiaTensor(PxVec3(1.0f, 1.0f, 1.0f));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
        m_AppliedCollisionDetection = m_CollisionDetection;
    }

    // The actor joins the scene only after it is set up. The message mask follows because its
    // report bits are stored on the shapes, which may be newly made.
    if (addToScene && GetPxScene() != nullptr)
    {
        GetPxScene()->addActor(*actor);
        if (GameObject* gameObject = GetGameObjectPtr())
            ApplyMessageMask(gameObject->GetSupportedMessages());
    }
    // Replacing the actor freed the interpolation state, so a body that still needs one gets a
    // fresh one here.
    UpdateInterpolationRegistration();
}

void Rigidbody::ReleaseActor(bool reattachColliders)
{
    ReleaseActorFor(reattachColliders, nullptr, false);
}

// Swaps the actor for the next one, or for none. The colliders are collected through the shapes,
// detached, and given back once m_Actor points to the new actor. The old actor leaves the scene
// before it is released. With no actor at all, only the order node is unlinked.
void Rigidbody::ReleaseActorFor(bool reattachColliders, PxRigidDynamic* next, bool nextInScene)
{
    if (m_Actor != nullptr)
    {
        // The colliders of the shapes; each shape's user data is its collider.
        const PxU32 shapeCount = m_Actor->getNbShapes();
        PxShape* stackShapes[kStackShapeCount];
        PhysicsCollider* stackColliders[kStackShapeCount];
        // 249 shapes still use the stack arrays; from 250 on both arrays come from the temporary
        // heap and are freed below.
        const bool onStack = shapeCount <= kStackShapeCount;
        PxShape** shapes =
            onStack ? stackShapes : static_cast<PxShape**>(ENGINE_MALLOC(kMemTempAlloc, sizeof(PxShape*) * shapeCount));
        PhysicsCollider** colliders =
            onStack
                ? stackColliders
                : static_cast<PhysicsCollider**>(ENGINE_MALLOC(kMemTempAlloc, sizeof(PhysicsCollider*) * shapeCount));
        // The list is complete before the first collider is detached, so the loop that follows
        // doesn't depend on the actor's shape list staying as it is.
        const PxU32 count = m_Actor->getShapes(shapes, shapeCount);
        PxU32 colliderCount = 0;
        for (PxU32 i = 0; i < count; ++i)
        {
            if (PhysicsCollider* collider = static_cast<PhysicsCollider*>(shapes[i]->userData))
                colliders[colliderCount++] = collider;
        }
        for (PxU32 i = 0; i < colliderCount; ++i)
            colliders[i]->DetachFromRigidbody();
        // m_InScene records what was asked for, and Create sets it even when there is no kit
        // scene, so the actor's own scene is tested too.
        if (m_InScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = next;
        m_InScene = next != nullptr && nextInScene;
        if (reattachColliders)
        {
            for (PxU32 i = 0; i < colliderCount; ++i)
            {
                // Disabled colliders, or those on inactive objects, stay detached.
                if (colliders[i]->IsColliderActiveAndEnabled())
                    colliders[i]->ReattachToRigidbody(this);
            }
        }
        if (!onStack)
        {
            ENGINE_FREE(kMemTempAlloc, shapes);
            ENGINE_FREE(kMemTempAlloc, colliders);
        }
        // The recorded previous pose belongs to the old actor and must not be blended with poses
        // of the new one.
        FreeInterpolationState();
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    // The body stays out of the depth buckets until RelinkByDepth runs, which AwakeAfterLoad does
    // as its last step.
    m_OrderNode.RemoveFromList();
}

void Rigidbody::CleanupBeforeDestroy()
{
    // The colliders aren't reattached, as the body is going away. The links are dropped after the
    // actor, so no collider stays linked to this body.
    ReleaseActor(false);
    m_ColliderLinks.DetachAll();
    Orvix::Component::CleanupBeforeDestroy();
}

// Keeps one rule: a state exists only while interpolation is on, the body is in the scene and
// there is a manager. An existing state is kept, so a repeated call doesn't lose the recorded
// pose. Callers run this after changing the mode, the scene membership or the kinematic flag.
void Rigidbody::UpdateInterpolationRegistration()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_Interpolate != kNoInterpolation && m_InScene && manager != nullptr)
    {
        if (m_InterpolationState == nullptr)
        {
            m_InterpolationState = EngineNew<InterpolationState>(kMemPhysics, this);
            manager->AddInterpolationState(*m_InterpolationState);
        }
        return;
    }
    FreeInterpolationState();
}

void Rigidbody::FreeInterpolationState()
{
    if (m_InterpolationState == nullptr)
        return;
    EngineDelete(m_InterpolationState, kMemPhysics);
    m_InterpolationState = nullptr;
}

// Called when a dynamic body is placed elsewhere. InterpolateRigidbodies passes it over until the
// next RecordPreviousPoses clears the mark.
void Rigidbody::InvalidateInterpolationPose()
{
    if (m_InterpolationState != nullptr)
        m_InterpolationState->poseInvalid = true;
}

// Brings the transform's pose to the actor. A kinematic body gets it as a target, so it moves
// there during the step and pushes what it meets. With teleport set, the actor is placed there at
// once as well. For a dynamic body without teleport only the interpolation pose is invalidated.
void Rigidbody::TransformChanged(bool teleport)
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const PxTransform pose = ToKit(position, rotation);
    if (m_IsKinematic)
    {
        PxTransform current;
        // A pending target is where the actor is heading, so the new pose is compared with that
        // first and with the actual pose only when no target is set.
        if (!m_Actor->getKinematicTarget(current))
            current = m_Actor->getGlobalPose();
        // PhysX accepts a kinematic target only for an actor that is in a scene.
        if (!IsSamePose(pose, current) && m_InScene)
            m_Actor->setKinematicTarget(pose);
        // Tells WriteBackPoses that the transform leads this body. MoveKinematic clears it when a
        // script moves the body itself.
        m_PosePushed = true;
    }
    else
        InvalidateInterpolationPose();
    // An equal pose is skipped because setGlobalPose with its last argument true would wake a
    // sleeping body.
    if (teleport && !IsSamePose(pose, m_Actor->getGlobalPose()))
        m_Actor->setGlobalPose(pose, true);
}

// Applies an animator's root motion through physics. A kinematic body is placed directly, while a
// dynamic one gets the velocity that covers the motion, so it can still be stopped by collisions.
void Rigidbody::OnAnimatorMove(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        // With auto sync on, pending script moves reach the actor before its pose is read as the
        // base for the motion.
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->AutoSyncTransforms();
        SetPosition(FromKit(m_Actor->getGlobalPose().p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const Quaternionf rotation = FromKit(m_Actor->getGlobalPose().q);
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManager();
        // Turns a displacement into a velocity: with a delta time of 0.02 s the inverse is 50, and
        // a motion of 0.1 units becomes 5 units per second.
        const float inverseDelta = time != nullptr ? time->GetActiveChannel().inverseDeltaTime : 0.0f;
        // Both velocities are turned into the body's own frame, so that the blend on y works along
        // the body's up axis even when it is tilted.
        const Vector3f animated = RotateVectorByQuat(inverse, motion.deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, FromKit(m_Actor->getLinearVelocity()));
        const float weight = motion.gravityWeight;
        // Sideways motion comes from the animation alone; on y the weight mixes in the body's own
        // speed. With a weight of 0.25, a current y of -4 and an animated y of 2, the result is -1
        // + 1.5 = 0.5.
        const Vector3f local(animated.x, current.y * weight + animated.y * (1.0f - weight), animated.z);
        PhysicsManager* manager = GetPhysicsManager();
        if ((m_Actor->getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) == 0 && manager != nullptr)
            AddForce(manager->GetGravity() * -(1.0f - weight), kForceModeForce);
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(motion.targetRotation);
    }
    // Marks the motion as used, so a further handler that checks the flag, as this one does at its
    // start, doesn't apply it twice.
    motion.didApply = true;
}

// Brings the actor in line with the loaded settings and the object's active state. The order
// matters: the actor is created first, then gets its settings, then its pose, and is linked into a
// depth bucket last, once scene membership is settled.
void Rigidbody::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    SetRigidbodyTransformInterest(*this, active);
    Create(active);
    // Transfer writes the members directly, without telling the actor. The setters called with the
    // member's own value pass it on, which works because they compare with the actor or with the
    // last applied value.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationRegistration();
    Transform* transform = GetTransform();
    if (active && m_Actor != nullptr && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const PxTransform pose = ToKit(position, rotation);
        // This comes after SetIsKinematic, which clears m_PosePushed when it switches the flag;
        // set earlier, the mark would be lost.
        if (m_IsKinematic)
        {
            if (m_InScene)
                m_Actor->setKinematicTarget(pose);
            m_PosePushed = true;
        }
        // Places the actor at once. With a target alone, a kinematic body would travel from its
        // old pose to the new one during the next step.
        m_Actor->setGlobalPose(pose, true);
    }
    if (!m_IsKinematic)
        m_PosePushed = false;
    if ((mode & 8) != 0 && transform != nullptr && kForceRecreateColliderMessage.messageID >= 0)
    {
        MessageData data;
        transform->BroadcastMessage(kForceRecreateColliderMessage, data);
    }
    // RelinkByDepth leaves the node untouched for a body outside the scene, so the node is
    // unlinked first; otherwise an inactive body would stay in its bucket.
    m_OrderNode.RemoveFromList();
    RelinkByDepth();
}

// The bucket is chosen by the transform's depth, with 0 when there is no transform. WriteBackPoses
// relies on this to write parents before children.
void Rigidbody::RelinkByDepth()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (!m_InScene || manager == nullptr)
        return;
    const Transform* transform = GetTransform();
    manager->InsertRigidbodyOrderNode(transform != nullptr ? int32_t(transform->GetDepth()) : 0, m_OrderNode);
}

// Takes the body out of the simulation. Except with mode 2, the actor is replaced by one outside
// the scene, which keeps velocities and mass settings for the next activation. Trigger pairs are
// dropped first, while the actor is still the old one.
void Rigidbody::Deactivate(int32_t mode)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->GetReports().RemoveTriggerPairsOfRigidbody(*this);
    SetRigidbodyTransformInterest(*this, false);
    if (mode != 2)
        Create(false);
    m_OrderNode.RemoveFromList();
}

void Rigidbody::CheckConsistency()
{
    Orvix::Component::CheckConsistency();
    // The negated test also catches NaN, so a damaged mass becomes the minimum. The upper limit is
    // applied in SetMass.
    if (!(m_Mass > kMinimumMass))
        m_Mass = kMinimumMass;
}

void Rigidbody::SetDefaultValues()
{
    // With an actor the setters are used, so the actor follows; without one the members are
    // enough, as Create reads them later.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_ImplicitTensor = m_ImplicitCenter = m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

// NaN is refused and the old mass kept. Other values are clamped: 0 becomes 1e-7 and 5e9 becomes
// 1e9. With an implicit tensor the inertia is derived again for the new mass, while an explicit
// tensor stays and only the mass changes.
void Rigidbody::SetMass(float mass)
{
    if (std::isnan(mass))
    {
        ErrorStringObject("Rigidbody mass must be a number.", GetInstanceID());
        return;
    }
    m_Mass = mass < kMinimumMass ? kMinimumMass : (mass > kMaximumMass ? kMaximumMass : mass);
    if (m_Actor == nullptr)
        return;
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    // An infinite or NaN drag is stored but not handed on, so the actor keeps its last finite
    // damping.
    if (m_Actor != nullptr && std::isfinite(drag))
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr && std::isfinite(drag))
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        // A sleeping body isn't simulated, so one resting in mid-air would not start to fall
        // without being woken. The test needs the old value, which is why the member is written at
        // the end.
        if (use && !m_UseGravity)
            m_Actor->wakeUp();
        m_Actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !use);
    }
    m_UseGravity = use;
}

// Switches between kinematic and dynamic. Besides the flag, the shapes, the interpolation state
// and the mass properties depend on the state and are brought up to date here.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    // Compared with the actor, not the member, so that Create and AwakeAfterLoad can pass the
    // stored value and still get the switch done.
    if (m_Actor == nullptr || m_Actor->isKinematic() == kinematic)
        return;
    // The linked colliders rebuild their shapes for the dynamic state before the switch and for
    // the kinematic one after it.
    dynamic_array<PhysicsCollider*> linked(kMemTempAlloc);
    // The links are copied out first, so the loops below don't depend on the ring staying
    // unchanged while colliders reattach.
    for (PhysicsColliderLink* link = m_ColliderLinks.GetNext(); link != &m_ColliderLinks; link = link->GetNext())
        linked.push_back(link->GetOwner());
    const bool rebuild = !linked.empty() && m_InScene;
    // PhysX doesn't allow triangle mesh simulation shapes on a dynamic actor, so shapes are
    // rebuilt while it is still kinematic. In the other direction they can only be rebuilt once
    // the flag is set.
    if (rebuild && !kinematic)
    {
        for (PhysicsCollider* collider : linked)
            collider->ReattachToRigidbody(nullptr);
    }
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, kinematic);
    if (rebuild && kinematic)
    {
        for (PhysicsCollider* collider : linked)
            collider->ReattachToRigidbody(nullptr);
    }
    UpdateInterpolationRegistration();
    // A kinematic body gets just its mass, so a body turning dynamic needs its centre and inertia
    // derived now.
    UpdateMassDistribution();
    // The actor has the last word: the member takes the state the actor really ended up in.
    m_IsKinematic = m_Actor->isKinematic();
    m_PosePushed = false;
    if (!m_IsKinematic)
        m_Actor->wakeUp();
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Wakes the body only when an axis is released. Going from 6 to 2 gives 6 & ~2 = 4 and wakes
    // it; going from 2 to 6 gives 0 and lets it sleep.
    if (m_Actor != nullptr && (m_Constraints & ~constraints) != 0)
        m_Actor->wakeUp();
    m_Constraints = constraints;
    // ApplyConstraints zeroes tensor components of frozen axes. For a dynamic body with an
    // implicit tensor, deriving the inertia again brings back released axes before the remaining
    // ones are frozen.
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compared with the applied mode, since the member may already hold a value that was loaded
    // but not yet passed to the actor.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, mode != 0);
    ApplyShapeFilterBits();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // As with the collision mode, the test is against what was last applied.
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    if (m_Actor != nullptr)
        ApplyShapeFilterBits();
}

// Needs an actor; both callers check. Mode 2 sets 0xC and mode 1 sets 0x4, so mode 2 with
// detection off gives 0x1C. The old bits are cleared first, and the other bits of word2 are kept.
void Rigidbody::ApplyShapeFilterBits()
{
    const uint32_t continuous = m_CollisionDetection == 2 ? 0xCu : (m_CollisionDetection == 1 ? 0x4u : 0u);
    const bool detect = m_DetectCollisions;
    ForEachShape(*m_Actor,
                 [continuous, detect](PxShape& shape)
                 {
                     PxFilterData data = shape.getSimulationFilterData();
                     data.word2 = (data.word2 & ~(kContinuousBits | kNeverCollideBit)) | continuous |
                                  (detect ? 0u : kNeverCollideBit);
                     shape.setSimulationFilterData(data);
                 });
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    // Turning interpolation on or off while the body is in the scene creates or frees its state at
    // once.
    UpdateInterpolationRegistration();
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The velocity lives in the actor only, so without one the value is dropped. Frozen axes are
// zeroed on the way in, and the body is woken.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (RefuseNonFinite(velocity, "Rigidbody velocity must be finite."))
        return;
    if (m_Actor == nullptr)
        return;
    m_Actor->setLinearVelocity(KeepUnfrozen(velocity, m_Constraints, kFreezePositionX), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (RefuseNonFinite(velocity, "Rigidbody angular velocity must be finite."))
        return;
    if (m_Actor == nullptr)
        return;
    m_Actor->setAngularVelocity(KeepUnfrozen(velocity, m_Constraints, kFreezeRotationX), true);
}

// The centre counts as explicit from here on, and UpdateMassDistribution then derives an implicit
// tensor about the new centre. Without an actor nothing changes, not even the implicit mark.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (RefuseNonFinite(center, "Rigidbody center of mass must be finite."))
        return;
    if (m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getCMassLocalPose();
    pose.p = ToKit(center);
    m_Actor->setCMassLocalPose(pose);
    m_ImplicitCenter = false;
    UpdateMassDistribution();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitTensor = false;
    if (m_Actor == nullptr || !IsValidRotation(rotation))
        return;
    // The mass frame holds the centre as position and the tensor's axes as rotation; only the
    // rotation is replaced.
    PxTransform pose = m_Actor->getCMassLocalPose();
    pose.q = ToKit(rotation);
    m_Actor->setCMassLocalPose(pose);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    if (m_Actor == nullptr)
        return;
    // NaN fails these tests as well.
    if (tensor.x > kFloatEpsilon && tensor.y > kFloatEpsilon && tensor.z > kFloatEpsilon && IsFinite(tensor))
        m_Actor->setMassSpaceInertiaTensor(ToKit(tensor));
    else
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

// Reads the simulated pose, not the transform, which may show an interpolated one. Without an
// actor the result is the origin.
Vector3f Rigidbody::GetPosition() const
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AutoSyncTransforms();
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AutoSyncTransforms();
    if (m_Actor == nullptr)
        return Quaternionf::identity;
    const PxQuat q = m_Actor->getGlobalPose().q;
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Returns true when the caller has to stop; the error is already logged then.
bool Rigidbody::RefuseNonFinite(const Vector3f& value, const char* message) const
{
    if (IsFinite(value))
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

// Allows a length error of 0.01, so 0.995 passes and 1.02 is refused. The rotation is passed on as
// it is, without being normalised.
bool Rigidbody::IsValidRotation(const Quaternionf& rotation) const
{
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    if (std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
        std::isfinite(rotation.w) && std::fabs(length - 1.0f) <= 0.01f)
        return true;
    ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
    return false;
}

// Expects an actor. The mark is cleared because the script now leads the body, so WriteBackPoses
// no longer pushes the transform's pose over the target. Outside the scene the target is dropped.
void Rigidbody::MoveKinematic(const PxTransform& pose)
{
    m_PosePushed = false;
    if (m_InScene)
        m_Actor->setKinematicTarget(pose);
}

// Teleports the actor, which callers must have checked. A kinematic body also gets the pose as its
// target, so an older pending target can't pull it away again in the next step.
void Rigidbody::SetGlobalPose(const PxTransform& pose)
{
    if (m_IsKinematic)
        MoveKinematic(pose);
    else
        InvalidateInterpolationPose();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (RefuseNonFinite(position, "Rigidbody position must be finite."))
        return;
    if (m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    SetGlobalPose(pose);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsValidRotation(rotation) || m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation);
    SetGlobalPose(pose);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (RefuseNonFinite(position, "Rigidbody position must be finite."))
        return;
    if (m_Actor == nullptr)
        return;
    PxTransform pose;
    // Starts from a pending target when there is one, so MoveRotation followed by MovePosition
    // before the same step keeps both changes. Starting from the current pose would lose the
    // first.
    if (!m_IsKinematic || !m_Actor->getKinematicTarget(pose))
        pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    if (m_IsKinematic)
        MoveKinematic(pose);
    else
        m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsValidRotation(rotation) || m_Actor == nullptr)
        return;
    PxTransform pose;
    // Takes the position from a pending target for the same reason as in MovePosition.
    if (!m_IsKinematic || !m_Actor->getKinematicTarget(pose))
        pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation);
    if (m_IsKinematic)
        MoveKinematic(pose);
    else
        m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    // The position is a dummy that passes the finite check; the added bit makes the callee ignore
    // it.
    AddForceAtPosition(force, Vector3f(0.0f, 0.0f, 0.0f), mode | 0x100);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode)
{
    // Bit 8 of the mode marks a force through the centre (AddForce).
    const bool central = (mode & 0x100) != 0;
    mode &= 0xFF;
    if (RefuseNonFinite(force, "Rigidbody force must be finite.") ||
        RefuseNonFinite(position, "Rigidbody force position must be finite."))
        return;
    // A zero force leaves early, since applying it would still wake a sleeping body. Kinematic
    // bodies don't react to forces.
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic || (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return;
    PxVec3 vector = ToKit(force);
    PxForceMode::Enum kitMode = PxForceMode::eFORCE;
    if (mode == kForceModeImpulse)
        kitMode = PxForceMode::eIMPULSE;
    else if (mode == kForceModeVelocityChange)
    {
        // addForceAtPos supports only force and impulse, so the other modes are converted through
        // the mass. A velocity change of 3 on a mass of 2 becomes an impulse of 6.
        kitMode = PxForceMode::eIMPULSE;
        vector = vector * m_Mass;
    }
    else if (mode == kForceModeAcceleration)
        vector = vector * m_Mass;
    if (central)
        m_Actor->addForce(vector, kitMode, true);
    else
        PxRigidBodyExt::addForceAtPos(*m_Actor, vector, ToKit(position), kitMode, true);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

// Derives from the shapes whatever wasn't set explicitly, then freezes the constrained axes again.
// A kinematic body needs only its mass. When both tensor and centre are explicit there is nothing
// to derive, and SetMass sets the mass itself.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCenter)
        return;
    bool solid = false;
    // Trigger shapes have no part in the mass, so a body made only of triggers is treated as one
    // without shapes.
    ForEachShape(*m_Actor,
                 [&solid](PxShape& shape) { solid = solid || (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) == 0; });
    if (solid)
    {
        // Saved because setMassAndUpdateInertia overwrites both the mass frame and the tensor,
        // including parts the user set.
        const PxTransform center = m_Actor->getCMassLocalPose();
        const PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
        PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCenter ? nullptr : &center.p, false);
        if (!m_ImplicitTensor)
        {
            // Puts back the tensor and its rotation but keeps the centre just computed, which may
            // be the implicit one.
            PxTransform pose = m_Actor->getCMassLocalPose();
            pose.q = center.q;
            m_Actor->setCMassLocalPose(pose);
            m_Actor->setMassSpaceInertiaTensor(tensor);
        }
    }
    else
    {
        if (m_ImplicitCenter)
        {
            PxTransform pose = m_Actor->getCMassLocalPose();
            pose.p = PxVec3();
            m_Actor->setCMassLocalPose(pose);
        }
        if (!m_ImplicitTensor)
            return;
        m_Actor->setMass(m_Mass);
        // With no solid shape there is no volume to integrate, so the body gets unit inertia and,
        // unless set explicitly, a centre at its origin.
        m_Actor->setMassSpaceInertiaTensor(PxVec3(1.0f, 1.0f, 1.0f));
    }
    // A freshly derived tensor has no zeroed components, so the frozen axes must be locked again.
    if (m_Constraints != 0)
        ApplyConstraints();
}

// Holds frozen axes in place. Position is corrected at the centre of mass, not at the actor's
// origin, so a body that turns about its centre isn't shifted. Rotation is frozen by zeroing
// inertia, which PhysX treats as infinite.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    const PxTransform center = m_Actor->getCMassLocalPose();
    const PxTransform global = m_Actor->getGlobalPose();
    PxTransform fromTransform = global;
    if (const Transform* transform = GetTransform())
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        fromTransform = ToKit(position, rotation);
    }
    // The world centre of mass as the transform and as the actor place it; frozen axes keep the
    // transform's coordinate and lose their velocity.
    const PxVec3 transformCenter = fromTransform.p + fromTransform.q.rotate(center.p);
    PxVec3 chosen = global.p + global.q.rotate(center.p);
    PxVec3 velocity = m_Actor->getLinearVelocity();
    const int32_t positionBits[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((m_Constraints & positionBits[axis]) != 0)
        {
            // If the transform puts the centre at y = 1 and the actor has sunk to 0.8, a frozen y
            // goes back to 1 and its speed to 0, while x and z keep the simulated values.
            chosen[axis] = transformCenter[axis];
            velocity[axis] = 0.0f;
        }
    }
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(velocity, false);
    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // The tensor's components belong to the axes of the mass frame, so the angular velocity is
        // brought into that frame before single components are zeroed.
        const PxQuat frame = global.q * center.q;
        PxVec3 local = frame.rotateInv(m_Actor->getAngularVelocity());
        PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        const int32_t rotationBits[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis already at zero needs no work. On later steps nothing counts as changed, and
            // the tensor write and the wake-up are skipped.
            if ((m_Constraints & rotationBits[axis]) != 0 && tensor[axis] > 0.0f)
            {
                tensor[axis] = 0.0f;
                local[axis] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(tensor);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(frame.rotate(local), true);
        }
    }
    // Goes back from the centre to the actor's origin: with the centre at local y 0.5, no rotation
    // and a chosen y of 1.5, the origin lands at 1.0. This call itself doesn't wake the body.
    m_Actor->setGlobalPose(PxTransform(chosen - global.q.rotate(center.p), global.q), false);
}

// Tells the shapes which contact reports the object's scripts need. Stay is tested first and wins
// over enter and exit; with none of them the report is 0.
void Rigidbody::ApplyMessageMask(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    uint32_t report = 0;
    if (MaskHolds(mask, kCollisionStayMessage))
        report = kReportStay;
    else if (MaskHolds(mask, kCollisionEnterMessage) || MaskHolds(mask, kCollisionExitMessage))
        report = kReportEnterExit;
    if (MaskHolds(mask, kTriggerStayMessage))
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->GetReports().EnableTriggerStayForRigidbody(*this);
    ForEachShape(*m_Actor,
                 [report](PxShape& shape)
                 {
                     PxFilterData data = shape.getSimulationFilterData();
                     // The low 8 bits of word0 are kept, and everything above them is replaced by
                     // the report value.
                     data.word0 = report | (data.word0 & 0xFF);
                     shape.setSimulationFilterData(data);
                 });
}

// The quoted names and the order are the stored format, so changing them breaks existing data.
// Values go straight into the members, and AwakeAfterLoad hands them to the actor.
template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the single-byte fields, so the data that follows starts aligned.
    transfer.Align();
    // Version 1 data has one flag for all rotation axes instead of the mask; true becomes
    // kFreezeRotation and false becomes no constraints.
    if (transfer.IsVersion(1))
    {
        bool freeze = false;
        transfer.Transfer(freeze, "m_FreezeRotation");
        m_Constraints = freeze ? kFreezeRotation : 0;
    }
    else
    {
        transfer.Transfer(m_Constraints, "m_Constraints");
        transfer.AddMetaFlag(static_cast<TransferMetaFlags>(0x400001));
    }
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

static void OnAnimatorMoveBuiltin(Object* receiver, int32_t, MessageData& data)
{
    // A message without motion data is ignored. The cast needs no check, as the callback is
    // registered for the Rigidbody type.
    if (RootMotionData* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody*>(receiver)->OnAnimatorMove(*motion);
}

static void InitializeRigidbodyClass()
{
    // Connects the animator's message to the body, so root motion goes through OnAnimatorMove.
    GetMessageDispatchTable().RegisterMessageCallback(Rigidbody::GetClassTypeRecord(), kAnimatorMoveBuiltinMessage,
                                                      &OnAnimatorMoveBuiltin, &PseudoTypes::RootMotionData);
}

void RegisterRigidbodyClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Rigidbody::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Rigidbody", "",
                                  kClassIDRigidbody, sizeof(Rigidbody), &ProduceObjectOfClass<Rigidbody>, false, true);
    // Set before the type is registered, since the callback has to be part of the description
    // handed over.
    desc.initCallback = &InitializeRigidbodyClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_RigidbodyRegistrar(&RegisterRigidbodyClass);
