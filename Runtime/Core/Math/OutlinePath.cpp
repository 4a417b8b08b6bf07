// Building an outline path from a traced contour, its normals and bounds.
#include "Runtime/Core/Math/OutlinePath.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The eight grid steps in the cyclic order the tracer uses; neighbouring codes
// are an eighth of a turn apart.
const int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Read with kStepX at the same index: code 0 is (-1, 0), code 1 is (-1, -1), code 2 is (0, -1).
// Codes 7 and 0 are neighbours too, which the wrapping test in FindCornerPoints relies on.
const int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int Sign(int64_t v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Looks only at the signs, so a longer step such as (5, -2) gets the code of (1, -1), which is 3.
// Two equal points give -1.
int DirectionCode(int64_t dx, int64_t dy)
{
    const int sx = Sign(dx);
    const int sy = Sign(dy);
    for (int d = 0; d < 8; ++d)
        if (kStepX[d] == sx && kStepY[d] == sy)
            return d;
    return -1;
}

int PopCount8(unsigned mask)
{
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit.
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}

// Corner points: where a run of steps stops heading one way. A run takes steps
// within an eighth of a turn of its first step, using at most two directions.
void FindCornerPoints(const OutlineCorner* c, int count, dynamic_array<int32_t>& corners)
{
    int runDirection = -1;
    unsigned runMask = 0;
    for (int i = 0; i < count; ++i)
    {
        const OutlineCorner& from = c[i];
        const OutlineCorner& to = c[(i + 1) % count];
        const int d = DirectionCode(int64_t(to.x) - from.x, int64_t(to.y) - from.y);
        // A repeated point has no direction and neither extends nor ends the run.
        if (d < 0)
            continue;
        if (runDirection < 0)
        {
            runDirection = d;
            runMask = 1u << d;
            continue;
        }
        // Adding 7 and masking steps back by one without going negative: from direction 0 it gives
        // 7.
        const bool near = d == runDirection || d == ((runDirection + 1) & 7) || d == ((runDirection + 7) & 7);
        const unsigned mask = runMask | (1u << d);
        // A run that began with 4 and took in 5 ends at a 3: that is near 4 but would be a third
        // direction.
        if (near && PopCount8(mask) < 3)
        {
            runMask = mask;
            continue;
        }
        // Point i is where the old run ends and the new one starts, so the new run begins with
        // this very step.
        corners.push_back(i);
        runDirection = d;
        runMask = 1u << d;
    }
}

// Appends the points that keep the contour between two corners within about half
// a pixel: recursive farthest-point splitting, written with an explicit stack
// because contours of large images are long.
void SplitSpan(const OutlineCorner* c, int count, int first, int last, dynamic_array<int32_t>& kept,
               dynamic_array<int32_t>& stack)
{
    // The stack holds (first, last) pairs with the span in progress on top.
    stack.clear();
    stack.push_back(first);
    stack.push_back(last);
    while (!stack.empty())
    {
        const int spanLast = stack[stack.size() - 1];
        const int spanFirst = stack[stack.size() - 2];
        int farthest = -1;
        // Equal or adjacent ends have no points between them, so there is nothing to split.
        if (spanLast != spanFirst && spanLast != (spanFirst + 1) % count)
        {
            const int64_t dx = int64_t(c[spanLast].x) - c[spanFirst].x;
            const int64_t dy = int64_t(c[spanLast].y) - c[spanFirst].y;
            int64_t best = -1;
            // Indices wrap, so a span may run past the end of the array back to its start.
            for (int i = (spanFirst + 1) % count; i != spanLast; i = (i + 1) % count)
            {
                // The cross product is the point's distance from the chord times the chord's
                // length; 64-bit integers keep it exact without a square root or division.
                const int64_t cross =
                    std::llabs(dx * (int64_t(c[i].y) - c[spanFirst].y) - dy * (int64_t(c[i].x) - c[spanFirst].x));
                if (cross > best)
                {
                    best = cross;
                    farthest = i;
                }
            }
            const int64_t limit = std::max(std::llabs(dx), std::llabs(dy));
            // Dividing by the longer axis extent gives the offset along the other axis, which must
            // be at most 0.5. For the chord (10, 4) the limit is 10, so a cross value of 5 passes
            // and 6 splits.
            if (2 * best <= limit)
                farthest = -1;
        }
        if (farthest < 0)
        {
            // This span is done: emit its end and continue the parent from there.
            kept.push_back(spanLast);
            // Span (0, 8) split at 5 first finishes (0, 5) and emits 5, then its parent becomes
            // (5, 8) and emits 8. Points thus come out in contour order, and the start of a span
            // is left to the span before it.
            stack.resize(stack.size() - 2);
            if (!stack.empty())
                stack[stack.size() - 2] = spanLast;
        }
        else
        {
            // Pushes the first half only; the parent pair stays below it for the second half.
            stack.push_back(spanFirst);
            stack.push_back(farthest);
        }
    }
}

Vector2f LeftPerpendicularUnit(const Vector2f& v)
{
    const Vector2f perpendicular(-v.y, v.x);
    const float length = Magnitude(perpendicular);
    // Coinciding points give no direction, so the result is zero instead of a division by almost
    // nothing.
    return length > 0.00001f ? perpendicular / length : Vector2f::zero;
}

OutlinePoint MakePoint(float x, float y)
{
    OutlinePoint p;
    p.x = x;
    p.y = y;
    p.normalX = p.normalY = 0.0f;
    p.sign = 0;
    p.accumulatedCost = 0.0f;
    p.removalCost = 0.0f;
    p.slide = 0.0f;
    return p;
}
} // namespace

