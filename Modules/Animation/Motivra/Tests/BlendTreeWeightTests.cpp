// Weights of blend-tree children and the weighted leaves and duration of a tree.
#include "Modules/Animation/Motivra/Controller/BlendTreeWeights.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// The fixture's blending state (clips 0 and 1 by "Speed" at thresholds 0 and 1) with its buffers.
struct BlendTreeFixture : ::testing::Test
{
    ChainedAllocator arena{kMemTempAlloc};
    ControllerConstant* constant = BuildFixtureController(arena);
    BlendTreeConstant& tree = *constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
    BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
    ValueArray& values = *constant->m_DefaultValues;
    BlendTreeInput input{constant->m_Values.Get(), &values};
    BlendTreeOutput* output = CreateBlendTreeOutput(3, arena);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(3, arena);

    void Evaluate(const AnimationSet* set = nullptr) { EvaluateBlendTree(tree, input, *output, *workspace, set); }
};

TEST_F(BlendTreeFixture, OneDimensionalLeavesAndDuration)
{
    // Clip lengths 2 and 4; leaves of duration 1 (reciprocal from the node's duration).
    ClipMuscleConstant clips[2];
    clips[0].m_StopTime = 2.0f;
    clips[1].m_StopTime = 4.0f;
    AnimationSet* set = CreateAnimationSet(3, arena);
    set->m_Clips[0].m_Clip = &clips[0];
    set->m_Clips[1].m_Clip = &clips[1];
    tree.m_NodeArray[1]->m_Duration = 1.0f;
    tree.m_NodeArray[2]->m_Duration = 0.5f;
    tree.m_NodeArray[2]->m_Mirror = true;

    values.m_FloatValues[0] = -3.0f; // below the first threshold
    Evaluate(set);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 0);
    EXPECT_EQ(output->m_Leaves[0].m_Weight, 1.0f);
    EXPECT_EQ(output->m_Leaves[1].m_ClipID, -1);
    EXPECT_FLOAT_EQ(output->m_Duration, 2.0f);

    values.m_FloatValues[0] = 0.5f;
    Evaluate(set);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 0.5f);
    EXPECT_EQ(output->m_Leaves[1].m_ClipID, 1);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_Weight, 0.5f);
    EXPECT_EQ(output->m_Leaves[1].m_LeafIndex, 1);
    EXPECT_EQ(output->m_Leaves[1].m_ReciprocalDuration, 2.0f);
    EXPECT_TRUE(output->m_Leaves[1].m_Mirror);
    EXPECT_FLOAT_EQ(output->m_Duration, 0.5f * 2.0f + 0.5f * 2.0f);

    // A leaf of duration 0 has reciprocal 1; a missing parameter gives the children nothing (no
    // entries, duration 1) instead of whatever the buffer held from the last evaluation.
    tree.m_NodeArray[1]->m_Duration = 0.0f;
    values.m_FloatValues[0] = 0.0f;
    Evaluate(set);
    EXPECT_EQ(output->m_Leaves[0].m_ReciprocalDuration, 1.0f);
    root.m_BlendEventID = 999;
    Evaluate(set);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, -1);
    EXPECT_EQ(output->m_Duration, 1.0f);
    DestroyAnimationSet(set, arena);
}

