// Light-probe values of render nodes. Every probe, cell, light-slot and channel index read from
// the probe data is checked before use: the data comes from a scene file.
#include "Runtime/Graphics/Camera/RenderLoops/LightProbeValues.h"

#include "Runtime/Graphics/Camera/RenderLoops/ProbesOcclusionState.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"

namespace
{
// Turns a node's place among the light probes into lighting coefficients and occlusion factors.
// LocateNodeInLightProbes or SetFixedProbe must run first, as they write the cell index and
// weights that the evaluating functions read. The index has two meanings: a probe for nodes with
// the fixed-probe flag, a cell for the others. Bad indices lead to neutral results, zero lighting
// or an occlusion of 1, and not to a read outside the arrays. The walk pointer below is state
// shared by all callers.
LightProbeCellWalk s_CellWalk = nullptr;

// A lightmap index above this value, 0xFFFE or 0xFFFF, means that no lightmap is set.
constexpr uint32_t kNoLightmapAbove = 0xFFFDu;

// The cell's probe count (4, or 3 for an outer cell); 0 for an index past the cells.
int CellProbeCount(const LightProbeValuesData& data, int32_t cell)
{
    // The negative test comes first, because a negative index cast to size_t would become a huge
    // number. Callers loop up to the returned count, so 0 also keeps them from touching the cells
    // array.
    if (cell < 0 || size_t(cell) >= data.cellCount || data.cells == nullptr)
        return 0;
    return data.cells[cell].indices[3] < 0 ? 3 : 4;
}

const LightProbeOcclusion* OcclusionOf(const LightProbeValuesData& data, int32_t probe)
{
    // Null tells the caller that the probe has no record; each caller picks its own neutral value
    // for that.
    if (probe < 0 || size_t(probe) >= data.occlusionCount || data.occlusion == nullptr)
        return nullptr;
    return &data.occlusion[probe];
}

// The probe's value for the light; 1 when the probe has no record for it.
float OcclusionForLight(const LightProbeOcclusion& record, int32_t lightIndex)
{
    // The first slot that names the light wins.
    for (int slot = 0; slot < OcclusionSlots<float>::kCount; ++slot)
        if (record.m_ProbeOcclusionLightIndex[slot] == lightIndex)
            return record.m_Occlusion[slot];
    return 1.0f;
}

// Must be checked before a channel from the data reaches Component or the reached array: Component
// would take -1 for w, and the array would be read out of bounds.
bool IsChannel(int8_t channel)
{
    return channel >= 0 && channel < 4;
}

float& Component(Vector4f& v, int index)
{
    return index == 0 ? v.x : index == 1 ? v.y : index == 2 ? v.z : v.w;
}
} // namespace

// Returning the old walk lets a caller install its own for a while and put the earlier one back.
// Null uninstalls the walk, after which LocateNodeInLightProbes reports false.
LightProbeCellWalk SetLightProbeCellWalk(LightProbeCellWalk walk)
{
    const LightProbeCellWalk previous = s_CellWalk;
    s_CellWalk = walk;
    return previous;
}

bool IsBakedProbeLit(const RenderNode& node, const LightProbeValuesData& data)
{
    // The field packs two 16-bit indices and both must be unset. 0xFFFFFFFF passes; 0xFFFF0003 has
    // index 3 in its low half and counts as lightmapped.
    const bool noLightmaps =
        (node.m_LightmapIndices & 0xFFFFu) > kNoLightmapAbove && (node.m_LightmapIndices >> 16) > kNoLightmapAbove;
    if (!noLightmaps)
        return false;
    const bool usesProbes = (node.m_RendererFlags & kRendererLightProbeMask) != 0;
    const bool fixed = (node.m_RendererFlags & kRendererFixedLightProbe) != 0;
    // Interpolation needs cells, while a fixed probe needs only probes, so a scene with probes but
    // no cells can still light fixed-probe nodes.
    return (usesProbes && data.cellCount > 0) || (fixed && data.probeCount > 0);
}

bool LocateNodeInLightProbes(const LightProbeValuesData& data, const Vector3f& position, int32_t previousCell,
                             RenderNode& node)
{
    if (data.cellCount == 0 || data.cells == nullptr || s_CellWalk == nullptr)
    {
        // The weights keep their old values here; the index of -1 is what makes later lookups find
        // no cell.
        node.m_ProbeCellIndex = -1;
        return false;
    }
    // Starting from the last cell keeps the walk short for a node that moved little. The probe
    // data may have changed since, so an index of 12 with only 10 cells starts at 0.
    const int32_t start = previousCell >= 0 && size_t(previousCell) < data.cellCount ? previousCell : 0;
    node.m_ProbeCellIndex = s_CellWalk(data, position, start, node.m_ProbeWeights);
    return true;
}

void SetFixedProbe(int32_t probeIndex, RenderNode& node)
{
    for (float& weight : node.m_ProbeWeights)
        weight = 0.0f;
    // The same field that otherwise holds a cell now holds a probe, so the node needs its
    // fixed-probe flag set for the index to be read correctly.
    node.m_ProbeCellIndex = probeIndex;
}

