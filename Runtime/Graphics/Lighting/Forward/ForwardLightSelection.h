#pragma once
// Which of a camera's lights light one object in the forward loop, and how: the main directional
// light, per-pixel lights, up to four vertex lights and the lights folded into the object's
// spherical harmonics, with the fades that soften the border between those groups. The result is
// the object's ForwardLightsBlock: its per-light fades carry each light's occlusion value.
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

struct ActiveLight;
struct ActiveLights;

enum ForwardLightSelectionFlags : uint32_t
{
    kSelectNoVertexOrSHLights = 1u << 0,
    kSelectVertexLit = 1u << 1,
    kSelectUseLightProbes = 1u << 2,
    kSelectNoAdditionalPixelLights = 1u << 3,
    kSelectMainLightOnly = 1u << 4,
};

enum
{
    kMaxForwardVertexLights = 4,
    kMaxVertexLitLights = 8,
};

struct ForwardLightSelectionSettings
{
    uint32_t flags = 0; // ForwardLightSelectionFlags
    int32_t pixelLightCount = 0;
    SphericalHarmonicsL2 ambient{};
    float occlusionBias = 0.0f;
};

// The object as the selection sees it.
struct ForwardLightObject
{
    AABB bounds;
    int32_t layer = 0;
    // Added to the SH with light probes on; null when the object has no probe lighting.
    const SphericalHarmonicsL2* probeLighting = nullptr;
    // The object's probe occlusion per probe-occlusion light index; null: every value 1.
    const float* probeOcclusion = nullptr;
};

// Whether an object with `count` list entries gets no light of `active`: it has none and there is
// no main light (the case of every object of a scene without lights).
bool IsReachedByNoForwardLight(int32_t count, const ActiveLights& active);
// The block such an object gets: the harmonics alone (the ambient ones, unless light probes stand
// in for them with the object's probe lighting, which may be null) and every fade 1. Null (nothing
// appended) without memory.
ForwardLightsBlock* AppendUnlitForwardLightsBlock(ForwardLightData& lightData, uint32_t flags,
                                                  const SphericalHarmonicsL2& ambient,
                                                  const SphericalHarmonicsL2* probeLighting);

// Appends the object's block. `lights` are its list entries, highest score first, each with its
// index into `active`. Returns the block, or null (nothing appended) without memory.
ForwardLightsBlock* FindForwardLightsForObject(ForwardLightData& lightData, const LightScoreEntry* lights,
                                               int32_t count, const ActiveLights& active,
                                               const ForwardLightObject& object, bool excludeOffScreen,
                                               const ForwardLightSelectionSettings& settings);

// Adds one light to the harmonics with the weight, as seen from the object.
void AddLightToSH(SphericalHarmonicsL2& sh, const ActiveLight& light, const AABB& objectBounds, float weight);
