// The 2D rigid body: its stored form and bounds, the solver body's creation and removal, the
// property setters that keep the solver body in step, velocities, forces and the freeze joints.
#include "Modules/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DTransformPose.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/RootMotionData.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Pairs a set of stored, clamped settings with a solver body that exists between CreateBody and
// DestroyBody. The setters write the field first and touch the solver only while m_Body is
// non-null; CreateBody and AwakeAfterLoad later carry the fields over, so a value set without a
// body is kept. Colliders and joints are reached through the solver body's fixture and joint
// lists, whose user data points back at the components. MoveRotation borrows the solver's angular
// velocity and damping until EndRotationMove gives them back, and the angular getters and setters
// respect that loan through the shared motion state.
ObjectTypeInfo Rigidbody2D::s_TypeRecord;

namespace
{
// The lower bound stays above zero so that the inverse mass is finite: 1 / 0.0001 is 10000.
const float kMinMass = 0.0001f;
const float kMaxValue = 1000000.0f;
// Angles and angular velocities cross the public methods in degrees, while the solver body works
// in radians.
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;

// A value that is neither dynamic nor kinematic becomes static. A stored 3 therefore has a static
// solver body although m_BodyType differs from kRigidbodyTypeStatic, which is why several methods
// test both m_BodyType and m_Body->GetType().
b2BodyType SolverBodyType(int32_t type)
{
    if (type == kRigidbodyTypeDynamic)
        return b2_dynamicBody;
    if (type == kRigidbodyTypeKinematic)
        return b2_kinematicBody;
    return b2_staticBody;
}

Transform* TransformOf(const Rigidbody2D& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Rigidbody2D* BodyOn(const GameObject& gameObject)
{
    return static_cast<Rigidbody2D*>(gameObject.FindComponentOfType(Rigidbody2D::GetClassTypeRecord()));
}

// The joint components whose solver joints hold the body, once each (the freeze joints have no
// component).
void CollectAttachedJoints(b2Body& body, dynamic_array<Joint2D*>& joints)
{
    for (b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
    {
        // An edge whose joint has null user data is passed over, which is how the freeze joints
        // made by ApplyConstraints stay out of the list.
        Joint2D* joint = static_cast<Joint2D*>(edge->joint->GetUserData());
        if (joint != nullptr && std::find(joints.begin(), joints.end(), joint) == joints.end())
            joints.push_back(joint);
    }
}

// Length of a physics step in seconds, 0.02 when there is no time manager. Callers still guard
// against a zero step before dividing by it.
float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

// Every Rigidbody2D strictly below the transform, depth first.
template <class Visit> void ForEachBodyBelow(const Transform& transform, const Visit& visit)
{
    // The walk goes on below a body it has found and ignores whether objects are active, so nested
    // and inactive bodies are visited too.
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform& child = transform.GetChild(i);
        if (GameObject* gameObject = child.GetGameObjectPtr())
        {
            if (Rigidbody2D* body = BodyOn(*gameObject))
                visit(*body);
        }
        ForEachBodyBelow(child, visit);
    }
}
} // namespace

// In these four clamps the last argument equals the default the constructor gives the field.
float ClampRigidbodyMass(float mass)
{
    return ClampPhysics2DValue(mass, kMinMass, kMaxValue, 1.0f);
}

float ClampRigidbodyLinearDrag(float drag)
{
    return ClampPhysics2DValue(drag, 0.0f, kMaxValue, 0.0f);
}

float ClampRigidbodyAngularDrag(float drag)
{
    return ClampPhysics2DValue(drag, 0.0f, kMaxValue, 0.05f);
}

// Unlike the drags, the scale may be negative, which makes gravity push the body the other way.
float ClampRigidbodyGravityScale(float scale)
{
    return ClampPhysics2DValue(scale, -kMaxValue, kMaxValue, 1.0f);
}

// With copyCurrent the three poses become equal, so nothing is left to blend between after a jump
// or a rebuild. posesValid stays false until AdvancePoses runs.
void Rigidbody2D::MotionState::ResetPoses(bool copyCurrent)
{
    posesValid = false;
    if (copyCurrent)
        previousPose = nextPose = currentPose;
}

// Shifts the end of the last step to the start of the next one. nextPose itself is left as it is,
// so both poses are equal until a new one is written.
void Rigidbody2D::MotionState::AdvancePoses()
{
    previousPose = nextPose;
    posesValid = true;
}

// Gives back what MoveRotation borrowed: the angular velocity stashed before the move, or set by
// SetAngularVelocity during it, and the damping. Does nothing when no move is pending.
void Rigidbody2D::MotionState::EndRotationMove()
{
    if (!rotationMovePending)
        return;
    // Cleared before the body is looked up, so the move counts as over even when the solver body
    // is gone.
    rotationMovePending = false;
    b2Body* solverBody = body != nullptr ? body->GetBody() : nullptr;
    if (solverBody == nullptr)
        return;
    if (solverBody->GetType() != b2_staticBody && !solverBody->IsFixedRotation())
    {
        // A zero velocity is restored without waking a sleeping body.
        if (stashedAngularVelocity != 0.0f)
            solverBody->SetAwake(true);
        solverBody->SetAngularVelocity(stashedAngularVelocity);
    }
    // Reads the field and not a stashed copy, so a drag set during the move takes effect here. It
    // is restored for static and fixed-rotation bodies too, since MoveRotation zeroes the damping
    // on those as well.
    solverBody->SetAngularDamping(body->GetAngularDrag());
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), m_BodyType(kRigidbodyTypeDynamic), m_Simulated(true),
      m_UseFullKinematicContacts(false), m_UseAutoMass(false), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f),
      m_GravityScale(1.0f), m_Interpolate(kInterpolationNone), m_SleepingMode(kSleepModeStartAwake),
      m_CollisionDetection(0), m_Constraints(0), m_Body(nullptr), m_FreezeXJoint(nullptr), m_FreezeYJoint(nullptr),
      m_ParentBody(nullptr)
{
    // EndRotationMove reaches the solver body and the drag through this back pointer.
    m_MotionState.body = this;
}