void GetProbeCoefficients(const LightProbeValuesData& data, int32_t probeIndex, SphericalHarmonicsL2& out)
{
    out = SphericalHarmonicsL2{};
    if (probeIndex < 0)
        return;
    // The two sets are checked against their own counts. With 10 and 5 entries, probe 7 takes the
    // first set alone and probe 3 takes both.
    if (size_t(probeIndex) < data.coefficientCount && data.coefficients != nullptr)
        out = data.coefficients[probeIndex];
    if (size_t(probeIndex) < data.secondCoefficientCount && data.secondCoefficients != nullptr)
        out.AddWeighted(data.secondCoefficients[probeIndex], data.secondWeight);
}

void InterpolateProbeCoefficients(const LightProbeValuesData& data, const RenderNode& node, SphericalHarmonicsL2& out)
{
    out = SphericalHarmonicsL2{};
    const int32_t cell = node.m_ProbeCellIndex;
    const int probes = CellProbeCount(data, cell);
    for (int i = 0; i < probes; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(data, data.cells[cell].indices[i], probe);
        // The weights come from the cell walk and pair with the cell's indices by position. An
        // index without coefficients adds zero, so its share of the light is missing from the sum.
        out.AddWeighted(probe, node.m_ProbeWeights[i]);
    }
}

void SetNodeProbeCoefficients(SHState& cache, const LightProbeValuesData& data, const RenderNode& node,
                              bool bakedProbeLit)
{
    SphericalHarmonicsL2 coefficients = data.ambient;
    if (bakedProbeLit)
    {
        // Both branches overwrite the ambient start value, so a baked-lit node with an invalid
        // index ends up with zero and not with ambient.
        if ((node.m_RendererFlags & kRendererFixedLightProbe) != 0)
            GetProbeCoefficients(data, node.m_ProbeCellIndex, coefficients);
        else
            InterpolateProbeCoefficients(data, node, coefficients);
    }
    if (coefficients != cache.GetLastCoefficients())
        cache.Set(coefficients);
}

Vector4f GetNodeProbeOcclusion(const LightProbeValuesData& data, const RenderNode& node, bool use)
{
    Vector4f result(1.0f, 1.0f, 1.0f, 1.0f);
    if (!use)
        return result;
    if ((node.m_RendererFlags & kRendererFixedLightProbe) != 0)
    {
        const LightProbeOcclusion* record = OcclusionOf(data, node.m_ProbeCellIndex);
        if (record == nullptr)
            return result;
        // Starts from 0 because slots are added up: two slots on the same channel with 0.3 and 0.4
        // give 0.7.
        result = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        for (int slot = 0; slot < OcclusionSlots<float>::kCount; ++slot)
            if (IsChannel(record->m_OcclusionMaskChannel[slot]))
                Component(result, record->m_OcclusionMaskChannel[slot]) += record->m_Occlusion[slot];
        return result;
    }
    const int32_t cell = node.m_ProbeCellIndex;
    const int probes = CellProbeCount(data, cell);
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    // Separates a channel whose sum is truly 0, fully occluded, from one that no probe mentions,
    // which must stay 1.
    bool reached[4] = {false, false, false, false};
    for (int i = 0; i < probes; ++i)
    {
        const LightProbeOcclusion* record = OcclusionOf(data, data.cells[cell].indices[i]);
        if (record == nullptr)
            continue;
        for (int slot = 0; slot < OcclusionSlots<float>::kCount; ++slot)
        {
            const int8_t channel = record->m_OcclusionMaskChannel[slot];
            if (!IsChannel(channel))
                continue;
            // Weights 0.25 and 0.75 with occlusions 1.0 and 0.2 on one channel give 0.25 + 0.15 =
            // 0.4.
            Component(sum, channel) += node.m_ProbeWeights[i] * record->m_Occlusion[slot];
            reached[channel] = true;
        }
    }
    for (int channel = 0; channel < 4; ++channel)
        if (reached[channel])
            Component(result, channel) = Component(sum, channel);
    return result;
}

void SetNodeProbeOcclusion(ProbesOcclusionState& cache, const LightProbeValuesData& data, const RenderNode& node,
                           bool use)
{
    cache.Set(GetNodeProbeOcclusion(data, node, use));
}

// Reads the node's index as a cell, so it does not suit fixed-probe nodes;
// GetSingleProbeLightOcclusion takes a probe index instead.
float GetLightProbeOcclusion(const LightProbeValuesData& data, const RenderNode& node, int32_t lightIndex)
{
    const int32_t cell = node.m_ProbeCellIndex;
    const int probes = CellProbeCount(data, cell);
    if (lightIndex < 0 || data.occlusionCount == 0 || probes == 0)
        return 1.0f;
    float sum = 0.0f;
    for (int i = 0; i < probes; ++i)
    {
        // A probe past the records has none for the light either.
        const LightProbeOcclusion* record = OcclusionOf(data, data.cells[cell].indices[i]);
        // A missing record adds its full weight: with weights 0.5 and 0.5, a value of 0.2 and a
        // probe without a record give 0.1 + 0.5 = 0.6.
        sum += node.m_ProbeWeights[i] * (record != nullptr ? OcclusionForLight(*record, lightIndex) : 1.0f);
    }
    return sum;
}

float GetSingleProbeLightOcclusion(const LightProbeValuesData& data, int32_t probeIndex, int32_t lightIndex)
{
    // A negative light would match the slots that hold no light.
    const LightProbeOcclusion* record = OcclusionOf(data, probeIndex);
    return record != nullptr && lightIndex >= 0 ? OcclusionForLight(*record, lightIndex) : 1.0f;
}
