// The forward loop's shadow bookkeeping: receiver bounds, maps from the cache or rendered, the
// screen-space collection of a directional light, the per-light values and the release.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// One table for the whole module: replacing it changes the behaviour of every loop that runs
// afterwards. Each hook is tested for null before it is called, so a partly filled table only
// drops the steps whose hooks are missing.
ForwardShadowHooks s_Hooks;

// Built-in value indices the shadow values go to.
enum
{
    kBuiltinVecLightPositionRange = 42,
    kBuiltinVecLightmapFade = 44,
    // First of four consecutive vectors: GetShadowTexelOffsets fills four entries, which land in
    // 47 to 50, directly before the shadow data at 51.
    kBuiltinVecShadowOffsets0 = 47,
    kBuiltinVecLightShadowData = 51,
    kBuiltinVecShadowFadeCenterAndType = 61,
    // Matrix index, used with WriteBlockMatrix, while the entries above go through
    // WriteBlockVector. Cascade n is written to 6 + n.
    kBuiltinMatWorldToShadow0 = 6,
};

// Added on every side of the receiver bounds before caster culling, so that a flat receiver still
// yields a box with some thickness.
const float kReceiverMargin = 0.01f;

const SharedLightData* DataOf(const ActiveLight* light)
{
    return light != nullptr ? light->light : nullptr;
}

// The shared light data wins over the type held in the ActiveLight, which is only the fallback for
// a light without shared data.
int32_t TypeOfLight(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_Type : light.type;
}

int32_t ShadowType(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_Shadows.m_Type : 0;
}

// Key of the light's map in the shadow map cache, for both Find and Add. The two must agree, or a
// stored map would not be found again.
int32_t LightID(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_LightInstanceID : 0;
}

// Converts min and max corners to the centre and half size that AABB takes. On one axis, receivers
// from 0 to 2 become -0.01 to 2.01, so centre 1 and half size 1.01.
AABB GrownReceivers(const ShadowedLightEntry& entry)
{
    const Vector3f margin(kReceiverMargin, kReceiverMargin, kReceiverMargin);
    const Vector3f low = entry.receiverMin - margin;
    const Vector3f high = entry.receiverMax + margin;
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

// Looks the entry's map up in the cache; culls its casters when it is not there.
void PrepareShadowedLight(ShadowedLightEntry& entry, ShadowMapCache* cache, RenderLoopContext& context)
{
    // After this call at most one source is set by it: a cache record, or culling data to render
    // from. Both stay null when the light has no receivers or no culling hook, and the rendering
    // step then skips the entry.
    entry.cached = cache != nullptr ? cache->Find(LightID(*entry.light)) : nullptr;
    if (entry.cached != nullptr || !entry.HasReceivers() || s_Hooks.cullShadowCasters == nullptr)
        return;
    entry.cullingData = s_Hooks.cullShadowCasters(context, *entry.light, GrownReceivers(entry));
}

void WriteVector(GfxDevice& device, int index, const Vector4f& value)
{
    WriteBlockVector(device.GetBuiltinState(), index, value);
}
} // namespace

void ShadowedLightEntry::MergeBounds(const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    receiverMin =
        Vector3f(std::min(receiverMin.x, low.x), std::min(receiverMin.y, low.y), std::min(receiverMin.z, low.z));
    receiverMax =
        Vector3f(std::max(receiverMax.x, high.x), std::max(receiverMax.y, high.y), std::max(receiverMax.z, high.z));
}

