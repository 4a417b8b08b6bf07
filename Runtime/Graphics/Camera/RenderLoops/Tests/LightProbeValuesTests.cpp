// Light-probe values of render nodes over small hand-made probe data: location through the cell
// walk seam, coefficients (ambient, fixed probe, interpolated, second set), the occlusion vector
// and per-light occlusion factors, and indices from the data that point past its arrays.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightProbeValues.h"
#include "Runtime/Graphics/Camera/RenderLoops/ProbesOcclusionState.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/DynamicPropertySheet.h"

namespace
{
class CountingBatcher : public PerObjectValueBatcher
{
public:
    bool HasPendingNodes() const override { return false; }
    void Flush(int) override {}
    bool IsInstancing() const override { return false; }
    DynamicPropertySheet& GetPerDrawBlock() override { return perDraw; }
    GfxDeviceState& GetBuiltinValues() override { return block; }

    DynamicPropertySheet perDraw;
    GfxDeviceState block;
};

// Probe i's coefficients are all i + 1, so sums name the probes and weights that went in.
SphericalHarmonicsL2 Uniform(float value)
{
    SphericalHarmonicsL2 sh{};
    for (float& c : sh.sh)
        c = value;
    return sh;
}

Tetrahedron Cell(int a, int b, int c, int d)
{
    Tetrahedron cell;
    cell.indices[0] = a;
    cell.indices[1] = b;
    cell.indices[2] = c;
    cell.indices[3] = d;
    return cell;
}

// One record: lights and values for its four slots, shadow-mask channels.
LightProbeOcclusion Occlusion(std::vector<int32_t> lights, std::vector<float> values, std::vector<int8_t> channels)
{
    LightProbeOcclusion record;
    for (size_t i = 0; i < lights.size(); ++i)
    {
        record.m_ProbeOcclusionLightIndex[int(i)] = lights[i];
        record.m_Occlusion[int(i)] = values[i];
        record.m_OcclusionMaskChannel[int(i)] = channels[i];
    }
    return record;
}

// Five probes; cell 0 inner (0, 1, 2, 3), cell 1 outer (1, 2, 4, -1), cell 2 naming probe 9.
struct ProbeScene
{
    std::vector<Tetrahedron> cells{Cell(0, 1, 2, 3), Cell(1, 2, 4, -1), Cell(0, 9, 1, 2)};
    std::vector<SphericalHarmonicsL2> coefficients{Uniform(1), Uniform(2), Uniform(3), Uniform(4), Uniform(5)};
    std::vector<LightProbeOcclusion> occlusion{
        Occlusion({7, 8}, {0.5f, 0.25f}, {0, 1}),
        Occlusion({7}, {0.1f}, {0}),
        Occlusion({}, {}, {}), // no light recorded
        Occlusion({8}, {1.0f}, {1}),
        Occlusion({7, 3}, {0.3f, 0.6f}, {2, 5}), // channel 5: past the four channels
    };
    LightProbeValuesData data;

    ProbeScene()
    {
        data.cells = cells.data();
        data.cellCount = cells.size();
        data.probeCount = coefficients.size();
        data.coefficients = coefficients.data();
        data.coefficientCount = coefficients.size();
        data.occlusion = occlusion.data();
        data.occlusionCount = occlusion.size();
        data.ambient = Uniform(100);
    }
};

RenderNode NodeInCell(int32_t cell, float w0, float w1, float w2, float w3)
{
    RenderNode node;
    node.m_ProbeCellIndex = cell;
    node.m_ProbeWeights[0] = w0;
    node.m_ProbeWeights[1] = w1;
    node.m_ProbeWeights[2] = w2;
    node.m_ProbeWeights[3] = w3;
    node.m_RendererFlags = kLightProbeUsageBlendProbes << kRendererLightProbeShift;
    return node;
}

int32_t s_WalkStart = -2;
int32_t WalkToCellOne(const LightProbeValuesData&, const Vector3f&, int32_t start, float weights[4])
{
    s_WalkStart = start;
    for (int i = 0; i < 4; ++i)
        weights[i] = 0.25f;
    return 1;
}

struct CellWalkScope
{
    explicit CellWalkScope(LightProbeCellWalk walk) : previous(SetLightProbeCellWalk(walk)) {}
    ~CellWalkScope() { SetLightProbeCellWalk(previous); }
    LightProbeCellWalk previous;
};
} // namespace

