// Per-object light lists over a small node queue: which lights reach which node, their order, the
// off-screen mark and the nodes a deferred path leaves without lights.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"
#include "Runtime/Graphics/Lighting/Forward/Tests/LightSelectionTestSupport.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
// Node and Point fill the queue and the active lights, Compute builds the lists from both, and
// Entries reads one node's share. Light indices in the results follow the order of the Point
// calls. Point does not count its lights, so a test sets the visible and off-screen counts itself
// before Compute.
class ObjectLightListsTest : public ::testing::Test
{
protected:
    ObjectLightListsTest() : m_Queue(kMemRenderer) {}

    // A unit box at the position, not lightmapped.
    int32_t Node(const Vector3f& position, uint32_t lightmapIndices = 0xFFFFFFFFu)
    {
        const int32_t index = m_Queue.AddNode();
        RenderNode& node = m_Queue.GetNode(index);
        node.m_WorldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        // The local box sits at the origin and the matrix carries the position, which together
        // give the world box above.
        node.m_LocalBounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        node.m_WorldMatrix.SetTranslate(position);
        node.m_TransformType = 0;
        node.m_LightmapIndices = lightmapIndices;
        return index;
    }
    // A point light (range 3) at the position.
    ActiveLight& Point(const Vector3f& position, int renderMode = 0, int bakeType = 0)
    {
        ActiveLight& light = *m_Active.lights.emplace_back();
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.type = kLightPoint;
        light.renderMode = renderMode;
        light.bakeType = bakeType;
        light.cullingMask = 0xFFFFFFFFu;
        light.position = position;
        light.range = 3.0f;
        light.luminance = 1.0f;
        light.boundsCenter = position;
        // The box has to agree with the range of 3, as the lights are given here already with
        // their bounds.
        light.boundsExtents = Vector3f(3.0f, 3.0f, 3.0f);
        return light;
    }
    // Copies the node's slice out of the shared lists. A node without lights gives an empty
    // vector.
    std::vector<LightScoreEntry> Entries(int32_t node)
    {
        int32_t count = 0;
        const LightScoreEntry* entries = m_Lists.GetEntries(node, count);
        return std::vector<LightScoreEntry>(entries, entries + count);
    }
    // Waits for the jobs before returning, so a test can read the lists and change the queue or
    // lights straight away.
    void Compute(int32_t path = 1)
    {
        JobFence fence = ComputePerObjectLightLists(path, m_Queue, m_Active, m_Lists);
        WaitForJobFence(fence);
    }

    RenderNodeQueue m_Queue;
    ActiveLights m_Active;
    ObjectLightLists m_Lists;
};

TEST_F(ObjectLightListsTest, BakedLightSkippedForLightmappedNode)
{
    const int32_t lightmapped = Node(Vector3f::zero, 0xFFFF0000u); // static lightmap 0
    const int32_t dynamic = Node(Vector3f(0.0f, 0.0f, 1.0f));
    Point(Vector3f(1.0f, 0.0f, 0.0f), 0, 2); // baked
    Point(Vector3f(-1.0f, 0.0f, 0.0f));      // realtime
    m_Active.visiblePointCount = 2;
    Compute();
    const std::vector<LightScoreEntry> a = Entries(lightmapped);
    // Light 0 is baked and drops out for the lightmapped node, though it is in range. The realtime
    // light 1 remains.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].m_LightIndex, 1);
    EXPECT_EQ(Entries(dynamic).size(), 2u);
    // The last offset is the total number of entries: 1 for the lightmapped node and 2 for the
    // dynamic one.
    EXPECT_EQ(m_Lists.offsets.back(), 3u);
}

TEST_F(ObjectLightListsTest, ImportantBeforeAutoAndNearerFirst)
{
    const int32_t node = Node(Vector3f::zero);
    Point(Vector3f(0.5f, 0.0f, 0.0f));    // auto, near
    Point(Vector3f(2.0f, 0.0f, 0.0f), 1); // important, far
    Point(Vector3f(1.5f, 0.0f, 0.0f));    // auto, farther
    m_Active.visiblePointCount = 3;
    Compute();
    const std::vector<LightScoreEntry> entries = Entries(node);
    ASSERT_EQ(entries.size(), 3u);
    // The scores are about 1000.08 for light 1 at distance 2, 0.59 for light 0 at 0.5 and 0.14 for
    // light 2 at 1.5. The bias outweighs any distance term, which is at most 1 with a luminance of
    // 1.
    EXPECT_EQ(entries[0].m_LightIndex, 1);
    EXPECT_EQ(entries[1].m_LightIndex, 0);
    EXPECT_EQ(entries[2].m_LightIndex, 2);
    // Score: luminance / (25 d² / r² + 1) plus the mode's bias.
    EXPECT_FLOAT_EQ(entries[0].m_Score, 1.0f / (25.0f * 4.0f / 9.0f + 1.0f) + 1000.0f);
}