Rigidbody2D::~Rigidbody2D() {}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // The destructor does nothing, so the solver body has to go here, while the component and its
    // game object link can still be used. Mode 2 leaves out the parent search of the bodies below.
    DestroyBody(2);
    Orvix::Component::CleanupBeforeDestroy();
}

// Stored form of the settings. The older properties are read after the current ones because they
// change m_Constraints and m_BodyType, which must already hold their values. Data of version 1
// passes through both conversions, data of version 2 or 3 through the second alone.
template <class V> void Rigidbody2D::Transfer(V& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_BodyType, "m_BodyType", 0x800000);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    // Pads after the three bools so that the floats start aligned.
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400000);
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Seeded from the current flag, and applied only if the property was really in the
            // data. Just the rotation bit changes; the position bits are kept.
            bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            if (transfer.DidReadLastProperty())
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
        }
        if (transfer.IsVersionAtMost(3))
        {
            bool isKinematic = m_BodyType == kRigidbodyTypeKinematic;
            transfer.Transfer(isKinematic, "m_IsKinematic");
            // The old property knows two cases: true gives a kinematic body and false a dynamic
            // one.
            if (transfer.DidReadLastProperty())
                m_BodyType = isKinematic ? kRigidbodyTypeKinematic : kRigidbodyTypeDynamic;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::SetDefaultValues()
{
    m_BodyType = kRigidbodyTypeDynamic;
    m_Simulated = true;
    m_UseFullKinematicContacts = false;
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Interpolate = kInterpolationNone;
    m_SleepingMode = kSleepModeStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

// Brings loaded values into range before they reach the solver. Out-of-range enumerations fall
// back to their defaults, while m_Constraints is left as stored because it is read bit by bit.
void Rigidbody2D::CheckConsistency()
{
    Orvix::Component::CheckConsistency();
    // The bound is 4: a stored 3 is kept and makes a static body, as a value outside the known
    // types always has.
    if (m_BodyType >= 4 || m_BodyType < 0)
        m_BodyType = kRigidbodyTypeDynamic;
    m_Mass = ClampRigidbodyMass(m_Mass);
    m_LinearDrag = ClampRigidbodyLinearDrag(m_LinearDrag);
    m_AngularDrag = ClampRigidbodyAngularDrag(m_AngularDrag);
    m_GravityScale = ClampRigidbodyGravityScale(m_GravityScale);
    if (m_Interpolate >= 3 || m_Interpolate < 0)
        m_Interpolate = kInterpolationNone;
    if (m_SleepingMode >= 3 || m_SleepingMode < 0)
        m_SleepingMode = kSleepModeStartAwake;
    if (m_CollisionDetection >= 2 || m_CollisionDetection < 0)
        m_CollisionDetection = 0;
}

// Makes the solver body from the fields and registers it with the manager. True when a body exists
// afterwards, including one that was already there. Without a world it returns false and leaves
// m_Body null, so a later AwakeAfterLoad on an active object tries again.
bool Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return true;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    b2World* world = manager != nullptr ? manager->GetWorld() : nullptr;
    if (world == nullptr)
        return false;
    b2BodyDef def;
    def.type = SolverBodyType(m_BodyType);
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.active = m_Simulated;
    // The solver body carries a pointer to this component, so DestroyBody has to remove it before
    // the component goes away.
    def.userData = this;
    def.owner = this;
    if (def.type == b2_staticBody)
    {
        // A static body starts asleep and may sleep whatever m_SleepingMode says.
        def.allowSleep = true;
        def.awake = false;
    }
    else
    {
        def.allowSleep = m_SleepingMode != kSleepModeNeverSleep;
        def.awake = m_SleepingMode != kSleepModeStartAsleep;
    }
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = TransformOf(*this);
    // Without an active object and a transform the body starts at the definition's default pose,
    // and currentPose keeps its earlier value.
    if (gameObject != nullptr && gameObject->IsActive() && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        def.position = b2Vec2(position.x, position.y);
        def.angle = ZAngleOfRotation(rotation);
        m_MotionState.currentPose = Pose{position, rotation};
    }
    m_Body = world->CreateBody(&def);
    if (m_Body == nullptr)
        return false;
    // The definition carries no mass, so mass and inertia are worked out once the body exists.
    m_Body->ResetMassData();
    // Must follow the write to currentPose above, because that pose is copied into the previous
    // and next ones.
    m_MotionState.ResetPoses(true);
    manager->AddRigidbody(*this);
    manager->TrackRigidbodyTransform(*this, true);
    FindParentBody(nullptr);
    return true;
}

// Creates the body if needed, then picks the work by the bits of mode. Mode 0 pushes the fields
// and refreshes materials, filters and parent; mode 4 skips the push but attaches the colliders of
// the hierarchy and refreshes; mode 8 pushes the fields and sets the awake state without that
// refresh; mode 16 pushes and refreshes.
void Rigidbody2D::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (active && m_Body == nullptr)
        CreateBody();
    if ((mode & 7) == 0 && m_Body != nullptr)
    {
        m_Body->SetActive(m_Simulated);
        // Forced, because m_BodyType already holds the loaded value and no change would be seen.
        // This also rebuilds the attached shapes and the freeze joints.
        SetBodyType(m_BodyType, true);
        // SetMass refuses with a warning under auto mass, so the solver is asked directly in that
        // case.
        if (m_UseAutoMass)
            m_Body->ResetMassData();
        else
            SetMass(m_Mass);
        SetLinearDrag(m_LinearDrag);
        SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        m_MotionState.ResetPoses(true);
        m_Body->SetBullet(m_CollisionDetection == 1);
        ApplySleepingMode();
        if (m_SleepingMode == kSleepModeNeverSleep)
            m_Body->SetAwake(true);
        else if ((mode & 8) != 0)
            m_Body->SetAwake(m_SleepingMode != kSleepModeStartAsleep);
    }
    if ((mode & 4) != 0)
        AttachHierarchyColliders();
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
    {
        SetMaterial(m_Material);
        RefreshColliderFilters();
        FindParentBody(nullptr);
    }
}

