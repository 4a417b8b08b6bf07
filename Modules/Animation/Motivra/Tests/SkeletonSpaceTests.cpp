// Local and model space: whole poses, chains, rotation-only walks and mirrored accumulation.
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

namespace
{

using namespace motivra;
using namespace motivra::testing;

// Root, child of the root, grandchild, and a second child of the root (not an ancestor of 2).
struct SmallSkeleton
{
    SmallSkeleton()
    {
        skeleton.m_NodeCount = 4;
        skeleton.m_Nodes.Set(nodes);
        skeleton.m_NodeIds.Set(ids);
        skeleton.m_AxesCount = 0;
    }
    // Each pair is a parent index and an axes index. Parents stand before their children, so a
    // pass in index order reaches a parent first.
    SkeletonNode nodes[4] = {{-1, -1}, {0, -1}, {1, -1}, {0, -1}};
    uint32_t ids[4] = {1, 2, 3, 4};
    Skeleton skeleton;
};

// The seed is taken by value, so the caller's copy is unchanged and the same seed gives the same
// pose. Without withScale, the scales keep what the pose already held.
void RandomisePose(SkeletonPose& pose, uint32_t seed, bool withScale)
{
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        xform& x = pose.m_Transforms[i];
        x.t = float4(RandomUnit(seed), RandomUnit(seed), RandomUnit(seed), 0.0f);
        x.q = RandomRotation(seed, 3.0f);
        if (withScale)
            x.s = float4(1.0f + 0.5f * RandomUnit(seed), 1.0f + 0.5f * RandomUnit(seed), 1.0f + 0.5f * RandomUnit(seed),
                         1.0f);
    }
}

TEST(MotivraSkeletonSpaceTest, AccumulatedRotationIsMirroredByNegativeParentScales)
{
    struct Case
    {
        float4 parentScale;
        // The expected sign of each component is the product of the parent's scale signs on the
        // other two axes. For (2, -3, 1), x gets -1 * 1 = -1, y gets 1 * 1 = 1 and z gets 1 * -1 =
        // -1. With three negative scales the products are all positive, so nothing changes.
        // Magnitudes play no part.
        float x, y, z;
    } cases[] = {
        {float4(-1, 1, 1, 1), 1, -1, -1}, {float4(-1, -1, 1, 1), -1, -1, 1}, {float4(-1, -1, -1, 1), 1, 1, 1},
        {float4(1, 1, 1, 1), 1, 1, 1},    {float4(2, -3, 1, 1), -1, 1, -1},
    };
    SmallSkeleton fixture;
    ScopedPose local(fixture.skeleton);
    // The components differ, so swapped lanes would show. The squares add up to 0.95, so this is
    // not quite a unit quaternion, and the exact checks below hold only if the result is not
    // normalised.
    const float4 child(0.1f, 0.2f, 0.3f, 0.9f);
    for (const Case& c : cases)
    {
        local[1].s = c.parentScale;
        local[2].q = child;
        const float4 r = AccumulateModelRotation(fixture.skeleton, *local, 2);
        // The root's identity rotation and unit scale leave the mirrored child as it is.
        EXPECT_FLOAT_EQ(r.x(), 0.1f * c.x);
        EXPECT_FLOAT_EQ(r.y(), 0.2f * c.y);
        EXPECT_FLOAT_EQ(r.z(), 0.3f * c.z);
        EXPECT_FLOAT_EQ(r.w(), 0.9f);
    }
    // With rotated ancestors it is the product of the rotations (no scale signs involved).
    local[1].s = float4(1.0f);
    local[0].q = AxisAngle(0, 1, 0, 0.4f);
    local[1].q = AxisAngle(1, 0, 0, -0.3f);
    const float4 expected = AxisAngle(0, 1, 0, 0.4f);
    // Node 1 has only the root above it, so the result is the root's rotation times its own, in
    // that order.
    const float4 r = AccumulateModelRotation(fixture.skeleton, *local, 1);
    EXPECT_TRUE(SameRotation(r, math::QuatMul(expected, AxisAngle(1, 0, 0, -0.3f))));
}

