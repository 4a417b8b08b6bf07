// BoxCollider2D: the size and edge checks, the stored form, fitting to a sprite or a
// polygon, and the box's solver shapes (one rectangle, or one per tile when tiling).
#include "Modules/Physics2D/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Sprite/SpriteTiledShapes.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// The class's one type record. RegisterBoxCollider2DClass below hands it to the registry's
// description of the class.
ObjectTypeInfo BoxCollider2D::s_TypeRecord;

// Tiled outlines are quadrilaterals; their corners closer than this are one corner.
static const float kTiledBoxTolerance = 0.0025f;

// A NaN fails the comparison and comes out as kMinSize, as do zero and negative sizes, but
// positive infinity passes through. CheckConsistency and SetSize therefore test for finite values
// first.
static float ClampBoxSize(float size)
{
    return size > BoxCollider2D::kMinSize ? size : BoxCollider2D::kMinSize;
}

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(1.0f, 1.0f), m_EdgeRadius(0.0f)
{
}

void BoxCollider2D::SetDefaultValues()
{
    Collider2D::SetDefaultValues();
    SetDefaultTilingValues();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // One bad axis resets both, since a half-valid size says little about the box. Finite axes are
    // limited separately: (5, 0) becomes (5, 0.0001).
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(ClampBoxSize(m_Size.x), ClampBoxSize(m_Size.y));
    m_EdgeRadius = ClampPhysics2DValue(m_EdgeRadius, 0.0f, kMaxEdgeRadius, 0.0f);
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider2D::Transfer(transfer);
    TransferTiling(transfer);
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    // Version 1 data has the offset under its old name. It is read after the base fields, so this
    // value is the one that stays in m_Offset.
    if (transfer.IsVersionAtMost(1))
        transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    // Compares squared distances to spare a square root. With a NaN or infinite size the
    // comparison is false, so such a size gets past this return and is stopped by the check after
    // it.
    if (dx * dx + dy * dy <= kChangeTolerance * kChangeTolerance)
        return;
    // A non-finite size would reach the solver's vertices; the setter keeps the stored one.
    if (!std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    m_Size = Vector2f(ClampBoxSize(size.x), ClampBoxSize(size.y));
    RefreshShapes(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    // Limited before the comparison, so a request that ends up at the stored radius rebuilds
    // nothing.
    radius = ClampPhysics2DValue(radius, 0.0f, kMaxEdgeRadius, 0.0f);
    if (radius == m_EdgeRadius)
        return;
    m_EdgeRadius = radius;
    RefreshShapes(nullptr);
}

void BoxCollider2D::ResetFromContext()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // The tiling is taken over even when the sprite has no bounds and the size stays as it is. The
    // fields below are written directly, so unlike the setters this method does not refresh the
    // shapes.
    ReadFromSpriteRenderer(GetGameObject());
    Vector3f centre, extents;
    if (!GetSpriteBounds(GetGameObject(), centre, extents))
        return;
    // Extents are half sizes: an extent of 1.5 gives a side of 3.
    m_Size = Vector2f(ClampBoxSize(2.0f * extents.x), ClampBoxSize(2.0f * extents.y));
    m_Offset = Vector2f(centre.x, centre.y);
}

void BoxCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    // Starts inverted, so the first point sets both limits, and without points lower stays above
    // upper. Points (0, 0), (4, 0) and (4, 2) give offset (2, 1) and size (4, 2).
    Vector2f lower(INFINITY, INFINITY);
    Vector2f upper(-INFINITY, -INFINITY);
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        for (const Vector2f& point : path)
        {
            lower = Vector2f(std::min(lower.x, point.x), std::min(lower.y, point.y));
            upper = Vector2f(std::max(upper.x, point.x), std::max(upper.y, point.y));
        }
    }
    // A polygon without points has no bounds to fit: the box keeps its shape.
    if (lower.x > upper.x || lower.y > upper.y)
        return;
    SetOffset(Vector2f(0.5f * (lower.x + upper.x), 0.5f * (lower.y + upper.y)));
    SetSize(Vector2f(upper.x - lower.x, upper.y - lower.y));
}

