#pragma once
// One closed outline traced from a sprite's pixels: its working points, the state
// before simplification, and the bounds it is clipped to. Built by the sprite
// outline generator, simplified to a requested detail, then tessellated.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"

struct OutlinePoint
{
    float x, y;
    float normalX, normalY;
    // The rest is simplification state: +1 when the point bulges outwards (removing
    // it only adds area), -1 otherwise; the cost already spent on this point; the
    // cost of removing it (-1 when it cannot go); the slide of its neighbours when
    // a -1 point is removed.
    int32_t sign;
    float accumulatedCost;
    float removalCost;
    float slide;
};

static_assert(sizeof(OutlinePoint) == 32, "the tessellator reads x, y with a 32-byte stride");

// A corner of the pixel-corner grid, as traced.
struct OutlineCorner
{
    int32_t x, y;
};

typedef dynamic_array<OutlinePoint> OutlinePointArray;

enum OutlineSimplifyMode
{
    kOutlineSimplifySplit = 0, // farthest-point splitting (any mode other than tight)
    kOutlineSimplifyTight = 1, // vertex removal that only grows the outline, then clipping
};

class OutlinePath
{
public:
    explicit OutlinePath(MemoryLabel label = kMemDefault);
    // Prepares a traced contour: reduced to the points needed to stay within about
    // half a pixel, moved outwards along the normals by normalOffset, bounded.
    OutlinePath(const OutlineCorner* corners, int count, int width, int height, char sign, float area,
                float normalOffset, MemoryLabel label = kMemDefault);

    // Resets the working points to the prepared ones and reduces them to the
    // detail (0 keeps everything, 1 the fewest points; negative keeps everything).
    void Simplify(int mode, float detail);
    // Stores the image size and recomputes the clamped bounds.
    void SetImageSize(int width, int height);
    void UpdateBounds();
    // Sutherland-Hodgman against the bounds, left, right, top, bottom.
    void ClipToBounds();
    // floor(v + 0.5) on every coordinate.
    void RoundPoints();

    OutlinePointArray& GetPoints() { return m_Points; }
    const OutlinePointArray& GetPoints() const { return m_Points; }
    const OutlinePointArray& GetPreparedPoints() const { return m_PreparedPoints; }
    int GetPointCount() const { return int(m_Points.size()); }
    bool IsHole() const { return m_Sign == '-'; }
    int GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }

private:
    void CollapseToTarget(int target);
    void SplitToTarget(int target);

    OutlinePointArray m_Points;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Sign; // '+' outer contour, '-' hole
    float m_Area;   // positive
    float m_MinX, m_MinY, m_MaxX, m_MaxY;
    OutlinePointArray m_PreparedPoints;
    dynamic_array<int32_t> m_WorkList;
};

typedef dynamic_array<OutlinePath> OutlinePathArray;

// Normal of point i of a closed path: the sum of the unit left perpendiculars of
// the two adjacent edges, normalised; (0, 0) for paths of fewer than 3 points.
Vector2f ComputeOutlineNormal(const OutlinePoint* points, int count, int index);
// Removes points lying within 1e-4 of the segment joining their neighbours.
void RemoveCollinearOutlinePoints(OutlinePointArray& points);
// Distance from the point to the segment, the projection clamped to its ends.
float PointSegmentDistance(const Vector2f& point, const Vector2f& a, const Vector2f& b);
// Distance from the point to the segment (projection clamped to its ends) <= maxDistance.
bool IsPointNearSegment(const Vector2f& point, const Vector2f& a, const Vector2f& b, float maxDistance);
// Union of the paths' bounds; false (and an empty rectangle) for no paths.
bool GetOutlinePathsBounds(const OutlinePathArray& paths, Rectf& bounds);
