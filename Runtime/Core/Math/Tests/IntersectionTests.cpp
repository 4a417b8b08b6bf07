// Box, plane, sphere, ray, segment and triangle overlap tests.
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

// Checks overlap, distance and hit tests against small cases worked out by hand, plus random
// spheres against transformed boxes. Much of it concerns boundaries: whether mere touching counts,
// what an empty plane list means, and whether an output keeps its old value after a miss. Outputs
// are therefore often seeded with odd values before a call. Boxes are given as centre and
// half-size, and the front of a plane is where dot(n, p) + d is positive.
TEST(IntersectionTests, BoxAgainstPlanes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Plane plane;
        bool visible;
    };
    // The deciding value is the signed distance of the box corner furthest along the normal, and
    // the box is kept when it is 0 or more. For the last case it is 0.6 + 0.8 - 1.5 = -0.1.
    const Case cases[] = {
        {Plane(1, 0, 0, 1), true},           // box touches the plane from the front: distance 0 is kept
        {Plane(1, 0, 0, 0.99f), true},       // straddles
        {Plane(1, 0, 0, -1), true},          // exactly on the plane: not culled
        {Plane(1, 0, 0, -1.0001f), false},   // just behind
        {Plane(-1, 0, 0, -1.5f), false},     // behind, normal the other way
        {Plane(0.6f, 0.8f, 0, -1.4f), true}, // reaches along both axes: 0.6 + 0.8 - 1.4 = 0
        {Plane(0.6f, 0.8f, 0, -1.5f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.visible, IntersectAABBPlanes(box, &c.plane, 1)) << c.plane.m_Distance;
        // AABBPlaneDistance has to agree in sign with the visibility test, including at exactly 0.
        EXPECT_EQ(c.visible, AABBPlaneDistance(box, c.plane) >= 0.0f);
    }
    // This plane rejects the box in the table, yet with a count of 0 nothing is tested and the box
    // counts as visible. A negative count behaves the same, even with a null array.
    EXPECT_TRUE(IntersectAABBPlanes(box, &cases[4].plane, 0));
    EXPECT_TRUE(IntersectAABBPlanes(box, nullptr, -1));
}

TEST(IntersectionTests, PlaneMaskTestsOnlySelectedPlanes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const Plane behind(1, 0, 0, -5);
    const Plane front(1, 0, 0, 5);
    const Plane planes[4] = {front, behind, front, behind};
    // Bit i selects planes[i]. 0b101 picks the two planes the box is in front of, 0b110 adds plane
    // 1, which rejects it, and an empty mask rejects nothing.
    EXPECT_TRUE(IntersectAABBPlaneMask(box, planes, 0b101));
    EXPECT_FALSE(IntersectAABBPlaneMask(box, planes, 0b110));
    EXPECT_FALSE(IntersectAABBPlaneMask(box, planes, 0b1000));
    EXPECT_TRUE(IntersectAABBPlaneMask(box, planes, 0));
    EXPECT_FALSE(IntersectAABBPlanes(box, planes, 4));
}

TEST(IntersectionTests, BoxAgainstBox)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        AABB b;
        bool strict, inclusive, minMax, inside;
    };
    // In the first row the centres are 2 apart and the half-sizes add up to 2, so the faces just
    // meet: the strict test says no, the inclusive and min/max tests say yes.
    const Case cases[] = {
        {AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true, true, false},         // face to face
        {AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1)), true, true, true, false},    // overlap
        {AABB(Vector3f(0, 3, 0), Vector3f(1, 1, 1)), false, false, false, false},       // apart
        {AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 0.25f)), true, true, true, true}, // inside, faces touching
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.strict, IntersectAABBAABB(a, c.b));
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(a, c.b));
        EXPECT_EQ(c.minMax, IntersectMinMaxAABB(MinMaxAABB(a), MinMaxAABB(c.b)));
        EXPECT_EQ(c.inside, IsAABBInsideAABB(c.b, a));
    }

    MinMaxAABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_TRUE(IntersectionMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)),
                                       MinMaxAABB(Vector3f(1, -1, 1), Vector3f(3, 1, 5)), out));
    // The overlap takes the larger minimum and the smaller maximum on each axis; on y that is
    // max(0, -1) = 0 and min(2, 1) = 1.
    EXPECT_EQ(Vector3f(1, 0, 1), out.m_Min);
    EXPECT_EQ(Vector3f(2, 1, 2), out.m_Max);
    // Boxes that do not meet must leave the output alone, so the previous overlap is kept for
    // comparison.
    const MinMaxAABB before = out;
    EXPECT_FALSE(IntersectionMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
                                        MinMaxAABB(Vector3f(2, 2, 2), Vector3f(3, 3, 3)), out));
    EXPECT_EQ(before.m_Min, out.m_Min);
    EXPECT_EQ(before.m_Max, out.m_Max);
}

