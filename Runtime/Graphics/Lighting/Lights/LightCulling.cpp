// Per-camera light culling: the gather and the light-culling callbacks on the main thread, the culling
// job blocks and their combine, which places every entry in the camera's active-light list, the screen
// rectangles of local lights and the second round of the same blocks that makes the entries in place.
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/FrustumUtility.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Bit 3 of a lightmapping mask: the light is mixed into the shadow mask.
constexpr int32_t kShadowMaskBit = 8;
// The screen-rectangle clip plane sits this fraction of the light's reach in front of the near plane.
constexpr float kClipPlaneBias = 1e-4f;
// Lights reach a little past their sphere for near and far plane tests.
constexpr float kNearFarReach = 1.27f;
constexpr float kNearSlack = 1.001f;
constexpr float kFarSlack = 0.999f;

float Luminance(const SharedLightData& light)
{
    const ColorRGBA& c = light.m_Color;
    return light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

float LightReach(const SharedLightData& light)
{
    return light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
}

// The entry fields every kind of entry copies from the record; the caller gives the entry its reference.
void FillCommonValues(ActiveLight& entry, const SharedLightData& record)
{
    entry.bakingOutput = record.m_BakingOutput;
    entry.shadowedLightIndex = -1;
    entry.bakeType = GetLightBakeType(record);
    entry.cullingMask = record.m_CullingMask;
    entry.hasCookie = record.m_HasCookie;
    entry.cookie = record.m_CookieInfo;
    entry.renderMode = record.m_RenderMode;
    entry.type = record.m_Type;
    entry.position = record.m_LocalToWorld.GetPosition();
    entry.range = LightReach(record);
    entry.luminance = Luminance(record);
}

void AddDirectionalEntry(ActiveLights& output, Light& light)
{
    ActiveLight& entry = *output.lights.emplace_back();
    SharedLightData& record = *light.GetSharedLightDataPtr();
    entry.light = &record;
    record.Retain();
    FillCommonValues(entry, record);
    entry.shadowVisible = 1;
    entry.visible = 1;
    const float infinity = std::numeric_limits<float>::infinity();
    entry.boundsCenter = Vector3f::zero;
    entry.boundsExtents = Vector3f(infinity, infinity, infinity);
    entry.screenRects[0] = entry.screenRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    entry.fade = 1.0f;
    entry.offScreen = 0;
    // The record's cookie info may predate the texture's last change; directional lights take it afresh.
    LightCookieDescription cookie;
    entry.cookie.m_TextureID = 0;
    if (!record.m_Cookie.IsNull() &&
        LightDataHookDescribeCookie(record.m_Cookie.GetInstanceID(), LightDataHookActiveColorSpace() == 1, cookie))
        entry.cookie = cookie.m_Texture;
    if (record.m_Shadows.m_Type != 0)
        output.anyDirectionalHasShadows = 1;
    if (entry.bakingOutput.m_LightmappingMask & kShadowMaskBit)
        output.directionalMaskBit = 1;
}

float Depth(const LightCullingCamera& camera, const Vector3f& point)
{
    return Dot(camera.viewDirection, point) - Dot(camera.viewDirection, camera.position);
}

// Whether shadows of a light `nearest` deep can be seen by this camera.
void SetShadowVisibility(const LightCullingCamera& camera, ActiveLight& entry, float nearest)
{
    entry.shadowVisible = 0;
    if (!(nearest < camera.shadowDistance) || !(camera.shadowDistance > camera.nearDistance))
        return;
    entry.shadowVisible = entry.visible;
    if (entry.visible && camera.hasShadowCullSphere)
    {
        const Vector4f& s = camera.shadowCullSphere;
        const Vector4f& b = entry.boundingSphere;
        const Vector3f between(s.x - b.x, s.y - b.y, s.z - b.z);
        if (Magnitude(between) > s.w + b.w)
            entry.shadowVisible = 0;
    }
}

// How many lights ahead a job asks for the record it will read.
constexpr size_t kRecordPrefetchDistance = 4;

template <class T> const char* LastByte(const T& value)
{
    return reinterpret_cast<const char*>(&value) + sizeof(T) - 1;
}

// The lines of a record the gather reads: the tested values, the position and the shadow settings.
// The count it raises sits alone on the line before the tested values; asking for that line as well
// made no difference.
void PrefetchRecordForGather(const SharedLightData& record)
{
    __builtin_prefetch(&record.m_Type, 1);
    __builtin_prefetch(LastByte(record.m_LocalToWorld));
    __builtin_prefetch(LastByte(record.m_Shadows));
}

// The lines of a record the screen rectangles read: type and range, and the matrix.
void PrefetchRecordForRects(const SharedLightData& record)
{
    __builtin_prefetch(&record.m_Type);
    __builtin_prefetch(&record.m_LocalToWorld);
    __builtin_prefetch(LastByte(record.m_LocalToWorld));
}

// The lines of a record an entry copies: the rectangles' lines, the baking output, the colour and
// the cookie.
void PrefetchRecordForEntry(const SharedLightData& record)
{
    PrefetchRecordForRects(record);
    __builtin_prefetch(LastByte(record.m_BakingOutput));
    __builtin_prefetch(&record.m_Color);
    __builtin_prefetch(&record.m_CookieInfo);
    __builtin_prefetch(LastByte(record.m_CookieInfo));
}

// Every value of a local light's entry; the reference is the caller's to give.
void MakeLocalActiveLight(const LightCullingCamera& camera, const LightCullingPass::LocalLight& local,
                          const Rectf* rects, bool visible, float fade, ActiveLight& entry)
{
    const SharedLightData& record = *local.record;
    FillCommonValues(entry, record);
    entry.boundingSphere = local.sphere;
    entry.visible = visible ? 1 : 0;
    entry.offScreen = visible ? 0 : 1;
    entry.fade = fade;
    entry.stereo = visible && camera.eyeCount == 2 ? 1 : 0;
    for (int eye = 0; eye < kMaxLightCullingEyes; ++eye)
        entry.screenRects[eye] = visible ? rects[eye] : Rectf();

    const Vector3f centre(local.sphere.x, local.sphere.y, local.sphere.z);
    const float radius = local.sphere.w;
    const float z = Depth(camera, centre);
    float nearest = z - radius;
    if (record.m_Type == kLightSpot)
    {
        Vector3f pyramid[5];
        CalculateSpotLightPyramid(record.m_LocalToWorld, pyramid, record.m_Range, record.m_SpotCotangent);
        float zMin = std::numeric_limits<float>::infinity();
        float zMax = -zMin;
        MinMaxAABB box;
        for (const Vector3f& p : pyramid)
        {
            const float depth = Depth(camera, p);
            zMin = std::min(zMin, depth);
            zMax = std::max(zMax, depth);
            box.Encapsulate(p);
        }
        entry.intersectsNear = camera.nearDistance * kNearSlack >= zMin ? 1 : 0;
        entry.intersectsFar = camera.farDistance * kFarSlack <= zMax ? 1 : 0;
        nearest = std::max(z - radius, zMin);
        if (nearest > camera.farDistance)
        {
            entry.visible = 0;
            entry.screenRects[0] = entry.screenRects[1] = Rectf();
        }
        entry.boundsCenter = box.GetCenter();
        entry.boundsExtents = box.GetExtent();
    }
    else
    {
        entry.intersectsNear = camera.nearDistance * kNearSlack >= z - kNearFarReach * radius ? 1 : 0;
        entry.intersectsFar = camera.farDistance * kFarSlack <= z + kNearFarReach * radius ? 1 : 0;
        entry.boundsCenter = centre;
        entry.boundsExtents = Vector3f(radius, radius, radius);
    }
    SetShadowVisibility(camera, entry, nearest);
}

// The registry's member keeps every function in one pointer type; the light-culling callbacks are
// registered through it and called back with their own signatures.
typedef void (*PlainFunction)();
typedef void (*FunctionWithUserData)(void*);

template <class To, class From> To FunctionCast(From function)
{
    return reinterpret_cast<To>(reinterpret_cast<CallbackArrayBase::GenericFunction>(function));
}

CallbackArray<void()>& LightCullingCallbacks()
{
    return GetGlobalCallbackRegistry().cameraLightCulling;
}
} // namespace

