// Frustum corners, polygon clipping, light volumes and bounding spheres.
#include "Runtime/Core/Math/FrustumUtility.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"

// Builds point sets and bounding volumes from frustums and spot lights, and clips polygons against
// planes. ClipPolygonByPlane is the shared core: CalculateProjectedClippedBounds runs it once per
// polygon against one plane, while ClipFrustumToBoxAndExtrude passes the six frustum faces through
// six box planes in turn. The bounding sphere tries two cheap spheres before it falls back to
// solving for one through four points. Functions keep no state between calls and write to storage
// the caller provides. The corner order is shared by the tables, the slicing and the sphere code,
// so they must change together.
const uint8_t kFrustumFaceCorners[kFrustumFaceCount][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
};

// Corners i and i + 4 differ only in z, so they are the two ends of one near-to-far edge;
// GetSubFrustumCorners depends on that pairing.
static const Vector3f kClipCubeCorners[kFrustumCornerCount] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};

// Projects with the divide by w; points at w ~ 0 collapse to the origin instead of blowing up.
static Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(p, out);
    return out;
}

void GetFrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f* corners)
{
    for (int i = 0; i < kFrustumCornerCount; ++i)
        corners[i] = ProjectPoint(clipToWorld, kClipCubeCorners[i]);
}

void GetSubFrustumCorners(const Vector3f* corners, Vector3f* out, float nearFraction, float farFraction)
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before either slot is written, so out may be the same array as
        // corners.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        // The fractions are not clamped. With z running from 1 to 101 along an edge, fractions
        // 0.25 and 0.5 give 26 and 51.
        out[i] = Lerp(nearCorner, farCorner, nearFraction);
        out[i + 4] = Lerp(nearCorner, farCorner, farFraction);
    }
}

void CalculateSpotLightPyramid(const Matrix4x4f& lightToWorld, Vector3f* out, float range, float divisor)
{
    // Range 10 with divisor 2 gives h = 5, a base 10 units wide. The divisor must not be zero.
    const float h = range / divisor;
    out[0] = lightToWorld.GetPosition();
    // The pyramid opens along the light's local +z axis. The base goes through the full matrix, so
    // scale in lightToWorld also changes its size and distance.
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-h, -h, range));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(h, -h, range));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(h, h, range));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-h, h, range));
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram on the two edges, hence the
    // half. Legs of 3 and 4 at a right angle give 6; collinear points give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount, Vector3f* outPoints,
                        uint8_t& crossingCount, Vector3f* crossingPoints)
{
    // Only outCount is reset. crossingCount continues from the caller's value, so several polygons
    // can add to one list, and the caller must initialise it.
    outCount = 0;
    if (count <= 2)
        return false;

    int emitted = 0;
    // Counts are bytes: stop rather than wrap when a pathological polygon would pass 255.
    auto emit = [&](const Vector3f& p)
    {
        if (emitted < 255)
            outPoints[emitted++] = p;
    };
    auto emitCrossing = [&](const Vector3f& a, const Vector3f& b)
    {
        Vector3f crossing;
        // The ends can lie on different sides and still give no crossing when the edge is almost
        // parallel to the plane. Such an edge adds no point to either list.
        if (!IntersectSegmentPlane(a, b, plane, crossing))
            return;
        emit(crossing);
        if (crossingCount < 255)
            crossingPoints[crossingCount++] = crossing;
    };

    for (int i = 0; i < count; ++i)
    {
        const int j = i + 1 == count ? 0 : i + 1;
        // A point exactly on the plane counts as inside and is kept.
        const bool insideI = plane.GetDistanceToPoint(points[i]) >= 0.0f;
        const bool insideJ = plane.GetDistanceToPoint(points[j]) >= 0.0f;
        if (insideI && insideJ)
        {
            // Each edge emits at most its crossing and its end point, never its start, so corners
            // are not doubled. The square (-1,-1), (1,-1), (1,1), (-1,1) clipped to x >= 0 emits
            // (0,-1), (1,-1), (1,1), (0,1), with two crossings.
            emit(points[j]);
        }
        else if (insideI)
        {
            emitCrossing(points[i], points[j]);
        }
        else if (insideJ)
        {
            emitCrossing(points[i], points[j]);
            emit(points[j]);
        }
    }
    outCount = static_cast<uint8_t>(emitted);
    return emitted != 0;
}