TEST_F(ObjectLightListsTest, OffScreenOnlyNodeIsMarked)
{
    const int32_t far = Node(Vector3f(20.0f, 0.0f, 0.0f));
    const int32_t near = Node(Vector3f::zero);
    Point(Vector3f(0.5f, 0.0f, 0.0f));
    Point(Vector3f(20.5f, 0.0f, 0.0f));
    // The counts split the list by position: light 0 is the visible one and light 1, after it, the
    // off-screen one. Each reaches only the node beside it.
    m_Active.visiblePointCount = 1;
    m_Active.offScreenPointCount = 1;
    Compute();
    EXPECT_TRUE(m_Lists.HasOffScreenLights(far));
    EXPECT_FALSE(m_Lists.HasOffScreenLights(near));
    ASSERT_EQ(Entries(far).size(), 1u);
    EXPECT_EQ(Entries(far)[0].m_LightIndex, 1);
}

TEST_F(ObjectLightListsTest, LayerOutsideCullingMaskAndOutOfRange)
{
    const int32_t node = Node(Vector3f::zero);
    m_Queue.GetNode(node).m_Layer = 5;
    // The two lights fail for different reasons. This one is in range but its mask lacks bit 5,
    // the node's layer; the next accepts every layer but stands 9.5 from the box with a range of
    // 3.
    Point(Vector3f(0.5f, 0.0f, 0.0f)).cullingMask = ~(1u << 5);
    Point(Vector3f(10.0f, 0.0f, 0.0f));
    m_Active.visiblePointCount = 2;
    Compute();
    EXPECT_TRUE(Entries(node).empty());
}

TEST_F(ObjectLightListsTest, DeferredPathSkipsNodesThatNeedNoForwardLights)
{
    // No lightmap, no forward-only material, no flags: the deferred path lights it itself.
    const int32_t plain = Node(Vector3f::zero);
    const int32_t flagged = Node(Vector3f(0.0f, 0.0f, 0.5f));
    // The flag is the only setting that differs. Both nodes are within the light's range, so the
    // empty list of the plain one comes from the path and not from distance.
    m_Queue.GetNode(flagged).m_FlagsByte = 1;
    Point(Vector3f(0.5f, 0.0f, 0.0f));
    m_Active.visiblePointCount = 1;
    Compute(3);
    EXPECT_TRUE(Entries(plain).empty());
    EXPECT_EQ(Entries(flagged).size(), 1u);
}

// Nodes stand at x 0, 1 and 2 in turn, with lights at 0 and 2. The largest distance is 2, under
// the range of 3, so each node must get both lights whichever job handled it.
TEST_F(ObjectLightListsTest, ManyNodesSplitIntoJobsKeepOrder)
{
    for (int i = 0; i < 600; ++i)
        Node(Vector3f(float(i % 3), 0.0f, 0.0f));
    Point(Vector3f(0.0f, 0.0f, 0.0f));
    Point(Vector3f(2.0f, 0.0f, 0.0f));
    m_Active.visiblePointCount = 2;
    Compute();
    for (int32_t i = 0; i < 600; ++i)
    {
        const std::vector<LightScoreEntry> entries = Entries(i);
        ASSERT_EQ(entries.size(), 2u) << i;
        const int32_t nearest = i % 3 == 2 ? 1 : 0;
        // At x 1 both lights are equally far and score the same, so their order is left unchecked.
        if (i % 3 != 1)
        {
            EXPECT_EQ(entries[0].m_LightIndex, nearest) << i;
        }
    }
}

TEST_F(ObjectLightListsTest, NothingWithoutNodesOrLights)
{
    Point(Vector3f::zero);
    Compute();
    EXPECT_EQ(m_Lists.GetNodeCount(), 0);
    // Starts at 5 so that the check below proves GetEntries writes the zero itself.
    int32_t count = 5;
    EXPECT_EQ(m_Lists.GetEntries(0, count), nullptr);
    EXPECT_EQ(count, 0);
}
} // namespace