// Hands this body to the enabled colliders at and below its object, then lets the bodies below
// search for their parent again, since this one may now be the nearest.
void Rigidbody2D::AttachHierarchyColliders()
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    AttachCollidersOf(*transform);
    ForEachBodyBelow(*transform, [](Rigidbody2D& body) { body.FindParentBody(nullptr); });
}

// An inactive object's own colliders are skipped, but the walk still goes on to its children. It
// does not stop at a child that has a Rigidbody2D of its own.
void Rigidbody2D::AttachCollidersOf(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr(); gameObject != nullptr && gameObject->IsActive())
    {
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Collider2D* collider = dynamic_cast<Collider2D*>(gameObject->GetComponentAt(i));
            if (collider != nullptr && collider->GetEnabled())
                collider->AttachToRigidbody(*this);
        }
    }
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        AttachCollidersOf(transform.GetChild(i));
}

// The bodies below look for a parent again and pass over the excluded one, which lets DestroyBody
// detach them while this component is still in the hierarchy.
void Rigidbody2D::RefreshChildParentBodies(const Rigidbody2D* excluded)
{
    if (Transform* transform = TransformOf(*this))
        ForEachBodyBelow(*transform, [excluded](Rigidbody2D& body) { body.FindParentBody(excluded); });
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    DestroyBody(mode);
}

