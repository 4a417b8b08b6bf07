// The reflection probe manager: culling, per-renderer blends, refresh scheduling and rendering, the
// render data pool, and the manager's life with the lighting class and the scenes.
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Keeps the list of enabled probes, turns it into flat arrays for the render loops, picks the two
// probes a renderer blends, and renders probes on request. Once a frame the every-frame probes are
// queued, the arrays are rebuilt by Cull, and Update then runs the queued steps. A refresh goes
// from RequestRefresh through Queue to Run, which renders into pooled textures and has Finish copy
// the result out. A probe's m_CulledIndex ties it to the arrays of the last Cull, so it is valid
// only until the next one. The render loops work on copies of those arrays.
ReflectionProbeManager* s_Manager = nullptr;
ReflectionProbeManagerHooks s_Hooks;
// A depth and not a flag, so that a cube render started inside another one does not clear the
// answer of IsRenderingProbe when it ends.
int32_t s_RenderingProbeDepth = 0;

constexpr uint32_t kProbeHideFlags = 61;
constexpr int32_t kProbeCameraKind = 16;
// Smallest volume used in the blend. It stops flat boxes from giving a zero divisor, and it also
// serves as the tolerance when two squared volume differences are compared.
constexpr float kMinVolume = 1e-5f;

// Works out how a shader turns a stored texel back into light, with the intensity already
// multiplied in. A null texture is treated as usage 0 without sRGB sampling, which fits the black
// cube used in its place.
Vector4f GetDecodeValues(const Texture* texture, float intensity)
{
    const int colorSpace = TextureHookActiveColorSpace();
    TextureDecodeValues values;
    if (texture == nullptr)
        values = GetTextureDecodeValuesScaled(0, false, colorSpace, intensity);
    else
        values = GetTextureDecodeValuesScaled(texture->GetUsageMode(),
                                              colorSpace == 1 && texture->GetStoredColorSpace() != 0, colorSpace,
                                              intensity);
    return Vector4f(values.x, values.y, values.z, values.w);
}

TextureID TextureIDOrDefaultCube(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBuiltinBlackCubeTextureID();
}

// Extents are half sizes, hence the factor 8: extents 1, 2, 3 give a volume of 48.
float Volume(const Vector3f& extents)
{
    return 8.0f * extents.x * extents.y * extents.z;
}

// The volume both boxes share; negative when they do not meet.
float OverlapVolume(const AABB& a, const ProbeCullBounds& b)
{
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(a.m_Center[axis] - a.m_Extent[axis], b.center[axis] - b.extents[axis]);
        const float high = std::min(a.m_Center[axis] + a.m_Extent[axis], b.center[axis] + b.extents[axis]);
        if (high < low)
            return -1.0f;
        volume *= high - low;
    }
    return volume;
}

// Shared sides count as inside, so two equal boxes contain each other. ComputeBlend depends on the
// order in which it asks for that case.
bool Contains(const ProbeCullBounds& outer, const ProbeCullBounds& inner)
{
    for (int axis = 0; axis < 3; ++axis)
        if (inner.center[axis] - inner.extents[axis] < outer.center[axis] - outer.extents[axis] ||
            inner.center[axis] + inner.extents[axis] > outer.center[axis] + outer.extents[axis])
            return false;
    return true;
}

// Works on the box's two corners, because moving one side changes both the centre and the extent.
// A box from -5 to 5 grown to the point 7 runs from -5 to 7, so its centre becomes 1 and its
// extent 6.
void GrowToContain(ProbeBlendEntry& entry, const Vector3f& point)
{
    Vector3f low = entry.center - entry.extents, high = entry.center + entry.extents;
    for (int axis = 0; axis < 3; ++axis)
    {
        low[axis] = std::min(low[axis], point[axis]);
        high[axis] = std::max(high[axis], point[axis]);
    }
    entry.center = (low + high) * 0.5f;
    entry.extents = (high - low) * 0.5f;
}

struct BlendCandidate
{
    int32_t index;
    float volume;
    int32_t importance;
};

// Reduced to what an 8-bit target holds.
float To8Bit(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return std::round(clamped * 255.0f) / 255.0f;
}

// Copies six faces of a cube or the single image of a card, level 0 only. Does nothing without a
// device or when either texture has no device texture yet.
void CopyCubeFaces(const RenderTexture& source, const Texture& destination)
{
    if (!IsGfxDevicePresent() || source.GetTextureID() == 0 || destination.GetTextureID() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool cube = source.GetTextureDimension() == kRTDimensionCube;
    for (int face = 0; face < (cube ? 6 : 1); ++face)
        device.CopyTextureElement(source.GetTextureID(), face, 0, destination.GetTextureID(), face, 0, 0, 0);
}

// Only pool entries not in use are destroyed, so a probe in the middle of a refresh keeps its
// textures across the scene change.
void ReleaseOnSceneChange(int32_t, int32_t)
{
    if (s_Manager != nullptr)
        s_Manager->ReleaseUnusedRenderData(true);
}

void RefreshAfterLevelLoad()
{
    if (s_Manager != nullptr)
        s_Manager->RefreshAllNow();
}
} // namespace

ReflectionProbeManagerHooks& GetReflectionProbeManagerHooks()
{
    return s_Hooks;
}

// Culling the empty list fills the default blend, so a snapshot taken before the first frame
// already holds usable values.
ReflectionProbeManager::ReflectionProbeManager()
{
    Cull();
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    // The probes can outlive the manager, so their pointers into the pool and their indices are
    // cleared before the records are deleted.
    for (ReflectionProbe* probe : m_Probes)
    {
        probe->m_RenderData = nullptr;
        probe->m_CulledIndex = -1;
    }
    // Marks entries still in use as free, since the release below deletes only free ones. Passing
    // false deletes the records and leaves the texture objects alone.
    for (ProbeRenderData* data : m_RenderDataPool)
        data->free = true;
    ReleaseUnusedRenderData(false);
}