int BoxCollider2D::AddOutlineShapes(ColliderShapeList& shapes, const Polygon2D& outline,
                                    const Matrix4x4f& colliderToBody, float radius)
{
    shapes.ReservePolygons(outline.GetPathCount());
    int built = 0;
    for (const Polygon2D::Path& path : outline.GetPaths())
    {
        // Every outline piece is a quadrilateral; anything shorter cannot be one.
        if (path.size() < 4)
            continue;
        Vector2f corners[4];
        b2Vec2 vertices[4];
        for (int i = 0; i < 4; ++i)
        {
            const Vector2f& p = path[i];
            // Applies the planar part of the matrix: columns 0 and 1 for rotation and scale,
            // column 3 for the translation. The corners are checked only after this, so a
            // quadrilateral that the matrix flattens is rejected too.
            corners[i] =
                Vector2f(colliderToBody.Get(0, 0) * p.x + colliderToBody.Get(0, 1) * p.y + colliderToBody.Get(0, 3),
                         colliderToBody.Get(1, 0) * p.x + colliderToBody.Get(1, 1) * p.y + colliderToBody.Get(1, 3));
            vertices[i] = b2Vec2(corners[i].x, corners[i].y);
        }
        if (!PolygonCollider2D::IsValidPolygon(corners, 4, PolygonCollider2D::kWeldToleranceSquared))
            continue;
        // The shape is built in place inside the list, so it has to be taken out again when the
        // solver refuses it; otherwise a half-built polygon would remain and the list would
        // disagree with the returned count.
        b2PolygonShape& shape = shapes.AddPolygon();
        if (!shape.Set(vertices, 4))
        {
            shapes.RemoveLast();
            continue;
        }
        shape.m_Radius = radius;
        ++built;
    }
    return built;
}

bool BoxCollider2D::CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;

    // Opposite corners in the collider's own space: offset (1, 0) with size (2, 1) gives (0, -0.5)
    // and (2, 0.5).
    const Vector2f lower(m_Offset.x - 0.5f * m_Size.x, m_Offset.y - 0.5f * m_Size.y);
    const Vector2f upper(m_Offset.x + 0.5f * m_Size.x, m_Offset.y + 0.5f * m_Size.y);
    Polygon2D outline(kMemTempAlloc);
    if (IsTilingActive())
    {
        JobFence fence;
        GenerateTiledBoxShape(fence, m_SpriteTilingProperty, lower, upper, outline, kTiledBoxTolerance);
        // The outline may still be being written until the fence completes, so this wait must come
        // before AddOutlineShapes reads it.
        fence.Complete();
    }
    else
    {
        // Counter-clockwise from the lower left corner, as one path, so an untiled box takes the
        // same way through AddOutlineShapes as a tiled one.
        const Vector2f corners[4] = {lower, Vector2f(upper.x, lower.y), upper, Vector2f(lower.x, upper.y)};
        outline.SetPath(0, corners, 4);
    }

    const int built = AddOutlineShapes(shapes, outline, colliderToBody, m_EdgeRadius + b2_defaultContactOffset);
    // Only a box that was tried and gave no shape sets the status; the early return for an
    // inactive game object leaves it alone.
    if (built == 0)
    {
        SetShapeStatus(kShapesNone);
        return false;
    }
    return true;
}

static void InitializeBoxCollider2DClass()
{
    RegisterSpriteTilingMessage<BoxCollider2D>();
}

void RegisterBoxCollider2DClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        BoxCollider2D::s_TypeRecord, Collider2D::GetClassTypeRecord(), "BoxCollider2D", "", kClassIDBoxCollider2D,
        sizeof(BoxCollider2D), &ProduceObjectOfClass<BoxCollider2D>, false);
    // The callback has to be in the description before RegisterType receives it; it adds the
    // sprite tiling message for this class.
    desc.initCallback = &InitializeBoxCollider2DClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_BoxCollider2DRegistrar(&RegisterBoxCollider2DClass);