// A scene without probe data: the node is in no cell, draws with the ambient coefficients, gets
// occlusion (1, 1, 1, 1) and the factor 1 for every light.
TEST(LightProbeValuesTest, ANodeOutsideEveryCellGetsAmbientAndNoOcclusion)
{
    LightProbeValuesData none;
    none.ambient = Uniform(7);
    RenderNode node = NodeInCell(5, 1, 0, 0, 0);
    CellWalkScope walk(&WalkToCellOne);
    EXPECT_FALSE(LocateNodeInLightProbes(none, Vector3f(1, 2, 3), 0, node));
    EXPECT_EQ(-1, node.m_ProbeCellIndex);
    EXPECT_FALSE(IsBakedProbeLit(node, none));

    CountingBatcher batcher;
    SHState sh(batcher, batcher.block);
    SetNodeProbeCoefficients(sh, none, node, IsBakedProbeLit(node, none));
    EXPECT_EQ(Uniform(7), sh.GetLastCoefficients());

    const Vector4f occlusion = GetNodeProbeOcclusion(none, node, true);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), occlusion);
    for (int32_t light : {-1, 0, 7})
        EXPECT_EQ(1.0f, GetLightProbeOcclusion(none, node, light));
}

TEST(LightProbeValuesTest, LocationStartsThePreviousCellOrZeroAndTakesTheWalksAnswer)
{
    ProbeScene scene;
    RenderNode node;
    {
        CellWalkScope noWalk(nullptr);
        EXPECT_FALSE(LocateNodeInLightProbes(scene.data, Vector3f::zero, 1, node));
        EXPECT_EQ(-1, node.m_ProbeCellIndex);
    }
    CellWalkScope walk(&WalkToCellOne);
    const struct
    {
        int32_t previous;
        int32_t start;
    } cases[] = {{2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.previous);
        EXPECT_TRUE(LocateNodeInLightProbes(scene.data, Vector3f::zero, c.previous, node));
        EXPECT_EQ(c.start, s_WalkStart);
        EXPECT_EQ(1, node.m_ProbeCellIndex);
        EXPECT_EQ(0.25f, node.m_ProbeWeights[3]);
    }
    SetFixedProbe(4, node);
    EXPECT_EQ(4, node.m_ProbeCellIndex);
    for (float weight : node.m_ProbeWeights)
        EXPECT_EQ(0.0f, weight);
}

TEST(LightProbeValuesTest, BakedProbeLitNeedsNoLightmapsAndProbesOrCells)
{
    ProbeScene scene;
    LightProbeValuesData probesOnly = scene.data;
    probesOnly.cellCount = 0;
    RenderNode blending = NodeInCell(0, 1, 0, 0, 0);
    RenderNode fixed;
    fixed.m_RendererFlags = kRendererFixedLightProbe;
    RenderNode lightmapped = blending;
    lightmapped.m_LightmapIndices = 0xFFFF0003u;
    EXPECT_TRUE(IsBakedProbeLit(blending, scene.data));
    EXPECT_FALSE(IsBakedProbeLit(blending, probesOnly));
    EXPECT_TRUE(IsBakedProbeLit(fixed, probesOnly));
    EXPECT_FALSE(IsBakedProbeLit(lightmapped, scene.data));
    EXPECT_FALSE(IsBakedProbeLit(RenderNode(), scene.data)); // no probe use at all
}