void RegisterLightCullingCallback(LightCullingCallback callback)
{
    const PlainFunction function = FunctionCast<PlainFunction>(callback);
    if (!LightCullingCallbacks().IsRegistered(function))
        LightCullingCallbacks().Register(function);
}

void RegisterLightCullingCallback(LightCullingCallbackWithUserData callback, void* userData)
{
    const FunctionWithUserData function = FunctionCast<FunctionWithUserData>(callback);
    if (!LightCullingCallbacks().IsRegistered(function, userData))
        LightCullingCallbacks().Register(nullptr, function, userData);
}

bool IsLightCullingCallbackRegistered(LightCullingCallback callback)
{
    return LightCullingCallbacks().IsRegistered(FunctionCast<PlainFunction>(callback));
}

void UnregisterLightCullingCallback(LightCullingCallback callback)
{
    LightCullingCallbacks().Unregister(FunctionCast<PlainFunction>(callback));
}

void UnregisterLightCullingCallback(LightCullingCallbackWithUserData callback, void* userData)
{
    LightCullingCallbacks().Unregister(FunctionCast<FunctionWithUserData>(callback), userData);
}

void InvokeLightCullingCallbacks(const LightCullingCamera& camera, dynamic_array<ActiveLight>& entries,
                                 int32_t counts[2])
{
    const CallbackArray<void()>& callbacks = LightCullingCallbacks();
    const int32_t types[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        const size_t before = entries.size();
        int32_t count = 0;
        for (uint32_t i = 0; i < callbacks.GetNumRegistered(); ++i)
        {
            const CallbackArrayBase::Entry entry = callbacks.GetEntry(i);
            if (entry.hasUserData)
                FunctionCast<LightCullingCallbackWithUserData>(entry.function)(entry.userData, camera, types[t],
                                                                               entries, count);
            else
                FunctionCast<LightCullingCallback>(entry.function)(camera, types[t], entries, count);
        }
        // Readers find each group by its count: a count past the entries would send them beyond the list.
        const int32_t appended = int32_t(entries.size() - before);
        if (count != appended)
            ErrorString(FormatString("Light culling callbacks counted %d entries of light type %d but added %d.", count,
                                     types[t], appended)
                            .c_str());
        counts[t] = appended;
    }
}

