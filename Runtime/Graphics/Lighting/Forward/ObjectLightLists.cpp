// Per-object light lists: one job per block of nodes, a combine job that merges their lists.
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

namespace
{
// Builds, for each render node, the sorted list of lights that reach it.
// ComputePerObjectLightLists copies the active lights into flat records, marks which nodes need
// lights and schedules BuildBlock over separate node ranges. Each block appends to its own list
// and writes offsets relative to that list, so blocks need no locking. CombineBlocks then joins
// the lists in block order, shifts the offsets and frees the job data. GetEntries cuts a node's
// slice out between two neighbouring offsets, so it can be used only once the returned fence has
// completed.
constexpr uint16_t kNotLightmapped = 0xFFFF;
// Names no lightmap either, yet NeedsLightsInDeferred still treats it differently from
// kNotLightmapped on device levels up to 4.
constexpr uint16_t kInfluenceOnly = 0xFFFE;
constexpr int32_t kPairsPerJob = 500;
constexpr int32_t kEntriesPerNode = 5;

struct LightListJob
{
    LightListJob() : entries(kMemTempJobAlloc) {}
    LightScoreList entries;
};

// What the point-light loop reads per light, packed so the sweep over every light stays in cache.
struct PointLightSphere
{
    Vector3f center;
    float radius;
    uint32_t cullingMask;
    uint32_t baked; // not realtime
};

// One block of state for all the jobs, deleted by CombineBlocks. The queue, the active lights and
// the output are borrowed, so they have to outlive the jobs.
struct LightListJobData
{
    dynamic_array<PointLightSphere> spheres{kMemTempJobAlloc};
    const RenderNodeQueue* queue = nullptr;
    const ActiveLights* active = nullptr;
    ObjectLightLists* output = nullptr;
    dynamic_array<uint8_t> needsLights{kMemTempJobAlloc};
    BlockRange ranges[kMaxJobBlockCount];
    LightListJob jobs[kMaxJobBlockCount];
    int32_t jobCount = 0;
};

uint16_t StaticLightmapIndex(const RenderNode& node)
{
    return uint16_t(node.m_LightmapIndices & 0xFFFFu);
}

// One reason is enough for a node to need lights; a node with no materials that passes the first
// three checks needs none.
bool NeedsLightsInDeferred(const RenderNode& node, int32_t renderingPath, const ActiveLights& active,
                           int32_t deviceLevel)
{
    const uint16_t lightmap = StaticLightmapIndex(node);
    // 0xFFFE counts as lightmapped here, unlike in the next test, which takes only indices below
    // it.
    if (deviceLevel <= 4 && lightmap != kNotLightmapped)
        return true;
    // The empty check has to come first, because lights[0] is read as the main light.
    if (!active.lights.empty() && active.hasMainLight && active.lights[0].bakeType == 1 && lightmap < kInfluenceOnly)
        return true;
    if ((node.m_FlagsByte & 3u) != 0)
        return true;
    const int path = renderingPath == 2 ? kRenderPathPrepass : kRenderPathDeferred;
    for (int32_t i = 0; i < node.m_MaterialCount; ++i)
    {
        const RenderNodeMaterial& material = node.m_Materials[i];
        const RuntimeShader* shader = material.m_Shader != nullptr ? material.m_Shader->GetRuntimeShader() : nullptr;
        if (shader == nullptr)
            return true;
        // A custom queue of 0 or more overrides the shader's: with -1 and a shader queue of 2000
        // the node passes this test, with a custom queue of 3000 it needs lights.
        const int32_t queue = material.m_CustomRenderQueue >= 0 ? material.m_CustomRenderQueue : shader->GetQueue();
        if (queue > 2500 || shader->GetRenderPathSubShader(path) == -1)
            return true;
    }
    return false;
}

// IntersectAABBSphere without its branches: the same sums (|d| - e equals -(d + e) exactly when d is
// below -e), but random boxes and lights no longer mispredict on every axis.
inline bool BoxMeetsSphere(const AABB& box, const Vector3f& center, float radius)
{
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // A centre within the box's extent on this axis gives a negative value, which is clamped
        // to 0 so that the axis adds no distance.
        const float outside = std::max(std::fabs(center[i] - box.m_Center[i]) - box.m_Extent[i], 0.0f);
        sqrDistance += outside * outside;
    }
    // The comparison is strict, so touching is not meeting: a box at the origin with extent 1 and
    // a sphere of radius 2 at x = 3 give 4 < 4, which is false.
    return sqrDistance < radius * radius;
}