// Interpolation over an inner cell takes all four weights; an outer cell three, whatever the
// fourth weight says. The second set is added with its weight where it covers the probe.
TEST(LightProbeValuesTest, CoefficientsFromTheCellTheFixedProbeOrTheSecondSet)
{
    ProbeScene scene;
    SphericalHarmonicsL2 out;
    InterpolateProbeCoefficients(scene.data, NodeInCell(0, 0.1f, 0.2f, 0.3f, 0.4f), out);
    EXPECT_FLOAT_EQ(0.1f * 1 + 0.2f * 2 + 0.3f * 3 + 0.4f * 4, out.sh[0]);
    InterpolateProbeCoefficients(scene.data, NodeInCell(1, 0.5f, 0.25f, 0.25f, 100.0f), out);
    EXPECT_FLOAT_EQ(0.5f * 2 + 0.25f * 3 + 0.25f * 5, out.sh[26]);

    std::vector<SphericalHarmonicsL2> second{Uniform(10), Uniform(20)};
    scene.data.secondCoefficients = second.data();
    scene.data.secondCoefficientCount = second.size();
    scene.data.secondWeight = 0.5f;
    GetProbeCoefficients(scene.data, 1, out);
    EXPECT_FLOAT_EQ(2 + 0.5f * 20, out.sh[3]);
    GetProbeCoefficients(scene.data, 3, out); // past the second set: the first alone
    EXPECT_FLOAT_EQ(4, out.sh[3]);
    GetProbeCoefficients(scene.data, 12, out); // past both: zero
    EXPECT_EQ(SphericalHarmonicsL2{}, out);

    CountingBatcher batcher;
    SHState sh(batcher, batcher.block);
    RenderNode fixed;
    fixed.m_RendererFlags = kRendererFixedLightProbe;
    SetFixedProbe(2, fixed);
    SetNodeProbeCoefficients(sh, scene.data, fixed, true);
    EXPECT_FLOAT_EQ(3 + 0.0f, sh.GetLastCoefficients().sh[0]);
}

// The cache hears of coefficients only when any of the 27 differs from its last ones.
TEST(LightProbeValuesTest, CoefficientsReachTheCacheOnlyWhenTheyChange)
{
    ProbeScene scene;
    CountingBatcher batcher;
    SHState sh(batcher, batcher.block);
    const RenderNode node = NodeInCell(0, 1, 0, 0, 0);
    SetNodeProbeCoefficients(sh, scene.data, node, true);
    EXPECT_EQ(1, batcher.block.builtinsDirty);
    batcher.block.builtinsDirty = 0;
    SetNodeProbeCoefficients(sh, scene.data, node, true);
    EXPECT_EQ(0, batcher.block.builtinsDirty);
    SetNodeProbeCoefficients(sh, scene.data, node, false); // the ambient ones now
    EXPECT_EQ(1, batcher.block.builtinsDirty);
    EXPECT_EQ(Uniform(100), sh.GetLastCoefficients());
}

// Cell 0 with weights 0.5, 0.25, 0.25, 0: channel 0 gets 0.5 x 0.5 + 0.25 x 0.1, channel 1
// 0.5 x 0.25 + 0 x 1 (probe 3, weight 0), channels 2 and 3 no light: they stay 1. Without use
// the vector is (1, 1, 1, 1). The fixed probe 0 sums into its channels, the others 0.
TEST(LightProbeValuesTest, OcclusionVectorFromTheCellOrTheFixedProbe)
{
    ProbeScene scene;
    const RenderNode node = NodeInCell(0, 0.5f, 0.25f, 0.25f, 0.0f);
    const Vector4f cell = GetNodeProbeOcclusion(scene.data, node, true);
    EXPECT_FLOAT_EQ(0.5f * 0.5f + 0.25f * 0.1f, cell.x);
    EXPECT_FLOAT_EQ(0.5f * 0.25f, cell.y);
    EXPECT_EQ(1.0f, cell.z);
    EXPECT_EQ(1.0f, cell.w);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), GetNodeProbeOcclusion(scene.data, node, false));

    RenderNode fixed;
    fixed.m_RendererFlags = kRendererFixedLightProbe;
    SetFixedProbe(0, fixed);
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.0f, 0.0f), GetNodeProbeOcclusion(scene.data, fixed, true));

    CountingBatcher batcher;
    ProbesOcclusionState state(batcher);
    SetNodeProbeOcclusion(state, scene.data, fixed, true);
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.0f, 0.0f), state.GetLastOcclusion());
}