// Undoes CreateBody in an order that lets everything hanging on the solver body let go first:
// bodies below, colliders, freeze joints, joint components, then the body itself. Does nothing
// without a body, so a Deactivate followed by CleanupBeforeDestroy is fine.
void Rigidbody2D::DestroyBody(int32_t mode)
{
    if (m_Body == nullptr)
        return;
    if (mode != 2)
        RefreshChildParentBodies(this);
    if (m_Body->GetFixtureCount() > 0)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        // Copied to an array first, because rebuilding shapes changes the fixture list that
        // GetAttachedColliders walks.
        GetAttachedColliders(colliders);
        GameObject* gameObject = GetGameObjectPtr();
        const bool active = gameObject != nullptr && gameObject->IsActive();
        for (Collider2D* collider : colliders)
        {
            // Still active: the collider moves to the body it should use now; else it only goes.
            if (active)
                collider->RefreshShapes(this);
            else
                collider->RebuildShapes(Collider2D::kRebuildDeactivated, mode != 2);
        }
    }
    // Drops both freeze joints without making new ones. It has to run while m_Body is valid;
    // otherwise the world would destroy the joints with the body and leave m_FreezeXJoint and
    // m_FreezeYJoint dangling.
    ApplyConstraints(true);
    // The world would take the joints with the body; their components must let go first.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    // Collected before the loop, since destroying a joint unlinks the edge a direct walk would be
    // standing on.
    CollectAttachedJoints(*m_Body, joints);
    for (Joint2D* joint : joints)
        joint->DestroySolverJoint(mode == 1 || mode == 2);
    PhysicsManager2D* manager = GetPhysicsManager2D();
    b2World* world = m_Body->GetWorld();
    if (world != nullptr)
        world->DestroyBody(m_Body);
    // Cleared before the manager is told, so whatever runs from here on sees a component without a
    // body.
    m_Body = nullptr;
    if (manager != nullptr)
    {
        manager->TrackRigidbodyTransform(*this, false);
        manager->RemoveRigidbody(*this);
    }
}

// Clears the pointers without calling the solver, so the body and its joints must already be gone.
// A pending rotation move is dropped too, as there is no body left to give the velocity back to.
void Rigidbody2D::ForgetDestroyedBody()
{
    m_Body = nullptr;
    m_FreezeXJoint = nullptr;
    m_FreezeYJoint = nullptr;
    m_MotionState.rotationMovePending = false;
}

// The type is stored without a range check. Pass force to apply it again when the field already
// holds it, as AwakeAfterLoad does.
void Rigidbody2D::SetBodyType(int32_t type, bool force)
{
    const bool changed = type != m_BodyType;
    m_BodyType = type;
    if ((changed || force) && m_Body != nullptr)
        ApplyBodyTypeChange();
}

// Needs a non-null m_Body and the new type already in m_BodyType, because the steps below read the
// field.
void Rigidbody2D::ApplyBodyTypeChange()
{
    // The shapes are made again for the new type: density counts only on dynamic bodies.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->RefreshShapes(nullptr);
    m_Body->SetType(SolverBodyType(m_BodyType));
    m_MotionState.ResetPoses(true);
    // Runs after SetType so that it sees the new type: a body that has become static gets its
    // damping back but no angular velocity.
    m_MotionState.EndRotationMove();
    // The freeze joints depend on the type: turning static removes them, and leaving static makes
    // them again at the present position.
    ApplyConstraints(false);
    RefreshColliderFilters();
    FindParentBody(nullptr);
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    m_Simulated = simulated;
    if (m_Body != nullptr)
        m_Body->SetActive(simulated);
}

