// World placement into local values: roots, zero rotations, flat ancestors,
// unchanged placements and skew that a local scale cannot carry.
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

#include <cmath>

#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

namespace
{
// Checks how TransformHierarchy::SetWorldPlacement turns a world position, rotation and
// rotation-scale matrix into an element's local values. The tests build one transform or a parent
// and child, place an element directly through the hierarchy, and read the result back through the
// transform's getters. The return value tells whether anything changed.
typedef TransformTest WorldPlacementTest;

bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

TEST_F(WorldPlacementTest, RootStoresTheValuesAsGiven)
{
    Transform* root = NewTransform();
    const Quaternionf rotation = NormalizeSafe(Quaternionf(0.1f, 0.7f, -0.2f, 0.5f));
    // The diagonal 2, 3, 4 is what the local scale keeps. The off-diagonal 0.5 and 0.25 are skew,
    // which a Vector3f scale has no room for.
    const Matrix3x3f scale(2, 0.5f, 0, 0, 3, 0, 0.25f, 0, 4);
    TransformHierarchy& hierarchy = *root->GetHierarchy();
    EXPECT_TRUE(TransformHierarchy::SetWorldPlacement(hierarchy, 0, Vector3f(1, 2, 3), rotation, scale));
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(root->GetLocalRotation(), rotation));
    EXPECT_TRUE(CompareApproximately(root->GetLocalScale(), Vector3f(2, 3, 4)));
    EXPECT_EQ(hierarchy.m_TransformTypes[0], int32_t(kNonUniformScaleTransform));

    // A zero quaternion has no direction to normalise, so identity is expected in its place. The
    // call still reports a change, because rotation and scale differ from the first placement.
    EXPECT_TRUE(TransformHierarchy::SetWorldPlacement(hierarchy, 0, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 0),
                                                      Matrix3x3f::identity));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf::identity);
}

TEST_F(WorldPlacementTest, TheCurrentPlacementChangesAndMarksNothing)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System system = dispatch.RegisterSystem(kTransformChangePositionBit);
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent, Vector3f(1, 0, 0));
    // The child's world x is 3 + 2 * 1 = 5 and its world scale 2 * 0.5 = 1. Going back gives (5 -
    // 3) / 2 = 1 and 1 / 2 = 0.5, exact in floating point, so no rounding difference can pass for
    // a change.
    parent->SetLocalPositionRotationScale(Vector3f(3, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    child->SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    dispatch.SetSystemInterested(*child->GetHierarchy(), child->GetElementIndex(), system, true);

    TransformHierarchy& hierarchy = *child->GetHierarchy();
    EXPECT_FALSE(TransformHierarchy::SetWorldPlacement(hierarchy, child->GetElementIndex(), child->GetPosition(),
                                                       child->GetRotation(), child->GetWorldRotationAndScale()));
    EXPECT_EQ(hierarchy.m_ChangedSystems[child->GetElementIndex()], 0u);
    // The dispatcher can outlive the test when the fixture did not create it, so the system is
    // given back here.
    dispatch.UnregisterSystem(&system);
}

TEST_F(WorldPlacementTest, FlatAncestorGivesZeroOnThatAxis)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent);
    parent->SetLocalScale(Vector3f(1, 0, 1));
    TransformHierarchy& hierarchy = *child->GetHierarchy();
    // The parent scales y by 0, so world y = 5 is out of reach and a plain division would give
    // infinity or NaN. The 45 degree turn about z mixes x and y, which brings the flat axis into
    // the rotation and scale as well.
    TransformHierarchy::SetWorldPlacement(hierarchy, child->GetElementIndex(), Vector3f(1, 5, 1),
                                          Quaternionf(0, 0, 0.3826834f, 0.9238795f), Matrix3x3f::identity);
    EXPECT_TRUE(IsFinite(child->GetLocalPosition()));
    EXPECT_TRUE(IsFinite(child->GetLocalRotation()));
    EXPECT_TRUE(IsFinite(child->GetLocalScale()));
    EXPECT_EQ(child->GetLocalPosition().y, 0.0f);
}

TEST_F(WorldPlacementTest, SkewFromANonUniformParentIsDropped)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform(parent);
    parent->SetLocalPositionRotationScale(Vector3f::zero, AxisAngleToQuaternion(Vector3f::zAxis, 0.78539816f),
                                          Vector3f(2, 1, 1));
    // An unrotated unit world scale is not representable under that parent.
    TransformHierarchy& hierarchy = *child->GetHierarchy();
    TransformHierarchy::SetWorldPlacement(hierarchy, child->GetElementIndex(), Vector3f::zero, Quaternionf::identity,
                                          Matrix3x3f::identity);
    const Vector3f local = child->GetLocalScale();
    // L = inverse(parent R·S) keeps only its diagonal: 0.5 cos² + sin² on both axes.
    EXPECT_NEAR(local.x, 0.75f, 1e-5f);
    EXPECT_NEAR(local.y, 0.75f, 1e-5f);
    EXPECT_NEAR(local.z, 1.0f, 1e-6f);
    EXPECT_TRUE(CompareApproximately(child->GetRotation(), Quaternionf::identity));
    const Matrix3x3f world = child->GetWorldRotationAndScale();
    // The loss shows in the world matrix: the parent contributes 1.5 on the diagonal and 0.5
    // beside it, and times 0.75 that is 1.125 and 0.375 where identity has 1 and 0.
    EXPECT_FALSE(CompareApproximately(world, Matrix3x3f::identity, 1e-3f));
}