// A probe appears at most once in the list, so registering twice is harmless. The new probe has no
// entry in the culled arrays until the next Cull.
void ReflectionProbeManager::AddProbe(ReflectionProbe& probe)
{
    if (IsEnabledProbe(probe))
        return;
    m_Probes.push_back(&probe);
}

void ReflectionProbeManager::RemoveProbe(ReflectionProbe& probe)
{
    const auto found = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (found == m_Probes.end())
        return;
    m_Probes.erase(found);
    // Both queues hold plain pointers to probes, so requests for a removed probe must go with it,
    // or Update would run them on an object that may be gone.
    auto forProbe = [&probe](const ProbeRefreshRequest& request) { return request.probe == &probe; };
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(), forProbe), m_Immediate.end());
    m_FrameSpread.erase(std::remove_if(m_FrameSpread.begin(), m_FrameSpread.end(), forProbe), m_FrameSpread.end());
    if (probe.m_RenderData != nullptr)
        ReleaseRenderData(probe.m_RenderData);
    probe.m_RenderData = nullptr;
    probe.m_RefreshPending = false;
    probe.m_InProgress = false;
    // The arrays still hold the probe's old entry until the next Cull. Clearing the index cuts the
    // probe's link to it.
    probe.m_CulledIndex = -1;
}

bool ReflectionProbeManager::IsEnabledProbe(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

void ReflectionProbeManager::SetDefaultReflection(Texture* texture, float intensity)
{
    // Kept as an instance ID and not as a pointer, so a texture destroyed later simply fails to
    // resolve and the black cube takes its place.
    m_DefaultReflection = PPtr<Object>(texture != nullptr ? texture->GetInstanceID() : 0);
    m_ReflectionIntensity = intensity;
    // The default blend is built only in Cull, so this makes the new reflection count at once.
    Cull();
}

// Used by Cull for new entries and by Finish to refresh one in place, so it writes into an
// existing entry. A probe without a texture gets the black cube with instance ID 0, and one
// without a transform the identity matrix.
void ReflectionProbeManager::FillProbeData(const ReflectionProbe& probe, ProbeCullData& data) const
{
    const Texture* texture = GetProbeTexture(probe);
    data.textureID = TextureIDOrDefaultCube(texture);
    data.decodeValues = GetDecodeValues(texture, probe.m_IntensityMultiplier);
    data.boxOffset = probe.m_BoxOffset;
    data.blendDistance = probe.m_BlendDistance;
    const Transform* transform = probe.GetTransformPtr();
    data.localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    data.importance = probe.m_Importance;
    data.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    data.boxProjection = probe.m_BoxProjection != 0 ? 1 : 0;
    data.probeInstanceID = probe.GetInstanceID();
    data.valid = 1;
    data.gameObject = probe.GetGameObjectPtr();
}

// Rebuilds the default blend and the two parallel arrays from the list of probes. Cube probes are
// numbered in list order, while card probes get index 0 without an entry: the list cube, card,
// cube gives 0, 0 and 1. An index must therefore be read together with the probe's type.
void ReflectionProbeManager::Cull()
{
    m_CulledBounds.clear();
    m_CulledData.clear();
    m_CulledBounds.reserve(m_Probes.size());
    m_CulledData.reserve(m_Probes.size());

    const Texture* reflection = m_DefaultReflection.GetInstanceID() != 0
                                    ? dynamic_object_cast<Texture>(static_cast<Object*>(m_DefaultReflection))
                                    : nullptr;
    const float infinity = std::numeric_limits<float>::infinity();
    for (ProbeBlendEntry& entry : m_DefaultBlend.entries)
    {
        entry = ProbeBlendEntry();
        entry.center = Vector3f(0.0f, 0.0f, 0.0f);
        // Both default entries cover all of space and have box projection off, so the default
        // reflection applies wherever the renderer is.
        entry.extents = Vector3f(infinity, infinity, infinity);
        entry.textureID = TextureIDOrDefaultCube(reflection);
        entry.decodeValues = GetDecodeValues(reflection, m_ReflectionIntensity);
        entry.position = Vector3f(0.0f, 0.0f, 0.0f);
        entry.boxProjection = 0.0f;
    }
    m_DefaultBlend.weight = 0.0f;

    int32_t next = 0;
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->m_Type == kReflectionProbeCard)
        {
            probe->m_CulledIndex = 0;
            continue;
        }
        if (probe->m_Type != kReflectionProbeCube)
        {
            probe->m_CulledIndex = -1;
            continue;
        }
        // The index is taken just before one element is added to both arrays, which keeps it equal
        // to the element's position in each.
        probe->m_CulledIndex = next++;
        const AABB bounds = GetProbeBounds(*probe);
        m_CulledBounds.push_back({bounds.m_Center, bounds.m_Extent});
        ProbeCullData data;
        FillProbeData(*probe, data);
        m_CulledData.push_back(data);
    }
}

// Gives the render loops their own copy, because Cull, PointProbesAtDefault and Finish rewrite the
// manager's arrays during a frame.
void ReflectionProbeManager::CopyCullResults(ReflectionProbeCullResults& destination) const
{
    destination.bounds.assign(m_CulledBounds.begin(), m_CulledBounds.end());
    destination.data.assign(m_CulledData.begin(), m_CulledData.end());
    destination.defaultBlend = m_DefaultBlend;
}

