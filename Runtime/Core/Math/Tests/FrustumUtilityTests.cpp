// Frustum corners, polygon clipping, light volumes and bounding spheres.
#include "Runtime/Core/Math/FrustumUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

namespace
{
// Clip-to-world of an orthographic box [-2, 2] x [-1, 1] x z in [-11, -1].
Matrix4x4f OrthoClipToWorld()
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 1, 11);
    Matrix4x4f inverse;
    ortho.Invert(inverse);
    return inverse;
}
} // namespace

TEST(FrustumUtilityTests, CornersFromMatrixInClipCubeOrder)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(OrthoClipToWorld(), corners);
    const Vector3f expected[8] = {Vector3f(-2, -1, -1), Vector3f(2, -1, -1),   Vector3f(2, 1, -1),
                                  Vector3f(-2, 1, -1),  Vector3f(-2, -1, -11), Vector3f(2, -1, -11),
                                  Vector3f(2, 1, -11),  Vector3f(-2, 1, -11)};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(CompareApproximately(expected[i], corners[i], 1e-10f)) << i;

    // w row (0, 0, 1, 1): zero for the corners with z = -1.
    const Matrix4x4f m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1);
    GetFrustumCornersFromMatrix(m, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector3f::zero, corners[i]);
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, 0.5f), corners[4]);
}

TEST(FrustumUtilityTests, SubFrustumAndSpotPyramid)
{
    Vector3f corners[8], sub[8];
    GetFrustumCornersFromMatrix(OrthoClipToWorld(), corners);
    GetSubFrustumCorners(corners, sub, 0.5f, 1.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(-2, -1, -6), sub[0], 1e-10f));
    EXPECT_TRUE(CompareApproximately(corners[6], sub[6], 1e-10f));

    Matrix4x4f light;
    light.SetTranslate(Vector3f(1, 2, 3));
    Vector3f pyramid[5];
    CalculateSpotLightPyramid(light, pyramid, 4, 2);
    const Vector3f expected[5] = {Vector3f(1, 2, 3), Vector3f(-1, 0, 7), Vector3f(3, 0, 7), Vector3f(3, 4, 7),
                                  Vector3f(-1, 4, 7)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], pyramid[i]) << i;
}

TEST(FrustumUtilityTests, ClipPolygonByPlane)
{
    const Vector3f triangle[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    Vector3f out[8], crossings[8];
    uint8_t outCount = 99, crossingCount = 0;

    // Entirely in front: the same points rotated by one.
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, Plane(0, 0, 1, 1), outCount, out, crossingCount, crossings));
    ASSERT_EQ(3, outCount);
    EXPECT_EQ(triangle[1], out[0]);
    EXPECT_EQ(triangle[2], out[1]);
    EXPECT_EQ(triangle[0], out[2]);
    EXPECT_EQ(0, crossingCount);

    // Entirely behind.
    EXPECT_FALSE(ClipPolygonByPlane(3, triangle, Plane(0, 0, 1, -1), outCount, out, crossingCount, crossings));
    EXPECT_EQ(0, outCount);

    // One point behind (x > 1): a quad, two crossings appended.
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, Plane(-1, 0, 0, 1), outCount, out, crossingCount, crossings));
    ASSERT_EQ(4, outCount);
    EXPECT_EQ(Vector3f(1, 0, 0), out[0]);
    EXPECT_EQ(Vector3f(1, 1, 0), out[1]);
    EXPECT_EQ(triangle[2], out[2]);
    EXPECT_EQ(triangle[0], out[3]);
    ASSERT_EQ(2, crossingCount);
    EXPECT_EQ(Vector3f(1, 0, 0), crossings[0]);
    EXPECT_EQ(Vector3f(1, 1, 0), crossings[1]);

    // Degenerate polygons.
    EXPECT_FALSE(ClipPolygonByPlane(2, triangle, Plane(0, 0, 1, 1), outCount, out, crossingCount, crossings));
    EXPECT_EQ(0, outCount);
}