ActiveLight::ActiveLight(const ActiveLight& other)
{
    *this = other;
}

ActiveLight::ActiveLight(ActiveLight&& other) noexcept
{
    CopyValues(other);
    // The reference moves with the entry: no count changes.
    light = other.light;
    other.light = nullptr;
}

ActiveLight& ActiveLight::operator=(const ActiveLight& other)
{
    if (this == &other)
        return *this;
    if (other.light != nullptr)
        other.light->Retain();
    if (light != nullptr)
        light->Release();
    light = other.light;
    CopyValues(other);
    return *this;
}

void ActiveLight::CopyValues(const ActiveLight& other)
{
    bakingOutput = other.bakingOutput;
    shadowedLightIndex = other.shadowedLightIndex;
    shadowVisible = other.shadowVisible;
    visible = other.visible;
    bakeType = other.bakeType;
    cullingMask = other.cullingMask;
    intersectsNear = other.intersectsNear;
    intersectsFar = other.intersectsFar;
    boundsCenter = other.boundsCenter;
    boundsExtents = other.boundsExtents;
    screenRects[0] = other.screenRects[0];
    screenRects[1] = other.screenRects[1];
    stereo = other.stereo;
    hasCookie = other.hasCookie;
    cookie = other.cookie;
    renderMode = other.renderMode;
    type = other.type;
    boundingSphere = other.boundingSphere;
    position = other.position;
    range = other.range;
    luminance = other.luminance;
    offScreen = other.offScreen;
    fade = other.fade;
}

ActiveLight::~ActiveLight()
{
    if (light != nullptr)
        light->Release();
}

void ActiveLights::Clear()
{
    // The records lie apart from one another: each is asked for, to be written, some entries before its
    // release, so that the releases do not wait for their records one after the other.
    constexpr size_t kReleaseDistance = 8;
    ActiveLight* entries = lights.data();
    const size_t count = lights.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kReleaseDistance < count && entries[i + kReleaseDistance].light != nullptr)
            __builtin_prefetch(entries[i + kReleaseDistance].light, 1);
        if (entries[i].light != nullptr)
        {
            entries[i].light->Release();
            entries[i].light = nullptr;
        }
    }
    lights.clear();
    hasMainLight = 0;
    directionalCount = 0;
    visibleSpotCount = visiblePointCount = 0;
    callbackSpotCount = callbackPointCount = 0;
    offScreenSpotCount = offScreenPointCount = 0;
    anyDirectionalHasShadows = 0;
    directionalMaskBit = localMaskBit = 0;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int planeCount)
{
    float outside = 0.0f;
    for (int i = 0; i < planeCount; ++i)
        outside = std::max(outside, -planes[i].GetDistanceToPoint(point));
    return outside;
}