TEST(IntersectionTests, SqrDistanceAndSphere)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    // The box spans 0..2, -1..3 and -2..4. An inside point gives 0; (-2, 5, 7) is outside by 2, 2
    // and 3, and the squares are summed.
    EXPECT_EQ(0.0f, SqrDistanceToAABB(Vector3f(1.5f, 0, 3), box));
    EXPECT_EQ(4.0f, SqrDistanceToAABB(Vector3f(4, 1, 1), box));
    EXPECT_EQ(4.0f + 4.0f + 9.0f, SqrDistanceToAABB(Vector3f(-2, 5, 7), box));
    // Strict: a sphere that only touches does not intersect.
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(4, 1, 1), 2)));
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(4, 1, 1), 2.001f)));
}

TEST(IntersectionTests, TransformedBoxAgainstSphereAgreesWithWorldDistance)
{
    // For rotations and uniform scales the test is exact: compare with the distance to the world-space box.
    TestRandom random(53);
    const AABB box(Vector3f(0.5f, -1, 0), Vector3f(1, 2, 0.5f));
    for (float scale : {1.0f, 2.5f})
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(3, 1, -2), random.Rotation(), Vector3f(scale, scale, scale));
        const TransformType type = ComputeTransformType(m, 0.00001f);
        Matrix4x4f worldToLocal;
        // The inverse is used for each sphere below, so a failed inversion ends the test here.
        ASSERT_TRUE(m.InvertAffine(worldToLocal));
        for (int i = 0; i < 200; ++i)
        {
            const Sphere sphere(random.Vector(-8, 8), random.Range(0.1f, 3));
            const float localDistance = std::sqrt(SqrDistanceToAABB(worldToLocal.MultiplyPoint3(sphere.m_Center), box));
            // Rotation keeps lengths and a uniform scale multiplies them, so local distance times
            // scale is the world distance. A negative margin means overlap.
            const float margin = localDistance * scale - sphere.m_Radius;
            // So close to touching, rounding can tip the two calculations to different sides, so
            // these spheres are not compared.
            if (std::fabs(margin) < 1e-3f)
                continue;
            EXPECT_EQ(margin < 0, IntersectTransformedAABBSphere(box, m, type, sphere)) << i;
        }
    }
}

TEST(IntersectionTests, TransformedBoxAgainstSphereNonUniformIsConservative)
{
    TestRandom random(59);
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Matrix4x4f scaled;
    scaled.SetTRS(Vector3f(1, 2, 3), random.Rotation(), Vector3f(1, 3, 0.5f));
    Matrix4x4f sheared = scaled;
    // Changing one element after rotation and scale skews the matrix, so the box's axes are in
    // general no longer perpendicular.
    sheared.Get(0, 1) += 0.8f;
    for (const Matrix4x4f& m : {scaled, sheared})
    {
        for (int i = 0; i < 300; ++i)
        {
            const Sphere sphere(random.Vector(-6, 8), random.Range(0.1f, 2));
            // Any sample point of the box inside the sphere means they overlap: never rejected.
            bool overlaps = false;
            for (int s = 0; s < 27 && !overlaps; ++s)
            {
                // The index counts in base 3 over -1, 0 and 1 per axis, covering corners, edge
                // middles, face centres and the box centre. For example s = 5 gives (1, 0, -1).
                const Vector3f local((s % 3) - 1.0f, (s / 3 % 3) - 1.0f, (s / 9) - 1.0f);
                overlaps = SqrMagnitude(m.MultiplyPoint3(local) - sphere.m_Center) < Sqr(sphere.m_Radius);
            }
            // Only this direction can be checked: a sphere may overlap the box between sample
            // points, so finding no sample inside proves nothing.
            if (overlaps)
            {
                EXPECT_TRUE(IntersectTransformedAABBSphere(box, m, kNonUniformScaleTransform, sphere)) << i;
            }
        }
        // Far away is rejected.
        EXPECT_FALSE(
            IntersectTransformedAABBSphere(box, m, kNonUniformScaleTransform, Sphere(Vector3f(50, 50, 50), 1)));
    }
}

