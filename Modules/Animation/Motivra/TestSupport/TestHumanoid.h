#pragma once
// A humanoid of our own for the kernels' tests (no avatar asset loads in this system): a root node,
// the 25 body bones and both hands' 15 finger bones in a T-pose facing +z, with muscle frames,
// limits and masses from one table, left and right mirror images of each other. Bones can be left
// out of the human description (their nodes stay in the skeleton, unmapped). The records link to
// each other by OffsetPtr inside this object, which therefore stays where it was made.
#include "Modules/Animation/Motivra/Human/HumanConstant.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <cstdint>
#include <initializer_list>

namespace motivra::testing
{

constexpr int32_t kTestHumanoidNodeCount = 1 + human::kBodyBoneCount + 2 * human::kHandBoneCount; // 56

class TestHumanoid
{
public:
    explicit TestHumanoid(std::initializer_list<int32_t> missingBones = {});
    TestHumanoid(const TestHumanoid&) = delete;
    TestHumanoid& operator=(const TestHumanoid&) = delete;

    const human::HumanConstant& Human() const { return m_Human; }
    human::HumanConstant& Human() { return m_Human; }
    const Skeleton& GetSkeleton() const { return m_Skeleton; }
    const SkeletonPose& DefaultPose() const { return m_DefaultPose; }
    // The node of a body bone, whether or not the human description maps it.
    int32_t Node(int32_t bone) const { return m_BodyNodes[bone]; }
    int32_t FingerNode(bool left, int32_t fingerBone) const;
    Axes& AxesOfNode(int32_t node) { return m_Axes[m_Nodes[node].m_AxesIndex]; }

private:
    Skeleton m_Skeleton;
    SkeletonPose m_DefaultPose;
    human::HandConstant m_LeftHand;
    human::HandConstant m_RightHand;
    human::HumanConstant m_Human;
    int32_t m_BodyNodes[human::kBodyBoneCount];
    SkeletonNode m_Nodes[kTestHumanoidNodeCount];
    uint32_t m_Ids[kTestHumanoidNodeCount];
    Axes m_Axes[kTestHumanoidNodeCount];
    xform m_Rest[kTestHumanoidNodeCount];
};

// A pose of a skeleton under the animation label, released when it goes.
class ScopedPose
{
public:
    explicit ScopedPose(const Skeleton& skeleton);
    ~ScopedPose();
    ScopedPose(const ScopedPose&) = delete;
    ScopedPose& operator=(const ScopedPose&) = delete;

    SkeletonPose& operator*() { return *m_Pose; }
    SkeletonPose* operator->() { return m_Pose; }
    xform& operator[](int32_t node) { return m_Pose->m_Transforms[node]; }

private:
    memory::MotivraAllocator m_Allocator;
    SkeletonPose* m_Pose;
};

} // namespace motivra::testing