// Mixed lights are skipped along with baked ones on a lightmapped node, since any mode but 0
// counts.
bool SkippedForNode(const ObjectLightRecord& light, uint32_t layerBit, bool lightmapped)
{
    return (lightmapped && light.m_BakeMode != 0) || (light.m_CullingMask & layerBit) == 0;
}

// Adds the spot lights [first, end) and the point lights after them that reach the node.
bool AddLocalLights(const ObjectLightListContext& context, const ObjectLightRecord* lights,
                    const PointLightSphere* spheres, int32_t first, int32_t spotCount, int32_t pointCount,
                    const RenderNode& node, uint32_t layerBit, bool lightmapped, LightScoreList& list)
{
    const Vector3f center = node.m_WorldBounds.GetCenter();
    const size_t before = list.size();
    // A true result from SpotConeTest rejects the light. It is given the layer bit and the
    // lightmapped flag, so spots do not go through SkippedForNode.
    for (int32_t i = first; i < first + spotCount; ++i)
        if (!SpotConeTest(lights[i], layerBit, lightmapped, node.m_WorldBounds))
            AddLightScore(context, center, i, list);
    // The index runs on from the spots and is valid in both arrays, because spheres[i] and
    // lights[i] describe the same light. That same index goes into the list.
    for (int32_t i = first + spotCount; i < first + spotCount + pointCount; ++i)
    {
        const PointLightSphere& light = spheres[i];
        if ((lightmapped && light.baked) || (light.cullingMask & layerBit) == 0)
            continue;
        // The cheap test against the world box comes first; only its survivors pay for the test
        // against the local box under the node's matrix.
        if (!BoxMeetsSphere(node.m_WorldBounds, light.center, light.radius))
            continue;
        const Sphere sphere(light.center, light.radius);
        if (!IntersectTransformedAABBSphere(node.m_LocalBounds, node.m_WorldMatrix,
                                            TransformType(node.m_TransformType), sphere))
            continue;
        AddLightScore(context, center, i, list);
    }
    return list.size() != before;
}

// Fills one block's list. It relies on the order of the active lights: directional, visible spots,
// visible points, off-screen spots, off-screen points, with the callback lights counted into the
// visible groups. A change to that order would send lights to the wrong test.
void BuildBlock(void* userData, unsigned block)
{
    LightListJobData& data = *static_cast<LightListJobData*>(userData);
    const ActiveLights& active = *data.active;
    const ObjectLightRecord* lights = data.output->lights.data();
    const ObjectLightListContext context{lights};
    LightScoreList& list = data.jobs[block].entries;
    const BlockRange& range = data.ranges[block];
    uint32_t* offsets = data.output->offsets.data();

    const int32_t directional = active.directionalCount;
    const int32_t visibleSpots = active.visibleSpotCount + active.callbackSpotCount;
    const int32_t visiblePoints = active.visiblePointCount + active.callbackPointCount;
    // With 1 directional light, 3 visible spots and 4 visible points, the off-screen spots start
    // at index 8.
    const int32_t offScreenFirst = directional + visibleSpots + visiblePoints;

    for (int64_t n = range.startIndex; n < range.startIndex + range.rangeSize; ++n)
    {
        const uint32_t start = uint32_t(list.size());
        // Written even for a node that needs no lights. The next node then gets the same start,
        // which makes this node's count 0.
        offsets[n] = start;
        if (!data.needsLights[size_t(n)])
            continue;
        const RenderNode& node = data.queue->GetNode(int32_t(n));
        // Masking with 31 keeps the shift within the width of the type whatever the layer field
        // holds.
        const uint32_t layerBit = 1u << (uint32_t(node.m_Layer) & 31u);
        const bool lightmapped = StaticLightmapIndex(node) != kNotLightmapped &&
                                 StaticLightmapIndex(node) != kInfluenceOnly;
        const Vector3f center = node.m_WorldBounds.GetCenter();
        for (int32_t i = 0; i < directional; ++i)
            if (!SkippedForNode(lights[i], layerBit, lightmapped))
                AddLightScore(context, center, i, list);
        AddLocalLights(context, lights, data.spheres.data(), directional, visibleSpots, visiblePoints, node, layerBit,
                       lightmapped, list);
        const bool offScreen =
            AddLocalLights(context, lights, data.spheres.data(), offScreenFirst, active.offScreenSpotCount,
                           active.offScreenPointCount, node, layerBit, lightmapped, list);
        // Only this node's part of the shared list is sorted; the entries before start belong to
        // earlier nodes.
        if (list.size() > start)
            SortLightScores(list.data() + start, list.data() + list.size());
        // The flag shares the word with the start offset, so offsets have to stay below 2^31 and
        // readers have to mask the bit off.
        if (offScreen)
            offsets[n] |= ObjectLightLists::kOffScreenBit;
    }
}

