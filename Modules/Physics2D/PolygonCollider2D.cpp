// PolygonCollider2D: the stored form, path edits, fitting to a sprite, and the shape build
// (tiled outlines united first, then every path tessellated into checked convex pieces).
#include "Modules/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/ColliderClipperPaths.h"
#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Tessellator.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteOutline.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"
#include "Runtime/Graphics/Sprite/SpriteTiledShapes.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/Polygon2DTransfer.h"

ObjectTypeInfo PolygonCollider2D::s_TypeRecord;

// Transformed coordinates smaller than this are exactly zero, so that points on an axis stay on it.
static const float kSnapToZero = 0.0000011920929f;
// Hull edges must be longer (squared), and pieces larger, than these to make a solver polygon.
static const float kMinHullEdgeSquared = 0.000000000000014210855f; // 2^-46
static const float kMinPieceArea = 0.00000011920929f;              // 2^-23
// Transformed paths up to this many points stay on the stack.
static const int kStackPathPoints = 2000 / int(sizeof(Vector2f));

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(label)
{
}

void PolygonCollider2D::SetDefaultValues()
{
    Collider2D::SetDefaultValues();
    SetDefaultTilingValues();
    m_Points.Clear();
}

void PolygonCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Points.RemoveNonFinitePoints();
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    Collider2D::Transfer(transfer);
    TransferTiling(transfer);
    transfer.Transfer(m_Points, "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

// ---------------------------------------------------------------------------------------------
// Path edits

void PolygonCollider2D::SetPath(int index, const Vector2f* points, int count)
{
    m_Points.SetPath(index, points, count);
    PathsChanged();
}

void PolygonCollider2D::SetPathCount(int count)
{
    m_Points.SetPathCount(count);
    PathsChanged();
}

void PolygonCollider2D::PathsChanged()
{
    m_Points.RemoveNonFinitePoints();
    RefreshShapes(nullptr);
}

void PolygonCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon.GetPath(0));
    PathsChanged();
}

void PolygonCollider2D::ResetFromContext()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    const GameObject& gameObject = GetGameObject();
    if (Sprite* sprite = SpriteRendererHookSprite(gameObject))
    {
        Polygon2D::PathList paths(kMemTempAlloc);
        const Sprite::PhysicsShape& authored = sprite->GetPhysicsShape();
        if (!authored.empty())
        {
            // Authored outlines are in pixels; the collider works in units.
            const float unitsPerPixel = 1.0f / sprite->GetPixelsToUnits();
            paths.resize(authored.size());
            for (size_t i = 0; i < authored.size(); ++i)
            {
                for (const Vector2f& point : authored[i])
                    paths[i].push_back(Vector2f(point.x * unitsPerPixel, point.y * unitsPerPixel));
            }
        }
        else
            GenerateSpritePhysicsOutline(*sprite, 200, 1, paths, -1, 0.25f);
        if (!paths.empty())
        {
            m_Points.SetFromShapePaths(paths, Vector2f(0.0f, 0.0f));
            ReadFromSpriteRenderer(gameObject);
            return;
        }
    }

    Vector2f centre(0.0f, 0.0f);
    float radius = 1.0f;
    AABB bounds;
    if (SpriteRendererHookRendererBounds(gameObject, bounds))
    {
        centre = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
        radius = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
        if (!(radius > 0.0f))
            radius = 1.0f;
    }
    m_Points.SetRegularPolygon(5, Vector2f(radius, radius), centre);
    ReadFromSpriteRenderer(gameObject);
}

// ---------------------------------------------------------------------------------------------
// Shapes

// The paths laid onto the cells and tiles the sprite renderer draws.
static void TileOutline(const SpriteTilingProperty& property, const Polygon2D& source, Polygon2D& tiled)
{
    JobFence fence;
    GenerateTiledPolygonShape(fence, property, 3, source, tiled, PolygonCollider2D::kWeldTolerance);
    fence.Complete();
}

// The tiled outline united into non-overlapping paths; false when nothing is left.
static bool BuildTiledOutline(const SpriteTilingProperty& property, const Polygon2D& source, Polygon2D& united)
{
    Polygon2D tiled(kMemTempAlloc);
    TileOutline(property, source, tiled);
    Matrix4x4f identity;
    identity.SetIdentity();
    ColliderClipperPaths paths, merged;
    ConvertPolygonToClipperPaths(tiled, paths, identity, Vector2f(0.0f, 0.0f));
    UnionClipperPaths(paths, merged);
    if (merged.empty())
        return false;
    ConvertClipperPathsToPolygon(merged, united, float(1.0 / kClipperScale));
    return true;
}

