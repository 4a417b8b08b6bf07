// Box transforms and corner order.
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

// Checks box transforms against hand-computed values and against each other. The extent-based
// transform and the two corner-based ones have to give the same box for affine matrices, so an
// error in one shows up as a disagreement. The other tests fix the numbering of the corners and
// the way an empty min/max box grows.
TEST(AABBUtilityTests, CornerOrderFollowsTheBits)
{
    Vector3f corners[8];
    GetAABBCorners(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), corners);
    // Bit 0 of the index picks the high x, bit 1 the high y and bit 2 the high z: corner 5 is
    // binary 101, so (2, 1, 4).
    const Vector3f expected[8] = {Vector3f(0, 1, 2), Vector3f(2, 1, 2), Vector3f(0, 3, 2), Vector3f(2, 3, 2),
                                  Vector3f(0, 1, 4), Vector3f(2, 1, 4), Vector3f(0, 3, 4), Vector3f(2, 3, 4)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << i;
}

TEST(AABBUtilityTests, TransformsAgreeForAffineMatrices)
{
    TestRandom random(67);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f m;
        m.SetTRS(random.Vector(-5, 5), random.Rotation(), random.Vector(0.2f, 3));
        const AABB box(random.Vector(-2, 2), random.Vector(0, 2));
        AABB byExtent, byCorners;
        TransformAABB(box, m, byExtent);
        TransformAABBByCorners(box, m, byCorners);
        EXPECT_TRUE(CompareApproximately(byExtent.m_Center, byCorners.m_Center, 1e-8f));
        EXPECT_TRUE(CompareApproximately(byExtent.m_Extent, byCorners.m_Extent, 1e-8f));

        MinMaxAABB minMax;
        TransformMinMaxAABBByCorners(MinMaxAABB(box), m, minMax);
        EXPECT_TRUE(CompareApproximately(byCorners.GetMin(), minMax.m_Min, 1e-8f));
        EXPECT_TRUE(CompareApproximately(byCorners.GetMax(), minMax.m_Max, 1e-8f));
    }
}

TEST(AABBUtilityTests, TransformAABBExactValues)
{
    // Quarter turn about z (exact), scale 2 along the new x, translation (1, 2, 3).
    const Matrix4x4f m(0, -2, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1);
    const AABB out = TransformAABB(AABB(Vector3f(1, 1, 1), Vector3f(1, 2, 3)), m);
    // x = -2 * 1 + 1 = -1, y = 1 + 2 = 3, z = 1 + 3 = 4.
    EXPECT_EQ(Vector3f(-1, 3, 4), out.m_Center);
    // Extents take the absolute matrix entries and no translation: x = |-2| * 2 = 4.
    EXPECT_EQ(Vector3f(4, 1, 3), out.m_Extent);
}

TEST(AABBUtilityTests, MinMaxAABBStartsEmpty)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());
    // The first point must become both corners; a box starting at the origin would keep 0 in its
    // minimum x.
    box.Encapsulate(Vector3f(1, -2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(Vector3f(1, -2, 3), box.m_Min);
    EXPECT_EQ(Vector3f(1, -2, 3), box.m_Max);
    box.Encapsulate(Vector3f(-1, 0, 5));
    EXPECT_EQ(Vector3f(-1, -2, 3), box.m_Min);
    EXPECT_EQ(Vector3f(1, 0, 5), box.m_Max);
    const AABB centered(box);
    EXPECT_EQ(Vector3f(0, -1, 4), centered.m_Center);
    EXPECT_EQ(Vector3f(1, 1, 1), centered.m_Extent);
}
