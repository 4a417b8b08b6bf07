// Forward light selection for one object.
#include "Runtime/Graphics/Lighting/Forward/ForwardLightSelection.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Lighting/Forward/LightAttenuation.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"

namespace
{
// Imports of neighbours that differ by this much lie in different render modes: no fade across them.
constexpr float kModeBoundary = 1000.0f;

bool IsDirectional(const ActiveLight& light)
{
    return light.type == kLightDirectional;
}

// The world z axis of the light, read from the third column of its matrix without normalising, so
// a scaled transform gives a scaled vector. An entry with no source light faces +z.
Vector3f LightForward(const ActiveLight& light)
{
    if (light.light == nullptr)
        return Vector3f(0.0f, 0.0f, 1.0f);
    const Matrix4x4f& m = light.light->m_LocalToWorld;
    return Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
}

// An entry with no source light is black, so it can be selected like another and still add
// nothing.
ColorRGBA FinalColor(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_FinalColor : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
}

// The fade of the list entry i against its neighbours; 1 when it has not two or they straddle a mode.
float NeighbourFade(const float* importance, int32_t count, int32_t i)
{
    // The first and last entries lack a neighbour on one side, so a list of two or fewer never
    // fades.
    if (i <= 0 || i >= count - 1)
        return 1.0f;
    const float spread = importance[i - 1] - importance[i + 1];
    // Written as a negated "less than" so that a NaN spread, for example from two infinite scores,
    // also ends in a fade of 1.
    if (!(spread < kModeBoundary))
        return 1.0f;
    // Scores 5, 1.5, 1 give 0.5 / 4.001, about 0.12: an entry close to its follower is almost
    // faded out, so the two can swap places without a visible jump. The 0.001 keeps three equal
    // scores from dividing zero by zero; they give 0.
    const float fade = (importance[i] - importance[i + 1]) / (spread + 0.001f);
    return std::clamp(fade, 0.0f, 1.0f);
}

// The light's baked occlusion at the object, or 1 (unoccluded) when probes are off, the object has
// no occlusion data or there is no light. The null test lets the caller pass a missing main light.
float OcclusionOf(const ActiveLight* light, const ForwardLightObject& object, const ForwardLightSelectionSettings& s)
{
    if ((s.flags & kSelectUseLightProbes) == 0 || light == nullptr || object.probeOcclusion == nullptr)
        return 1.0f;
    const int32_t index = light->bakingOutput.m_ProbeOcclusionLightIndex;
    // The probe data holds four occlusion channels; another index is none.
    if (index < 0 || index >= 4)
        return 1.0f;
    // The bias is added before the clamp, so it can't push the value out of range: 0.9 with a bias
    // of 0.2 gives 1.
    return std::clamp(object.probeOcclusion[index] + s.occlusionBias, 0.0f, 1.0f);
}
} // namespace

void AddLightToSH(SphericalHarmonicsL2& sh, const ActiveLight& light, const AABB& objectBounds, float weight)
{
    ColorRGBA color = FinalColor(light);
    if (IsDirectional(light))
    {
        // The harmonics take the direction towards the light, hence the negated forward. A
        // directional light has no distance, so no attenuation applies.
        sh.AddDirectionalLight(-LightForward(light), color * weight);
        return;
    }
    const Vector3f toLight = light.position - objectBounds.GetCenter();
    const float centerSqr = SqrMagnitude(toLight);
    Vector3f direction = Vector3f::zero;
    // A light at the centre of the bounds has no direction; the vector stays zero instead of being
    // divided by zero.
    if (centerSqr >= 1e-30f)
        direction = toLight / std::sqrt(centerSqr);
    const float boundsSqr = SqrDistanceToAABB(light.position, objectBounds);
    const float sqrDistance = std::max(centerSqr, boundsSqr);
    const float sqrRange = light.range * light.range;
    float attenuation = LightAttenuationApprox(sqrDistance, sqrRange);
    // Beyond its range a light is dimmed further by the ratio of the squares: with range 10 at
    // distance 20, by 100 / 400 = 0.25.
    if (sqrRange < sqrDistance)
        attenuation *= sqrRange / sqrDistance;
    sh.AddDirectionalLight(direction, color * (weight * attenuation));
}

bool IsReachedByNoForwardLight(int32_t count, const ActiveLights& active)
{
    // A main light counts only if the active list has an entry, because the selection reads it
    // from slot 0. Layer and cookie aren't tested here, so an object that passes may still end up
    // without a main light.
    return count <= 0 && !(active.hasMainLight && !active.lights.empty());
}