// Tests the probes' boxes against the culling planes and writes the result to the copied data. A
// probe whose scene mask shares no bit with the camera's stays invisible without a plane test.
void ComputeProbeVisibility(ReflectionProbeCullResults& results, const Plane* planes, int planeCount,
                            uint64_t sceneCullingMask)
{
    const size_t count = std::min(results.bounds.size(), results.data.size());
    // Room for at least one plane, so the request is never for zero elements.
    ENGINE_ALLOC_TEMP(carried, Plane, static_cast<size_t>(planeCount > 0 ? planeCount : 1));
    for (size_t i = 0; i < count; ++i)
    {
        ProbeCullData& data = results.data[i];
        data.visible = 0;
        if ((data.sceneMask & sceneCullingMask) == 0)
            continue;
        const Matrix4x4f& m = data.localToWorld;
        const Vector3f c0(m.GetColumn(0).x, m.GetColumn(0).y, m.GetColumn(0).z);
        const Vector3f c1(m.GetColumn(1).x, m.GetColumn(1).y, m.GetColumn(1).z);
        const Vector3f c2(m.GetColumn(2).x, m.GetColumn(2).y, m.GetColumn(2).z);
        const Vector3f t = m.GetPosition();
        for (int p = 0; p < planeCount; ++p)
        {
            const Vector3f& n = planes[p].m_Normal;
            // The box is axis aligned but should be tested with the probe's rotation and scale
            // about its position t. The planes are moved the opposite way instead: a box point p
            // stands for t plus the matrix applied to p - t. Example: scale 2 on x, t at x 10,
            // plane normal x with distance 3. The carried normal is 2, k is 0.5, and the distance
            // is 0.5 * (3 + 10 - 20) = -3.5. The point 3.5 maps to 10 + 2 * -6.5 = -3, which lies
            // on the original plane.
            const Vector3f carriedNormal(Dot(n, c0), Dot(n, c1), Dot(n, c2));
            const float k = 1.0f / Magnitude(carriedNormal);
            carried[p] = Plane(carriedNormal * k, k * (planes[p].m_Distance + Dot(n, t) - Dot(carriedNormal, t)));
        }
        const AABB box(results.bounds[i].center, results.bounds[i].extents);
        data.visible = IntersectAABBPlanes(box, carried, planeCount) ? 1 : 0;
    }
}

// Collects the probes that meet the renderer's box, or just the anchor's, sorts them and writes
// the best two to the output. The weight is the share of entries[0]. With a single candidate,
// entries[1] keeps the default reflection.
void ReflectionProbeManager::ComputeBlend(const ReflectionProbeCullResults& snapshot, const AABB& rendererBounds,
                                          int32_t anchorIndex, int32_t anchorImportance, uint32_t usage,
                                          ReflectionProbeBlend& out)
{
    const int32_t probeCount = int32_t(std::min(snapshot.bounds.size(), snapshot.data.size()));
    if (probeCount == 0)
    {
        out = snapshot.defaultBlend;
        return;
    }
    BlendCandidate candidates[2];
    int32_t candidateCount = 0;
    dynamic_array<BlendCandidate> all(kMemTempAlloc);
    if (anchorIndex != -1)
    {
        // An index past the culled probes (a stale anchor) blends like no probe at all.
        if (anchorIndex < 0 || anchorIndex >= probeCount)
        {
            out = snapshot.defaultBlend;
            return;
        }
        // The anchor's probe is used whether or not its box meets the renderer. Simple usage then
        // gives it the full weight, so the volume of 1 has no effect on the result.
        all.push_back({anchorIndex, 1.0f, anchorImportance});
        usage = kReflectionProbeUsageSimple;
    }
    else
    {
        for (int32_t i = 0; i < probeCount; ++i)
        {
            const float overlap = OverlapVolume(rendererBounds, snapshot.bounds[size_t(i)]);
            // A touching or flat overlap of 0 is raised to the minimum, so a flat renderer such as
            // a plane still gets a probe and a weight above zero.
            if (overlap >= 0.0f)
                all.push_back({i, std::max(overlap, kMinVolume), snapshot.data[size_t(i)].importance});
        }
    }
    const Vector3f center = rendererBounds.m_Center;
    // Higher importance comes first, then the larger overlap, then the nearer centre. Volumes
    // closer than about 0.003 (the root of 1e-5) count as equal and leave the choice to the
    // distance, which helps when a renderer lies wholly inside several boxes. The stable sort
    // keeps list order for full ties.
    std::stable_sort(all.begin(), all.end(),
                     [&](const BlendCandidate& a, const BlendCandidate& b)
                     {
                         if (a.importance != b.importance)
                             return a.importance > b.importance;
                         const float difference = a.volume - b.volume;
                         if (difference * difference > kMinVolume)
                             return a.volume > b.volume;
                         return SqrMagnitude(snapshot.bounds[size_t(a.index)].center - center) <
                                SqrMagnitude(snapshot.bounds[size_t(b.index)].center - center);
                     });
    if (all.empty())
    {
        out = snapshot.defaultBlend;
        return;
    }
    candidateCount = int32_t(std::min<size_t>(all.size(), 2));
    for (int32_t c = 0; c < candidateCount; ++c)
        candidates[c] = all[size_t(c)];

    // Starting from the default blend fills entries[1] when only one probe was found, which is
    // what the skybox blend below mixes with.
    out = snapshot.defaultBlend;
    for (int32_t c = 0; c < candidateCount; ++c)
    {
        const ProbeCullBounds& bounds = snapshot.bounds[size_t(candidates[c].index)];
        const ProbeCullData& data = snapshot.data[size_t(candidates[c].index)];
        ProbeBlendEntry& entry = out.entries[c];
        entry.center = bounds.center;
        entry.extents = bounds.extents;
        entry.textureID = data.textureID;
        entry.decodeValues = data.decodeValues;
        entry.position = data.localToWorld.GetPosition();
        entry.boxProjection = data.boxProjection != 0 ? 1.0f : 0.0f;
    }

    if (usage == kReflectionProbeUsageSimple)
        out.weight = 1.0f;
    else
    {
        // Full volume of the renderer's box, the base for the coverage shares. The minimum keeps
        // the divisions defined for flat renderers.
        const float rendererVolume = std::max(Volume(rendererBounds.m_Extent), kMinVolume);
        const float d = candidates[0].volume;
        const float e = candidateCount > 1 ? candidates[1].volume : 0.0f;
        if (e > 0.0f)
        {
            const ProbeCullBounds& first = snapshot.bounds[size_t(candidates[0].index)];
            const ProbeCullBounds& second = snapshot.bounds[size_t(candidates[1].index)];
            // The more important probe takes the part of the renderer it covers and the other gets
            // the rest. With an overlap of 2 and a renderer volume of 8 the weight is 0.25.
            if (candidates[0].importance > candidates[1].importance)
                out.weight = d / rendererVolume;
            else if (candidates[0].importance == candidates[1].importance)
            {
                // Three cases for equal importance. If the first box lies inside the second, the
                // first gets the share it covers. If the second lies inside the first, the second
                // gets its share and the first the remainder. Otherwise the overlaps are weighed
                // against each other, so 6 and 2 give 0.75. Equal boxes take the first case
                // because it is tested first.
                if (Contains(second, first))
                    out.weight = d / rendererVolume;
                else if (!Contains(first, second))
                    out.weight = d / (d + e);
                else
                    out.weight = 1.0f - e / rendererVolume;
            }
            else
                out.weight = 1.0f - e / rendererVolume;
        }
        else if (usage == kReflectionProbeUsageBlendProbesAndSkybox)
            out.weight = std::clamp(d / rendererVolume, 0.0f, 1.0f);
        else
            out.weight = 1.0f;
    }

    // Box projection needs the surface to lie inside the box, so the boxes of projected probes are
    // grown to hold both corners of the renderer's box. Only the output changes: the weights above
    // were computed from the unchanged boxes in the snapshot.
    const Vector3f low = rendererBounds.GetMin(), high = rendererBounds.GetMax();
    for (int32_t c = 0; c < candidateCount; ++c)
    {
        if (out.entries[c].boxProjection == 0.0f)
            continue;
        GrowToContain(out.entries[c], low);
        GrowToContain(out.entries[c], high);
    }
}