uint32_t ComputeLightScreenRects(const LightCullingCamera& camera, const SharedLightData& light,
                                 Rectf rects[kMaxLightCullingEyes])
{
    for (int eye = 0; eye < kMaxLightCullingEyes; ++eye)
        rects[eye] = Rectf();
    Vector3f points[24];
    uint8_t counts[6];
    int polygons = 0;
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    if (light.m_Type == kLightPoint)
    {
        // The cube around the light, one quad per face.
        const float r = light.m_Range;
        Vector3f corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = position + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
        static const uint8_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int face = 0; face < 6; ++face)
        {
            for (int k = 0; k < 4; ++k)
                points[face * 4 + k] = corners[kFaces[face][k]];
            counts[face] = 4;
        }
        polygons = 6;
    }
    else if (light.m_Type == kLightSpot)
    {
        Vector3f pyramid[5];
        CalculateSpotLightPyramid(light.m_LocalToWorld, pyramid, light.m_Range, light.m_SpotCotangent);
        int n = 0;
        for (int side = 0; side < 4; ++side)
        {
            points[n++] = pyramid[0];
            points[n++] = pyramid[1 + side];
            points[n++] = pyramid[1 + (side + 1) % 4];
            counts[polygons++] = 3;
        }
        for (int k = 0; k < 4; ++k)
            points[n++] = pyramid[1 + k];
        counts[polygons++] = 4;
    }
    else
    {
        return 0;
    }

    const Vector3f& d = camera.viewDirection;
    const float c = camera.clipPlaneDistance * SqrMagnitude(d) + Dot(d, camera.position);
    const Plane clip(d, -c - kClipPlaneBias * (light.m_Range + std::fabs(c)));
    uint32_t mask = 0;
    for (int eye = 0; eye < camera.eyeCount && eye < kMaxLightCullingEyes; ++eye)
    {
        MinMaxAABB bounds;
        CalculateProjectedClippedBounds(points, counts, polygons, clip, camera.eyeWorldToClip[eye], bounds);
        if (bounds.m_Min.x < bounds.m_Max.x && bounds.m_Min.y < bounds.m_Max.y)
        {
            rects[eye] = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                               (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
            mask |= 1u << eye;
        }
    }
    return mask;
}

void GatherLightsForCamera(const LightCullingCamera& camera, dynamic_array<Light*>& directional,
                           dynamic_array<LightCullingPass::LocalLight>& local)
{
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    // Game objects carry no scene mask of their own yet: every one is in every scene view.
    const uint64_t objectSceneMask = ~0ull;
    // Brings every listed light up to date at once, as the first light with a pending change would;
    // after it no light has one, and the jobs need not look.
    manager->ProcessTransformChanges();
    // The lights and their records lie apart from one another: the walk over the manager's array asks
    // for a light's record pointer some steps ahead and, once that has come in, for its record, so that
    // both are on the way by the time the light's turn comes.
    constexpr size_t kLightDistance = 16;
    constexpr size_t kRecordDistance = 8;
    const dynamic_array<Light*>& lights = manager->GetLights();
    Light* const* all = lights.data();
    const size_t count = lights.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kLightDistance < count)
            __builtin_prefetch(&all[i + kLightDistance]->GetListNode());
        if (i + kRecordDistance < count)
            PrefetchRecordForGather(*all[i + kRecordDistance]->GetSharedLightDataPtr());
        Light& light = *all[i];
        if ((objectSceneMask & camera.sceneMask) == 0)
            continue;
        const SharedLightData& record = light.GetSharedLightData();
        if (!IsLightRelevant(record, camera.cullingMask))
            continue;
        switch (record.m_Type)
        {
        case kLightDirectional:
            directional.push_back(&light);
            break;
        case kLightSpot:
        case kLightPoint:
        {
            const Vector3f position = record.m_LocalToWorld.GetPosition();
            float radius = record.m_Range;
            if (record.m_Type == kLightSpot)
                radius *= record.m_SpotInverseCosine;
            // The jobs keep the record alive on their own reference; they never look at the light.
            light.GetSharedLightDataPtr()->Retain();
            const uint8_t shadows = record.m_Shadows.m_Type != 0 && record.m_Shadows.m_Strength >= 1.0f ? 1 : 0;
            local.push_back(LightCullingPass::LocalLight{light.GetSharedLightDataPtr(),
                                                         Vector4f(position.x, position.y, position.z, radius), shadows,
                                                         uint8_t(record.m_Type == kLightSpot ? 1 : 0)});
            break;
        }
        default:
            ErrorStringObject("Unsupported light type", record.m_LightInstanceID);
            break;
        }
    }
}

