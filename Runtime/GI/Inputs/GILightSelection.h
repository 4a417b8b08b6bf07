#pragma once
// Which lights feed realtime GI, and the hash of everything that changes a light's contribution:
// a light whose hash changes is taken out of the solver and added again.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class Light;

// The selection mask the GI manager passes: realtime lights' lightmapping mask bit.
constexpr uint32_t kGIRealtimeLightMask = 0x10000u;

// The graphics settings' light switches that enter every light's hash (by default from the loaded
// graphics settings, both off without them).
struct GILightHashSettings
{
    bool lightsUseLinearIntensity = false;
    bool lightsUseColorTemperature = false;
};
GILightHashSettings GatherGILightHashSettings();

// Appends the light manager's enabled lights on active game objects with a positive intensity whose
// lightmapping mask meets `mask`, in the manager's order; returns how many were appended. Mask 0
// collects nothing.
int32_t CollectGILights(std::vector<Light*>& lights, uint32_t mask);

Hash128 ComputeGILightHash(Light& light, const GILightHashSettings& settings);
Hash128 ComputeGILightHash(Light& light);
// The 16 elements in column order, each quantised (QuantizeForGIHash), hashed as 64 bytes.
Hash128 ComputeMatrixHash(const Matrix4x4f& matrix);
// The light's identity in the solver: its hash extended with its 4-byte lightmapping mask, so that
// a change of how the light is baked also takes it out and puts it back.
Hash128 ComputeGILightGuid(Light& light, const GILightHashSettings& settings);
