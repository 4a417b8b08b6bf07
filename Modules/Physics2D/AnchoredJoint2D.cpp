// AnchoredJoint2D: the anchors' stored form and bounds, their setters, and the solver anchors each
// concrete joint builds its definition with.
#include "Modules/Physics2D/AnchoredJoint2D.h"

#include <cmath>

#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Keeps a joint's two anchors unscaled in its fields and turns them into the solver's local
// anchors on request. Loading and resetting fill the fields, the consistency check replaces
// non-finite values, and the setters store a value and then rebuild a solver joint that already
// exists. CalculateSolverAnchors reads the fields and, with automatic configuration, also writes
// m_ConnectedAnchor, so calling it can change what is later read back or saved. GetAnchorDistance
// works on the scaled solver anchors, not on the stored ones.
ObjectTypeInfo AnchoredJoint2D::s_TypeRecord;

namespace
{
// Type-tree meta flag of stored two-component vectors.
const TransferMetaFlags kAnchorVectorFlag = 0x200000;

// One bad coordinate discards both: (3, NaN) becomes (0, 0), not (3, 0).
void ResetNonFinite(Vector2f& anchor)
{
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        anchor = Vector2f(0.0f, 0.0f);
}

Vector2f WorldScaleOf(const Orvix::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    // A scale of 1 leaves an anchor unchanged when multiplied, so a component without a transform
    // needs no special case in the caller.
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}
} // namespace

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_AutoConfigureConnectedAnchor(true), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

template <class V> void AnchoredJoint2D::Transfer(V& transfer)
{
    Joint2D::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    // The flag is a single bool, so padding follows it before the vectors. Dropping this step
    // would shift both anchors in the stored layout.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kAnchorVectorFlag);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kAnchorVectorFlag);
    // Older data placed its connected anchor by hand.
    if (transfer.IsVersionAtMost(3))
        m_AutoConfigureConnectedAnchor = false;
}

IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

void AnchoredJoint2D::SetDefaultValues()
{
    Joint2D::SetDefaultValues();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    ResetNonFinite(m_Anchor);
    ResetNonFinite(m_ConnectedAnchor);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a solver joint, storing the value is enough, since CalculateSolverAnchors reads the
    // field afresh.
    if (m_SolverJoint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    // With automatic configuration on, the next CalculateSolverAnchors can replace the value set
    // here.
    if (m_SolverJoint != nullptr)
        RecreateJoint(false);
}

// Example of automatic placement: anchor (1, 0) at scale 2 gives localAnchorA (2, 0). With the own
// body unrotated at (5, 0), the world point is (7, 0). A connected body unrotated at (10, 0) sees
// it at (-3, 0), which is stored as (-1.5, 0) if its scale is also 2.
void AnchoredJoint2D::CalculateSolverAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB)
{
    const Vector2f scaleA = WorldScaleOf(*this);
    // Solver transforms hold only rotation and position, so the scale has to be applied before
    // b2Mul.
    localAnchorA = b2Vec2(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    const Rigidbody2D* connected = ResolveConnectedBody();
    const Vector2f scaleB = connected != nullptr ? WorldScaleOf(*connected) : Vector2f(1.0f, 1.0f);
    if (!m_AutoConfigureConnectedAnchor)
    {
        localAnchorB = b2Vec2(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
        return;
    }
    const b2Body* own = GetOwnSolverBody();
    // Without an own solver body the scaled anchor is itself taken as the world point, as for an
    // unrotated body at the origin.
    const b2Vec2 world = own != nullptr ? b2Mul(own->GetTransform(), localAnchorA) : localAnchorA;
    const b2Body* other = connected != nullptr ? GetConnectedSolverBody() : nullptr;
    if (other == nullptr)
    {
        // With nothing to be relative to, the connected anchor is kept in world space, and no
        // scale is divided out.
        localAnchorB = world;
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        return;
    }
    localAnchorB = b2MulT(other->GetTransform(), world);
    // A zero scale leaves the stored anchor as it was rather than making it infinite.
    if (scaleB.x != 0.0f && scaleB.y != 0.0f)
        m_ConnectedAnchor = Vector2f(localAnchorB.x / scaleB.x, localAnchorB.y / scaleB.y);
}

float AnchoredJoint2D::GetAnchorDistance(const b2Vec2& localAnchorA, const b2Vec2& localAnchorB) const
{
    const b2Body* own = GetOwnSolverBody();
    const b2Body* other = GetConnectedSolverBody();
    // A result of 0 can therefore mean a missing body as well as anchors that coincide.
    if (own == nullptr || other == nullptr)
        return 0.0f;
    const b2Vec2 a = b2Mul(own->GetTransform(), localAnchorA);
    const b2Vec2 b = b2Mul(other->GetTransform(), localAnchorB);
    return b2Distance(a, b);
}

void RegisterAnchoredJoint2DClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(AnchoredJoint2D::s_TypeRecord, Joint2D::GetClassTypeRecord(), "AnchoredJoint2D", "",
                                  kClassIDAnchoredJoint2D, sizeof(AnchoredJoint2D), nullptr, true));
}

static ClassRegistrar s_AnchoredJoint2DRegistrar(&RegisterAnchoredJoint2DClass);