TEST_F(BlendTreeFixture, DirectWeightsWithAndWithoutNormalisation)
{
    // Children weighted by "Speed" and "Mode" read as floats: a second float parameter is added.
    root.m_BlendType = kBlendDirect;
    BlendDirectDataConstant* direct = NewBlobRecord<BlendDirectDataConstant>(arena);
    OffsetPtrArrayResize(direct->m_ChildCount, direct->m_ChildBlendEventIDArray, 2u, &arena);
    direct->m_ChildBlendEventIDArray[0] = kFixtureSpeedID;
    direct->m_ChildBlendEventIDArray[1] = 77;
    root.m_BlendDirectData.Set(direct);
    ValueArrayConstant& parameters = *constant->m_Values;
    OffsetPtrArrayResize(parameters.m_Count, parameters.m_ValueArray, 2u, &arena);
    parameters.m_ValueArray[0] = ValueConstant{kFixtureSpeedID, kFloatType, 0};
    parameters.m_ValueArray[1] = ValueConstant{77, kFloatType, 1};
    OffsetPtrArrayResize(values.m_FloatCount, values.m_FloatValues, 2u, &arena);

    const struct
    {
        float first, second;
        bool normalised;
        float expectFirst, expectSecond;
    } cases[] = {
        {0.6f, 0.9f, true, 0.4f, 0.6f},
        {0.6f, 0.9f, false, 0.6f, 0.9f},
        {0.3f, 0.2f, true, 0.3f, 0.2f}, // a total up to 1 stays as it is
        {-0.5f, 0.9f, true, 0.0f, 0.9f},
    };
    for (const auto& test : cases)
    {
        values.m_FloatValues[0] = test.first;
        values.m_FloatValues[1] = test.second;
        direct->m_NormalizedBlendValues = test.normalised;
        float weights[2];
        ComputeDirectBlendWeights(root, input, weights);
        EXPECT_FLOAT_EQ(weights[0], test.expectFirst) << test.first << " " << test.second;
        EXPECT_FLOAT_EQ(weights[1], test.expectSecond) << test.first << " " << test.second;
    }
    // Both at 0: no leaf has weight, the duration is 1.
    values.m_FloatValues[0] = 0.0f;
    values.m_FloatValues[1] = 0.0f;
    Evaluate();
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, -1);
    EXPECT_EQ(output->m_Duration, 1.0f);
}

TEST_F(BlendTreeFixture, TwoDimensionalWeights)
{
    Blend2dDataConstant* data = NewBlobRecord<Blend2dDataConstant>(arena);
    root.m_Blend2dData.Set(data);
    OffsetPtrArrayResize(root.m_ChildCount, root.m_ChildIndices, 4u, &arena);
    OffsetPtrArrayResize(data->m_ChildCount, data->m_ChildPositionArray, 4u, &arena);
    const Vector2f compass[4] = {Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1)};
    for (uint32_t i = 0; i < 4; ++i)
        data->m_ChildPositionArray[i] = compass[i];
    BlendTreeWorkspace* wide = CreateBlendTreeWorkspace(5, arena);
    float weights[4];

    // Simple directional at the origin without a child there: even weights.
    root.m_BlendType = kBlendSimpleDirectional2D;
    ComputeBlendChildWeights(root, *wide, weights, 0.0f, 0.0f);
    for (float weight : weights)
        EXPECT_FLOAT_EQ(weight, 0.25f);
    // Between east and north: the two share by the solved coefficients, the rest spread evenly.
    ComputeBlendChildWeights(root, *wide, weights, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(weights[0], 0.5f + 0.25f / 4);
    EXPECT_FLOAT_EQ(weights[1], 0.25f + 0.25f / 4);
    EXPECT_FLOAT_EQ(weights[2], 0.25f / 4);

    // Freeform cartesian with two children whose tables leave no child near the input: the weight
    // is spread evenly instead of dividing by a zero sum (no published reference; the sum rule).
    root.m_BlendType = kBlendFreeformCartesian2D;
    root.m_ChildCount = 2;
    data->m_ChildPositionArray[0] = Vector2f(0, 0);
    data->m_ChildPositionArray[1] = Vector2f(1, 0);
    OffsetPtrArrayResize(data->m_ChildPairCount, data->m_ChildPairVectorArray, 4u, &arena);
    OffsetPtrArrayResize(data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, 4u, &arena);
    for (uint32_t i = 0; i < 4; ++i)
    {
        data->m_ChildPairVectorArray[i] = Vector2f(1, 0);
        data->m_ChildPairAvgMagInvArray[i] = 1.0f;
    }
    ComputeBlendChildWeights(root, *wide, weights, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    // Near the first child it takes everything: h = 1 - x for child 0, 2 - x for child 1.
    ComputeBlendChildWeights(root, *wide, weights, 1.5f, 0.0f);
    EXPECT_FLOAT_EQ(weights[0], 0.0f);
    EXPECT_FLOAT_EQ(weights[1], 1.0f);
}

} // namespace