TEST(IntersectionTests, RaysAgainstPlanes)
{
    const Ray ray(Vector3f(0, 0, -5), Vector3f(0, 0, 1));
    // The odd start value shows whether a call wrote t.
    float t = -7;
    EXPECT_TRUE(IntersectRayPlane(ray, Plane(0, 0, 1, 0), t));
    EXPECT_EQ(5.0f, t);
    EXPECT_FALSE(IntersectRayPlaneFrontFacing(ray, Plane(0, 0, 1, 0), t)); // runs along the normal
    EXPECT_TRUE(IntersectRayPlaneFrontFacing(ray, Plane(0, 0, -1, 2), t));
    EXPECT_EQ(7.0f, t);
    t = -7;
    EXPECT_FALSE(IntersectRayPlane(ray, Plane(1, 0, 0, 0), t)); // parallel
    EXPECT_EQ(-7.0f, t);
    EXPECT_FALSE(IntersectRayPlane(ray, Plane(0, 0, 1, 9), t)); // behind the origin
    // A plane behind the origin is a miss, yet t is still written: the plane z = -9 lies at -5 -
    // 4. A parallel ray leaves t alone, so callers must go by the return value.
    EXPECT_EQ(-4.0f, t);

    // Along the ray these lie at t = 9, 5, 7 and 7. The one at 5 faces away and is skipped, so 7
    // is the nearest. With no hit, both the result and the index are -1.
    const Plane planes[] = {Plane(0, 0, -1, 4), Plane(0, 0, 1, 0), Plane(0, 0, -1, 2), Plane(0, 0, -1, 2)};
    int index = 99;
    EXPECT_EQ(7.0f, IntersectRayPlanesNearest(ray, planes, 4, index));
    EXPECT_EQ(2, index); // the first of two equal hits
    EXPECT_EQ(-1.0f, IntersectRayPlanesNearest(ray, planes + 1, 1, index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1.0f, IntersectRayPlanesNearest(ray, planes, 0, index));
}

TEST(IntersectionTests, DistanceBehindNearestPlane)
{
    const Plane planes[] = {Plane(1, 0, 0, -3), Plane(0, 1, 0, -0.5f), Plane(0, 0, 1, 4)};
    // The signed distances at the origin are -3, -0.5 and 4. The point is behind the first two,
    // and the smaller depth, 0.5, is returned. A point in front of all planes, or an empty list,
    // gives 0.
    EXPECT_EQ(0.5f, DistanceBehindNearestPlane(Vector3f::zero, planes, 3));
    EXPECT_EQ(0.0f, DistanceBehindNearestPlane(Vector3f(5, 5, 5), planes, 3));
    EXPECT_EQ(0.0f, DistanceBehindNearestPlane(Vector3f::zero, planes, 0));
}

TEST(IntersectionTests, SegmentAgainstPlane)
{
    const Plane plane(0, 1, 0, -1);
    Vector3f out(7, 7, 7);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(2, 4, 0), plane, out));
    // Height runs from 0 to 4 and the plane is at y = 1, so t = 0.25 and x = 2 * 0.25 = 0.5. The
    // three misses that follow must not overwrite this point.
    EXPECT_EQ(Vector3f(0.5f, 1, 0), out);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 2, 0), Vector3f(0, 4, 0), plane, out));  // t < 0
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, -4, 0), Vector3f(0, 0, 0), plane, out)); // t > 1
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(3, 0, 0), plane, out));  // parallel
    EXPECT_EQ(Vector3f(0.5f, 1, 0), out);
}

TEST(IntersectionTests, RayAgainstTriangleIsTwoSided)
{
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case
    {
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {Ray(Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, -1)), true, 3},
        {Ray(Vector3f(0.5f, 0.5f, -3), Vector3f(0, 0, 2)), true, 1.5f}, // back side, scaled direction
        {Ray(Vector3f(1.5f, 1.5f, 3), Vector3f(0, 0, -1)), false, 0},   // beyond the hypotenuse
        {Ray(Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, 1)), false, 0},    // pointing away
        {Ray(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1)), true, 0},     // starts on it: t = 0 counts
        {Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(1, 0, 0)), false, 0},    // parallel
    };
    for (const Case& c2 : cases)
    {
        float t = -1;
        EXPECT_EQ(c2.hit, IntersectRayTriangle(c2.ray, a, b, c, t));
        // The overload without t must give the same answer as the one that returns it.
        EXPECT_EQ(c2.hit, IntersectRayTriangle(c2.ray, a, b, c));
        if (c2.hit)
            EXPECT_EQ(c2.t, t);
        else
            EXPECT_EQ(-1.0f, t);
    }
}

TEST(IntersectionTests, SegmentAgainstLine2D)
{
    const Vector2f p1(0, 0), p2(2, 0);
    Vector2f out(9, 9);
    // The line through q1 q2 is infinite: a crossing beyond q2 counts.
    EXPECT_TRUE(IntersectSegmentLine2D(p1, p2, Vector2f(1, 5), Vector2f(1, 4), out));
    EXPECT_EQ(Vector2f(1, 0), out);
    // Beyond the end of p1 p2 it does not, except within the 1e-5 tolerance.
    EXPECT_FALSE(IntersectSegmentLine2D(p1, p2, Vector2f(2.1f, 1), Vector2f(2.1f, -1), out));
    // 2.1 overshoots the end by 0.1 and misses. 2.00001 overshoots by about 0.00001, or 0.000005
    // of the segment's length of 2, and still counts.
    EXPECT_TRUE(IntersectSegmentLine2D(p1, p2, Vector2f(2.00001f, 1), Vector2f(2.00001f, -1), out));
    EXPECT_FALSE(IntersectSegmentLine2D(p1, p2, Vector2f(0, 1), Vector2f(5, 1), out)); // parallel
}
