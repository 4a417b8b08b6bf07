// The test humanoid's table. Rows name the centre and left bones; right bones are their mirror
// images: position x negated and the muscle signs chosen so that a left pose's muscle values on the
// right side give the mirror image of its rotations. Each row's muscle frame serves as both pre- and
// post-rotation, so the rest pose (identity local rotations) has all muscles at 0.
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include "Modules/Animation/Motivra/Math/Rotation.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"

#include "Runtime/Core/Memory/MemoryLabel.h"

#include <cassert>

namespace motivra::testing
{

using namespace human;
using math::float4;

namespace
{

// Muscle frames by where the bone's x axis points, each with the axis it bends about as z.
enum Frame
{
    kFrameCentre,  // x up, y back, z left: the head looks along -y, forward
    kFrameLeg,     // x down the leg, knee bends about the side axis
    kFrameForward, // x forward (feet, toes, eyes)
    kFrameArm,     // x out along the left arm, elbow bends about the vertical
};

float4 FrameRotation(Frame frame)
{
    switch (frame)
    {
    case kFrameCentre:
        return math::QuatFromColumns(float4(0, 1, 0, 0), float4(0, 0, -1, 0), float4(-1, 0, 0, 0));
    case kFrameLeg:
        return math::QuatFromColumns(float4(0, -1, 0, 0), float4(0, 0, -1, 0), float4(1, 0, 0, 0));
    case kFrameForward:
        return math::QuatFromColumns(float4(0, 0, 1, 0), float4(0, -1, 0, 0), float4(1, 0, 0, 0));
    default:
        return math::QuatFromColumns(float4(-1, 0, 0, 0), float4(0, 0, 1, 0), float4(0, 1, 0, 0));
    }
}

// The right side's muscle signs: the reflection in x turns about the frame axis that lies on the
// world's x axis, which negates the other two.
float4 RightSideSigns(Frame frame)
{
    return frame == kFrameArm ? float4(1, -1, -1, 1) : float4(-1, -1, 1, 1);
}

struct BoneRow
{
    int32_t bone;       // body bone, or -1 for a finger bone
    int32_t parentBone; // body bone of the parent; -1 for the root node
    Frame frame;
    float x, y, z;                            // rest position relative to the parent, left side
    float minX, maxX, minY, maxY, minZ, maxZ; // muscle limits in degrees (0 and 0: no muscle)
    float mass;
    float length;
    uint32_t kind;
};

constexpr BoneRow kCentreRows[] = {
    {kHips, -1, kFrameCentre, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.145f, 0.1f, 1},
    {kSpine, kHips, kFrameCentre, 0.0f, 0.1f, 0.0f, -40, 40, -40, 40, -40, 40, 0.1f, 0.15f, 1},
    {kChest, kSpine, kFrameCentre, 0.0f, 0.15f, 0.0f, -40, 40, -40, 40, -40, 40, 0.1f, 0.15f, 1},
    {kUpperChest, kChest, kFrameCentre, 0.0f, 0.15f, 0.0f, -20, 20, -20, 20, -20, 20, 0.1f, 0.15f, 1},
    {kNeck, kUpperChest, kFrameCentre, 0.0f, 0.15f, 0.0f, -40, 40, -40, 40, -40, 40, 0.015f, 0.1f, 1},
    {kHead, kNeck, kFrameCentre, 0.0f, 0.1f, 0.0f, -40, 40, -40, 40, -40, 40, 0.07f, 0.15f, 1},
    {kJaw, kHead, kFrameForward, 0.0f, 0.02f, 0.05f, 0, 0, -10, 10, -10, 10, 0.001f, 0.05f, 1},
};

// Left bones; each right bone is the left one plus 1.
constexpr BoneRow kLeftRows[] = {
    {kLeftUpperLeg, kHips, kFrameLeg, -0.1f, -0.05f, 0.0f, -60, 60, -60, 60, -90, 50, 0.1f, 0.45f, 1},
    {kLeftLowerLeg, kLeftUpperLeg, kFrameLeg, 0.0f, -0.45f, 0.0f, -90, 90, 0, 0, -80, 80, 0.05f, 0.45f, 1},
    {kLeftFoot, kLeftLowerLeg, kFrameForward, 0.0f, -0.45f, 0.0f, 0, 0, -30, 30, -50, 50, 0.015f, 0.15f, 1},
    {kLeftToes, kLeftFoot, kFrameForward, 0.0f, -0.05f, 0.12f, 0, 0, 0, 0, -50, 50, 0.001f, 0.05f, 1},
    {kLeftShoulder, kUpperChest, kFrameArm, -0.05f, 0.1f, 0.0f, 0, 0, -15, 30, -15, 15, 0.015f, 0.12f, 1},
    {kLeftUpperArm, kLeftShoulder, kFrameArm, -0.12f, 0.0f, 0.0f, -90, 90, -100, 100, -60, 100, 0.025f, 0.28f, 1},
    {kLeftLowerArm, kLeftUpperArm, kFrameArm, -0.28f, 0.0f, 0.0f, -90, 90, 0, 0, -80, 80, 0.015f, 0.25f, 1},
    {kLeftHand, kLeftLowerArm, kFrameArm, -0.25f, 0.0f, 0.0f, 0, 0, -40, 40, -80, 80, 0.005f, 0.08f, 1},
    {kLeftEye, kHead, kFrameForward, -0.03f, 0.08f, 0.08f, 0, 0, -20, 20, -10, 15, 0.0001f, 0.02f, 1},
};

// One finger's three phalanges below the hand, left side; z spreads the five fingers.
constexpr float kFingerSpread[kFingerCount] = {0.03f, 0.03f, 0.01f, -0.01f, -0.03f};
constexpr float kPhalangeLength[kPhalangeCount] = {0.03f, 0.025f, 0.02f};

constexpr float kDegrees = 0.017453292f;

uint32_t NodeId(int32_t node)
{
    return 0x5EED0000u + uint32_t(node);
}

} // namespace

TestHumanoid::TestHumanoid(std::initializer_list<int32_t> missingBones)
{
    int32_t count = 0;
    auto addNode = [&](int32_t parentNode, const BoneRow& row, bool right)
    {
        const int32_t node = count++;
        m_Nodes[node].m_ParentIndex = parentNode;
        m_Nodes[node].m_AxesIndex = node;
        m_Ids[node] = NodeId(node);
        const float side = right ? -1.0f : 1.0f;
        m_Rest[node] = xform::Identity();
        m_Rest[node].t = float4(side * row.x, row.y, row.z, 0.0f);
        Axes& axes = m_Axes[node];
        axes.m_PreRotation = FrameRotation(row.frame);
        axes.m_PostRotation = axes.m_PreRotation;
        axes.m_Sign = right ? RightSideSigns(row.frame) : float4(1.0f);
        axes.m_LimitMin = float4(row.minX * kDegrees, row.minY * kDegrees, row.minZ * kDegrees, 0.0f);
        axes.m_LimitMax = float4(row.maxX * kDegrees, row.maxY * kDegrees, row.maxZ * kDegrees, 0.0f);
        axes.m_Length = row.length;
        axes.m_Kind = row.kind;
        return node;
    };

    const BoneRow rootRow = {-1, -1, kFrameCentre, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const int32_t root = addNode(-1, rootRow, false);
    m_Axes[root].m_Kind = 0;
    for (int32_t& node : m_BodyNodes)
        node = -1;
    for (const BoneRow& row : kCentreRows)
    {
        m_BodyNodes[row.bone] = addNode(row.parentBone == -1 ? root : m_BodyNodes[row.parentBone], row, false);
        m_Human.m_BoneMass[row.bone] = row.mass;
    }
    auto isLeft = [](int32_t bone)
    {
        for (const BoneRow& row : kLeftRows)
        {
            if (row.bone == bone)
                return true;
        }
        return false;
    };
    for (const bool right : {false, true})
    {
        for (const BoneRow& row : kLeftRows)
        {
            const int32_t bone = row.bone + (right ? 1 : 0);
            const int32_t parentBone = row.parentBone + (right && isLeft(row.parentBone) ? 1 : 0);
            m_BodyNodes[bone] = addNode(m_BodyNodes[parentBone], row, right);
            m_Human.m_BoneMass[bone] = row.mass;
        }
    }
    for (const bool right : {false, true})
    {
        HandConstant& hand = right ? m_RightHand : m_LeftHand;
        const int32_t handNode = m_BodyNodes[right ? kRightHand : kLeftHand];
        for (int32_t finger = 0; finger < kFingerCount; ++finger)
        {
            int32_t parent = handNode;
            for (int32_t phalange = 0; phalange < kPhalangeCount; ++phalange)
            {
                BoneRow row = {-1, -1, kFrameArm, 0, 0, 0, 0, 0, -20, 20, -50, 50, 0, kPhalangeLength[phalange], 0};
                row.x = phalange == 0 ? -0.08f : -kPhalangeLength[phalange - 1];
                row.z = phalange == 0 ? kFingerSpread[finger] : 0.0f;
                if (phalange != 0)
                    row.minY = row.maxY = 0.0f;
                parent = addNode(parent, row, right);
                hand.m_FingerNodeIndex[FingerBoneIndex(finger, phalange)] = parent;
            }
        }
    }
    assert(count == kTestHumanoidNodeCount);

    m_Skeleton.m_NodeCount = uint32_t(count);
    m_Skeleton.m_Nodes.Set(m_Nodes);
    m_Skeleton.m_NodeIds.Set(m_Ids);
    m_Skeleton.m_AxesCount = uint32_t(count);
    m_Skeleton.m_AxesArray.Set(m_Axes);
    m_DefaultPose.m_Count = uint32_t(count);
    m_DefaultPose.m_Transforms.Set(m_Rest);

    m_Human.m_ReferenceRootX = xform::Identity();
    m_Human.m_Skeleton.Set(&m_Skeleton);
    m_Human.m_SkeletonPose.Set(&m_DefaultPose);
    m_Human.m_LeftHand.Set(&m_LeftHand);
    m_Human.m_RightHand.Set(&m_RightHand);
    for (int32_t bone = 0; bone < kBodyBoneCount; ++bone)
        m_Human.m_BoneNodeIndex[bone] = m_BodyNodes[bone];
    for (const int32_t bone : missingBones)
        m_Human.m_BoneNodeIndex[bone] = -1;
    m_Human.m_Scale = 1.0f;
    m_Human.m_UpperArmTwist = 0.5f;
    m_Human.m_ForearmTwist = 0.5f;
    m_Human.m_UpperLegTwist = 0.5f;
    m_Human.m_LowerLegTwist = 0.5f;
    m_Human.m_ArmStretch = 0.05f;
    m_Human.m_LegStretch = 0.05f;
    m_Human.m_HasLeftHand = 1;
    m_Human.m_HasRightHand = 1;
    m_Human.m_HasTranslationDoF = 0;
}

int32_t TestHumanoid::FingerNode(bool left, int32_t fingerBone) const
{
    return (left ? m_LeftHand : m_RightHand).m_FingerNodeIndex[fingerBone];
}

ScopedPose::ScopedPose(const Skeleton& skeleton)
    : m_Allocator(kMemAnimation), m_Pose(AllocateTransformPose(skeleton, m_Allocator))
{
}

ScopedPose::~ScopedPose()
{
    FreeTransformPose(m_Pose, m_Allocator);
}

} // namespace motivra::testing