// Runs after the blocks. They are appended in range order, which keeps the offsets ascending from
// node to node, as GetEntries requires.
void CombineBlocks(void* userData)
{
    LightListJobData* data = static_cast<LightListJobData*>(userData);
    ObjectLightLists& output = *data->output;
    size_t total = 0;
    for (int32_t j = 0; j < data->jobCount; ++j)
        total += data->jobs[j].entries.size();
    output.entries.clear();
    output.entries.reserve(total);
    uint32_t* offsets = output.offsets.data();
    for (int32_t j = 0; j < data->jobCount; ++j)
    {
        const BlockRange& range = data->ranges[j];
        const uint32_t base = uint32_t(output.entries.size());
        // Adding the base leaves bit 31 intact while offsets stay below 2^31. If the blocks before
        // hold 7 entries, a local offset of 3 becomes 10, and 0x80000003 becomes 0x8000000A.
        for (int64_t n = range.startIndex; n < range.startIndex + range.rangeSize; ++n)
            offsets[n] += base;
        const LightScoreList& entries = data->jobs[j].entries;
        output.entries.insert(output.entries.end(), entries.begin(), entries.end());
    }
    // The closing offset belongs to no node; it gives the last node its end.
    offsets[output.offsets.size() - 1] = uint32_t(output.entries.size());
    EngineDelete(data, kMemTempJobAlloc);
}
} // namespace

// Returns null with count 0 for an index out of range, which covers each index when the lists are
// empty. A node without lights can still get a non-null pointer, so callers should go by count.
const LightScoreEntry* ObjectLightLists::GetEntries(int32_t node, int32_t& count) const
{
    count = 0;
    if (node < 0 || node >= GetNodeCount())
        return nullptr;
    const uint32_t start = offsets[size_t(node)] & ~kOffScreenBit;
    const uint32_t end = offsets[size_t(node) + 1] & ~kOffScreenBit;
    // Offsets that do not fit the entry array give no entries rather than a range outside it.
    if (end < start || end > entries.size())
        return nullptr;
    count = int32_t(end - start);
    return entries.data() + start;
}

ObjectLightRecord MakeObjectLightRecord(const ActiveLight& light)
{
    ObjectLightRecord record;
    record.m_Type = light.type;
    record.m_RenderMode = light.renderMode;
    record.m_BakeMode = light.bakeType;
    record.m_CullingMask = light.cullingMask;
    record.m_Importance = light.luminance;
    record.m_Range = light.range;
    record.m_Position = light.position;
    record.m_Bounds = AABB(light.boundsCenter, light.boundsExtents);
    // An active light without a light object keeps the record's default area range, cotangent,
    // shadow flag and matrix.
    if (light.light != nullptr)
    {
        record.m_AreaRange = light.light->m_AreaRange;
        record.m_CotanHalfSpotAngle = light.light->m_SpotCotangent;
        record.m_CastsShadows = light.light->m_Shadows.m_Type != 0;
        record.m_WorldToLight = light.light->m_WorldToLocal;
    }
    return record;
}

