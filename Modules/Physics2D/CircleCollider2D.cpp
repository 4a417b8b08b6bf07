// CircleCollider2D: the radius checks, the stored form, fitting to the renderer and the
// circle's solver shape.
#include "Modules/Physics2D/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/Physics2DClamp.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Supplies the single solver circle that the base collider turns into a fixture. A radius from a
// setter, from the renderer or, once CheckConsistency has run, from stored data goes through
// ClampCircleRadius, which keeps m_Radius between kMinRadius and kMaxRadius. SetRadius hands over
// to the base's RefreshShapes, which drops the old fixture and calls back into CreateShapes. There
// the offset, matrix and scale are baked into the shape, so a change to one of them needs a
// rebuild.
ObjectTypeInfo CircleCollider2D::s_TypeRecord;

// A radius that is not a number takes the default; infinity is only too large.
static float ClampCircleRadius(float radius, float fallback)
{
    // Comparisons with NaN are false, so NaN would pass through both std::max and std::min below.
    // Infinity does not: it becomes 1000000, and -3 becomes 0.0001.
    if (std::isnan(radius))
        return fallback;
    return std::min(std::max(radius, CircleCollider2D::kMinRadius), CircleCollider2D::kMaxRadius);
}

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Radius(kDefaultRadius)
{
}

void CircleCollider2D::SetDefaultValues()
{
    Collider2D::SetDefaultValues();
    m_Radius = kDefaultRadius;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Radius = ClampCircleRadius(m_Radius, kDefaultRadius);
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider2D::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    // Read after the base fields, so that the old "m_Center" overwrites the m_Offset the base has
    // just transferred.
    if (transfer.IsVersionAtMost(1))
        transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::SetRadius(float radius)
{
    radius = ClampCircleRadius(radius, kDefaultRadius);
    // Compared after clamping: at the maximum, a request for 2000000 becomes 1000000 again and
    // causes no rebuild.
    if (std::fabs(radius - m_Radius) <= kChangeTolerance)
        return;
    m_Radius = radius;
    RefreshShapes(nullptr);
}

void CircleCollider2D::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !SpriteRendererHookRendererBounds(GetGameObject(), bounds))
        return;
    const Vector3f& extents = bounds.GetExtent();
    // The larger half extent wins: extents of (2, 1) give a radius of 2.
    m_Radius = ClampCircleRadius(std::max(extents.x, extents.y), kDefaultRadius);
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
}

bool CircleCollider2D::CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    const Vector3f centre = colliderToBody.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0.0f));
    const Transform* transform = static_cast<const Transform*>(GetGameObject().GetTransformComponent());
    const Vector3f scale = transform->GetWorldScaleLossy();
    // A solver circle cannot become an ellipse, so one factor is chosen, and mirroring must not
    // make it negative: radius 0.5 at scale (-3, 2) gives 1.5. A zero scale ends at kMinRadius.
    const float radius = ClampCircleRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), kMinRadius);
    // A transform that is not finite would place the circle nowhere.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
    {
        // BuildFixtures sets kShapesBuilt before it calls this method, so the status written here
        // survives the build.
        SetShapeStatus(kShapesNone);
        return false;
    }
    b2CircleShape& shape = shapes.AddCircle();
    shape.m_P = b2Vec2(centre.x, centre.y);
    shape.m_Radius = radius;
    return true;
}

void RegisterCircleCollider2DClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        CircleCollider2D::s_TypeRecord, Collider2D::GetClassTypeRecord(), "CircleCollider2D", "",
        kClassIDCircleCollider2D, sizeof(CircleCollider2D), &ProduceObjectOfClass<CircleCollider2D>, false));
}

static ClassRegistrar s_CircleCollider2DRegistrar(&RegisterCircleCollider2DClass);