// Reads only the snapshot and the node, not the manager's live arrays. The usage sits in bits 14
// and 15 of the renderer flags.
void ReflectionProbeManager::GetRendererBlend(const ReflectionProbeCullResults& snapshot, const RenderNode& node,
                                              const ReflectionProbeBlend& defaultBlend, ReflectionProbeBlend& out)
{
    const uint32_t usage = (node.m_RendererFlags >> 14) & 3u;
    if (usage == kReflectionProbeUsageOff)
    {
        out = defaultBlend;
        return;
    }
    // The node carries its anchor probe's culled index (0xFFFF: none); the importance is the probe's.
    const int32_t anchor = node.m_ReflectionProbeIndex == 0xFFFF ? -1 : int32_t(int16_t(node.m_ReflectionProbeIndex));
    const int32_t importance =
        anchor >= 0 && size_t(anchor) < snapshot.data.size() ? snapshot.data[size_t(anchor)].importance : -1;
    ComputeBlend(snapshot, node.m_WorldBounds, anchor, importance, usage, out);
}

// Lets a caller find out cheaply that GetRendererBlend would end in the default, so both must keep
// the same early tests. False does not promise a probe: a renderer that meets none still gets the
// default.
bool ReflectionProbeManager::GivesDefaultBlend(const ReflectionProbeCullResults& snapshot, const RenderNode& node)
{
    return ((node.m_RendererFlags >> 14) & 3u) == kReflectionProbeUsageOff ||
           std::min(snapshot.bounds.size(), snapshot.data.size()) == 0;
}

// True means an index was found. On false the bounds are still useful: the renderer's box is moved
// to the anchor's position with its extents kept, or returned unchanged without an anchor.
bool ReflectionProbeManager::GetAnchorOverride(const Transform* anchor, const AABB& bounds, AABB& outBounds,
                                               int32_t& outIndex, int32_t& outImportance) const
{
    outIndex = -1;
    outImportance = -1;
    outBounds = bounds;
    if (anchor == nullptr)
        return false;
    const GameObject* gameObject = anchor->GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        const ReflectionProbe* probe = static_cast<const ReflectionProbe*>(
            gameObject->FindComponentOfType(ReflectionProbe::GetClassTypeRecord()));
        // The type test is needed because a card probe also carries index 0, which would otherwise
        // name the first cube probe.
        if (probe != nullptr && probe->m_Type == kReflectionProbeCube && probe->m_CulledIndex != -1)
        {
            outIndex = probe->m_CulledIndex;
            outImportance = probe->m_Importance;
            return true;
        }
        if (s_Hooks.moduleAnchorOverride != nullptr &&
            s_Hooks.moduleAnchorOverride(*anchor, bounds, outBounds, outIndex, outImportance))
            return true;
    }
    // Set after the hook has declined, so anything it may have written to the bounds is replaced.
    outBounds = AABB(anchor->GetPosition(), bounds.m_Extent);
    return false;
}

