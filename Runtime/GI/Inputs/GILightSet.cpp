// The solver's light set and the kit's light records.
#include "Runtime/GI/Inputs/GILightSet.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"

namespace
{
// Tracks which lights the solver holds and builds the record that describes one light to the kit.
// GILightSet compares the new light list with the stored one by hash alone, so a changed light
// shows up as one removal and one addition. BuildGILightRecord is independent of the set and reads
// just the shared light data.
constexpr float kPi = 3.1415927f;

bool ByHash(const GILightEntry& a, const GILightEntry& b)
{
    return a.hash < b.hash;
}
} // namespace

bool GILightSet::Update(std::vector<GILightEntry> current, std::vector<Hash128>& removed,
                        std::vector<GILightEntry>& added)
{
    // set_difference needs both ranges sorted by the same order; the stored entries are sorted
    // because they were moved from here last time.
    std::sort(current.begin(), current.end(), ByHash);
    std::vector<GILightEntry> gone;
    // Duplicates count one by one: stored A, A, B against current A, B, C reports one A as gone
    // and C as added.
    std::set_difference(m_Entries.begin(), m_Entries.end(), current.begin(), current.end(), std::back_inserter(gone),
                        ByHash);
    std::set_difference(current.begin(), current.end(), m_Entries.begin(), m_Entries.end(), std::back_inserter(added),
                        ByHash);
    for (const GILightEntry& entry : gone)
        removed.push_back(entry.hash);
    m_Entries = std::move(current);
    // Looks at the caller's vector, so added has to come in empty for the result to be right.
    return !gone.empty() || !added.empty();
}

bool BuildGILightRecord(const SharedLightData& light, bool lightsUseLinearIntensity, Enlighten::LightRecord& record)
{
    // Leaves before anything is written, so the record is unchanged on false.
    if (light.m_Type == kLightArea || light.m_BounceIntensity == 0.0f)
        return false;
    const float bounce = light.m_BounceIntensity;
    if (lightsUseLinearIntensity)
    {
        const ColorRGBA& c = light.m_FinalColor;
        record.colour[0] = c.r * bounce;
        record.colour[1] = c.g * bounce;
        record.colour[2] = c.b * bounce;
        record.colour[3] = c.a * bounce;
    }
    else
    {
        const float intensity = light.m_Intensity;
        const ColorRGBA& c = light.m_Color;
        // The product is converted as one value: intensity 1, channel 0.8 and bounce 0.5 convert
        // 0.4.
        record.colour[0] = GammaToLinearSpaceForDecode(intensity * c.r * bounce);
        record.colour[1] = GammaToLinearSpaceForDecode(intensity * c.g * bounce);
        record.colour[2] = GammaToLinearSpaceForDecode(intensity * c.b * bounce);
        record.colour[3] = intensity * c.a * bounce;
    }
    const Matrix4x4f& m = light.m_LocalToWorld;
    for (int i = 0; i < 3; ++i)
    {
        // In column order, elements 12 to 14 are the position and 8 to 10 the local z axis.
        record.position[i] = m.m_Data[12 + i];
        record.direction[i] = m.m_Data[8 + i];
    }
    record.falloffTable = light.GetFalloffTableValues();
    if (light.m_Type == kLightSpot)
    {
        record.type = Enlighten::kLightSpot;
        record.range = light.m_Range;
        record.coneAngle = light.m_SpotAngle / 360.0f * 2.0f * kPi;
        // Narrows the tangent of the half angle, not the angle: 90 degrees gives 2 x
        // atan(0.71875), about 1.246 radians against 1.571 outside.
        record.innerConeAngle = 2.0f * std::atan(std::tan(light.m_SpotAngle * 0.5f / 360.0f * 2.0f * kPi) * 0.71875f);
    }
    else if (light.m_Type == kLightPoint)
    {
        record.type = Enlighten::kLightPoint;
        record.range = light.m_Range;
    }
    else
    {
        record.type = Enlighten::kLightDirectional;
    }
    return true;
}
