// Four-wide plane culling: padding, and agreement with the scalar tests box for box.
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Packs planes into groups of four and checks that the four-wide tests give the same answers as
// the scalar ones. Planes pass through PrepareOptimizedPlanes first; the count it returns, not the
// original count, goes to the box, sphere and bulk tests along with the groups. A camera frustum
// with random boxes gives the broad comparison, while single planes and an orthographic box pin
// down exact distances, signs and plane order.
void CameraFrustumPlanes(Plane* planes)
{
    Matrix4x4f projection, view;
    projection.SetPerspective(60, 16.0f / 9.0f, 0.3f, 100);
    view.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.4f), Vector3f::one);
    // The matrix starts as the camera's placement in the world and is inverted in place to become
    // world-to-camera. With the projection in front of it, the extracted planes are in world
    // space, as the boxes are.
    view.InvertAffine(view);
    ExtractProjectionPlanes(projection * view, planes);
}
} // namespace

TEST(CullingPlanesTests, PrepareOptimizedPlanesPadsWithTheLastPlane)
{
    Plane planes[6];
    // The four components of plane i are i, i + 10, i + 20 and i + 30, so a swapped component or a
    // misplaced plane shows up as a wrong number.
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(float(i), float(i + 10), float(i + 20), float(i + 30));
    OptimizedPlanes groups[2];
    // Six planes round up to eight slots, and slots 6 and 7 repeat plane 5. A repeated plane
    // cannot change a result, because a box must pass every plane anyway.
    EXPECT_EQ(8, PrepareOptimizedPlanes(planes, 6, groups));
    const float expectedX[8] = {0, 1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 8; ++i)
    {
        const OptimizedPlanes& g = groups[i / 4];
        EXPECT_EQ(expectedX[i], g.m_NormalX[i % 4]);
        EXPECT_EQ(expectedX[i] + 10, g.m_NormalY[i % 4]);
        EXPECT_EQ(expectedX[i] + 20, g.m_NormalZ[i % 4]);
        EXPECT_EQ(expectedX[i] + 30, g.m_Distance[i % 4]);
    }
    EXPECT_EQ(8, PrepareOptimizedFrustumPlanes(planes, groups));

    // A count of zero or less returns 0 and must leave the group as it was, hence the recognisable
    // sevens.
    OptimizedPlanes untouched = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(0, PrepareOptimizedPlanes(planes, 0, &untouched));
    EXPECT_EQ(0, PrepareOptimizedPlanes(planes, -3, &untouched));
    EXPECT_EQ(7.0f, untouched.m_NormalX[0]);
    EXPECT_EQ(4, PrepareOptimizedPlanes(planes, 4, groups));
}

TEST(CullingPlanesTests, FourWideTestsAgreeWithScalarTests)
{
    Plane planes[6];
    CameraFrustumPlanes(planes);
    OptimizedPlanes groups[2];
    const int padded = PrepareOptimizedPlanes(planes, 6, groups);

    // The fixed seed gives the same boxes on each run, so a reported index can be traced again.
    TestRandom random(61);
    std::vector<AABB> boxes;
    for (int i = 0; i < 2000; ++i)
        boxes.emplace_back(random.Vector(-60, 60), random.Vector(0, 5));
    // Boxes exactly touching a plane: distance 0 must be kept by both.
    boxes.emplace_back(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    // Sized for the case where every box is visible, since the cull writes one index per visible
    // box.
    std::vector<uint32_t> visible(boxes.size());
    const size_t visibleCount = CullAABBsOptimizedPlanes(boxes.data(), boxes.size(), groups, padded, visible.data());
    size_t expectedCount = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const bool scalar = IntersectAABBFrustum(boxes[i], planes);
        EXPECT_EQ(scalar, IntersectAABBOptimizedPlanes(boxes[i], groups, padded)) << i;
        if (scalar)
        {
            // Visible indices must come out in ascending box order. This stops the test before it
            // would compare an entry beyond those the cull reported.
            ASSERT_LT(expectedCount, visibleCount);
            EXPECT_EQ(i, visible[expectedCount]);
            ++expectedCount;
        }
    }
    EXPECT_EQ(expectedCount, visibleCount);
    // Both outcomes must occur, otherwise the agreement above would prove little.
    EXPECT_GT(visibleCount, 0u);
    EXPECT_LT(visibleCount, boxes.size());

    // Five planes take the general loop.
    OptimizedPlanes fiveGroups[2];
    const int fivePadded = PrepareOptimizedPlanes(planes, 5, fiveGroups);
    EXPECT_EQ(8, fivePadded);
    for (const AABB& box : boxes)
        EXPECT_EQ(IntersectAABBPlanes(box, planes, 5), IntersectAABBOptimizedPlanes(box, fiveGroups, fivePadded));
    const size_t fiveVisible =
        CullAABBsOptimizedPlanes(boxes.data(), boxes.size(), fiveGroups, fivePadded, visible.data());
    // Leaving out the sixth plane removes one condition, so the number of visible boxes can grow
    // but not shrink.
    EXPECT_GE(fiveVisible, visibleCount);
}

TEST(CullingPlanesTests, ExactPlaneDistances)
{
    const Plane plane(1, 0, 0, -1);
    OptimizedPlanes group;
    const int padded = PrepareOptimizedPlanes(&plane, 1, &group);
    // The plane is x = 1 with its front towards larger x. The box reaches 0 + 1 - 1 = 0 and is
    // kept; moved by -0.0001 it falls just behind and is rejected.
    EXPECT_TRUE(IntersectAABBOptimizedPlanes(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), &group, padded));
    EXPECT_FALSE(IntersectAABBOptimizedPlanes(AABB(Vector3f(-0.0001f, 0, 0), Vector3f(1, 1, 1)), &group, padded));
    EXPECT_TRUE(IntersectAABBOptimizedPlanes(AABB(Vector3f(-50, 0, 0), Vector3f(1, 1, 1)), &group, 0));

    // Sphere: rejected only when dot(n, c) + d < -radius.
    EXPECT_TRUE(IntersectSphereOptimizedPlanes(Sphere(Vector3f(-1, 0, 0), 2), &group, padded));
    EXPECT_FALSE(IntersectSphereOptimizedPlanes(Sphere(Vector3f(-1.5f, 0, 0), 1), &group, padded));
    EXPECT_TRUE(IntersectSphereOptimizedPlanes(Sphere(Vector3f(-1.5f, 0, 0), 1), &group, 0));
}

TEST(CullingPlanesTests, ExtractProjectionPlanesOfOrthographicBox)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 1, 11);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // Camera looks down -z: near at z = -1, far at z = -11.
    const Plane expected[6] = {Plane(1, 0, 0, 2),  Plane(-1, 0, 0, 2),  Plane(0, 1, 0, 1),
                               Plane(0, -1, 0, 1), Plane(0, 0, -1, -1), Plane(0, 0, 1, 11)};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(CompareApproximately(expected[i].m_Normal, planes[i].m_Normal, 1e-10f)) << i;
        EXPECT_NEAR(expected[i].m_Distance, planes[i].m_Distance, 1e-5f) << i;
    }
}
