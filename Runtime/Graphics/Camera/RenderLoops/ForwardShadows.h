#pragma once
// The forward loop's shadows: which shadow-casting lights fall on which receivers (entries with
// receiver bounds, collected while lights are assigned), the shadow maps rendered or taken from
// the camera's cache before the jobs run, a directional light's screen-space collection, the
// values the jobs set per light and the release at the end. Culling shadow casters, rendering a
// map and collecting it in screen space are the lighting side's: they join through
// ForwardShadowHooks and give nothing until it fills them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Lighting/Shadows/ShadowMapCache.h"

class GfxDevice;
class PassContext;
class RenderTexture;
class ShadowMapCache;
struct ActiveLight;
struct RenderLoopContext;

struct ShadowedLightEntry
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowMap = nullptr; // the texture the jobs sample: the map or its screen-space form
    CachedShadowMap values;             // matrices and cascade values of the map
    Vector3f receiverMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f receiverMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    const CachedShadowMap* cached = nullptr; // the camera's cache entry, when the map was rendered before
    void* cullingData = nullptr;             // shadow-caster culling; null when none
    bool ownsTexture = false;                // a screen-space texture of a stereo camera, given back at the end

    void MergeBounds(const AABB& bounds);
    bool HasReceivers() const { return receiverMin.x <= receiverMax.x; }
};

// The loop's shadow state (part of the forward loop).
struct ForwardShadowData
{
    ForwardShadowData() : others(kMemTempJobAlloc) {}

    ShadowedLightEntry main;
    dynamic_array<ShadowedLightEntry> others;
    float fadeScale = 0.0f;
    float fadeBias = 0.0f;
    int32_t shadowProjection = 0;
    bool softShadows = false;
    bool stereo = false;
    ShadowMapCache* cache = nullptr;

    bool HasShadowedLights() const { return main.light != nullptr || !others.empty(); }
    // The light's entry (main or listed); null without one.
    const ShadowedLightEntry* Find(const ActiveLight* light) const;
};

// The lighting side's shadow services; unset members do nothing and give nothing.
struct ForwardShadowHooks
{
    // The light's casters that can shadow the receiver bounds; null when there are none.
    void* (*cullShadowCasters)(RenderLoopContext& context, const ActiveLight& light, const AABB& receivers) = nullptr;
    void (*releaseCullingData)(void* cullingData) = nullptr;
    // Renders the map from the culling data, filling its matrices and cascade values; null on failure.
    RenderTexture* (*renderShadowMap)(RenderLoopContext& context, const ActiveLight& light, void* cullingData,
                                      CachedShadowMap& values) = nullptr;
    // A directional light's map collected into a screen-space shadow texture (a temporary).
    RenderTexture* (*renderScreenSpaceShadowMap)(RenderLoopContext& context, const ActiveLight& light,
                                                 const ShadowedLightEntry& entry, int32_t shadowProjection,
                                                 PassContext& passContext) = nullptr;
    // The light's cascade values, colour and light texture for the screen-space collection.
    void (*setCollectionLightValues)(GfxDevice& device, PassContext& passContext, const ActiveLight& light,
                                     const CachedShadowMap& values, int32_t width, int32_t height) = nullptr;
    // Whether soft shadows are allowed by the build and the quality level.
    bool (*isSoftShadowsAllowed)() = nullptr;
    // The camera's shadow fade values: scale, bias and the fade centre-and-type vector.
    void (*getShadowFadeValues)(const RenderLoopContext& context, float& scale, float& bias,
                                Vector4f& centerAndType) = nullptr;
    // The camera's shadow fade vector for the loop's scale and bias.
    Vector4f (*computeShadowFade)(const RenderLoopContext& context, float scale, float bias) = nullptr;
};
ForwardShadowHooks& GetForwardShadowHooks();
// Returns the previous hooks so that tests can put them back.
ForwardShadowHooks SetForwardShadowHooks(const ForwardShadowHooks& hooks);

// The shadow values of the current quality level: none without settings or with shadows off.
struct ForwardShadowQuality
{
    bool shadowsOn = false;
    float shadowDistance = 0.0f;
    int32_t shadowProjection = 0;
};
ForwardShadowQuality GetForwardShadowQuality();

// While lights are assigned: merges the node's bounds into the light's entry, or appends one. A
// light that is not directional gets none when its range ends before the shadow distance: its
// position's depth in front of the camera less its range lies beyond it.
void CollectShadowReceiverBounds(ForwardShadowData& shadows, const AABB& nodeBounds, const ActiveLight& light,
                                 const Matrix4x4f& worldToCamera, float shadowDistance);
// Takes each light's map from the camera's cache or culls its casters; the main light without
// either is dropped. Returns the main light (null when none or dropped).
const ActiveLight* PrepareShadowedLights(ForwardShadowData& shadows, RenderLoopContext& context);

// Before the jobs: each entry's map rendered or taken from the cache.
void RenderForwardShadows(ForwardShadowData& shadows, RenderLoopContext& context, PassContext& passContext,
                          bool useCascades);
void RenderLightShadowMap(ForwardShadowData& shadows, ShadowedLightEntry& entry, RenderLoopContext& context,
                          PassContext& passContext, bool useCascades);
RenderTexture* CollectScreenSpaceShadows(ForwardShadowData& shadows, ShadowedLightEntry& entry,
                                         RenderLoopContext& context, PassContext& passContext);
// The entry's shadow values into the device's built-in values; false (nothing set) without a texture.
bool SetShadowMapValues(const ForwardShadowData& shadows, const ShadowedLightEntry& entry, GfxDevice& device,
                        PassContext& passContext, const RenderLoopContext* context);
// The four texel offsets of a width x height map: (-u, -v), (u, -v), (-u, v), (u, v), u = 0.5 / width.
void GetShadowTexelOffsets(int32_t width, int32_t height, Vector4f offsets[4]);
// In a job: the light's shadow values and keywords; returns whether shadow values are now active.
bool ApplyLightShadows(const ForwardShadowData& shadows, const ShadowedLightEntry* entry, GfxDevice& device,
                       PassContext& passContext, bool directional);
// The end of the rendering half: stereo screen-space textures back to the pool, culling data released.
void ReleaseForwardShadows(ForwardShadowData& shadows);