void SetupActiveDirectionalLights(Light* const* lights, int count, ActiveLights& output)
{
    output.anyDirectionalHasShadows = 0;
    output.directionalMaskBit = 0;
    dynamic_array<const SharedLightData*> records(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        records.push_back(&lights[i]->GetSharedLightData());
    const int main = SelectBrightestLight(records.data(), count);
    output.hasMainLight = main >= 0 ? 1 : 0;
    if (main >= 0)
        AddDirectionalEntry(output, *lights[main]);
    for (int i = 0; i < count; ++i)
        if (i != main)
            AddDirectionalEntry(output, *lights[i]);
    output.directionalCount = count;
}

LightCullingPass::LightCullingPass()
    : m_CallbackEntries(kMemCulling), m_Lights(kMemCulling), m_Rects(kMemCulling), m_EyeMasks(kMemCulling),
      m_Fades(kMemCulling)
{
}

LightCullingPass::~LightCullingPass()
{
    Wait();
}

void LightCullingPass::ReleaseLocalLights()
{
    // Lights that made an entry handed their reference to it; the others still hold theirs.
    for (LocalLight& local : m_Lights)
        if (local.record != nullptr)
            local.record->Release();
    m_Lights.clear();
    m_CallbackEntries.clear();
}

void LightCullingPass::Schedule(const LightCullingCamera& camera, ActiveLights& output)
{
    Wait();
    m_Camera = camera;
    m_Output = &output;
    m_BlockCount = 0;
    output.Clear();
    dynamic_array<Light*> directional(kMemTempAlloc);
    GatherLightsForCamera(camera, directional, m_Lights);
    InvokeLightCullingCallbacks(camera, m_CallbackEntries, m_CallbackCounts);
    // Every entry is made in place, never moved by the list growing.
    output.lights.reserve(directional.size() + m_Lights.size() + m_CallbackEntries.size());
    SetupActiveDirectionalLights(directional.data(), int(directional.size()), output);
    m_DirectionalCount = int32_t(output.lights.size());
    if (m_Lights.empty())
    {
        // Nothing to cull: the callbacks' entries, if any, complete the list at once, placed as the
        // jobs would place them with no blocks.
        PlaceEntries(this);
        FinishEntries(this);
        return;
    }

    const int count = int(m_Lights.size());
    m_Rects.resize(size_t(count) * kMaxLightCullingEyes);
    m_EyeMasks.resize_initialized(size_t(count), 0);
    m_Fades.resize(size_t(count));
    // The same blocks twice: culling, then (once every block's counts are in and the list has room)
    // the entries, each block writing its own in place.
    // As many blocks as fit whenever there are workers: the cost of a light varies (only visible ones
    // project their hull), and small blocks let the threads that finish early take the rest.
    const int maximumBlocks = GetJobQueueWorkerCount() > 0 ? int(kMaxLightCullingBlocks) : 1;
    m_BlockCount = SplitIntoBlocksOfAtLeast(m_Ranges, count, kMinLightsPerCullingBlock, maximumBlocks);
    ScheduleJobForEach(m_CullFence, &CullBlock, this, m_BlockCount, &PlaceEntries);
    ScheduleJobForEachDepends(m_Fence, &MakeEntries, this, m_BlockCount, m_CullFence, &FinishEntries);
}

void LightCullingPass::Wait()
{
    // The culling first: a thread waiting on the entries alone would sleep through the culling's end
    // and leave the entry jobs to the workers.
    m_CullFence.Complete();
    m_Fence.Complete();
    ReleaseLocalLights();
    m_Output = nullptr;
}

void LightCullingPass::CullBlock(void* userData, unsigned blockIndex)
{
    LightCullingPass& pass = *static_cast<LightCullingPass*>(userData);
    const BlockRange& range = pass.m_Ranges[blockIndex];
    Block& block = pass.m_Blocks[blockIndex];
    block.visible.clear();
    block.offScreen.clear();
    for (int32_t& count : block.counts)
        count = 0;
    const LightCullingCamera& camera = pass.m_Camera;
    // First the sphere test of every light of the block, which reads only the pass's own inputs; then
    // the screen rectangles of the lights that passed, whose records lie apart from one another and are
    // asked for a few lights ahead.
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const LocalLight& local = pass.m_Lights[size_t(i)];
        const Vector3f centre(local.sphere.x, local.sphere.y, local.sphere.z);
        const float radius = local.sphere.w;
        const float outside = DistanceOutsidePlanes(centre, camera.cullingPlanes, camera.cullingPlaneCount);
        if (radius > outside)
        {
            block.visible.push_back(int32_t(i));
        }
        else if (outside < 2.0f * radius)
        {
            block.offScreen.push_back(int32_t(i));
            pass.m_Fades[size_t(i)] = 1.0f - (outside - radius) / radius;
            ++block.counts[local.spot ? kOffScreenSpot : kOffScreenPoint];
        }
    }
    const int32_t* visible = block.visible.data();
    const size_t visibleCount = block.visible.size();
    for (size_t k = 0; k < visibleCount; ++k)
    {
        if (k + kRecordPrefetchDistance < visibleCount)
            PrefetchRecordForRects(*pass.m_Lights[size_t(visible[k + kRecordPrefetchDistance])].record);
        const size_t i = size_t(visible[k]);
        const LocalLight& local = pass.m_Lights[i];
        // The gather brought the record up to date; the job reads only that snapshot.
        const uint8_t eyes =
            uint8_t(ComputeLightScreenRects(camera, *local.record, &pass.m_Rects[i * kMaxLightCullingEyes]));
        pass.m_EyeMasks[i] = eyes;
        if (eyes != 0)
            ++block.counts[local.spot ? kVisibleSpot : kVisiblePoint];
        else
            ++block.counts[local.spot ? kEmptyHullSpot : kEmptyHullPoint];
    }
}

