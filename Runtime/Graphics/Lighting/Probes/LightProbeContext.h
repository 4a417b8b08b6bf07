#pragma once
// What a job needs to light points from the baked probes: the probe cells with their coefficients and
// occlusion, and the ambient probe for points when there are no cells. Built on the main thread; read by
// any number of jobs at once (each caller keeps its own cell hint).
#include <cstdint>

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeInterpolation.h"

struct LightProbeOcclusion;

struct LightProbeContext
{
    LightProbeCells cells;
    const SphericalHarmonicsL2* coefficients = nullptr;
    // The realtime GI's share, added to the baked one where present.
    const SphericalHarmonicsL2* realtimeCoefficients = nullptr;
    const LightProbeOcclusion* occlusion = nullptr;
    SphericalHarmonicsL2 ambient{};

    // From the asset (null: no probes) and the render settings' ambient probe.
    void Init(const LightProbes* probes, const SphericalHarmonicsL2& ambientProbe);

    // The weighted coefficients of the cell holding the position (three probes for an outer cell), found
    // from the hint, which is updated; the ambient probe without cells.
    void InterpolateCoefficients(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& out) const;
    // The same walk, also giving the weighted occlusion per shadow-mask channel (1 where no probe of the
    // cell reaches the channel, and everywhere without cells).
    void Interpolate(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& out, float occlusion[4]) const;
};