ForwardLightsBlock* AppendUnlitForwardLightsBlock(ForwardLightData& lightData, uint32_t flags,
                                                  const SphericalHarmonicsL2& ambient,
                                                  const SphericalHarmonicsL2* probeLighting)
{
    // Vertex-lit wins over light probes: with both flags set the block gets the ambient harmonics.
    const bool probes = (flags & kSelectVertexLit) == 0 && (flags & kSelectUseLightProbes) != 0;
    ForwardLightsBlock* block;
    if (probes)
    {
        // Without probe lighting the harmonics stay zero; the ambient ones are not a fallback
        // here.
        SphericalHarmonicsL2 probeSH{};
        if (probeLighting != nullptr)
            probeSH.Add(*probeLighting);
        block = AppendForwardLightsBlock(lightData, probeSH, nullptr, 0, 0);
    }
    else
        block = AppendForwardLightsBlock(lightData, ambient, nullptr, 0, 0);
    if (block != nullptr)
        block->mainLightFade = 1.0f;
    return block;
}

ForwardLightsBlock* FindForwardLightsForObject(ForwardLightData& lightData, const LightScoreEntry* lights,
                                               int32_t count, const ActiveLights& active,
                                               const ForwardLightObject& object, bool excludeOffScreen,
                                               const ForwardLightSelectionSettings& settings)
{
    const uint32_t flags = settings.flags;
    const bool vertexLit = (flags & kSelectVertexLit) != 0;
    const int32_t activeCount = int32_t(active.lights.size());

    if (IsReachedByNoForwardLight(count, active))
        return AppendUnlitForwardLightsBlock(lightData, flags, settings.ambient, object.probeLighting);

    // The candidates in list order, with their importance; entries outside the active list are dropped.
    dynamic_array<int32_t> indices(kMemTempAlloc);
    dynamic_array<float> importance(kMemTempAlloc);
    // The count may be negative when a main light alone brought the object this far; unclamped,
    // the cast to size_t would ask for a huge reservation.
    indices.reserve(size_t(std::max(count, 0)));
    importance.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = lights[i].m_LightIndex;
        if (index < 0 || index >= activeCount)
            continue;
        // Vertex-lit objects keep their off-screen lights even when the caller excludes them. A
        // skipped entry is left out of both arrays, which must stay parallel because the fades
        // look up scores by candidate position.
        if (excludeOffScreen && !vertexLit && active.lights[size_t(index)].offScreen)
            continue;
        indices.push_back(index);
        importance.push_back(lights[i].m_Score);
    }
    const int32_t listed = int32_t(indices.size());
    auto lightAt = [&](int32_t i) { return &active.lights[size_t(indices[size_t(i)])]; };

    if (vertexLit)
    {
        // With 12 candidates the 8 with the highest scores are taken; the other 4 are dropped, not
        // folded into the harmonics.
        const int32_t taken = std::min<int32_t>(listed, kMaxVertexLitLights);
        const ActiveLight* chosen[kMaxVertexLitLights];
        for (int32_t i = 0; i < taken; ++i)
            chosen[i] = lightAt(i);
        // All lights go in as vertex lights with no pixel lights before them, so the block's light
        // list starts directly with them.
        ForwardLightsBlock* block = AppendForwardLightsBlock(lightData, settings.ambient, chosen, 0, taken);
        if (block == nullptr)
            return nullptr;
        block->mainLightFade = 1.0f;
        float* fades = const_cast<float*>(block->GetLightFades());
        for (int32_t i = 0; i < taken; ++i)
            fades[i] = OcclusionOf(chosen[i], object, settings);
        return block;
    }

    // With light probes on the sum starts at zero, and the object's probe lighting is added after
    // the loop in place of the ambient.
    SphericalHarmonicsL2 sh{};
    if ((flags & kSelectUseLightProbes) == 0)
        sh = settings.ambient;

    const ActiveLight* mainLight = nullptr;
    if (active.hasMainLight && activeCount > 0)
    {
        const ActiveLight& candidate = active.lights[0];
        // Layer 5 tests bit 32 of the mask; the "& 31" keeps the shift within the 32 bits. A main
        // light with a cookie is refused here and can still be taken as an ordinary listed light.
        if ((candidate.cullingMask & (1u << (uint32_t(object.layer) & 31u))) != 0 && !candidate.hasCookie)
            mainLight = &candidate;
    }
    // Recorded before the loop, which may itself promote a listed light to main. Only a main light
    // from slot 0 has to be skipped by index there.
    const bool mainFromList = mainLight != nullptr;

    dynamic_array<const ActiveLight*> pixel(kMemTempAlloc);
    dynamic_array<const ActiveLight*> vertex(kMemTempAlloc);
    pixel.reserve(size_t(listed));
    // An object without listed lights takes none of either kind: nothing to allocate for it.
    if (listed > 0)
        vertex.reserve(kMaxForwardVertexLights + 1);
    int32_t lastAutoPixel = -1;
    float lastPixelFade = 1.0f;
    float lastVertexFade = 1.0f;

    // With main light only, the loop is skipped altogether: there are no pixel, vertex or
    // harmonics lights, and no listed directional light is promoted to main.
    if ((flags & kSelectMainLightOnly) == 0)
    {
        for (int32_t i = 0; i < listed; ++i)
        {
            if (mainFromList && indices[size_t(i)] == 0)
                continue;
            const ActiveLight* light = lightAt(i);
            // With no main light yet, the first suitable directional light in score order takes
            // the place and uses up no pixel slot.
            if (mainLight == nullptr && IsDirectional(*light) && light->renderMode != kObjectLightRenderNotImportant &&
                !light->hasCookie)
            {
                mainLight = light;
                continue;
            }
            bool isPixel = false;
            if ((flags & kSelectNoAdditionalPixelLights) == 0)
            {
                // Important lights ignore the pixel limit but still fill slots. With a limit of 2
                // and one important light first, only one automatic light follows, and it is the
                // one recorded for fading. If an important light fills the last slot, nothing is
                // recorded and no fade applies.
                if (light->renderMode == kObjectLightRenderImportant)
                    isPixel = true;
                else if (light->renderMode == kObjectLightRenderAuto &&
                         int32_t(pixel.size()) < settings.pixelLightCount)
                {
                    isPixel = true;
                    if (int32_t(pixel.size()) + 1 == settings.pixelLightCount)
                        lastAutoPixel = i;
                }
            }
            if (isPixel)
            {
                pixel.push_back(light);
                continue;
            }
            if ((flags & kSelectNoVertexOrSHLights) != 0)
                continue;
            // Vertex lights are passed to the shader as positions, so directional ones go to the
            // harmonics, as do local lights once four vertex slots are taken.
            if (IsDirectional(*light) || vertex.size() >= kMaxForwardVertexLights)
                AddLightToSH(sh, *light, object.bounds, 1.0f);
            else
                vertex.push_back(light);
        }

        // Counted before the faded pixel light may be inserted below, so that it covers only
        // lights the loop itself placed.
        const int32_t listedVertexCount = int32_t(vertex.size());
        if (lastAutoPixel >= 0)
        {
            lastPixelFade = NeighbourFade(importance.data(), listed, lastAutoPixel);
            // A last pixel light at fade 0.7 hands its remaining 0.3 to the cheaper group:
            // directly as a weight in the harmonics, or as a vertex light.
            if (lastPixelFade != 1.0f && (flags & kSelectNoVertexOrSHLights) == 0)
            {
                const ActiveLight* light = lightAt(lastAutoPixel);
                if (IsDirectional(*light))
                    AddLightToSH(sh, *light, object.bounds, 1.0f - lastPixelFade);
                else
                {
                    // It must go to the front, because SetupForwardBaseLights scales the first
                    // vertex light by 1 - lastAddLightFade. The reservation of one above the limit
                    // leaves room for this fifth entry before the cut back to four.
                    vertex.insert(vertex.begin(), light);
                    if (vertex.size() > kMaxForwardVertexLights)
                        vertex.resize(kMaxForwardVertexLights);
                }
            }
        }
        if (listedVertexCount > 0)
            lastVertexFade = NeighbourFade(importance.data(), listed, int32_t(pixel.size()) + listedVertexCount - 1);
    }

    if (object.probeLighting != nullptr && (flags & kSelectUseLightProbes) != 0)
        sh.Add(*object.probeLighting);

    const int32_t pixelCount = int32_t(pixel.size());
    const int32_t vertexCount = int32_t(vertex.size());
    dynamic_array<const ActiveLight*> all(kMemTempAlloc);
    all.reserve(size_t(pixelCount + vertexCount));
    // Pixel lights first, then vertex lights: readers find the vertex lights by skipping
    // addLightCount entries, and the fades follow the same order.
    all.insert(all.end(), pixel.begin(), pixel.end());
    all.insert(all.end(), vertex.begin(), vertex.end());
    ForwardLightsBlock* block = AppendForwardLightsBlock(lightData, sh, all.data(), pixelCount, vertexCount);
    if (block == nullptr)
        return nullptr;
    // The block points into the active list, so that list must neither move nor be freed while the
    // block is in use.
    block->mainLight = mainLight;
    block->mainLightFade = OcclusionOf(mainLight, object, settings);
    block->lastAddLightFade = lastPixelFade;
    block->lastVertexLightFade = lastVertexFade;
    float* fades = const_cast<float*>(block->GetLightFades());
    for (int32_t i = 0; i < pixelCount + vertexCount; ++i)
        fades[i] = OcclusionOf(all[size_t(i)], object, settings);
    return block;
}