bool PolygonCollider2D::HasPathsToBuild()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        SetShapeStatus(kShapesNone);
        return false;
    }
    return true;
}

bool PolygonCollider2D::CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody)
{
    if (!HasPathsToBuild())
        return false;
    uint8_t status = GetShapeStatus();
    bool built;
    if (IsTilingActive())
    {
        Polygon2D united(kMemTempAlloc);
        if (!BuildTiledOutline(m_SpriteTilingProperty, m_Points, united))
        {
            SetShapeStatus(kShapesNone);
            return false;
        }
        built = BuildPolygonShapes(shapes, united, colliderToBody, m_Offset, status, kWeldTolerance);
    }
    else
        built = BuildPolygonShapes(shapes, m_Points, colliderToBody, m_Offset, status, kWeldTolerance);
    SetShapeStatus(status);
    return built;
}

bool PolygonCollider2D::GetOutlinePaths(ColliderClipperPaths& paths, const Matrix4x4f& transform)
{
    if (!HasPathsToBuild())
        return false;
    if (IsTilingActive())
    {
        Polygon2D tiled(kMemTempAlloc);
        TileOutline(m_SpriteTilingProperty, m_Points, tiled);
        ColliderClipperPaths converted;
        ConvertPolygonToClipperPaths(tiled, converted, transform, m_Offset);
        UnionClipperPaths(converted, paths);
    }
    else
        ConvertPolygonToClipperPaths(m_Points, paths, transform, m_Offset);
    return !paths.empty();
}

int PolygonCollider2D::TransformPath(const Vector2f* points, int count, const Matrix4x4f& matrix,
                                     const Vector2f& offset, Vector2f* output, float weldToleranceSquared)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(points[i].x + offset.x, points[i].y + offset.y, 0.0f));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return 0;
        if (p.x * p.x + p.y * p.y + p.z * p.z > kMaxPointDistanceSquared)
            return 0;
        const Vector2f q(std::fabs(p.x) < kSnapToZero ? 0.0f : p.x, std::fabs(p.y) < kSnapToZero ? 0.0f : p.y);
        if (kept > 0)
        {
            const float dx = q.x - output[kept - 1].x;
            const float dy = q.y - output[kept - 1].y;
            if (dx * dx + dy * dy <= weldToleranceSquared)
                continue;
        }
        output[kept++] = q;
    }
    return kept;
}

static float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

bool PolygonCollider2D::IsValidPolygon(const Vector2f* points, int count, float weldToleranceSquared)
{
    if (count < 3 || count > kMaxPieceVertices)
        return false;

    Vector2f unique[kMaxPieceVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool welded = false;
        for (int j = 0; j < n && !welded; ++j)
        {
            const Vector2f d(points[i].x - unique[j].x, points[i].y - unique[j].y);
            welded = d.x * d.x + d.y * d.y < weldToleranceSquared;
        }
        if (!welded)
            unique[n++] = points[i];
    }
    if (n < 3)
        return false;

    // Gift wrapping from the rightmost point (the lowest of those): every other point ends up
    // left of each hull edge, so the hull runs counter-clockwise.
    int start = 0;
    for (int i = 1; i < n; ++i)
    {
        if (unique[i].x > unique[start].x || (unique[i].x == unique[start].x && unique[i].y < unique[start].y))
            start = i;
    }
    Vector2f hull[kMaxPieceVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        if (hullCount == kMaxPieceVertices)
            return false;
        hull[hullCount++] = unique[current];
        int candidate = current == 0 ? 1 : 0;
        for (int j = 0; j < n; ++j)
        {
            if (j == current || j == candidate)
                continue;
            const Vector2f r(unique[candidate].x - unique[current].x, unique[candidate].y - unique[current].y);
            const Vector2f v(unique[j].x - unique[current].x, unique[j].y - unique[current].y);
            const float c = Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    Vector2f mean(0.0f, 0.0f);
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = hull[i];
        const Vector2f& b = hull[i + 1 < hullCount ? i + 1 : 0];
        const Vector2f edge(b.x - a.x, b.y - a.y);
        if (!(edge.x * edge.x + edge.y * edge.y > kMinHullEdgeSquared))
            return false;
        mean = Vector2f(mean.x + a.x, mean.y + a.y);
    }
    mean = Vector2f(mean.x / float(hullCount), mean.y / float(hullCount));
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = hull[i];
        const Vector2f& b = hull[i + 1 < hullCount ? i + 1 : 0];
        area += 0.5f * Cross(Vector2f(a.x - mean.x, a.y - mean.y), Vector2f(b.x - mean.x, b.y - mean.y));
    }
    return std::isfinite(area) && area > kMinPieceArea;
}

