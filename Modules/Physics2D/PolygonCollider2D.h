#pragma once
// The polygon collider: closed paths of points in collider space, tessellated into convex
// solver polygons of at most eight vertices after transforming, snapping and welding them.
// The convexity check here also decides which box outlines the box collider can build.
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/ColliderTilingExtension.h"
#include "Runtime/Core/Math/Polygon2D.h"

class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D)
    // Class version 1: the collider fields, the tiling fields, "m_Points" (older data: "m_Poly").
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kWeldTolerance = 0.0025f;
    static constexpr float kWeldToleranceSquared = kWeldTolerance * kWeldTolerance;
    // Vertices of a convex piece (the solver's polygon limit).
    static constexpr int kMaxPieceVertices = 8;
    // A point farther than this (squared) from the body origin drops its whole path.
    static constexpr float kMaxPointDistanceSquared = 1e12f;

    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void SetDefaultValues() override;
    // Takes the sprite's outline, else a pentagon around the renderer's bounds.
    void ResetFromContext() override;

    int32_t GetCompositeSupport() const override { return 2; }
    bool CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody) override;
    bool GetOutlinePaths(ColliderClipperPaths& paths, const Matrix4x4f& transform) override;
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    void OnTilingChanged() override { RefreshShapes(nullptr); }

    const Polygon2D& GetPolygon() const { return m_Points; }
    // Scripts edit the paths in place and then call PathsChanged.
    Polygon2D& GetPolygonForEditing() { return m_Points; }
    void SetPath(int index, const Vector2f* points, int count);
    void SetPathCount(int count);
    // Non-finite points become (0, 0), then the shapes are built again.
    void PathsChanged();

    // Tessellates the polygon's paths (moved by offset, then through the matrix) into convex
    // solver polygons appended to shapes; status becomes kShapesPieceDropped when a piece was
    // refused. False when no shape was added.
    static bool BuildPolygonShapes(ColliderShapeList& shapes, const Polygon2D& polygon, const Matrix4x4f& matrix,
                                   const Vector2f& offset, uint8_t& status, float weldTolerance);
    // Transforms, snaps and welds one path into output (room for count points); the number kept,
    // 0 when a point is not finite or too far away.
    static int TransformPath(const Vector2f* points, int count, const Matrix4x4f& matrix, const Vector2f& offset,
                             Vector2f* output, float weldToleranceSquared);
    // True when the solver can build a convex polygon of at most eight vertices from the points.
    static bool IsValidPolygon(const Vector2f* points, int count, float weldToleranceSquared);

protected:
    ~PolygonCollider2D() override = default;

private:
    // False when inactive, or (status 1) when the first path has too few points to build anything.
    bool HasPathsToBuild();

    Polygon2D m_Points;
};

void RegisterPolygonCollider2DClass();