// Leaves m_Mass alone and has the solver work out its mass data again under the new setting.
void Rigidbody2D::SetUseAutoMass(bool autoMass)
{
    m_UseAutoMass = autoMass;
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        WarningStringObject("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    m_Mass = ClampRigidbodyMass(mass);
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

// Stores a mass without calling ResetMassData and without the auto-mass refusal of SetMass, so it
// changes the field alone.
void Rigidbody2D::SetAutoMass(float mass)
{
    m_Mass = ClampRigidbodyMass(mass);
}

// localCenter is left unwritten, so the result has to be checked before reading it.
bool Rigidbody2D::GetCustomCenterOfMass(b2Vec2* localCenter) const
{
    (void)localCenter;
    return false;
}

bool Rigidbody2D::GetCustomInertia(float* inertia) const
{
    (void)inertia;
    return false;
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_LinearDrag = ClampRigidbodyLinearDrag(drag);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

// While a rotation move is pending the solver's damping is held at zero. The new drag is then only
// stored, and EndRotationMove applies it.
void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampRigidbodyAngularDrag(drag);
    if (m_Body != nullptr && !m_MotionState.rotationMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampRigidbodyGravityScale(scale);
    // An unchanged scale is not written again, which keeps a sleeping body from being woken for
    // nothing. A change to zero is written but does not wake it either, as zero gravity sets
    // nothing in motion.
    if (m_Body != nullptr && std::fabs(m_Body->GetGravityScale() - m_GravityScale) > 0.000001f)
    {
        m_Body->SetGravityScale(m_GravityScale);
        if (m_GravityScale != 0.0f)
            m_Body->SetAwake(true);
    }
}

void Rigidbody2D::SetInterpolation(int32_t interpolation)
{
    m_Interpolate = (interpolation < 0 || interpolation >= 3) ? kInterpolationNone : interpolation;
    if (m_Body != nullptr)
    {
        // Relinked in depth order at the next step.
        if (PhysicsManager2D* manager = GetPhysicsManager2D())
            manager->AddRigidbody(*this);
    }
}

void Rigidbody2D::SetSleepingMode(int32_t mode)
{
    m_SleepingMode = mode;
    ApplySleepingMode();
}

// kSleepModeStartAsleep has no immediate effect here beyond allowing sleep; it counts when the
// body is created and in AwakeAfterLoad with bit 8 set.
void Rigidbody2D::ApplySleepingMode()
{
    if (m_Body == nullptr)
        return;
    if (m_SleepingMode == kSleepModeNeverSleep)
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->SetAwake(true);
    }
    else
    {
        m_Body->SetSleepingAllowed(true);
    }
}

// A repeated call rebuilds the freeze joints even with the same flags, so the body is then held at
// its present position and not at the earlier one.
void Rigidbody2D::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints;
    if (m_Body != nullptr)
        ApplyConstraints(false);
}

// Without a solver body no colliders are found and the material is just stored; AwakeAfterLoad
// applies it later.
void Rigidbody2D::SetMaterial(const PPtr<PhysicsMaterial2D>& material)
{
    m_Material = material;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->ApplyMaterial();
}

// The argument counts as "asleep": true puts the body to sleep and false wakes it. OnLayersChanged
// passes false for that reason.
void Rigidbody2D::SetAwake(bool asleep)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetAwake(!asleep);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kRigidbodyTypeStatic)
        return Vector2f();
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

