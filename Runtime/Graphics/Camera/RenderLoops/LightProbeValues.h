#pragma once
// The light-probe values of render nodes lit by baked probes instead of lightmaps: where a node
// sits among the probes (found when the node is prepared) and its spherical-harmonics lighting,
// probe occlusion and per-light occlusion factors (evaluated when a loop draws it). The probe
// data and its cell walk belong to the lighting side; the walk joins through a settable seam.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

class ProbesOcclusionState;
class SHState;
struct LightProbeOcclusion;
struct RenderNode;
struct Tetrahedron;

// What the loops read of the scene's probes; every array may be empty. Indices read from the
// data are checked against these counts.
struct LightProbeValuesData
{
    const Tetrahedron* cells = nullptr;
    size_t cellCount = 0;
    size_t probeCount = 0;
    // probeCount positions and their hull rays, which the cell walk reads.
    const Vector3f* positions = nullptr;
    const Vector3f* hullRays = nullptr;
    const SphericalHarmonicsL2* coefficients = nullptr;
    size_t coefficientCount = 0;
    // Added with its weight where it covers the probe.
    const SphericalHarmonicsL2* secondCoefficients = nullptr;
    size_t secondCoefficientCount = 0;
    float secondWeight = 0.0f;
    const LightProbeOcclusion* occlusion = nullptr;
    size_t occlusionCount = 0;
    // The render settings' ambient probe, for nodes not lit by baked probes.
    SphericalHarmonicsL2 ambient{};
};

// The cell walk: from the start cell to the cell holding the position, with the position's weights
// in it; returns the cell. Installed by the lighting side; none until then.
typedef int32_t (*LightProbeCellWalk)(const LightProbeValuesData& data, const Vector3f& position, int32_t startCell,
                                      float weights[4]);
// Returns the previous walk.
LightProbeCellWalk SetLightProbeCellWalk(LightProbeCellWalk walk);

// A node without lightmaps that uses probes while the probes have cells, or that has a fixed probe
// while probes exist.
bool IsBakedProbeLit(const RenderNode& node, const LightProbeValuesData& data);

// With cells and a walk: the walk from the previous cell (0 when out of range) writes the node's
// weights and cell; true. Otherwise the node's cell becomes -1; false.
bool LocateNodeInLightProbes(const LightProbeValuesData& data, const Vector3f& position, int32_t previousCell,
                             RenderNode& node);
// Zero weights; the cell field holds the probe index.
void SetFixedProbe(int32_t probeIndex, RenderNode& node);

// The probe's coefficients (zero past the count) plus the second set times its weight.
void GetProbeCoefficients(const LightProbeValuesData& data, int32_t probeIndex, SphericalHarmonicsL2& out);
// The weighted sum over the node's cell (three probes for an outer cell); zero without a valid cell.
void InterpolateProbeCoefficients(const LightProbeValuesData& data, const RenderNode& node, SphericalHarmonicsL2& out);

// The node's coefficients into the cache, only when they differ from its last ones: the ambient
// ones unless baked-probe lit, else the fixed probe's or the interpolated ones.
void SetNodeProbeCoefficients(SHState& cache, const LightProbeValuesData& data, const RenderNode& node,
                              bool bakedProbeLit);
// The node's occlusion vector: (1, 1, 1, 1), or with use set the fixed probe's values summed into
// their shadow-mask channels (the others 0), or the cell's weighted values in the channels they
// reach (the others 1).
Vector4f GetNodeProbeOcclusion(const LightProbeValuesData& data, const RenderNode& node, bool use);
void SetNodeProbeOcclusion(ProbesOcclusionState& cache, const LightProbeValuesData& data, const RenderNode& node,
                           bool use);

// The light's occlusion at the node: 1 for a negative light, without records or without a valid
// cell; else the weighted sum over the cell, a probe without a record for the light counting 1.
float GetLightProbeOcclusion(const LightProbeValuesData& data, const RenderNode& node, int32_t lightIndex);
// One probe's value for the light; 1 when it has none.
float GetSingleProbeLightOcclusion(const LightProbeValuesData& data, int32_t probeIndex, int32_t lightIndex);