TEST(MotivraSkeletonSpaceTest, LocalToModelAndBackReturnsThePose)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), model(skeleton), back(skeleton);
    RandomisePose(*local, 77, true);
    PoseLocalToModel(skeleton, *local, *model);
    // Start and stop are the same node, so each call converts one node. It reads the model pose
    // and writes to another one, so the order of the nodes does not matter.
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        NodeModelToLocal(skeleton, *model, *back, int32_t(i), int32_t(i));
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        EXPECT_LT(MaxDifference(local[i].t, back[i].t), 2e-5f) << i;
        EXPECT_TRUE(SameRotation(local[i].q, back[i].q)) << i;
        EXPECT_LT(MaxDifference(local[i].s, back[i].s), 1e-5f) << i;
    }

    // The chain walk from the root gives the same model transforms as the whole-pose pass.
    ScopedPose chain(skeleton);
    const int32_t hand = humanoid.Node(human::kLeftHand);
    // The walk covers just the nodes from the root down to the hand, and the loop below follows
    // that path upwards until the parent is -1. Exact equality is expected because both ways do
    // the same arithmetic.
    NodeLocalToModel(skeleton, *local, *chain, hand, 0);
    for (int32_t n = hand; n != -1; n = skeleton.m_Nodes[n].m_ParentIndex)
        EXPECT_EQ(MaxDifference(chain[n].t, model[n].t), 0.0f) << n;
}

TEST(MotivraSkeletonSpaceTest, InPlaceCallsEqualSeparatePoses)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), model(skeleton), inPlace(skeleton);
    RandomisePose(*local, 5, true);
    CopyTransformPose(*local, *inPlace);
    PoseLocalToModel(skeleton, *local, *model);
    // A node's model transform is built from its parent's, so parents have to be converted before
    // children. In place, the parent's slot then already holds model space when the child reads
    // it.
    PoseLocalToModel(skeleton, *inPlace, *inPlace);
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        EXPECT_EQ(MaxDifference(model[i].t, inPlace[i].t), 0.0f);

    const int32_t hand = humanoid.Node(human::kRightHand), spine = humanoid.Node(human::kSpine);
    ScopedPose separate(skeleton);
    CopyTransformPose(*model, *separate);
    NodeModelToLocal(skeleton, *model, *separate, hand, spine);
    // Going back in place needs the opposite order, child before parent. If the spine were
    // converted first, the node below it would be worked out against a local transform instead of
    // a model one.
    NodeModelToLocal(skeleton, *inPlace, *inPlace, hand, spine);
    // This replaces the rotations in separate with those of the rotation-only walk, so the check
    // against local below tests that walk. The translations still come from the full conversion.
    NodeRotationModelToLocal(skeleton, *model, *separate, hand, spine);
    // The loop ends at the spine's parent, so the spine itself is checked too.
    for (int32_t n = hand; n != skeleton.m_Nodes[spine].m_ParentIndex; n = skeleton.m_Nodes[n].m_ParentIndex)
    {
        EXPECT_EQ(MaxDifference(separate[n].t, inPlace[n].t), 0.0f) << n;
        EXPECT_LT(MaxDifference(separate[n].q, local[n].q), 1e-5f) << n;
    }
}

