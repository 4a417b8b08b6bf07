// Scalar overlap tests; the four-wide plane tests live in CullingPlanes.cpp.
#include "Runtime/Core/Math/Intersection.h"

#include "Runtime/Core/Math/Matrix4x4.h"

// Tests boxes, spheres, planes, rays, segments and triangles against each other, one pair or one
// short plane list at a time. A plane holds the points where dot(normal, p) + distance is 0, with
// positive values in front. The functions share no state, and the broader tests build on the
// simple ones, such as SqrDistanceToAABB under both sphere tests. Whether mere touching counts
// differs between tests, so check the comparison before swapping one for another.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // One plane is enough to reject the box. Planes are checked separately, so a box near a
        // corner can pass them all without touching the volume they enclose. A count of 0 returns
        // true.
        if (AABBPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes)
{
    // The array must hold at least six planes.
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t mask)
{
    int index = 0;
    // The 64-bit bit can move past bit 31; in 32 bits it would wrap to 0 and the loop would never
    // end for a mask with the top bit set. Mask 5 tests planes 0 and 2, and planes above the
    // highest set bit are not read.
    for (uint64_t bit = 1; bit <= mask; bit <<= 1, ++index)
    {
        if ((mask & bit) != 0 && AABBPlaneDistance(box, planes[index]) < 0.0f)
            return false;
    }
    return true;
}

float SqrDistanceToAABB(const Vector3f& point, const AABB& box)
{
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Only the part beyond the extent counts on each axis. For a box at the origin with extent
        // 1, the point (3, 0, -2) gives 4 + 0 + 1 = 5; a point inside gives 0.
        const float d = point[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (d < -e)
            sqrDistance += (d + e) * (d + e);
        else if (d > e)
            sqrDistance += (d - e) * (d - e);
    }
    return sqrDistance;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Comparing squares avoids a root. The test is strict, so a sphere that only touches the box
    // does not count, nor does one of radius 0.
    return SqrDistanceToAABB(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

static bool IntersectNonUniformTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, const Sphere& sphere)
{
    const Vector3f d = sphere.m_Center - m.MultiplyPoint3(box.m_Center);
    const float radius = sphere.m_Radius;
    // The box centre is inside the sphere, so the axis work can be skipped.
    if (SqrMagnitude(d) < radius * radius)
        return true;

    Vector3f columns[3];
    float lengths[3];
    Vector3f axes[3];
    for (int i = 0; i < 3; ++i)
    {
        columns[i] = m.GetAxis(i);
        lengths[i] = Magnitude(columns[i]);
        // An axis scaled to nothing stays a zero vector instead of dividing by zero.
        axes[i] = lengths[i] > 0.0f ? columns[i] / lengths[i] : Vector3f::zero;
    }
    // The largest absolute cosine between two axes: 0 when all are perpendicular, growing with
    // shear.
    const float skew = std::max(std::fabs(Dot(axes[0], axes[1])),
                                std::max(std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))));

    if (skew <= 1e-4f)
    {
        // Orthogonal basis: distance to an oriented box.
        float sqrDistance = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            // The extent is in local units, so the axis length converts it to world units. Extent
            // 1, length 2 and an offset of 5 leave a gap of 3.
            const float dist = std::max(std::fabs(Dot(d, axes[i])) - box.m_Extent[i] * lengths[i], 0.0f);
            sqrDistance += dist * dist;
        }
        return sqrDistance < radius * radius;
    }

    // Sheared: separate along the face normals of the parallelepiped (conservative). The face
    // normals are the dual basis, the rows of the inverse: the columns of its transpose.
    Matrix4x4f basis;
    basis.SetAxes(axes[0], axes[1], axes[2]);
    basis.InvertAffine(basis);
    basis.Transpose();
    float maxDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        Vector3f n = basis.GetAxis(i);
        const float length = Magnitude(n);
        // A normal too short to normalise becomes zero, which makes the gap on this axis 0 so that
        // it cannot reject the sphere.
        n = length > 1e-5f ? n / length : Vector3f::zero;
        // The normal is perpendicular to the other two columns, so this column alone gives the
        // half thickness along it.
        const float projectedExtent = box.m_Extent[i] * Dot(columns[i], n);
        const float dist = std::max(std::fabs(Dot(d, n)) - std::fabs(projectedExtent), 0.0f);
        // The largest gap is taken, not a sum of squares, because these normals need not be
        // perpendicular. It never exceeds the true distance.
        maxDistance = std::max(maxDistance, dist);
    }
    return maxDistance < radius;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Sphere& worldSphere)
{
    if ((type & kNonUniformScaleTransform) != 0)
        return IntersectNonUniformTransformedAABBSphere(localBox, localToWorld, worldSphere);

    // The inverse of the uniform scale, read from the x axis alone; all three axes are taken to
    // have the same length.
    const float scale = type == kNoScaleTransform ? 1.0f : 1.0f / Magnitude(localToWorld.GetAxisX());
    const Vector3f d = worldSphere.m_Center - localToWorld.GetPosition();
    // Each dot product contains the scale twice, once from d and once from the axis, hence the
    // squared factor. With scale 2, a world offset of 6 along x gives 12 * 0.25 = 3 local units.
    const Vector3f local =
        Vector3f(Dot(d, localToWorld.GetAxisX()), Dot(d, localToWorld.GetAxisY()), Dot(d, localToWorld.GetAxisZ())) *
        (scale * scale);
    const float radius = scale * worldSphere.m_Radius;
    return SqrDistanceToAABB(local, localBox) < radius * radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Strict, so boxes that share only a face do not overlap: centres 2 apart with extents of
        // 1 fail. The negated form also makes NaN return false.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Here the same two boxes, 2 apart with extents of 1, do overlap.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IsAABBInsideAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        // Equal faces are allowed, so a box is inside itself; NaN returns false.
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    }
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    // On a miss out is left unchanged. Boxes that only touch pass and give a flat result whose min
    // equals its max on that axis.
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float along = Dot(plane.m_Normal, ray.m_Direction);
    // The ray is almost parallel to the plane; t is not written.
    if (std::fabs(along) <= 1.0e-6f)
        return false;
    t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / along;
    // t is already written when a plane behind the origin, or one exactly at it, returns false.
    // From height 5 straight down to the plane y = 0, t is 5.
    return t > 0.0f;
}

bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& t)
{
    // A ray moving along the normal would reach the plane from behind.
    if (Dot(plane.m_Normal, ray.m_Direction) > 0.0f)
        return false;
    return IntersectRayPlane(ray, plane, t);
}

float IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, int& index)
{
    float nearest = -1.0f;
    index = -1;
    for (int i = 0; i < count; ++i)
    {
        float t;
        // The index check accepts the first hit, since nearest starts at -1 and no positive t is
        // below that. With no hit, both the result and index stay at -1.
        if (IntersectRayPlaneFrontFacing(ray, planes[i], t) && (index < 0 || t < nearest))
        {
            nearest = t;
            index = i;
        }
    }
    return nearest;
}

float DistanceBehindNearestPlane(const Vector3f& point, const Plane* planes, int count)
{
    float nearest = 0.0f;
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        // Among negative distances the largest is the closest plane. Distances -3, -1 and 2 return
        // 1; a point behind no plane returns 0.
        if (distance < 0.0f && (!found || distance > nearest))
        {
            nearest = distance;
            found = true;
        }
    }
    return found ? -nearest : 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out)
{
    const Vector3f ab = b - a;
    const float along = Dot(plane.m_Normal, ab);
    if (std::fabs(along) <= 1.0e-6f)
        return false;
    const float t = (-Dot(plane.m_Normal, a) - plane.m_Distance) / along;
    // Both end points count as hits. With a at distance -1 and b at distance 3, t is 0.25. out is
    // written only on success.
    if (t < 0.0f || t > 1.0f)
        return false;
    out = a + ab * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    // A determinant near 0 means the ray runs parallel to the triangle or the triangle has no
    // area. Taking the absolute value accepts hits from both sides.
    if (std::fabs(det) < 1.0e-6f)
        return false;
    const Vector3f t0 = ray.m_Origin - a;
    const float u = Dot(t0, p) / det;
    // u and v are the weights of b and c at the hit; the point lies inside when neither is
    // negative and their sum is at most 1.
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t0, e1);
    const float v = Dot(ray.m_Direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    // Unlike IntersectRayPlane, a hit exactly at the origin counts. The value is in multiples of
    // the direction's length.
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}

bool IntersectSegmentLine2D(const Vector2f& p1, const Vector2f& p2, const Vector2f& q1, const Vector2f& q2,
                            Vector2f& out)
{
    const Vector2f r = p2 - p1;
    const Vector2f s = q2 - q1;
    const float den = r.x * s.y - r.y * s.x;
    // The 2D cross product of the directions is near 0 for parallel lines, including overlapping
    // ones, and for a segment of no length.
    if (std::fabs(den) <= 1.0e-6f)
        return false;
    const Vector2f qp = q1 - p1;
    const float t = (qp.x * s.y - s.x * qp.y) / den;
    // Only p1-p2 is bounded, with a small tolerance at its ends; q1-q2 acts as an endless line.
    // The segment (0,0)-(4,0) and the line through (1,5) and (1,6) give t = 0.25 and the point
    // (1,0).
    if (t < -1.0e-5f || t > 1.0f + 1.0e-5f)
        return false;
    out = p1 + r * t;
    return true;
}