void CalculateProjectedClippedBounds(const Vector3f* points, const uint8_t* polygonCounts, int polygonCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds)
{
    // Each polygon is clipped and projected on its own, so no shared working storage can overflow.
    Vector3f clipped[255];
    // ClipPolygonByPlane requires this list, but only the clipped points are used here. Its count
    // restarts for each polygon, so the array cannot fill up across polygons.
    Vector3f crossings[255];
    const Vector3f* polygon = points;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int count = polygonCounts[p];
        uint8_t clippedCount = 0;
        uint8_t crossingCount = 0;
        // The result can be ignored: a polygon that is clipped away leaves clippedCount at 0 and
        // the loop below does nothing.
        ClipPolygonByPlane(count, polygon, plane, clippedCount, clipped, crossingCount, crossings);
        for (int i = 0; i < clippedCount; ++i)
            bounds.Encapsulate(ProjectPoint(projection, clipped[i]));
        // The polygons are packed back to back, so the step uses the input count, not the clipped
        // one.
        polygon += count;
    }
    // The clamp also applies to whatever bounds held on entry. A range wholly outside stays
    // inverted: x from 2 to 3 becomes min 2, max 1.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

namespace
{
// A list of polygons in fixed storage: points one after another and one count byte each.
struct PolygonList
{
    static constexpr int kMaxPolygons = 128;
    static constexpr int kMaxPoints = 256;

    Vector3f m_Points[kMaxPoints];
    uint8_t m_Counts[kMaxPolygons];
    int m_PolygonCount = 0;
    int m_PointCount = 0;

    void Clear()
    {
        m_PolygonCount = 0;
        m_PointCount = 0;
    }
    // Add does no checking of its own, so callers test this first; both the polygon slots and the
    // point slots can run out.
    bool HasRoomFor(int points) const { return m_PolygonCount < kMaxPolygons && m_PointCount + points <= kMaxPoints; }
    void Add(const Vector3f* points, int count)
    {
        for (int i = 0; i < count; ++i)
            m_Points[m_PointCount + i] = points[i];
        // The count is stored in a byte, so a polygon may have at most 255 points.
        m_Counts[m_PolygonCount++] = static_cast<uint8_t>(count);
        m_PointCount += count;
    }
};

struct ClipWorkspace
{
    // One list is read while the other is filled; the two swap roles after each box plane.
    PolygonList m_Lists[2];
    Vector3f m_Crossings[256];
};

// Ray from p along -direction: exit parameter from the box, false when it misses.
bool ExitFromBox(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, float& exit)
{
    const float kFar = 1e30f;
    // Starting at 0 rather than at minus infinity ignores any part of the box that lies behind p
    // on this ray.
    float entry = 0.0f;
    exit = kFar;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float k = direction[axis];
        const float lo = box.m_Min[axis], hi = box.m_Max[axis];
        if (std::fabs(k) <= 1e-10f)
        {
            // The ray does not move along this axis, so it misses unless p is already between the
            // two faces.
            if (p[axis] < lo || p[axis] > hi)
                return false;
            continue;
        }
        // Solves p - k * t = face for both faces. With p = 5, k = 1 and a box from 0 to 10, t1 is
        // 5 and t2 is -5, so the ray leaves at t = 5, at coordinate 0.
        const float t1 = (p[axis] - lo) / k;
        const float t2 = (hi - p[axis]) / -k;
        entry = std::max(entry, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
        if (entry > exit || entry > kFar)
            return false;
    }
    return true;
}
} // namespace

void ClipFrustumToBoxAndExtrude(const Vector3f* frustumCorners, const Vector3f& direction, const MinMaxAABB& box,
                                dynamic_array<Vector3f>& out)
{
    ClipWorkspace work;
    PolygonList* current = &work.m_Lists[0];
    PolygonList* next = &work.m_Lists[1];
    current->Clear();
    for (const auto& face : kFrustumFaceCorners)
    {
        const Vector3f quad[4] = {frustumCorners[face[0]], frustumCorners[face[1]], frustumCorners[face[2]],
                                  frustumCorners[face[3]]};
        current->Add(quad, 4);
    }

    // The normals point into the box, so inside points have distances >= 0, as ClipPolygonByPlane
    // expects. For a minimum y of 2, a point at y = 5 has distance 3.
    const Plane boxPlanes[6] = {
        Plane(0, 1, 0, -box.m_Min.y), Plane(0, -1, 0, box.m_Max.y), Plane(1, 0, 0, -box.m_Min.x),
        Plane(-1, 0, 0, box.m_Max.x), Plane(0, 0, 1, -box.m_Min.z), Plane(0, 0, -1, box.m_Max.z),
    };

    Vector3f clipped[255];
    for (int planeIndex = 0; planeIndex < 6 && current->m_PolygonCount > 0; ++planeIndex)
    {
        next->Clear();
        // The crossings of all polygons for this one plane collect in a single list, so the count
        // restarts per plane and not per polygon.
        uint8_t crossingCount = 0;
        const Vector3f* polygon = current->m_Points;
        for (int p = 0; p < current->m_PolygonCount; ++p)
        {
            const int count = current->m_Counts[p];
            uint8_t clippedCount = 0;
            // The crossing list must be able to take one point per edge.
            if (crossingCount + count <= 255 &&
                ClipPolygonByPlane(count, polygon, boxPlanes[planeIndex], clippedCount, clipped, crossingCount,
                                   work.m_Crossings) &&
                next->HasRoomFor(clippedCount))
            {
                next->Add(clipped, clippedCount);
            }
            // Moves on by the input count even when the polygon was dropped, or the following
            // polygons would be read from the wrong points.
            polygon += count;
        }
        // The crossings become one more polygon that caps the cut, so later planes clip the new
        // surface too. After the last plane no clipping follows, and those points are already in
        // the clipped polygons.
        if (planeIndex < 5 && crossingCount > 0 && next->HasRoomFor(crossingCount))
            next->Add(work.m_Crossings, crossingCount);
        std::swap(current, next);
    }

    // Results are appended to what out already holds. Each point yields at most two entries,
    // itself and its exit point; corners shared by several polygons appear repeatedly.
    out.reserve(out.size() + 2 * static_cast<size_t>(current->m_PointCount));
    for (int i = 0; i < current->m_PointCount; ++i)
    {
        const Vector3f& p = current->m_Points[i];
        out.push_back(p);
        float exit;
        if (ExitFromBox(p, direction, box, exit))
            out.push_back(p - direction * exit);
    }
}