TEST(MotivraSkeletonSpaceTest, ChainWalksStopWhereAsked)
{
    SmallSkeleton fixture;
    const Skeleton& skeleton = fixture.skeleton;
    ScopedPose local(skeleton), model(skeleton);
    for (int32_t i = 0; i < 4; ++i)
        local[i].t = float4(1, 0, 0, 0);
    // Not what the local pose would give for node 1, so the results show whether a walk used this
    // value or worked it out again.
    model[1].t = float4(10, 0, 0, 0);
    // Stop at the node itself: computed from whatever the parent holds.
    NodeLocalToModel(skeleton, *local, *model, 2, 2);
    // The parent's 10 plus the local 1. The root was not visited and still holds 0.
    EXPECT_EQ(model[2].t.x(), 11.0f);
    EXPECT_EQ(model[0].t.x(), 0.0f);
    // A stop that is not an ancestor walks from the root.
    NodeLocalToModel(skeleton, *local, *model, 2, 3);
    EXPECT_EQ(model[0].t.x(), 1.0f);
    // All three nodes on the path are recomputed as 1, 2 and 3, so the 10 in node 1 is gone.
    EXPECT_EQ(model[2].t.x(), 3.0f);
    // A root only copies, whatever the stop.
    local[0].q = AxisAngle(0, 0, 1, 1.0f);
    NodeRotationLocalToModel(skeleton, *local, *model, 0, 2);
    EXPECT_EQ(MaxDifference(model[0].q, local[0].q), 0.0f);
    ScopedPose back(skeleton);
    model[0].t = float4(5, 5, 5, 0);
    // Node 3 is not above node 2, so this walk also goes on to the root, which has no parent to
    // remove and is copied as it is.
    NodeModelToLocal(skeleton, *model, *back, 2, 3);
    EXPECT_EQ(MaxDifference(back[0].t, model[0].t), 0.0f);

    // Rotation-only walks leave translations and scales alone.
    ScopedPose rotations(skeleton);
    rotations[2].t = float4(7, 7, 7, 0);
    NodeRotationLocalToModel(skeleton, *local, *rotations, 2, 0);
    EXPECT_EQ(rotations[2].t.x(), 7.0f);
    // Only the root is turned, by 1 rad about z, and nodes 1 and 2 pass that on unchanged.
    EXPECT_TRUE(SameRotation(rotations[2].q, AxisAngle(0, 0, 1, 1.0f)));
}

TEST(MotivraSkeletonSpaceTest, CollapsedParentScaleDividesToZero)
{
    SmallSkeleton fixture;
    ScopedPose model(fixture.skeleton), local(fixture.skeleton);
    // The parent is flat in y. Translation and scale are divided by the parent's scale: x gives 4
    // / 2 = 2 and 2 / 2 = 1, z gives 8 / 4 = 2 and 4 / 4 = 1. In y a plain division would give
    // infinity, and the result is 0 instead.
    model[1].s = float4(2, 0, 4, 1);
    model[2].t = float4(4, 6, 8, 0);
    model[2].s = float4(2, 3, 4, 1);
    NodeModelToLocal(fixture.skeleton, *model, *local, 2, 2);
    EXPECT_FLOAT_EQ(local[2].t.x(), 2.0f);
    EXPECT_EQ(local[2].t.y(), 0.0f);
    EXPECT_FLOAT_EQ(local[2].t.z(), 2.0f);
    EXPECT_FLOAT_EQ(local[2].s.x(), 1.0f);
    EXPECT_EQ(local[2].s.y(), 0.0f);
    EXPECT_FLOAT_EQ(local[2].s.z(), 1.0f);
}

TEST(MotivraSkeletonSpaceTest, AffineModelPoseMatchesTheTransformPose)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    memory::MotivraAllocator allocator(kMemAnimation);
    ScopedPose local(skeleton), model(skeleton);
    // Without scale, because uneven scales above a rotated child produce shear. Affine columns can
    // hold that, but a transform of translation, rotation and scale cannot, so the two ways would
    // differ.
    RandomisePose(*local, 9, false);
    AffinePose* affineLocal = AllocateAffinePose(skeleton, allocator);
    AffinePose* affineModel = AllocateAffinePose(skeleton, allocator);
    AffinePose* expected = AllocateAffinePose(skeleton, allocator);
    // The same pose goes two ways: converted to affine and then taken to model space, or taken to
    // model space first and then converted.
    TransformPoseToAffine(*local, *affineLocal);
    AffinePoseLocalToModel(skeleton, *affineLocal, *affineModel);
    PoseLocalToModel(skeleton, *local, *model);
    TransformPoseToAffine(*model, *expected);
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        EXPECT_LT(MaxDifference(affineModel->m_Transforms[i].c0, expected->m_Transforms[i].c0), 1e-5f);
        EXPECT_LT(MaxDifference(affineModel->m_Transforms[i].c2, expected->m_Transforms[i].c2), 1e-5f);
        EXPECT_LT(MaxDifference(affineModel->m_Transforms[i].t, expected->m_Transforms[i].t), 1e-5f);
    }
    // Unlike the scoped poses, these are freed by hand, through the allocator they came from.
    FreeAffinePose(affineLocal, allocator);
    FreeAffinePose(affineModel, allocator);
    FreeAffinePose(expected, allocator);
}

} // namespace