void LightCullingPass::PlaceEntries(void* userData)
{
    LightCullingPass& pass = *static_cast<LightCullingPass*>(userData);
    ActiveLights& output = *pass.m_Output;
    // Kind by kind in list order, block by block within a kind: the blocks' lights come in light order.
    // The callbacks' entries of a type follow the visible lights of that type.
    int32_t next = pass.m_DirectionalCount;
    int32_t firstCallbackEntry[2] = {};
    for (int kind = 0; kind < kEntryKindCount; ++kind)
    {
        for (int b = 0; b < pass.m_BlockCount; ++b)
        {
            pass.m_Blocks[b].firstEntry[kind] = next;
            next += pass.m_Blocks[b].counts[kind];
        }
        if (kind == kVisibleSpot || kind == kVisiblePoint)
        {
            const int t = kind == kVisibleSpot ? 0 : 1;
            firstCallbackEntry[t] = next;
            next += pass.m_CallbackCounts[t];
        }
    }
    int32_t totals[kEntryKindCount] = {};
    for (int b = 0; b < pass.m_BlockCount; ++b)
        for (int kind = 0; kind < kEntryKindCount; ++kind)
            totals[kind] += pass.m_Blocks[b].counts[kind];
    output.visibleSpotCount = totals[kVisibleSpot];
    output.visiblePointCount = totals[kVisiblePoint];
    output.callbackSpotCount = pass.m_CallbackCounts[0];
    output.callbackPointCount = pass.m_CallbackCounts[1];
    output.offScreenSpotCount = totals[kOffScreenSpot] + totals[kEmptyHullSpot];
    output.offScreenPointCount = totals[kOffScreenPoint] + totals[kEmptyHullPoint];
    // Within the room reserved before the jobs nothing moves, and growing cannot fail. The blocks'
    // places are left unconstructed for MakeEntries, which builds each entry there once; the callbacks'
    // entries move into theirs here, each with its reference.
    if (output.lights.capacity() < size_t(next))
        output.lights.reserve(size_t(next));
    pass.m_EntriesPlaced = output.lights.capacity() >= size_t(next);
    if (!pass.m_EntriesPlaced)
    {
        // No room for the list (out of memory): it keeps the directional lights only.
        output.visibleSpotCount = output.visiblePointCount = 0;
        output.callbackSpotCount = output.callbackPointCount = 0;
        output.offScreenSpotCount = output.offScreenPointCount = 0;
        return;
    }
    for (int t = 0; t < 2; ++t)
    {
        output.lights.resize_for_overwrite(size_t(firstCallbackEntry[t]));
        const int32_t first = t == 0 ? 0 : pass.m_CallbackCounts[0];
        for (int32_t k = first; k < first + pass.m_CallbackCounts[t]; ++k)
            output.lights.emplace_back(std::move(pass.m_CallbackEntries[size_t(k)]));
    }
    output.lights.resize_for_overwrite(size_t(next));
}

