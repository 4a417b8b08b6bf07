// Interpolation of the baked probes' lighting at a point.
#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"

#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"

// Blends baked spherical-harmonics lighting and shadow-mask occlusion from the corners of the
// probe cell around a point. Init must run first: it resets everything, then borrows pointers into
// the probe asset's arrays, so it must run again once those arrays move. Without cells it leaves
// the coefficient pointers null, and the queries test the cell count before touching them. Queries
// change only the caller's hint and outputs.
void LightProbeContext::Init(const LightProbes* probes, const SphericalHarmonicsL2& ambientProbe)
{
    *this = LightProbeContext();
    ambient = ambientProbe;
    cells = GetLightProbeCells(probes);
    if (cells.tetrahedronCount == 0)
        return;
    coefficients = probes->GetBakedCoefficients().data();
    occlusion = probes->GetBakedLightOcclusion().data();
    if (const dynamic_array<SphericalHarmonicsL2>* realtime = probes->GetRealtimeCoefficients())
        realtimeCoefficients = realtime->data();
}

void LightProbeContext::InterpolateCoefficients(const Vector3f& position, int32_t& hint,
                                                SphericalHarmonicsL2& out) const
{
    float occlusionUnused[4];
    Interpolate(position, hint, out, occlusionUnused);
}

void LightProbeContext::Interpolate(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& out,
                                    float occlusionOut[4]) const
{
    for (int i = 0; i < 4; ++i)
        occlusionOut[i] = 1.0f;
    if (cells.tetrahedronCount == 0)
    {
        out = ambient;
        return;
    }
    float weights[4];
    float parameter;
    // The cell count is above zero here, so hint comes back as a valid index and the weights
    // belong to that cell. Some can be negative if the walk stopped without a match.
    FindTetrahedronWeights(cells, position, hint, weights, parameter);
    const Tetrahedron& cell = cells.tetrahedra[hint];
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    out.SetZero();
    bool reached[4] = {false, false, false, false};
    float summed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < corners; ++i)
    {
        const int32_t probe = cell.indices[i];
        out.AddWeighted(coefficients[probe], weights[i]);
        if (realtimeCoefficients != nullptr)
            out.AddWeighted(realtimeCoefficients[probe], weights[i]);
        const LightProbeOcclusion& record = occlusion[probe];
        for (int slot = 0; slot < OcclusionSlots<float>::kCount; ++slot)
        {
            const int8_t channel = record.m_OcclusionMaskChannel[slot];
            if (channel < 0 || channel >= 4)
                continue;
            reached[channel] = true;
            // Not renormalised over the probes that have the channel: if a single slot reaches it,
            // with weight 0.25 and occlusion 0.8, the result is 0.2.
            summed[channel] += weights[i] * record.m_Occlusion[slot];
        }
    }
    for (int channel = 0; channel < 4; ++channel)
        if (reached[channel])
            occlusionOut[channel] = summed[channel];
}