// Queues the steps of one refresh and returns the frame number that identifies it. While a refresh
// is pending, a second request without force returns the earlier number and changes nothing. A
// disabled probe gets a warning and its old number.
int32_t ReflectionProbeManager::RequestRefresh(ReflectionProbe& probe, int32_t timeSlicing, Texture* target,
                                               bool force)
{
    if (!IsEnabledProbe(probe))
    {
        WarningStringObject("Attempting to update a disabled Reflection Probe. Action will be ignored.",
                            probe.GetInstanceID());
        return probe.m_RequestFrame;
    }
    if (probe.m_RefreshPending && !force)
        return probe.m_RequestFrame;

    probe.m_RefreshPending = false;
    // A forced request can interrupt an unfinished refresh, so its textures go back to the pool
    // and the new one starts by acquiring its own.
    if (probe.m_RenderData != nullptr)
        ReleaseRenderData(probe.m_RenderData);
    probe.m_RenderData = nullptr;
    // Stored on the probe, because later steps read it from there to choose the resolution and the
    // place to copy to. A null target clears the one from an earlier request.
    probe.m_TargetTexture = PPtr<Object>(target != nullptr ? target->GetInstanceID() : 0);
    probe.m_InProgress = true;

    if (timeSlicing == kReflectionProbeNoTimeSlicing)
        Queue({ProbeRefreshRequest::kEverything, 63, &probe});
    else
    {
        // Individual faces make six requests with the masks 1, 2, 4, 8, 16 and 32, while all faces
        // at once make a single request with mask 63. With the two closing steps that is 8 or 3
        // requests, and Update runs one of them per frame.
        if (timeSlicing == kReflectionProbeIndividualFaces)
            for (int32_t face = 0; face < 6; ++face)
                Queue({ProbeRefreshRequest::kRenderFaces, 1 << face, &probe});
        else
            Queue({ProbeRefreshRequest::kRenderFaces, 63, &probe});
        Queue({ProbeRefreshRequest::kFirstFilterPass, 63, &probe});
        Queue({ProbeRefreshRequest::kSecondFilterPassAndFinish, 63, &probe});
        probe.m_RefreshPending = true;
    }
    probe.m_RequestFrame = GetFrameClock().GetFrameCount();
    return probe.m_RequestFrame;
}

// Sends an everything-at-once request to the immediate list and the other steps to the
// frame-spread queue. Requests for probes that are not enabled are dropped.
void ReflectionProbeManager::Queue(const ProbeRefreshRequest& request)
{
    if (request.probe == nullptr || !IsEnabledProbe(*request.probe))
        return;
    // Update turns scheduling off while it runs requests. A refresh asked for from inside a probe
    // render is dropped with a warning, so a render cannot keep adding work to the loop that runs
    // it.
    if (!m_SchedulingAllowed)
    {
        WarningString(FormatToTempString("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive "
                                         "rendering has been detected.",
                                         request.probe->GetName())
                          .c_str());
        return;
    }
    if (request.step == ProbeRefreshRequest::kEverything)
    {
        // A probe already waiting for everything at once stays pending with its one request.
        request.probe->m_RefreshPending = true;
        for (const ProbeRefreshRequest& queued : m_Immediate)
            if (queued.step == ProbeRefreshRequest::kEverything && queued.probe == request.probe)
                return;
        m_Immediate.push_back(request);
        return;
    }
    m_FrameSpread.push_back(request);
}

// Runs the ready immediate requests and then a single frame-spread one. That queue is shared, so
// two probes with three steps each need six frames together.
void ReflectionProbeManager::Update()
{
    const QualitySettings* quality = TryGetQualitySettings();
    m_RealtimeProbesQuality = quality != nullptr && !quality->m_QualitySettings.empty() &&
                                      quality->GetCurrent().realtimeReflectionProbes
                                  ? 1
                                  : 0;
    // With realtime probes switched off, or no quality level to ask, nothing runs and the requests
    // stay queued until a later update finds them on.
    if (m_RealtimeProbesQuality == 0)
        return;
    m_SchedulingAllowed = false;
    const bool giReady = s_Hooks.areGIOutputsReady == nullptr || s_Hooks.areGIOutputsReady();
    // Each request is taken out before it runs: a run may change the probe list and the queues.
    size_t i = 0;
    while (i < m_Immediate.size())
    {
        const ProbeRefreshRequest request = m_Immediate[i];
        // Only refresh-on-awake probes wait for the lighting outputs. They keep their place while
        // later requests go ahead. Without a hook the outputs count as ready.
        if (request.probe->m_RefreshMode == kReflectionProbeRefreshOnAwake && !giReady)
        {
            ++i;
            continue;
        }
        // The index is not advanced after an erase, because the next request has moved into this
        // position.
        m_Immediate.erase(m_Immediate.begin() + std::ptrdiff_t(i));
        Run(request);
    }
    if (!m_FrameSpread.empty())
    {
        const ProbeRefreshRequest request = m_FrameSpread.front();
        m_FrameSpread.pop_front();
        Run(request);
    }
    m_SchedulingAllowed = true;
}

void ReflectionProbeManager::ScheduleEveryFrameProbes()
{
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        ReflectionProbe& probe = *m_Probes[i];
        // The request is not forced, so a probe whose sliced refresh is still running is left to
        // finish it before a new one begins.
        if (probe.m_Mode == kReflectionProbeRealtime && probe.m_RefreshMode == kReflectionProbeRefreshEveryFrame)
            RequestRefresh(probe, probe.m_TimeSlicingMode, nullptr, false);
    }
}

// Covers the whole list whatever the probes' mode. Force replaces refreshes already under way, and
// the work is only queued here: Update does the rendering.
void ReflectionProbeManager::RefreshAllNow()
{
    for (size_t i = 0; i < m_Probes.size(); ++i)
        RequestRefresh(*m_Probes[i], kReflectionProbeNoTimeSlicing, nullptr, true);
}

// Makes the cube probes of the last Cull reflect black for the time of a render. Probes added
// since then have index -1 and are skipped. The default blend is left as it is.
void ReflectionProbeManager::PointProbesAtDefault()
{
    const Vector4f decode = GetDecodeValues(nullptr, 1.0f);
    for (const ReflectionProbe* probe : m_Probes)
    {
        if (probe->m_Type != kReflectionProbeCube || probe->m_CulledIndex < 0 ||
            size_t(probe->m_CulledIndex) >= m_CulledData.size())
            continue;
        ProbeCullData& data = m_CulledData[size_t(probe->m_CulledIndex)];
        data.textureID = GetBuiltinBlackCubeTextureID();
        data.decodeValues = decode;
    }
}