// Compares light addresses, not ids, so the caller must pass the same ActiveLight object that was
// collected. The result points into this data and lives no longer than it does.
const ShadowedLightEntry* ForwardShadowData::Find(const ActiveLight* light) const
{
    if (light == nullptr)
        return nullptr;
    if (main.light == light)
        return &main;
    for (const ShadowedLightEntry& entry : others)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

ForwardShadowHooks& GetForwardShadowHooks()
{
    return s_Hooks;
}

// Hands back the former table by value, so a caller can install its own hooks for a while and
// restore the old ones with a second call.
ForwardShadowHooks SetForwardShadowHooks(const ForwardShadowHooks& hooks)
{
    const ForwardShadowHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

ForwardShadowQuality GetForwardShadowQuality()
{
    ForwardShadowQuality quality;
    const QualitySettings* settings = TryGetQualitySettings();
    // Without settings or levels the caller gets the default-constructed quality.
    if (settings == nullptr || settings->m_QualitySettings.empty())
        return quality;
    const QualitySetting& level = settings->GetCurrent();
    // Both conditions are needed: a level with shadows enabled but a distance of 0 counts as
    // shadows off.
    quality.shadowsOn = level.shadows != 0 && level.shadowDistance > 0.0f;
    quality.shadowDistance = level.shadowDistance;
    quality.shadowProjection = level.shadowProjection;
    return quality;
}

// Called for each pair of object bounds and light. The first call for a light other than the main
// one creates its entry, later ones only widen it, so a light has one entry however many objects
// it reaches.
void CollectShadowReceiverBounds(ForwardShadowData& shadows, const AABB& nodeBounds, const ActiveLight& light,
                                 const Matrix4x4f& worldToCamera, float shadowDistance)
{
    if (shadows.main.light == &light)
    {
        shadows.main.MergeBounds(nodeBounds);
        return;
    }
    for (ShadowedLightEntry& entry : shadows.others)
        if (entry.light == &light)
        {
            entry.MergeBounds(nodeBounds);
            return;
        }
    // Directional lights skip the distance test, as they have no position to measure from. The
    // main light and lights already listed have returned above and are not tested again.
    if (TypeOfLight(light) != kLightDirectional)
    {
        const SharedLightData* data = DataOf(&light);
        // An area light reaches as far as its longer side here: a size of 4 by 2 gives 4.
        const float range = data != nullptr && data->m_Type == kLightArea
                                ? std::max(data->m_AreaSize.x, data->m_AreaSize.y)
                                : light.range;
        // The camera looks down its -z axis.
        const float depth = -worldToCamera.MultiplyPoint3(light.position).z;
        // Rejects a light whose nearest reach lies beyond the shadow distance. With a distance of
        // 50, a light at depth 70 with range 10 starts at 60 and is dropped; with range 25 it
        // starts at 45 and is kept.
        if (shadowDistance < depth - range)
            return;
    }
    ShadowedLightEntry entry;
    entry.light = &light;
    entry.MergeBounds(nodeBounds);
    shadows.others.push_back(entry);
}

// Must run after the receiver bounds are collected, since they decide what is culled, and before
// RenderForwardShadows, which needs the cache record or culling data found here. Returns null if
// the main light ended up with neither.
const ActiveLight* PrepareShadowedLights(ForwardShadowData& shadows, RenderLoopContext& context)
{
    if (shadows.main.light != nullptr)
    {
        PrepareShadowedLight(shadows.main, shadows.cache, context);
        if (shadows.main.cached != nullptr)
            shadows.main.shadowMap = shadows.main.cached->shadowMap;
        else if (shadows.main.cullingData == nullptr)
            shadows.main = ShadowedLightEntry(); // no map can be had: the loop has no main shadow light
    }
    // Unlike the main entry, an entry here that gets no map stays in the list. Its null shadowMap
    // makes ApplyLightShadows draw the light unshadowed.
    for (ShadowedLightEntry& entry : shadows.others)
    {
        PrepareShadowedLight(entry, shadows.cache, context);
        if (entry.cached != nullptr)
        {
            entry.shadowMap = entry.cached->shadowMap;
            entry.values = *entry.cached;
        }
    }
    return shadows.main.light;
}

void RenderForwardShadows(ForwardShadowData& shadows, RenderLoopContext& context, PassContext& passContext,
                          bool useCascades)
{
    passContext.ClearShadowKeywords();
    // Set before any map is rendered, because the keywords of each map and later of each lit pass
    // depend on it. The fade scale and bias below are likewise read when shadow values are
    // written.
    shadows.softShadows = s_Hooks.isSoftShadowsAllowed != nullptr && s_Hooks.isSoftShadowsAllowed();
    Vector4f centerAndType(0.0f, 0.0f, 0.0f, 0.0f);
    if (s_Hooks.getShadowFadeValues != nullptr)
        s_Hooks.getShadowFadeValues(context, shadows.fadeScale, shadows.fadeBias, centerAndType);
    if (IsGfxDevicePresent())
        WriteVector(GetGfxDevice(), kBuiltinVecShadowFadeCenterAndType, centerAndType);

    if (shadows.main.light != nullptr && (shadows.main.cached != nullptr || shadows.main.cullingData != nullptr))
        RenderLightShadowMap(shadows, shadows.main, context, passContext, useCascades);
    for (ShadowedLightEntry& entry : shadows.others)
        if (entry.cached != nullptr || entry.cullingData != nullptr)
            RenderLightShadowMap(shadows, entry, context, passContext, useCascades);
    // Needed even though single maps clear their keywords: the screen-space path in
    // RenderLightShadowMap leaves its keywords set, and they would carry over into the object
    // passes.
    passContext.ClearShadowKeywords();
}

void RenderLightShadowMap(ForwardShadowData& shadows, ShadowedLightEntry& entry, RenderLoopContext& context,
                          PassContext& passContext, bool useCascades)
{
    const ActiveLight& light = *entry.light;
    const int32_t type = TypeOfLight(light);
    passContext.SetShadowKeywords(type, ShadowType(light), shadows.shadowProjection, 0, shadows.softShadows ? 1 : 0);
    if (IsGfxDevicePresent())
        GetGfxDevice().SetViewMatrix(context.m_WorldToCamera);
    RenderTexture* texture = nullptr;
    if (entry.cached != nullptr)
    {
        texture = entry.cached->shadowMap;
        entry.values = *entry.cached;
    }
    else if (s_Hooks.renderShadowMap != nullptr)
        texture = s_Hooks.renderShadowMap(context, light, entry.cullingData, entry.values);
    // The collection below reads its source map and that map's size from the entry, so the
    // rendered map has to be in place before it starts.
    entry.shadowMap = texture;
    entry.ownsTexture = false;

    RenderTexture* stored = texture;
    // Without stereo the cache holds the collected screen-space map, so a cached map needs no
    // second collection. With stereo it holds the uncollected map, and the collection runs on
    // every call.
    if (type == kLightDirectional && useCascades && texture != nullptr && (shadows.stereo || entry.cached == nullptr))
    {
        passContext.SetShadowKeywords(kLightDirectional, ShadowType(light), shadows.shadowProjection, 1,
                                      shadows.softShadows ? 1 : 0);
        RenderTexture* screenSpace = CollectScreenSpaceShadows(shadows, entry, context, passContext);
        entry.shadowMap = screenSpace;
        // In stereo the collected map is never cached, so the entry owns it until
        // ReleaseForwardShadows. Otherwise it replaces the rendered map as the one to store.
        if (shadows.stereo)
            entry.ownsTexture = screenSpace != nullptr;
        else
            stored = screenSpace;
    }
    else
        passContext.ClearShadowKeywords();

    // Only a map rendered by this call is stored; one that came from the cache is already there.
    if (entry.cached == nullptr && texture != nullptr)
    {
        if (stored != texture)
            GetTemporaryRenderTexturePool().Release(texture); // the cache keeps its screen-space form
        CachedShadowMap record = entry.values;
        record.shadowMap = stored;
        if (stored != nullptr && (shadows.cache == nullptr || !shadows.cache->Add(record, LightID(light))))
        {
            // Nobody would give it back: this frame draws with it, the pool takes it at the end.
            entry.ownsTexture = true;
        }
    }
}

// Null means no device or no hook. The caller then puts null into the entry, and the light draws
// without shadows.
RenderTexture* CollectScreenSpaceShadows(ForwardShadowData& shadows, ShadowedLightEntry& entry,
                                         RenderLoopContext& context, PassContext& passContext)
{
    if (!IsGfxDevicePresent() || s_Hooks.renderScreenSpaceShadowMap == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    if (context.m_Camera != nullptr)
        context.m_Camera->SetupRenderState(passContext, 0);
    const int32_t width = entry.shadowMap != nullptr ? entry.shadowMap->GetDataWidth() : 0;
    const int32_t height = entry.shadowMap != nullptr ? entry.shadowMap->GetDataHeight() : 0;
    // Binds the uncollected map as the source of the collection. The context is passed so that the
    // fade is computed here, whereas ApplyLightShadows passes null and leaves the fade at zero.
    SetShadowMapValues(shadows, entry, device, passContext, &context);
    if (s_Hooks.setCollectionLightValues != nullptr)
        s_Hooks.setCollectionLightValues(device, passContext, *entry.light, entry.values, width, height);
    return s_Hooks.renderScreenSpaceShadowMap(context, *entry.light, entry, shadows.shadowProjection, passContext);
}

// Half a texel towards each corner, in texture coordinates. A 1024 by 512 map gives u =
// 0.00048828125 and v = 0.0009765625; a size of 0 gives offset 0 instead of a division by zero.
void GetShadowTexelOffsets(int32_t width, int32_t height, Vector4f offsets[4])
{
    const float u = width > 0 ? 0.5f / float(width) : 0.0f;
    const float v = height > 0 ? 0.5f / float(height) : 0.0f;
    offsets[0] = Vector4f(-u, -v, 0.0f, 0.0f);
    offsets[1] = Vector4f(u, -v, 0.0f, 0.0f);
    offsets[2] = Vector4f(-u, v, 0.0f, 0.0f);
    offsets[3] = Vector4f(u, v, 0.0f, 0.0f);
}

// Returns false before writing anything when there is no map or light, so the caller can fall back
// to unshadowed drawing with the device state untouched.
bool SetShadowMapValues(const ForwardShadowData& shadows, const ShadowedLightEntry& entry, GfxDevice& device,
                        PassContext& passContext, const RenderLoopContext* context)
{
    if (entry.shadowMap == nullptr || entry.light == nullptr)
        return false;
    GfxDeviceState& builtins = device.GetBuiltinState();
    for (int cascade = 0; cascade < CachedShadowMap::kMaxCascades; ++cascade)
        WriteBlockMatrix(builtins, kBuiltinMatWorldToShadow0 + cascade, entry.values.worldToShadow[cascade]);
    FastTexturePropertyName name(GetPropertyNameID("_ShadowMapTexture"));
    if (name.name != -1)
        passContext.GetProperties().SetTexture(name, entry.shadowMap);

    const ActiveLight& light = *entry.light;
    const float strength = light.light != nullptr ? light.light->m_Shadows.m_Strength : 1.0f;
    // Only point lights need this: w holds the reciprocal of the range, so range 10 is written as
    // 0.1 and a range of 0 as 0.
    if (TypeOfLight(light) == kLightPoint)
        WriteBlockVector(builtins, kBuiltinVecLightPositionRange,
                         Vector4f(light.position.x, light.position.y, light.position.z,
                                  light.range > 0.0f ? 1.0f / light.range : 0.0f));
    Vector4f fade(0.0f, 0.0f, 0.0f, 0.0f);
    if (s_Hooks.computeShadowFade != nullptr && context != nullptr)
        fade = s_Hooks.computeShadowFade(*context, shadows.fadeScale, shadows.fadeBias);
    WriteBlockVector(builtins, kBuiltinVecLightmapFade, fade);
    // The first component is the light left in full shadow: strength 0.8 gives 0.2, and a light
    // without shared data counts as strength 1 and gives 0.
    WriteBlockVector(builtins, kBuiltinVecLightShadowData, Vector4f(1.0f - strength, fade.y, fade.z, fade.w));

    Vector4f offsets[4];
    GetShadowTexelOffsets(entry.shadowMap->GetDataWidth(), entry.shadowMap->GetDataHeight(), offsets);
    for (int i = 0; i < 4; ++i)
        WriteBlockVector(builtins, kBuiltinVecShadowOffsets0 + i, offsets[i]);
    return true;
}

// Either sets values and matching keywords together or clears the keywords, so a pass is not left
// with those of the previous light. A directional light passes the same 1 as the screen-space
// collection does.
bool ApplyLightShadows(const ForwardShadowData& shadows, const ShadowedLightEntry* entry, GfxDevice& device,
                       PassContext& passContext, bool directional)
{
    if (entry != nullptr && SetShadowMapValues(shadows, *entry, device, passContext, nullptr))
    {
        passContext.SetShadowKeywords(TypeOfLight(*entry->light), ShadowType(*entry->light), shadows.shadowProjection,
                                      directional ? 1 : 0, shadows.softShadows ? 1 : 0);
        return true;
    }
    passContext.ClearShadowKeywords();
    return false;
}

void ReleaseForwardShadows(ForwardShadowData& shadows)
{
    // Takes the entry by reference because it resets the ownership flag and the culling pointer,
    // so a repeated release gives nothing back twice. Maps held by the cache have the flag off and
    // stay there.
    auto release = [](ShadowedLightEntry& entry)
    {
        if (entry.ownsTexture && entry.shadowMap != nullptr)
            GetTemporaryRenderTexturePool().Release(entry.shadowMap);
        entry.ownsTexture = false;
        if (entry.cullingData != nullptr && s_Hooks.releaseCullingData != nullptr)
            s_Hooks.releaseCullingData(entry.cullingData);
        entry.cullingData = nullptr;
    };
    release(shadows.main);
    for (ShadowedLightEntry& entry : shadows.others)
        release(entry);
}
