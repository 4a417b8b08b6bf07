// The skinning pose callback: identities and an error without a pose, the root correction and bind
// poses in local space, the global matrices as they are in world space, and the releases.
#include <gtest/gtest.h>

#include "Modules/Animation/Module/SkinningPose.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
Matrix4x4f g_Nodes[2];
int g_Releases = 0;

bool GivePose(Object*, SkeletonGlobalPose& pose)
{
    pose.nodes = g_Nodes;
    pose.nodeCount = 2;
    pose.rootRotation = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f);
    return true;
}

bool GiveNoPose(Object*, SkeletonGlobalPose&)
{
    return false;
}

void ReleasePose(Object*, SkeletonGlobalPose&)
{
    ++g_Releases;
}

class SkinningPoseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root at (1, 0, 0) and a second node at (1, 0, 2), both turned a quarter about y.
        const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f);
        g_Nodes[0].SetTR(Vector3f(1.0f, 0.0f, 0.0f), quarter);
        g_Nodes[1].SetTR(Vector3f(1.0f, 0.0f, 2.0f), quarter);
        // A stray bottom row that the output must not keep.
        g_Nodes[1].Get(3, 0) = 5.0f;
        g_Releases = 0;
        m_Saved = GetSkinningPoseSource();
        GetSkinningPoseSource() = {&GivePose, &ReleasePose};
    }
    void TearDown() override { GetSkinningPoseSource() = m_Saved; }

    SkinningPoseRequest* NewRequest(int32_t boneCount, SkinningSharedMeshData* mesh, uint32_t worldSpace)
    {
        SkinningPoseRequest* request = new SkinningPoseRequest();
        request->boneIndices = m_Bones;
        request->rootIndex = 0;
        request->boneCount = boneCount;
        request->sharedMeshData = mesh;
        request->worldSpace = worldSpace;
        request->output = m_Output;
        for (Matrix4x4f& m : m_Output)
            m.SetZero();
        return request;
    }

    uint16_t m_Bones[2] = {0, 1};
    Matrix4x4f m_Output[2];
    SkinningPoseSource m_Saved;
};

void ExpectPosition(const Matrix4x4f& m, const Vector3f& p)
{
    EXPECT_NEAR(m.GetPosition().x, p.x, 1e-5f);
    EXPECT_NEAR(m.GetPosition().y, p.y, 1e-5f);
    EXPECT_NEAR(m.GetPosition().z, p.z, 1e-5f);
    EXPECT_EQ(m.GetRow(3).x, 0.0f);
    EXPECT_EQ(m.GetRow(3).w, 1.0f);
}
} // namespace

TEST_F(SkinningPoseTest, LocalSpaceIsRelativeToTheRootAndAppliesBindPoses)
{
    SkinningSharedMeshData* mesh = new SkinningSharedMeshData();
    mesh->refCount = 2;
    Matrix4x4f bind;
    bind.SetTranslate(Vector3f(0.0f, 1.0f, 0.0f));
    mesh->bindPoses.push_back(bind);
    mesh->bindPoses.push_back(bind);
    ComputeSkinningPose(NewRequest(2, mesh, 0));
    // The root comes back to the origin, unturned; the other node is 2 ahead of it in the root's own
    // frame (its -x once the quarter turn is undone), each then moved by the bind pose.
    ExpectPosition(m_Output[0], Vector3f(0.0f, 1.0f, 0.0f));
    ExpectPosition(m_Output[1], Vector3f(-2.0f, 1.0f, 0.0f));
    EXPECT_NEAR(m_Output[1].Get(0, 0), 1.0f, 1e-5f) << "no rotation is left";
    EXPECT_EQ(g_Releases, 1);
    EXPECT_EQ(mesh->refCount.load(), 1) << "one reference dropped";
    mesh->Release();
}

TEST_F(SkinningPoseTest, WorldSpaceKeepsTheGlobalMatrices)
{
    ComputeSkinningPose(NewRequest(2, nullptr, 1));
    ExpectPosition(m_Output[0], Vector3f(1.0f, 0.0f, 0.0f));
    ExpectPosition(m_Output[1], Vector3f(1.0f, 0.0f, 2.0f));
    EXPECT_NEAR(m_Output[1].Get(0, 2), g_Nodes[1].Get(0, 2), 1e-6f);
}

TEST_F(SkinningPoseTest, NoPoseWritesIdentitiesAndBoneCountZeroWritesNothing)
{
    SkinningSharedMeshData* mesh = new SkinningSharedMeshData();
    mesh->refCount = 3;
    ComputeSkinningPose(NewRequest(0, mesh, 0));
    EXPECT_EQ(m_Output[0].Get(3, 3), 0.0f) << "nothing written";
    EXPECT_EQ(g_Releases, 1);
    EXPECT_EQ(mesh->refCount.load(), 2);

    GetSkinningPoseSource().getSkeletonGlobalPose = &GiveNoPose;
    LogCapture log;
    ComputeSkinningPose(NewRequest(2, mesh, 0));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "no animated pose. thread failure.");
    for (const Matrix4x4f& m : m_Output)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_EQ(g_Releases, 1) << "no pose, nothing to release";
    EXPECT_EQ(mesh->refCount.load(), 1);
    mesh->Release();
}