// Carries out one step. The render data stays on the probe between steps, so six single-face
// requests fill the same texture before Finish copies it and lets it go.
void ReflectionProbeManager::Run(const ProbeRefreshRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    const RenderSettings* settings = GetRenderSettings();
    const int32_t bounces = settings != nullptr ? settings->m_ReflectionBounces : 1;
    switch (request.step)
    {
    case ProbeRefreshRequest::kRenderFaces:
        // With a single bounce, probes must not show up in each other's reflections, so they are
        // blacked out before the render and the arrays are rebuilt by Cull after it. With more
        // bounces the earlier results stay visible, which is what adds the further reflections.
        if (bounces == 1)
            PointProbesAtDefault();
        if (probe.m_RenderData == nullptr)
            probe.m_RenderData = AcquireRenderData(probe);
        RenderProbe(probe, request.faceMask);
        if (bounces == 1)
            Cull();
        break;
    case ProbeRefreshRequest::kFirstFilterPass:
        // The probe textures have a single level: there is no mip chain to filter.
        break;
    case ProbeRefreshRequest::kSecondFilterPassAndFinish:
        Finish(probe);
        break;
    case ProbeRefreshRequest::kEverything:
        // Finishing after each bounce is what lets the next one see the result, since Finish
        // updates the culled data. Finish also returns the textures, which the next bounce takes
        // from the pool again under the same key. A setting of 0 still renders once.
        for (int32_t bounce = 0; bounce < std::max(bounces, 1); ++bounce)
        {
            Run({ProbeRefreshRequest::kRenderFaces, 63, &probe});
            Run({ProbeRefreshRequest::kSecondFilterPassAndFinish, 63, &probe});
        }
        break;
    default:
        break;
    }
}

static void RenderCardView(const ReflectionProbe& probe, Camera& camera, RenderTexture& target);

// Sets up the shared camera from the probe and renders into the pooled texture. Does nothing
// without render data, a texture or a camera.
void ReflectionProbeManager::RenderProbe(ReflectionProbe& probe, int32_t faceMask)
{
    ProbeRenderData* data = probe.m_RenderData;
    Camera* camera = GetProbesCamera();
    if (data == nullptr || data->textureA == nullptr || camera == nullptr)
        return;
    if (Transform* transform = static_cast<Transform*>(camera->GetGameObject().GetTransformComponent()))
        transform->SetPositionAndRotation(probe.GetPosition(), Quaternionf::identity);
    // The camera is shared between probes and a card view leaves it orthographic, so the
    // projection is set again for every render.
    camera->SetOrthographic(false);
    camera->SetNear(probe.m_NearClip);
    camera->SetFar(probe.m_FarClip);
    camera->SetCullingMask(probe.m_CullingMask);
    camera->SetClearFlags(probe.m_ClearFlags);
    const ColorRGBA& background = probe.m_BackGroundColor;
    camera->SetBackgroundColor(
        ColorRGBA(To8Bit(background.r), To8Bit(background.g), To8Bit(background.b), To8Bit(background.a)));

    QualitySettings* quality = TryGetQualitySettings();
    const bool hasLevel = quality != nullptr && !quality->m_QualitySettings.empty();
    // The shadow distance belongs to the current quality level and not to the camera, so it is
    // replaced for this render and put back afterwards. Without a quality level there is nothing
    // to save.
    const float savedShadowDistance = hasLevel ? quality->GetCurrentShadowDistance() : 0.0f;
    if (hasLevel)
        quality->SetShadowDistance(probe.m_ShadowDistance);
    if (probe.m_Type == kReflectionProbeCard)
        RenderCardView(probe, *camera, *data->textureA);
    else if (probe.m_Type == kReflectionProbeCube)
    {
        // Only cube renders raise the depth, so IsRenderingProbe answers false during a card view.
        ++s_RenderingProbeDepth;
        const uint32_t mask = uint32_t(faceMask) & 63u;
        if (s_Hooks.renderCubeFaces != nullptr)
            s_Hooks.renderCubeFaces(*camera, *data->textureA, mask);
        else
            camera->RenderToCubemap(data->textureA, mask);
        --s_RenderingProbeDepth;
    }
    if (hasLevel)
        quality->SetShadowDistance(savedShadowDistance);
}