// A zero velocity is stored without waking a sleeping body. The solver type is tested as well,
// since a stored type of 3 passes the first check yet has a static solver body.
void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_BodyType == kRigidbodyTypeStatic)
    {
        WarningStringObject("Cannot use 'velocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody)
        return;
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kRigidbodyTypeStatic)
        return 0.0f;
    // During a rotation move the solver's velocity is the one driving the turn, so the stashed
    // value is reported as the body's own.
    const float radians =
        m_MotionState.rotationMovePending ? m_MotionState.stashedAngularVelocity : m_Body->GetAngularVelocity();
    return radians * kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_BodyType == kRigidbodyTypeStatic)
    {
        WarningStringObject("Cannot use 'angularVelocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr)
        return;
    const float radians = degreesPerSecond * kDegreesToRadians;
    if (m_MotionState.rotationMovePending)
    {
        // Writing to the solver now would spoil the running turn. The value waits in the stash and
        // takes effect in EndRotationMove.
        m_MotionState.stashedAngularVelocity = radians;
        return;
    }
    if (m_Body->GetType() == b2_staticBody || m_Body->IsFixedRotation())
        return;
    if (radians != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

// Acts on dynamic bodies alone. An impulse changes the velocity at once by force times inverse
// mass: at an inverse mass of 0.5, an impulse of 10 adds 5. Another mode adds to the force that
// the solver applies over the next step.
void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_Body == nullptr || m_BodyType != kRigidbodyTypeDynamic || m_Body->GetType() != b2_dynamicBody)
        return;
    // A NaN or infinite force would spread into the velocity and from there into the position.
    if (!std::isfinite(force.x) || !std::isfinite(force.y))
        return;
    m_Body->SetAwake(true);
    if (mode == kForceModeImpulse)
    {
        const b2Vec2 v = m_Body->GetLinearVelocity() + m_Body->GetInvMass() * b2Vec2(force.x, force.y);
        m_Body->SetLinearVelocity(v);
    }
    else
    {
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
}

// The angular twin of AddForce: an impulse is scaled by the inverse inertia and added to the
// angular velocity in radians per second.
void Rigidbody2D::AddTorque(float torque, int32_t mode)
{
    if (m_Body == nullptr || m_BodyType != kRigidbodyTypeDynamic || m_Body->GetType() != b2_dynamicBody)
        return;
    if (!std::isfinite(torque))
        return;
    m_Body->SetAwake(true);
    if (mode == kForceModeImpulse)
        m_Body->SetAngularVelocity(m_Body->GetAngularVelocity() + m_Body->GetInvInertia() * torque);
    else
        m_Body->ApplyTorque(torque, true);
}

// Turns the body towards an angle through the solver, by setting the velocity that covers the turn
// in one fixed step. EndRotationMove must follow to restore the velocity and damping.
void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_BodyType == kRigidbodyTypeStatic)
    {
        WarningStringObject("Cannot use 'MoveRotation' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr || !std::isfinite(degrees))
        return;
    // Comes before GetAngle, so a pose change brought in by the sync is counted in the turn.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SyncTransformsIfAuto();
    const float target = degrees * kDegreesToRadians;
    const float difference = target - m_Body->GetAngle();
    // Sine and cosine wrap the difference into half a turn either way, which gives the shorter way
    // round. From 10 to 350 degrees the difference is 340 and the turn is -20; with a step of 0.02
    // that drives the body at -1000 degrees per second.
    const float turn = std::atan2(std::sin(difference), std::cos(difference));
    // A second call before the move ends keeps the first stash; otherwise the driving velocity
    // would be saved as the body's own.
    if (!m_MotionState.rotationMovePending)
        m_MotionState.stashedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        const float step = FixedDeltaTime();
        const float omega = step > 0.0f ? turn / step : 0.0f;
        if (omega != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(omega);
    }
    // Damping would slow the driving velocity and leave the turn short of its target.
    m_Body->SetAngularDamping(0.0f);
    m_MotionState.rotationMovePending = true;
}

// Moves the body by an animation's motion and marks the motion as handled, so a second receiver or
// call leaves it alone. A kinematic body is placed directly: the position moves by the delta while
// the angle is set outright. A dynamic body is driven through force and velocity, so that it still
// collides.
void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Body == nullptr || m_BodyType == kRigidbodyTypeStatic || motion.handled != 0)
        return;
    const float targetAngle = ZAngleOfRotation(motion.targetRotation);
    if (m_BodyType == kRigidbodyTypeKinematic)
    {
        const b2Vec2 position = m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y);
        m_Body->SetTransform(position, targetAngle);
    }
    else if (m_BodyType == kRigidbodyTypeDynamic)
    {
        const float weight = motion.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            // Takes back the share of gravity the animation stands in for.
            const Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
            // At weight 1 the scale is zero and gravity acts in full; at weight 0 it is cancelled.
            // With weight 0.25, gravity -9.81, gravity scale 1 and mass 2 the scale is -1.5, so
            // the force is 14.715 up against a pull of 19.62, which leaves a quarter of it.
            const float scale = -(1.0f - weight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(gravity.x * scale, gravity.y * scale), kForceModeForce);
        }
        if (m_Body->GetType() != b2_staticBody)
        {
            const float step = FixedDeltaTime();
            const float inverseStep = step > 0.0f ? 1.0f / step : 0.0f;
            // In the transform's frame the animation drives across and the weight shares "up"
            // between the body's own motion and the animation's.
            const Transform* transform = TransformOf(*this);
            const Quaternionf frame = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
            const Quaternionf toLocal = Inverse(frame);
            const b2Vec2& velocity = m_Body->GetLinearVelocity();
            // The delta becomes a velocity: 0.1 units over a step of 0.02 is 5 units per second.
            const Vector3f desired = RotateVectorByQuat(toLocal, motion.deltaPosition * inverseStep);
            const Vector3f current = RotateVectorByQuat(toLocal, Vector3f(velocity.x, velocity.y, 0.0f));
            // Sideways the animation replaces the body's own velocity. Upwards the two are mixed:
            // with weight 0.25, a current -4 and a desired 2 give -1 + 1.5 = 0.5.
            const Vector3f blended(desired.x, weight * current.y + (1.0f - weight) * desired.y, desired.z);
            const Vector3f result = RotateVectorByQuat(frame, blended);
            const b2Vec2 newVelocity(result.x, result.y);
            if (newVelocity.x != 0.0f || newVelocity.y != 0.0f)
                m_Body->SetAwake(true);
            // The force added above is not lost by this, because the solver keeps forces apart
            // from the velocity until it steps.
            m_Body->SetLinearVelocity(newVelocity);
        }
        MoveRotation(targetAngle * kRadiansToDegrees);
    }
    m_Body->SetAwake(true);
    motion.handled = 1;
}