TEST(FrustumUtilityTests, ProjectedClippedBoundsClampXY)
{
    // A quad at z = -2 spanning x, y in [-4, 4], seen through a 90 degree perspective: projects to
    // [-2, 2], clamped to [-1, 1]; z is left alone.
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(1, 1, 10);
    const Vector3f quad[4] = {Vector3f(-4, -4, -2), Vector3f(4, -4, -2), Vector3f(4, 4, -2), Vector3f(-4, 4, -2)};
    const uint8_t counts[1] = {4};
    MinMaxAABB bounds;
    CalculateProjectedClippedBounds(quad, counts, 1, Plane(0, 0, -1, -1), projection, bounds);
    EXPECT_EQ(-1.0f, bounds.m_Min.x);
    EXPECT_EQ(-1.0f, bounds.m_Min.y);
    EXPECT_EQ(1.0f, bounds.m_Max.x);
    EXPECT_EQ(1.0f, bounds.m_Max.y);
    Vector3f projected;
    projection.PerspectiveMultiplyPoint3(quad[0], projected);
    EXPECT_EQ(projected.z, bounds.m_Min.z);

    // Everything clipped away: an empty box stays empty, a minimum above 1 is not lowered.
    MinMaxAABB untouched(Vector3f(2, 2, 2), Vector3f(3, 3, 3));
    CalculateProjectedClippedBounds(quad, counts, 1, Plane(0, 0, 1, -5), projection, untouched);
    EXPECT_EQ(Vector3f(2, 2, 2), untouched.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 3), untouched.m_Max);
}

TEST(FrustumUtilityTests, ClipFrustumToBoxAndExtrude)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(OrthoClipToWorld(), corners);

    // A box holding the whole frustum: the points are the frustum's, each with its exit point along
    // -direction at the box's bottom (y = -5).
    const MinMaxAABB bigBox(Vector3f(-10, -5, -20), Vector3f(10, 5, 0));
    dynamic_array<Vector3f> points;
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, 1, 0), bigBox, points);
    ASSERT_EQ(48u, points.size()); // six quads, each point followed by its exit point
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_TRUE(bigBox.IsInside(points[i]));
        EXPECT_EQ(-5.0f, points[i + 1].y);
        EXPECT_EQ(points[i].x, points[i + 1].x);
        EXPECT_EQ(points[i].z, points[i + 1].z);
    }

    // A box cutting the frustum at x = 0: no point is left beyond it.
    const MinMaxAABB halfBox(Vector3f(0, -5, -20), Vector3f(10, 5, 0));
    points.clear();
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, 0, 1), halfBox, points);
    ASSERT_FALSE(points.empty());
    bool sawCut = false;
    for (const Vector3f& p : points)
    {
        EXPECT_GE(p.x, 0.0f);
        sawCut |= p.x == 0.0f;
    }
    EXPECT_TRUE(sawCut);

    // A box apart from the frustum: nothing.
    points.clear();
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, 1, 0), MinMaxAABB(Vector3f(50, 50, 50), Vector3f(60, 60, 60)),
                               points);
    EXPECT_TRUE(points.empty());
}

TEST(FrustumUtilityTests, BoundingSpheres)
{
    // Sphere through four points of the sphere of radius 2 around (1, 2, 3).
    const Vector3f center(1, 2, 3);
    const Vector3f points[4] = {center + Vector3f(2, 0, 0), center + Vector3f(0, 2, 0), center + Vector3f(0, 0, 2),
                                center + Vector3f(0, 0, -2)};
    Vector3f outCenter;
    float radius;
    CalculateSphereFrom4Points(points, outCenter, radius);
    EXPECT_TRUE(CompareApproximately(center, outCenter, 1e-8f));
    EXPECT_NEAR(2.0f, radius, 1e-4f);

    // Every corner of a sub-frustum lies inside its bounding sphere.
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.3f, 100);
    Matrix4x4f clipToWorld;
    projection.Invert(clipToWorld);
    Vector3f corners[8], sub[8];
    GetFrustumCornersFromMatrix(clipToWorld, corners);
    for (float split : {0.01f, 0.1f, 0.5f})
    {
        GetSubFrustumCorners(corners, sub, 0.0f, split);
        CalculateSubFrustumBoundingSphere(sub, outCenter, radius);
        for (const Vector3f& corner : sub)
            EXPECT_LE(Magnitude(corner - outCenter), radius * 1.0001f) << split;
    }

    EXPECT_NEAR(2.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 5) - Vector3f(0, 0, 5)),
                1e-6f);
}