bool PolygonCollider2D::BuildPolygonShapes(ColliderShapeList& shapes, const Polygon2D& polygon,
                                           const Matrix4x4f& matrix, const Vector2f& offset, uint8_t& status,
                                           float weldTolerance)
{
    const float weldSquared = weldTolerance * weldTolerance;
    Tessellator tessellator(kMemTempAlloc);
    Vector2f stackPoints[kStackPathPoints];
    dynamic_array<Vector2f> heapPoints(kMemTempAlloc);
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        const int count = int(path.size());
        if (count < 3)
            continue;
        Vector2f* scratch = stackPoints;
        if (count > kStackPathPoints)
        {
            heapPoints.resize(size_t(count));
            scratch = heapPoints.data();
        }
        const int kept = TransformPath(path.data(), count, matrix, offset, scratch, weldSquared);
        if (kept >= 3)
            tessellator.AddContour(&scratch[0].x, int(sizeof(Vector2f)), kept);
    }
    if (tessellator.GetContourCount() == 0)
        return false;
    // With the odd rule a path inside another cuts a hole, and twice-covered areas are empty.
    if (!tessellator.Tessellate(kTessWindingOdd, kMaxPieceVertices) || tessellator.GetElementCount() == 0)
        return false;

    const float* vertices = tessellator.GetVertices();
    const int32_t* elements = tessellator.GetElements();
    const int polygonSize = tessellator.GetPolygonSize();
    const float radius = b2_defaultContactOffset;
    shapes.ReservePolygons(tessellator.GetElementCount());
    int added = 0;
    for (int piece = 0; piece < tessellator.GetElementCount(); ++piece)
    {
        const int32_t* indices = elements + piece * polygonSize;
        Vector2f points[kMaxPieceVertices];
        int n = 0;
        for (int i = 0; i < polygonSize && i < kMaxPieceVertices && indices[i] != Tessellator::kUndef; ++i)
        {
            const Vector2f p(vertices[indices[i] * 2], vertices[indices[i] * 2 + 1]);
            if (n > 0)
            {
                const float dx = p.x - points[n - 1].x;
                const float dy = p.y - points[n - 1].y;
                if (dx * dx + dy * dy <= weldSquared)
                    continue;
            }
            points[n++] = p;
        }
        if (n < 3 || !IsValidPolygon(points, n, weldSquared))
        {
            status = kShapesPieceDropped;
            continue;
        }
        b2Vec2 solverPoints[kMaxPieceVertices];
        for (int i = 0; i < n; ++i)
            solverPoints[i] = b2Vec2(points[i].x, points[i].y);
        b2PolygonShape& shape = shapes.AddPolygon();
        if (!shape.Set(solverPoints, n))
        {
            shapes.RemoveLast();
            status = kShapesPieceDropped;
            continue;
        }
        shape.m_Radius = radius;
        ++added;
    }
    return added > 0;
}

// ---------------------------------------------------------------------------------------------
// Registration

static void InitializePolygonCollider2DClass()
{
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
    RegisterSpriteTilingMessage<PolygonCollider2D>();
}

void RegisterPolygonCollider2DClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        PolygonCollider2D::s_TypeRecord, Collider2D::GetClassTypeRecord(), "PolygonCollider2D", "",
        kClassIDPolygonCollider2D, sizeof(PolygonCollider2D), &ProduceObjectOfClass<PolygonCollider2D>, false);
    desc.initCallback = &InitializePolygonCollider2DClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_PolygonCollider2DRegistrar(&RegisterPolygonCollider2DClass);