// One orthographic view from the probe's position moved by the near plane along its forward axis,
// looking back along that axis upside down, as wide and high as the probe's scale (at least 0.01).
static void RenderCardView(const ReflectionProbe& probe, Camera& camera, RenderTexture& target)
{
    const Transform* transform = probe.GetTransformPtr();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
    Quaternionf look = Quaternionf::identity;
    LookRotationToQuaternion(-forward, -up, look);
    if (Transform* cameraTransform = static_cast<Transform*>(camera.GetGameObject().GetTransformComponent()))
        cameraTransform->SetPositionAndRotation(probe.GetPosition() + forward * probe.m_NearClip, look);
    // The lower limit keeps the height usable as a divisor and the aspect above zero. Scale 4 by 2
    // gives size 2 and aspect 2, while a scale of 0 by 2 gives width 0.01 and aspect 0.005.
    const float height = std::max(scale.y, 0.01f);
    const float width = std::max(scale.x, 0.01f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(height);
    camera.SetAspect(width / height);
    RenderTexture* savedTarget = camera.GetTargetTexture();
    camera.SetTargetTexture(&target);
    if (s_Hooks.renderCardView != nullptr)
        s_Hooks.renderCardView(camera);
    else
        camera.StandaloneRenderDefault(0, nullptr, core::string());
    // The target belongs to the pool and may be destroyed on a scene change, so the shared camera
    // must not keep pointing at it.
    camera.SetTargetTexture(savedTarget);
}

// Copies the rendered image to the request's target, or else to the probe's own texture, and
// closes the refresh. Without render data there is no copy, but the state is still closed so that
// new requests are accepted.
void ReflectionProbeManager::Finish(ReflectionProbe& probe)
{
    ProbeRenderData* data = probe.m_RenderData;
    if (data != nullptr && data->textureA != nullptr)
    {
        if (Texture* target = probe.GetTargetTexture())
        {
            CopyCubeFaces(*data->textureA, *target);
            // GetProbeTexture prefers a target to the probe's own texture, so the own one is
            // destroyed and made again when a later request comes without a target.
            if (probe.m_RealtimeTexture != nullptr)
                DestroyObjectImmediate(probe.m_RealtimeTexture, true);
            probe.m_RealtimeTexture = nullptr;
        }
        else
        {
            if (probe.m_RealtimeTexture == nullptr)
                probe.m_RealtimeTexture = CreateProbeTexture(probe);
            if (probe.m_RealtimeTexture != nullptr)
                CopyCubeFaces(*data->textureA, *probe.m_RealtimeTexture);
        }
    }
    probe.m_RenderedOnce = true;
    probe.m_RefreshPending = false;
    probe.m_LastRefreshFrame = GetFrameClock().GetFrameCount();
    // Must follow the copy and m_RenderedOnce, because the data is filled from GetProbeTexture,
    // which gives the own texture only once that flag is set. Updating the entry here makes the
    // new image count without waiting for the next Cull.
    if (probe.m_Type == kReflectionProbeCube && probe.m_CulledIndex >= 0 &&
        size_t(probe.m_CulledIndex) < m_CulledData.size())
        FillProbeData(probe, m_CulledData[size_t(probe.m_CulledIndex)]);
    probe.m_InProgress = false;
    // Released last, after the copies have read from it. The pointer is cleared too, because the
    // pool may hand the same entry to another probe.
    if (data != nullptr)
        ReleaseRenderData(data);
    probe.m_RenderData = nullptr;
}

// Makes the camera on first use and finds it by instance ID afterwards. If the object has been
// destroyed the ID no longer resolves, and a new camera is made.
Camera* ReflectionProbeManager::GetProbesCamera()
{
    if (m_ProbesCamera.GetInstanceID() != 0)
        if (Camera* camera = dynamic_object_cast<Camera>(static_cast<Object*>(m_ProbesCamera)))
            return camera;
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeHideFlags, "Camera", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    Camera* camera = static_cast<Camera*>(gameObject->FindComponentOfType(Camera::GetClassTypeRecord()));
    if (camera == nullptr)
        return nullptr;
    m_ProbesCamera = PPtr<Object>(camera->GetInstanceID());
    // Disabled so that it does not render on its own each frame. RenderProbe drives it directly.
    camera->SetEnabled(false);
    camera->SetCameraType(kProbeCameraKind);
    return camera;
}

// A target's width overrides the probe's own setting, so that the rendered faces match the texture
// they are copied to. Values outside the limits are brought back to the nearer limit with a
// warning naming the probe.
int32_t ReflectionProbeManager::GetProbeResolution(const ReflectionProbe& probe) const
{
    const Texture* target = probe.GetTargetTexture();
    const int32_t resolution = target != nullptr ? target->GetDataWidth() : probe.m_Resolution;
    if (resolution < kMinResolution)
    {
        WarningString(FormatToTempString("The minimum cubemap resolution is %d. The reflection probe '%s' will use "
                                         "this resolution instead when baking the cubemap.",
                                         kMinResolution, probe.GetName())
                          .c_str());
        return kMinResolution;
    }
    if (resolution > kMaxResolution)
    {
        WarningString(FormatToTempString("The maximum cubemap resolution is %d. The reflection probe '%s' will use "
                                         "this resolution instead when baking the cubemap.",
                                         kMaxResolution, probe.GetName())
                          .c_str());
        return kMaxResolution;
    }
    return resolution;
}

// Makes a texture for either the pool or the probe itself, so source and copy get the same format.
// What it depends on must also be part of RenderDataKey, or the pool would hand out textures of
// the wrong kind. The caller owns the result, which can be null.
RenderTexture* ReflectionProbeManager::CreateProbeTexture(const ReflectionProbe& probe) const
{
    const int32_t resolution = GetProbeResolution(probe);
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        RenderTexture::GetClassTypeRecord(), RenderTexture::GetClassTypeRecord(), 0, kMemBaseObject,
        kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetDefaultValues();
    texture->SetHideFlags(kProbeHideFlags);
    texture->SetName(probe.GetName());
    const bool hdr = probe.m_HDR != 0;
    // sRGB storage is used only for 8-bit style colour in colour space 1. HDR textures are left
    // without it.
    const bool sRGB = TextureHookActiveColorSpace() == 1 && !hdr;
    RenderTextureDesc desc;
    desc.width = desc.height = resolution;
    desc.colorFormat = IsGfxDevicePresent() ? (hdr ? GetGfxDevice().GetDefaultHDRRenderTextureFormat()
                                                   : GetGfxDevice().GetDefaultRenderTextureFormat())
                                            : (hdr ? kRTFormatDefaultHDR : kRTFormatDefault);
    desc.depthFormat = 0;
    desc.dimension = probe.m_Type == kReflectionProbeCard ? kRTDimension2D : kRTDimensionCube;
    // One level: the device capabilities here give no mip-mapped probe textures.
    desc.flags = RenderTextureDesc::kFlagDefaultExtra | (sRGB ? RenderTextureDesc::kFlagSRGB : 0u);
    texture->SetRenderTextureDesc(desc);
    // The description has to be set before this and before the surfaces are created, since both
    // work from it.
    texture->AwakeAfterLoad(0);
    texture->CreateSurfaces();
    return texture;
}

// Hashes what decides the kind of texture a probe needs, so probes with equal settings can share
// pool entries one after the other.
Hash128 ReflectionProbeManager::RenderDataKey(const ReflectionProbe& probe) const
{
    const uint64_t deviceValue = IsGfxDevicePresent() ? GetGfxDevice().GetDeviceIdentity() : 0;
    const int32_t type = probe.m_Type;
    const Texture* target = probe.GetTargetTexture();
    const int32_t resolution = target != nullptr ? target->GetDataWidth() : probe.m_Resolution;
    // Brought to 0 or 1 so that different non-zero bytes give the same key.
    const uint8_t hdr = probe.m_HDR != 0 ? 1 : 0;
    const int32_t colorSpace = TextureHookActiveColorSpace();
    const uint8_t sRGB = colorSpace == 1 && hdr == 0 ? 1 : 0;
    // Packed by hand at offsets 0, 8, 12, 16, 17 and 21, which makes 22 bytes without gaps.
    // Hashing a struct would take in padding bytes of no fixed value. The copy also handles the
    // colour space at offset 17, which is not aligned for an integer.
    uint8_t bytes[22];
    std::memcpy(bytes, &deviceValue, 8);
    std::memcpy(bytes + 8, &type, 4);
    std::memcpy(bytes + 12, &resolution, 4);
    bytes[16] = hdr;
    std::memcpy(bytes + 17, &colorSpace, 4);
    bytes[21] = sRGB;
    return ComputeHash128(bytes, sizeof(bytes));
}

// Takes the first free entry with the same key, or adds a new one with its own textures. Its
// contents are left from the previous use, so the faces wanted must be rendered first. An entry
// belongs to one probe until it is released.
ProbeRenderData* ReflectionProbeManager::AcquireRenderData(const ReflectionProbe& probe)
{
    const Hash128 key = RenderDataKey(probe);
    for (ProbeRenderData* data : m_RenderDataPool)
    {
        if (data->free && data->key == key)
        {
            data->free = false;
            return data;
        }
    }
    ProbeRenderData* data = new ProbeRenderData();
    data->key = key;
    data->free = false;
    data->textureA = CreateProbeTexture(probe);
    data->textureB = CreateProbeTexture(probe);
    data->ownsTextures = true;
    m_RenderDataPool.push_back(data);
    return data;
}

// Only marks the entry, which keeps its textures for the next probe with the same key. The caller
// must clear its own pointer.
void ReflectionProbeManager::ReleaseRenderData(ProbeRenderData* data)
{
    if (data != nullptr)
        data->free = true;
}

// Deletes the free entries and moves the used ones forward in place, keeping their order. Used
// records stay at their addresses, so the probes' pointers to them remain valid. The flag decides
// whether the textures are destroyed as well.
void ReflectionProbeManager::ReleaseUnusedRenderData(bool destroyTextures)
{
    size_t kept = 0;
    for (ProbeRenderData* data : m_RenderDataPool)
    {
        if (!data->free)
        {
            m_RenderDataPool[kept++] = data;
            continue;
        }
        if (destroyTextures && data->ownsTextures)
        {
            if (data->textureA != nullptr)
                DestroyObjectImmediate(data->textureA, true);
            if (data->textureB != nullptr)
                DestroyObjectImmediate(data->textureB, true);
        }
        delete data;
    }
    m_RenderDataPool.resize(kept);
}

bool ReflectionProbeManager::IsRenderingProbe()
{
    return s_RenderingProbeDepth > 0;
}

ReflectionProbeManager* GetReflectionProbeManager()
{
    return s_Manager;
}

// A second call changes nothing, which also keeps the callbacks from being registered twice. The
// manager exists before they are registered.
void InitializeReflectionProbeManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new ReflectionProbeManager();
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    callbacks.activeSceneChanged.Register(&ReleaseOnSceneChange);
    callbacks.levelLoaded.Register(&RefreshAfterLevelLoad);
}

