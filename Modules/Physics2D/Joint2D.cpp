// Joint2D: the stored form and its bounds, the solver joint's life as the component is loaded,
// enabled, re-connected and deactivated, the common tail of every solver joint's creation, and the
// reaction figures the break pass reads.
#include "Modules/Physics2D/Joint2D.h"

#include <cmath>
#include <limits>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo Joint2D::s_TypeRecord;

namespace
{
const float kNoBreakLimit = std::numeric_limits<float>::infinity();
const float kMinReactionStep = 0.0001f;
// Type-tree meta flag of the break thresholds (and of the connection fields of joints that have no
// connected body).
const TransferMetaFlags kJointMetaFlag = 1;

Rigidbody2D* OwnBodyOf(const Joint2D& joint)
{
    const GameObject* gameObject = joint.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Rigidbody2D*>(gameObject->FindComponentOfType(Rigidbody2D::GetClassTypeRecord()))
               : nullptr;
}

bool IsActiveGameObject(const GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->IsActive();
}
} // namespace

float ClampJointBreakThreshold(float value)
{
    if (std::isnan(value))
        return kNoBreakLimit;
    return value <= 0.0f ? 0.0f : value;
}

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_EnableCollision(false), m_BreakForce(kNoBreakLimit), m_BreakTorque(kNoBreakLimit),
      m_SolverJoint(nullptr), m_RememberedConnectedBody(0)
{
}

Joint2D::~Joint2D()
{
    DestroySolverJoint(true);
}

void Joint2D::CleanupBeforeDestroy()
{
    // Here, on the main thread: the memory itself may be freed later on the batch-delete thread,
    // while the manager runs on (or is gone).
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveBreakableJoint(*this);
    DestroySolverJoint(true);
    Behaviour::CleanupBeforeDestroy();
}

template <class V> void Joint2D::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    const TransferMetaFlags connectionFlags = HasConnectedBody() ? 0 : kJointMetaFlag;
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", connectionFlags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", connectionFlags);
    transfer.Transfer(m_BreakForce, "m_BreakForce", kJointMetaFlag);
    transfer.Transfer(m_BreakTorque, "m_BreakTorque", kJointMetaFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

void Joint2D::SetDefaultValues()
{
    Behaviour::SetDefaultValues();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
    m_BreakForce = kNoBreakLimit;
    m_BreakTorque = kNoBreakLimit;
    m_RememberedConnectedBody = 0;
}

void Joint2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_BreakForce = ClampJointBreakThreshold(m_BreakForce);
    m_BreakTorque = ClampJointBreakThreshold(m_BreakTorque);
}

void Joint2D::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    const int32_t connected = m_ConnectedRigidBody.GetInstanceID();
    if (mode == 0 || (mode & 4) != 0)
    {
        RecreateJoint(connected != m_RememberedConnectedBody);
        m_RememberedConnectedBody = connected;
        if (mode == 0)
        {
            if (Rigidbody2D* own = OwnBodyOf(*this))
                own->RefreshColliderFilters();
            if (Rigidbody2D* other = ResolveConnectedBody())
                other->RefreshColliderFilters();
        }
        return;
    }
    m_RememberedConnectedBody = connected;
}

void Joint2D::Deactivate(int32_t mode)
{
    DestroySolverJoint(mode == 1 || mode == 2);
    Behaviour::Deactivate(mode);
}

void Joint2D::RegisterWithManager()
{
    RecreateJoint(false);
}

void Joint2D::UnregisterFromManager()
{
    DestroySolverJoint(false);
}

void Joint2D::RecreateJoint(bool reset)
{
    DestroySolverJoint(reset);
    if (IsActiveGameObject(GetGameObjectPtr()) && GetEnabled())
        CreateSolverJoint();
}

void Joint2D::DestroySolverJoint(bool reset)
{
    (void)reset;
    if (m_SolverJoint == nullptr)
        return;
    b2World* world = m_SolverJoint->GetBodyA()->GetWorld();
    world->DestroyJoint(m_SolverJoint);
    m_SolverJoint = nullptr;
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->DiscardContactsWhenNotPlaying();
}