Vector2f ComputeOutlineNormal(const OutlinePoint* points, int count, int index)
{
    if (count < 3)
        return Vector2f::zero;
    const OutlinePoint& p = points[(index + count - 1) % count];
    const OutlinePoint& x = points[index];
    const OutlinePoint& n = points[(index + 1) % count];
    // Both edge vectors point backwards along the path, so the normal lies to the right of travel
    // with y up: for (-1, 0), (0, 0), (0, 1) it is about (0.71, -0.71).
    const Vector2f u = LeftPerpendicularUnit(Vector2f(p.x - x.x, p.y - x.y));
    const Vector2f w = LeftPerpendicularUnit(Vector2f(x.x - n.x, x.y - n.y));
    const Vector2f sum = u + w;
    const float length = Magnitude(sum);
    // When the path folds straight back the two perpendiculars cancel and the normal is zero.
    return length > 0.00001f ? sum / length : Vector2f::zero;
}

OutlinePath::OutlinePath(MemoryLabel label)
    : m_Points(label), m_Width(0), m_Height(0), m_Sign('+'), m_Area(0.0f), m_MinX(0.0f), m_MinY(0.0f), m_MaxX(0.0f),
      m_MaxY(0.0f), m_PreparedPoints(label), m_WorkList(label)
{
}

OutlinePath::OutlinePath(const OutlineCorner* corners, int count, int width, int height, char sign, float area,
                         float normalOffset, MemoryLabel label)
    : OutlinePath(label)
{
    m_Width = width;
    m_Height = height;
    m_Sign = sign;
    m_Area = area;
    count = count > 0 ? count : 0;

    // With fewer than three points there is nothing to reduce, and their normals are zero, so the
    // offset leaves them in place.
    if (count < 3)
    {
        for (int i = 0; i < count; ++i)
            m_Points.push_back(MakePoint(float(corners[i].x), float(corners[i].y)));
    }
    else
    {
        dynamic_array<int32_t> cornerIndices(kMemTempAlloc);
        FindCornerPoints(corners, count, cornerIndices);
        // Without any corner the loop below would have no span to run on.
        if (cornerIndices.empty())
            cornerIndices.push_back(0);
        dynamic_array<int32_t> kept(kMemTempAlloc);
        dynamic_array<int32_t> stack(kMemTempAlloc);
        const int cornerCount = int(cornerIndices.size());
        for (int k = 0; k < cornerCount; ++k)
            SplitSpan(corners, count, cornerIndices[k], cornerIndices[(k + 1) % cornerCount], kept, stack);
        m_Points.reserve(kept.size());
        for (int32_t index : kept)
            m_Points.push_back(MakePoint(float(corners[index].x), float(corners[index].y)));
    }

    const int n = GetPointCount();
    // All normals are computed before any point moves; otherwise a point's normal would depend on
    // its already shifted predecessor.
    dynamic_array<Vector2f> normals(size_t(n), kMemTempAlloc);
    for (int i = 0; i < n; ++i)
        normals[i] = ComputeOutlineNormal(m_Points.data(), n, i);
    for (int i = 0; i < n; ++i)
    {
        OutlinePoint& p = m_Points[i];
        p.normalX = normals[i].x;
        p.normalY = normals[i].y;
        p.x += normals[i].x * normalOffset;
        p.y += normals[i].y * normalOffset;
    }
    UpdateBounds();
    // Simplify starts from this copy each time, so it has to be taken after the offset.
    m_PreparedPoints = m_Points;
}