// Per-light factors over cell 0 (weights 0.5, 0.25, 0.25, 0): light 7 is recorded at probes 0 and
// 1 (0.5, 0.1); probe 2 has no record for it and weighs fully. A single probe answers its value or 1.
TEST(LightProbeValuesTest, AProbeWithoutARecordForTheLightWeighsFully)
{
    ProbeScene scene;
    const RenderNode node = NodeInCell(0, 0.5f, 0.25f, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(0.5f * 0.5f + 0.25f * 0.1f + 0.25f * 1.0f, GetLightProbeOcclusion(scene.data, node, 7));
    EXPECT_FLOAT_EQ(0.5f * 0.25f + 0.25f + 0.25f, GetLightProbeOcclusion(scene.data, node, 8));
    EXPECT_EQ(1.0f, GetLightProbeOcclusion(scene.data, node, -1));
    EXPECT_EQ(1.0f, GetLightProbeOcclusion(scene.data, NodeInCell(-1, 1, 0, 0, 0), 7));

    EXPECT_EQ(0.25f, GetSingleProbeLightOcclusion(scene.data, 0, 8));
    EXPECT_EQ(1.0f, GetSingleProbeLightOcclusion(scene.data, 2, 8));
    // A negative light never matches the slots that record no light.
    EXPECT_EQ(1.0f, GetSingleProbeLightOcclusion(scene.data, 2, -1));
    LightProbeValuesData noRecords = scene.data;
    noRecords.occlusionCount = 0;
    EXPECT_EQ(1.0f, GetSingleProbeLightOcclusion(noRecords, 0, 8));
    EXPECT_EQ(1.0f, GetLightProbeOcclusion(noRecords, node, 7));
}

// Indices read from the data are checked: a channel past 0..3, a probe past the arrays and a cell
// past the cells are ignored instead of read out of bounds.
TEST(LightProbeValuesTest, IndicesPastTheirArraysAreIgnored)
{
    ProbeScene scene;
    RenderNode fixed;
    fixed.m_RendererFlags = kRendererFixedLightProbe;
    SetFixedProbe(4, fixed); // light 3 in channel 5
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.3f, 0.0f), GetNodeProbeOcclusion(scene.data, fixed, true));
    SetFixedProbe(40, fixed);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), GetNodeProbeOcclusion(scene.data, fixed, true));
    SphericalHarmonicsL2 out;
    CountingBatcher batcher;
    SHState sh(batcher, batcher.block);
    SetNodeProbeCoefficients(sh, scene.data, fixed, true);
    EXPECT_EQ(SphericalHarmonicsL2{}, sh.GetLastCoefficients());

    // Cell 2 names probe 9 of five: it adds nothing to the coefficients or the occlusion vector,
    // and counts as a probe without a record for a light.
    const RenderNode node = NodeInCell(2, 0.25f, 0.25f, 0.25f, 0.25f);
    InterpolateProbeCoefficients(scene.data, node, out);
    EXPECT_FLOAT_EQ(0.25f * (1 + 2 + 3), out.sh[0]);
    const Vector4f occlusion = GetNodeProbeOcclusion(scene.data, node, true);
    EXPECT_FLOAT_EQ(0.25f * 0.5f + 0.25f * 0.1f, occlusion.x);
    EXPECT_FLOAT_EQ(0.25f * (0.5f + 0.1f + 1.0f + 1.0f), GetLightProbeOcclusion(scene.data, node, 7));

    // A cell past the cells is no cell.
    const RenderNode lost = NodeInCell(3, 1, 0, 0, 0);
    InterpolateProbeCoefficients(scene.data, lost, out);
    EXPECT_EQ(SphericalHarmonicsL2{}, out);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), GetNodeProbeOcclusion(scene.data, lost, true));
    EXPECT_EQ(1.0f, GetLightProbeOcclusion(scene.data, lost, 7));
}