Rigidbody2D* Joint2D::ResolveConnectedBody() const
{
    const int32_t id = m_ConnectedRigidBody.GetInstanceID();
    return id != 0 ? dynamic_object_cast<Rigidbody2D>(PPtrResolveInstanceID(id)) : nullptr;
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    if (!HasConnectedBody())
    {
        WarningStringObject(
            FormatString("The connected body for the '%s' type cannot be set.", GetTypeRecord()->className).c_str(),
            GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body;
    m_RememberedConnectedBody = body.GetInstanceID();
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SyncTransformsIfAuto();
    RecreateJoint(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_SolverJoint != nullptr)
        RecreateJoint(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = ClampJointBreakThreshold(force);
    if (m_SolverJoint != nullptr)
        UpdateBreakableRegistration();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = ClampJointBreakThreshold(torque);
    if (m_SolverJoint != nullptr)
        UpdateBreakableRegistration();
}

bool Joint2D::CanCreateSolverJoint() const
{
    if (!IsActiveGameObject(GetGameObjectPtr()))
        return false;
    if (m_ConnectedRigidBody.GetInstanceID() == 0)
        return true;
    const Rigidbody2D* connected = ResolveConnectedBody();
    return connected == nullptr || IsActiveGameObject(connected->GetGameObjectPtr());
}

b2Body* Joint2D::GetOwnSolverBody() const
{
    Rigidbody2D* own = OwnBodyOf(*this);
    if (own == nullptr || !own->CreateBody())
        return nullptr;
    return own->GetBody();
}

b2Body* Joint2D::GetConnectedSolverBody() const
{
    if (Rigidbody2D* connected = ResolveConnectedBody())
        return connected->CreateBody() ? connected->GetBody() : nullptr;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? manager->GetGroundBody() : nullptr;
}

void Joint2D::CreateSolverJointFromDef(b2JointDef& def)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!IsActiveGameObject(gameObject))
        return;
    // The own body is required: without it there is nothing for the joint to hold.
    if (OwnBodyOf(*this) == nullptr)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it has no Rigidbody2D.\n", gameObject->GetName()).c_str(),
            GetInstanceID());
        return;
    }
    b2Body* own = GetOwnSolverBody();
    b2Body* connected = GetConnectedSolverBody();
    if (own == nullptr || connected == nullptr)
        return;
    if (own == connected)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", gameObject->GetName()).c_str(),
            GetInstanceID());
        return;
    }
    def.userData = this;
    if (ConnectedBodyIsBodyA())
    {
        def.bodyA = connected;
        def.bodyB = own;
    }
    else
    {
        def.bodyA = own;
        def.bodyB = connected;
    }
    def.collideConnected = m_EnableCollision;
    m_SolverJoint = own->GetWorld()->CreateJoint(&def);
    if (m_SolverJoint == nullptr)
        return;
    own->SetAwake(true);
    connected->SetAwake(true);
    UpdateBreakableRegistration();
}

void Joint2D::UpdateBreakableRegistration()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    if (m_BreakForce != kNoBreakLimit || m_BreakTorque != kNoBreakLimit)
        manager->AddBreakableJoint(*this);
    else
        manager->RemoveBreakableJoint(*this);
}

Vector2f Joint2D::GetReactionForce(float step) const
{
    if (step < kMinReactionStep || m_SolverJoint == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 force = m_SolverJoint->GetReactionForce(1.0f / step);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float step) const
{
    if (step < kMinReactionStep || m_SolverJoint == nullptr)
        return 0.0f;
    return m_SolverJoint->GetReactionTorque(1.0f / step);
}

bool Joint2D::IsOverloaded(float step) const
{
    if (m_BreakForce != kNoBreakLimit)
    {
        const Vector2f force = GetReactionForce(step);
        if (std::sqrt(force.x * force.x + force.y * force.y) > m_BreakForce)
            return true;
    }
    // By magnitude: a joint twisted hard the other way is as overloaded as one twisted this way.
    return m_BreakTorque != kNoBreakLimit && std::fabs(GetReactionTorque(step)) > m_BreakTorque;
}

namespace
{
void InitializeJoint2DClass()
{
    RegisterRenamedFieldForClassAndDerived("Joint2D", "m_CollideConnected", "m_EnableCollision");
    kJointBreak2DMessage.parameterType = Joint2D::GetClassTypeRecord();
}
} // namespace

void RegisterJoint2DClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Joint2D::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Joint2D", "",
                                  kClassIDJoint2D, sizeof(Joint2D), nullptr, true);
    desc.initCallback = &InitializeJoint2DClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_Joint2DRegistrar(&RegisterJoint2DClass);