void CalculateSphereFrom4Points(const Vector3f* points, Vector3f& center, float& radius)
{
    // A point p on the sphere satisfies 2 * dot(p, center) + k = |p|^2, where k = radius^2 -
    // |center|^2. Four points give four linear equations, solved by Cramer's rule: a is the
    // system's determinant, and dx, dy and dz each replace one coordinate column with the squared
    // lengths.
    float sqr[4];
    for (int i = 0; i < 4; ++i)
        sqr[i] = SqrMagnitude(points[i]);
    const Vector3f& p0 = points[0];
    const Vector3f& p1 = points[1];
    const Vector3f& p2 = points[2];
    const Vector3f& p3 = points[3];
    // One row per point; the columns vary per determinant.
    const float a =
        Matrix4x4f(p0.x, p0.y, p0.z, 1, p1.x, p1.y, p1.z, 1, p2.x, p2.y, p2.z, 1, p3.x, p3.y, p3.z, 1).GetDeterminant();
    const float dx =
        Matrix4x4f(sqr[0], p0.y, p0.z, 1, sqr[1], p1.y, p1.z, 1, sqr[2], p2.y, p2.z, 1, sqr[3], p3.y, p3.z, 1)
            .GetDeterminant();
    const float dy =
        Matrix4x4f(p0.x, sqr[0], p0.z, 1, p1.x, sqr[1], p1.z, 1, p2.x, sqr[2], p2.z, 1, p3.x, sqr[3], p3.z, 1)
            .GetDeterminant();
    const float dz =
        Matrix4x4f(p0.x, p0.y, sqr[0], 1, p1.x, p1.y, sqr[1], 1, p2.x, p2.y, sqr[2], 1, p3.x, p3.y, sqr[3], 1)
            .GetDeterminant();
    // The squared lengths sit in the first column instead of the last. That takes three column
    // swaps, which flip the sign, so k = -c / a and the radius below subtracts c / a.
    const float c = Matrix4x4f(sqr[0], p0.x, p0.y, p0.z, sqr[1], p1.x, p1.y, p1.z, sqr[2], p2.x, p2.y, p2.z, sqr[3],
                               p3.x, p3.y, p3.z)
                        .GetDeterminant();
    center = Vector3f(dx, dy, dz) * 0.5f / a;
    radius = std::sqrt(SqrMagnitude(center) - c / a);
}

// Sphere with the segment a-b as diameter, accepted when both other points lie inside it.
static bool TryDiameterSphere(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d,
                              Vector3f& center, float& sqrRadius)
{
    // The outputs are written even when the sphere is rejected, so they are meaningful only after
    // a true result.
    center = (a + b) * 0.5f;
    sqrRadius = SqrMagnitude(a - center);
    return SqrMagnitude(c - center) <= sqrRadius && SqrMagnitude(d - center) <= sqrRadius;
}

void CalculateSubFrustumBoundingSphere(const Vector3f* corners, Vector3f& center, float& radius)
{
    // Points equidistant from 0 and 3 and also from 5 and 7 lie on the axis of a symmetric
    // frustum. There the remaining corners are as far away as these, so four are enough.
    const Vector3f& a = corners[0];
    const Vector3f& b = corners[3];
    const Vector3f& c = corners[5];
    const Vector3f& d = corners[7];
    float sqrRadius;
    // The far diagonal is tried first. With a far half size of 10, a near half size of 1 and a
    // depth of 5, the near corners are at squared distance 27, well within 200.
    if (TryDiameterSphere(c, d, a, b, center, sqrRadius) || TryDiameterSphere(a, b, c, d, center, sqrRadius))
    {
        radius = std::sqrt(sqrRadius);
        return;
    }
    const Vector3f points[4] = {a, b, c, d};
    CalculateSphereFrom4Points(points, center, radius);
}