void CleanupReflectionProbeManager()
{
    if (s_Manager == nullptr)
        return;
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // The callbacks are removed before the manager is deleted, and the pointer is cleared last so
    // that later lookups find none.
    callbacks.activeSceneChanged.Unregister(&ReleaseOnSceneChange);
    callbacks.levelLoaded.Unregister(&RefreshAfterLevelLoad);
    delete s_Manager;
    s_Manager = nullptr;
}

// The order matters. Every-frame probes are queued first because Queue refuses requests while
// Update runs, and Cull then gives the steps run by Update current indices. An unsliced request
// made here can thus be rendered in the same frame.
void UpdateReflectionProbesForFrame()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->ScheduleEveryFrameProbes();
    s_Manager->Cull();
    s_Manager->Update();
}

// True when the node asks for light probes (bits 16 and 17) or a proxy (bit 13), the caller allows
// that kind, and no lightmap is set. The low half of the index word is the static lightmap and the
// high half the dynamic one, where 0xFFFE and 0xFFFF stand for none. 0xFFFF0003 has static
// lightmap 3 and gives false.
bool NodeUsesLightProbes(const RenderNode& node, bool probes, bool proxy)
{
    const bool usesProbes = ((node.m_RendererFlags >> 16) & 3u) != 0 && probes;
    const bool usesProxy = (node.m_RendererFlags & (1u << 13)) != 0 && proxy;
    const uint32_t staticIndex = node.m_LightmapIndices & 0xFFFFu;
    const uint32_t dynamicIndex = node.m_LightmapIndices >> 16;
    return (usesProbes || usesProxy) && staticIndex >= 0xFFFEu && dynamicIndex >= 0xFFFEu;
}
