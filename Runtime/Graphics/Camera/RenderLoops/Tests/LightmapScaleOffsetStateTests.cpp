// The lightmap values of drawn nodes: which scale-offsets reach the built-in block and the
// batcher's per-draw block, when nothing is written, and the vertex-lit lightmap matrix.
#include "Runtime/Graphics/Camera/RenderLoops/LightmapScaleOffsetState.h"
#include "Runtime/Graphics/Camera/RenderLoops/Tests/RenderNodeBatcherTestSupport.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

namespace
{
// Drives the state with four prepared nodes. The 0xFFFE and 0xFFFF indices of node 1 count as no
// lightmap, while the 0xFFFD of node 2 still counts as one.
class LightmapScaleOffsetTest : public RenderNodeBatcherTest
{
protected:
    // Node 0 lightmapped in both kinds, node 1 in neither, node 2 only dynamically, node 3
    // lightmapped but statically batched.
    void SetUp() override
    {
        RenderNodeBatcherTest::SetUp();
        SetLightmap(0, 2, 5, {2.0f, 3.0f, 0.25f, 0.5f}, {4.0f, 5.0f, 0.75f, 0.125f});
        // The nines must not show up anywhere: an unlit node gets the neutral (1, 1, 0, 0) pair,
        // whatever its own fields hold.
        SetLightmap(1, 0xFFFE, 0xFFFF, {9.0f, 9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f, 9.0f});
        SetLightmap(2, 0xFFFF, 0xFFFD, {6.0f, 7.0f, 0.5f, 0.25f}, {8.0f, 1.0f, 0.0f, 0.5f});
        SetLightmap(3, 1, 1, {2.0f, 2.0f, 0.5f, 0.5f}, {2.0f, 2.0f, 0.5f, 0.5f});
        // Node 3 has valid indices, so this count alone makes it the statically batched case,
        // which the tests expect to be treated as unlit.
        m_Queue.GetNode(3).m_SubMeshCount = 2;
    }
    void SetLightmap(int node, uint32_t index, uint32_t dynamicIndex, const Vector4f& st, const Vector4f& dynamicST)
    {
        RenderNode& n = m_Queue.GetNode(node);
        // The static index takes the low 16 bits and the dynamic one the high 16, so node 0 with 2
        // and 5 holds 0x00050002.
        n.m_LightmapIndices = index | (dynamicIndex << 16);
        for (int i = 0; i < 4; ++i)
        {
            n.m_LightmapST[i] = (&st.x)[i];
            n.m_DynamicLightmapST[i] = (&dynamicST.x)[i];
        }
    }
    // The per-draw entries under the two built-in scale-offset IDs, then emptied as Add does.
    std::vector<Vector4f> TakePerDraw(RenderNodeBatcher& batcher)
    {
        std::vector<Vector4f> values;
        DynamicPropertySheet& block = batcher.GetPerDrawBlock();
        for (int i = 0; i < block.GetPropertyCount(); ++i)
        {
            // Each write leaves two entries in a fixed order, the static scale-offset at even
            // places and the dynamic one at odd places.
            EXPECT_EQ(i % 2 == 0 ? 0x40000040 : 0x40000041, block.GetNameID(i));
            values.push_back(block.GetVector(i));
        }
        // Without this the entries of one step would still be counted in the next.
        block.Clear(true);
        return values;
    }
};

void ExpectVector(const Vector4f& expected, const Vector4f& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
    EXPECT_EQ(expected.w, actual.w);
}

TEST_F(LightmapScaleOffsetTest, TheBuiltinIndicesAreTheNamedValues)
{
    int index = -1;
    // The lookups share one index variable, so a failed one has to end the test before a leftover
    // value is compared.
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_LightmapST", &index));
    EXPECT_EQ(int(kBuiltinVecLightmapST), index);
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_DynamicLightmapST", &index));
    EXPECT_EQ(int(kBuiltinVecDynamicLightmapST), index);
    ASSERT_TRUE(FindBuiltinMatrixParam("orvix_LightmapMatrix", &index));
    EXPECT_EQ(int(kBuiltinMatLightmapMatrix), index);
}

TEST_F(LightmapScaleOffsetTest, NodesGetTheirScaleOffsetsAndUnlitOnesTheNeutralPairOnce)
{
    const Vector4f neutral(1.0f, 1.0f, 0.0f, 0.0f);
    GfxDeviceState block;
    // The sevens show that the constructor overwrites what the block held before.
    block.vectors[kBuiltinVecLightmapST] = Vector4f(7.0f, 7.0f, 7.0f, 7.0f);
    RenderNodeBatcher batcher(block, m_Queue, true, false, false);
    LightmapScaleOffsetState state(batcher, block);
    EXPECT_TRUE(state.IsUnlit());
    EXPECT_EQ(1, block.builtinsDirty);
    ExpectVector(neutral, block.vectors[kBuiltinVecLightmapST]);
    ExpectVector(neutral, block.vectors[kBuiltinVecDynamicLightmapST]);
    EXPECT_EQ(0, batcher.GetPerDrawBlock().GetPropertyCount());

    struct Step
    {
        const char* name;
        int node;
        bool unlit;
        std::vector<Vector4f> perDraw; // nothing written when empty
    };
    // The steps run in order on one state, and each expectation depends on the step before. A lit
    // node is written every time, even when repeated; the neutral pair is written only on the
    // change from lit to unlit.
    const Step steps[] = {
        {"unlit while unlit", 1, true, {}},
        {"lit", 0, false, {{2.0f, 3.0f, 0.25f, 0.5f}, {4.0f, 5.0f, 0.75f, 0.125f}}},
        {"lit again", 0, false, {{2.0f, 3.0f, 0.25f, 0.5f}, {4.0f, 5.0f, 0.75f, 0.125f}}},
        {"unlit after lit", 1, true, {neutral, neutral}},
        {"unlit again", 1, true, {}},
        {"dynamic lightmap only", 2, false, {{6.0f, 7.0f, 0.5f, 0.25f}, {8.0f, 1.0f, 0.0f, 0.5f}}},
        {"statically batched", 3, true, {neutral, neutral}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        block.builtinsDirty = 0;
        state.Set(m_Queue.GetNode(step.node));
        EXPECT_EQ(step.unlit, state.IsUnlit());
        const std::vector<Vector4f> perDraw = TakePerDraw(batcher);
        // Stops the test on a size mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(step.perDraw.size(), perDraw.size());
        // The built-in block is marked changed exactly when per-draw entries were written.
        EXPECT_EQ(step.perDraw.empty() ? 0 : 1, block.builtinsDirty);
        for (size_t i = 0; i < perDraw.size(); ++i)
            ExpectVector(step.perDraw[i], perDraw[i]);
        if (!step.perDraw.empty())
        {
            ExpectVector(step.perDraw[0], block.vectors[kBuiltinVecLightmapST]);
            ExpectVector(step.perDraw[1], block.vectors[kBuiltinVecDynamicLightmapST]);
        }
    }
}

TEST_F(LightmapScaleOffsetTest, TheVertexLitMatrixCarriesTheLightmapScaleAndOffset)
{
    struct Case
    {
        int node;
        Vector4f st;
    };
    // Node 1 expects the neutral values in spite of its nines, and node 3 in spite of its valid
    // index.
    const Case cases[] = {{0, {2.0f, 3.0f, 0.25f, 0.5f}}, {1, {1.0f, 1.0f, 0.0f, 0.0f}}, {3, {1.0f, 1.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.node);
        GfxDeviceState block;
        SetVertexLitLightmapMatrix(block, m_Queue.GetNode(c.node));
        EXPECT_EQ(1, block.builtinsDirty);
        Matrix4x4f expected = Matrix4x4f::identity;
        // Scale goes on the diagonal and offset into elements 12 and 13, so for node 0 a u of 1
        // becomes 1 x 2 + 0.25 = 2.25.
        expected.m_Data[0] = c.st.x;
        expected.m_Data[5] = c.st.y;
        expected.m_Data[12] = c.st.z;
        expected.m_Data[13] = c.st.w;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(expected.m_Data[i], block.matrices[kBuiltinMatLightmapMatrix].m_Data[i]) << i;
    }
}
} // namespace