JobFence ComputePerObjectLightLists(int32_t renderingPath, const RenderNodeQueue& queue, const ActiveLights& active,
                                    ObjectLightLists& output, int32_t deviceLevel)
{
    JobFence fence;
    const int32_t nodeCount = queue.GetNodeCount();
    const int32_t lightCount = int32_t(active.lights.size());
    // Cleared before the early return, so a call without nodes or lights does not leave the
    // previous lists behind.
    output.entries.clear();
    output.offsets.clear();
    output.lights.clear();
    if (nodeCount <= 0 || lightCount <= 0)
        return fence;

    output.lights.resize(size_t(lightCount));
    output.offsets.resize(size_t(nodeCount) + 1);
    LightListJobData* data = EngineNew<LightListJobData>(kMemTempJobAlloc);
    // A failed resize shows only in the array's size, so the sizes are compared instead of a
    // return value.
    if (data == nullptr || output.lights.size() != size_t(lightCount) ||
        output.offsets.size() != size_t(nodeCount) + 1)
    {
        ErrorString("Per-object light lists: out of memory; objects are drawn without lights");
        if (data != nullptr)
            EngineDelete(data, kMemTempJobAlloc);
        // Without offsets GetNodeCount() is 0, and GetEntries answers null for each node.
        output.offsets.clear();
        output.lights.clear();
        return fence;
    }
    data->spheres.resize(size_t(lightCount));
    if (data->spheres.size() != size_t(lightCount))
    {
        ErrorString("Per-object light lists: out of memory; objects are drawn without lights");
        EngineDelete(data, kMemTempJobAlloc);
        output.offsets.clear();
        output.lights.clear();
        return fence;
    }
    for (int32_t i = 0; i < lightCount; ++i)
    {
        const ObjectLightRecord record = MakeObjectLightRecord(active.lights[size_t(i)]);
        output.lights[size_t(i)] = record;
        // The range is worked out once per light here instead of once per node and light in the
        // jobs.
        data->spheres[size_t(i)] = {record.m_Position, GetObjectLightRange(record), record.m_CullingMask,
                                    record.m_BakeMode != 0 ? 1u : 0u};
    }
    data->queue = &queue;
    data->active = &active;
    data->output = &output;
    data->needsLights.resize(size_t(nodeCount));
    for (int32_t n = 0; n < nodeCount; ++n)
        data->needsLights[size_t(n)] =
            renderingPath < 2 || NeedsLightsInDeferred(queue.GetNode(n), renderingPath, active, deviceLevel);

    // Taken in 64 bits, because 50,000 nodes times 50,000 lights is 2.5 billion and would overflow
    // an int32_t.
    const int64_t pairs = int64_t(nodeCount) * lightCount;
    const int64_t blocks = std::max<int64_t>(1, (pairs + kPairsPerJob - 1) / kPairsPerJob);
    // 1000 nodes and 20 lights make 20,000 pairs, so 40 blocks of at least 25 nodes. With 10 nodes
    // and 2000 lights the division gives 0, which is raised to 1.
    const int32_t minimumPerJob = std::max<int32_t>(1, int32_t(nodeCount / blocks));
    data->jobCount = SplitIntoJobBlocks(data->ranges, nodeCount, minimumPerJob);
    // Five entries per node is only a starting capacity; a block that finds more lets its list
    // grow.
    for (int32_t j = 0; j < data->jobCount; ++j)
        data->jobs[j].entries.reserve(size_t(data->ranges[j].rangeSize) * kEntriesPerNode);
    ScheduleJobForEach(fence, BuildBlock, data, data->jobCount, CombineBlocks);
    return fence;
}