// Appends the colliders that own fixtures on the body, once per collider however many fixtures it
// has, and returns how many were added. A collider without fixtures is not found this way.
int32_t Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    // Entries the caller already had are neither compared nor counted: an array of 2 that grows to
    // 5 gives 3.
    const size_t first = colliders.size();
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
        if (collider == nullptr)
            continue;
        bool seen = false;
        for (size_t i = first; i < colliders.size() && !seen; ++i)
            seen = colliders[i] == collider;
        if (!seen)
            colliders.push_back(collider);
    }
    return int32_t(colliders.size() - first);
}

// Stores the nearest ancestor body other than the excluded one, or null; a static body gets no
// parent. Whether the ancestor is active plays no part here, unlike in FindBodyInParents.
void Rigidbody2D::FindParentBody(const Rigidbody2D* excluded)
{
    m_ParentBody = nullptr;
    if (m_BodyType == kRigidbodyTypeStatic)
        return;
    Transform* transform = TransformOf(*this);
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* gameObject = parent->GetGameObjectPtr();
        Rigidbody2D* body = gameObject != nullptr ? BodyOn(*gameObject) : nullptr;
        if (body != nullptr && body != excluded && body != this)
        {
            m_ParentBody = body;
            return;
        }
    }
}

// Starts with the object itself and then climbs, taking the first body on an active object. An
// inactive or excluded body does not end the search. The result is null when none is found.
Rigidbody2D* Rigidbody2D::FindBodyInParents(GameObject& gameObject, const Rigidbody2D* excluded)
{
    Rigidbody2D* own = BodyOn(gameObject);
    if (own != nullptr && own != excluded && gameObject.IsActive())
        return own;
    Transform* transform = static_cast<Transform*>(gameObject.GetTransformComponent());
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* ancestor = parent->GetGameObjectPtr();
        Rigidbody2D* body = ancestor != nullptr ? BodyOn(*ancestor) : nullptr;
        if (body != nullptr && body != excluded && ancestor->IsActive())
            return body;
    }
    return nullptr;
}

// Puts the body back at the origin at rest. The joints are rebuilt last, so that they are made
// against the new pose.
void Rigidbody2D::ResetNonFiniteBody()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_Body->SetAngularVelocity(0.0f);
    RebuildAttachedJoints();
}