static float ClampToRange(float v, float high)
{
    // NaN fails the first comparison and becomes 0.
    return v > 0.0f ? (v < high ? v : high) : 0.0f;
}

// Works from the current points and image size. Simplify and RoundPoints do not call it, so the
// bounds stay as they were until this or SetImageSize runs.
void OutlinePath::UpdateBounds()
{
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    if (!m_Points.empty())
    {
        minX = maxX = m_Points[0].x;
        minY = maxY = m_Points[0].y;
        for (const OutlinePoint& p : m_Points)
        {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    m_MinX = ClampToRange(minX, float(m_Width));
    m_MinY = ClampToRange(minY, float(m_Height));
    m_MaxX = ClampToRange(maxX, float(m_Width));
    m_MaxY = ClampToRange(maxY, float(m_Height));
}

void OutlinePath::SetImageSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    UpdateBounds();
}

// Halves go up for both signs: 2.5 becomes 3 and -2.5 becomes -2. The bounds are not updated.
void OutlinePath::RoundPoints()
{
    for (OutlinePoint& p : m_Points)
    {
        p.x = std::floor(p.x + 0.5f);
        p.y = std::floor(p.y + 0.5f);
    }
}

float PointSegmentDistance(const Vector2f& point, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSqr = SqrMagnitude(ab);
    Vector2f closest = a;
    // A segment of zero length skips the division and is measured as the point a.
    if (lengthSqr > 0.0f)
    {
        float t = Dot(point - a, ab) / lengthSqr;
        // For (5, 3) against (0, 0) to (4, 0), t is 1.25 and is cut to 1, so the distance is
        // measured to the end (4, 0), about 3.16.
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        closest = a + ab * t;
    }
    return Magnitude(point - closest);
}

bool IsPointNearSegment(const Vector2f& point, const Vector2f& a, const Vector2f& b, float maxDistance)
{
    return PointSegmentDistance(point, a, b) <= maxDistance;
}

static Vector2f PointAt(const OutlinePointArray& points, size_t i)
{
    return Vector2f(points[i].x, points[i].y);
}

// The test uses the segment, not the infinite line, so the tip of a spike stays: (5, 0) between
// (0, 0) and (2, 0) is 3 away from the segment.
void RemoveCollinearOutlinePoints(OutlinePointArray& points)
{
    const float kTolerance = 0.0001f;
    for (size_t i = 0; i + 2 < points.size(); ++i)
    {
        // After an erase the next point moves into slot i + 1 and is tested against the same
        // start, so a whole straight run collapses before i advances.
        while (i + 2 < points.size() &&
               IsPointNearSegment(PointAt(points, i + 1), PointAt(points, i), PointAt(points, i + 2), kTolerance))
            points.erase(points.begin() + i + 1);
    }
    if (points.size() < 3)
        return;
    // The sweep never tests the first and last points, whose neighbours lie across the closing
    // edge, so they are handled separately.
    if (IsPointNearSegment(PointAt(points, 0), PointAt(points, points.size() - 1), PointAt(points, 1), kTolerance))
        points.erase(points.begin());
    // Read again because the first point may just have been erased.
    const size_t n = points.size();
    if (n >= 3 && IsPointNearSegment(PointAt(points, n - 1), PointAt(points, n - 2), PointAt(points, 0), kTolerance))
        points.erase(points.begin() + (n - 1));
}

// Joins the bounds already stored in each path, which are clamped to its image, so points lying
// outside the image do not widen the result.
bool GetOutlinePathsBounds(const OutlinePathArray& paths, Rectf& bounds)
{
    if (paths.empty())
    {
        bounds = Rectf();
        return false;
    }
    float minX = paths[0].GetMinX(), minY = paths[0].GetMinY();
    float maxX = paths[0].GetMaxX(), maxY = paths[0].GetMaxY();
    for (const OutlinePath& path : paths)
    {
        minX = std::min(minX, path.GetMinX());
        minY = std::min(minY, path.GetMinY());
        maxX = std::max(maxX, path.GetMaxX());
        maxY = std::max(maxY, path.GetMaxY());
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