void LightCullingPass::MakeEntries(void* userData, unsigned blockIndex)
{
    LightCullingPass& pass = *static_cast<LightCullingPass*>(userData);
    Block& block = pass.m_Blocks[blockIndex];
    ActiveLight* entries = pass.m_Output->lights.data();
    const LightCullingCamera& camera = pass.m_Camera;
    int32_t next[kEntryKindCount];
    for (int kind = 0; kind < kEntryKindCount; ++kind)
        next[kind] = block.firstEntry[kind];
    block.localMaskBit = 0;
    if (!pass.m_EntriesPlaced)
    {
        block.visible.clear();
        block.offScreen.clear();
    }
    // The pass's reference on the record moves into the entry: the light is not released at the end.
    // The entry's place is unconstructed until here.
    const auto make = [&](int32_t index, int kind, bool visible, float fade)
    {
        LocalLight& local = pass.m_Lights[size_t(index)];
        ActiveLight& entry = *::new (static_cast<void*>(&entries[next[kind]++])) ActiveLight;
        MakeLocalActiveLight(camera, local, &pass.m_Rects[size_t(index) * kMaxLightCullingEyes], visible, fade, entry);
        entry.light = local.record;
        local.record = nullptr;
        return &entry;
    };
    const auto prefetch = [&](const dynamic_array<int32_t>& indices, size_t k)
    {
        if (k + kRecordPrefetchDistance < indices.size())
            PrefetchRecordForEntry(*pass.m_Lights[size_t(indices[k + kRecordPrefetchDistance])].record);
    };
    for (size_t k = 0; k < block.visible.size(); ++k)
    {
        prefetch(block.visible, k);
        const int32_t index = block.visible[k];
        const bool spot = pass.m_Lights[size_t(index)].spot != 0;
        if (pass.m_EyeMasks[size_t(index)] == 0)
        {
            // A hull that projects to nothing makes an off-screen entry at full fade.
            make(index, spot ? kEmptyHullSpot : kEmptyHullPoint, false, 1.0f);
            continue;
        }
        const ActiveLight* entry = make(index, spot ? kVisibleSpot : kVisiblePoint, true, 1.0f);
        if (entry->bakingOutput.m_LightmappingMask & kShadowMaskBit)
            block.localMaskBit = 1;
    }
    for (size_t k = 0; k < block.offScreen.size(); ++k)
    {
        prefetch(block.offScreen, k);
        const int32_t index = block.offScreen[k];
        const bool spot = pass.m_Lights[size_t(index)].spot != 0;
        make(index, spot ? kOffScreenSpot : kOffScreenPoint, false, pass.m_Fades[size_t(index)]);
    }
    // The block's lights that made no entry keep the pass's reference until Wait, which drops it on the
    // main thread: the counts are raised and dropped there every frame, and stay in its caches.
}

void LightCullingPass::FinishEntries(void* userData)
{
    LightCullingPass& pass = *static_cast<LightCullingPass*>(userData);
    for (int b = 0; b < pass.m_BlockCount; ++b)
        if (pass.m_Blocks[b].localMaskBit)
            pass.m_Output->localMaskBit = 1;
}