void Rigidbody2D::RebuildAttachedJoints()
{
    if (m_Body == nullptr)
        return;
    // Outside play a rebuild measures the joints afresh from the current poses.
    const bool reset = !IsPlaying();
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    // Gathered before the loop, because recreating a joint changes the body's joint list.
    CollectAttachedJoints(*m_Body, joints);
    for (Joint2D* joint : joints)
        joint->RecreateJoint(reset);
}

// Has the shapes of the attached colliders filtered again after a change to the body. Disabled
// colliders, those used by an effector and those without fixtures are left out.
void Rigidbody2D::RefreshColliderFilters()
{
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
    {
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetFixtures().empty())
            continue;
        collider->RefilterShapes();
        // Waking a static body does not wake what rests on it, so the touching bodies are woken
        // one collider at a time.
        if (m_BodyType == kRigidbodyTypeStatic)
            collider->WakeTouchingBodies();
    }
    m_Body->SetAwake(true);
}

// Removes the freeze joints and, unless removing or static, makes them again from m_Constraints.
// Freezing rotation needs no joint, just the solver's fixed-rotation flag. The stored pointers are
// cleared before any early return, so they don't outlive their joints.
void Rigidbody2D::ApplyConstraints(bool removing)
{
    if (m_Body == nullptr)
        return;
    b2World* world = m_Body->GetWorld();
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    if (m_FreezeXJoint != nullptr)
    {
        world->DestroyJoint(m_FreezeXJoint);
        m_FreezeXJoint = nullptr;
    }
    if (m_FreezeYJoint != nullptr)
    {
        world->DestroyJoint(m_FreezeYJoint);
        m_FreezeYJoint = nullptr;
    }
    if (removing || m_BodyType == kRigidbodyTypeStatic)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    b2Body* ground = manager != nullptr ? manager->GetGroundBody() : nullptr;
    // A joint can only connect bodies of one world, so no freeze joint is made if the ground body
    // is in another.
    if (ground == nullptr || ground->GetWorld() != world)
        return;
    auto makeJoint = [&](const b2Vec2& axis)
    {
        b2WheelJointDef def;
        // Anchored at the body's present centre of mass, which fixes the frozen coordinate at its
        // value now and leaves the body free to turn about that point.
        def.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis);
        // Otherwise the solver would ignore contacts between this body and shapes on the ground
        // body.
        def.collideConnected = true;
        def.enableMotor = false;
        def.maxMotorTorque = 0.0f;
        def.motorSpeed = 0.0f;
        def.frequencyHz = 0.0f;
        def.dampingRatio = 0.7f;
        return world->CreateJoint(&def);
    };
    // A wheel joint lets the body slide along its axis and blocks movement across it, so freezing
    // X takes the vertical axis and freezing Y the horizontal one. With both joints the centre
    // can't move at all.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeXJoint = makeJoint(b2Vec2(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeYJoint = makeJoint(b2Vec2(1.0f, 0.0f));
}

namespace
{
// A layer change can make the body's shapes meet others it ignored: it wakes to find them.
void OnLayersChanged(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)messageID;
    (void)data;
    static_cast<Rigidbody2D*>(receiver)->SetAwake(false);
}

// A message without motion data is ignored. ApplyRootMotion writes its handled mark into the
// sender's data.
void OnAnimatorMoveBuiltin(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)messageID;
    if (RootMotionData* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*motion);
}

// Runs as the class's init callback, because the message table is keyed by the type record that
// registration fills in.
void InitializeRigidbody2DClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterMessageCallback(Rigidbody2D::GetClassTypeRecord(), kLayersChangedMessage, &OnLayersChanged, nullptr);
    table.RegisterMessageCallback(Rigidbody2D::GetClassTypeRecord(), kAnimatorMoveBuiltinMessage,
                                  &OnAnimatorMoveBuiltin, &PseudoTypes::RootMotionData);
}
} // namespace

void RegisterRigidbody2DClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        Rigidbody2D::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Rigidbody2D", "", kClassIDRigidbody2D,
        sizeof(Rigidbody2D), &ProduceObjectOfClass<Rigidbody2D>, false, true);
    desc.initCallback = &InitializeRigidbody2DClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Defined after s_TypeRecord, so the type record is constructed before this registrar.
static ClassRegistrar s_Rigidbody2DRegistrar(&RegisterRigidbody2DClass);
