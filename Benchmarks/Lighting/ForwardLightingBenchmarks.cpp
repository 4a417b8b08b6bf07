// The forward lighting's two per-frame sweeps against the plain loops they replace: 10,000 shadow
// casters given their cascade masks for four cascades and sorted into draw order, beside a plain
// loop that computes the same masks (filter 'CascadeCasters'); and the per-object light lists of 1,000 render
// nodes and 64 lights, beside a nested loop that scores every pair and sorts each node's list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/Lighting/LightingBenchmarkRandom.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
// Times two independent pieces of work, each on a scene built once from a fixed seed. The cascade
// benchmarks share one read-only scene: one builds masks, compacts the casters that have a mask,
// makes keys and sorts; two run only the mask kernels; and one recomputes the masks in a plain
// loop and compares them with the kernel's. The light list benchmarks share a second scene and
// report their entry totals, so that the engine's lists and the nested loop can be checked against
// each other.
constexpr int kCasterCount = 10000;
constexpr int kCascadeCount = 4;

// A camera at the origin looking along +z, shadows to 100, the sun shining down and forward; four
// cascade spheres along the view.
struct CascadeScene
{
    std::vector<AABB> bounds;
    // Holds the identity list 0, 1, 2 and so on, so masks[i] belongs to bounds[i] whichever way a
    // mask is addressed. The benchmarks below rely on that when they pair the two by index.
    std::vector<int32_t> indices;
    ShadowCullData data;
    ShadowCascadeRecord cascades[kCascadeCount];
    Matrix4x4f lightMatrix;
    Vector3f lightDirection;
    Matrix4x4f worldToClip;

    CascadeScene()
    {
        RandomStream random{1234u};
        for (int i = 0; i < kCasterCount; ++i)
        {
            bounds.push_back(AABB(Vector3f(random.Next(-80, 80), random.Next(0, 20), random.Next(0, 120)),
                                  Vector3f(random.Next(0.2f, 2), random.Next(0.2f, 2), random.Next(0.2f, 2))));
            indices.push_back(i);
        }
        CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
        // Brings the far plane in from 1000 to the shadow distance before the cull data is derived
        // from the camera.
        camera.cullingPlanes[5].m_Distance = 100.0f;
        PrepareShadowCullData(camera, ShadowCullCamera(), kShadowProjectionStableFit, 100.0f, data);
        lightDirection = Normalize(Vector3f(0.0f, -1.0f, 0.5f));
        // World to light space, the light shining along +z: the rows are the light's axes.
        const Vector3f right = Normalize(Cross(Vector3f(0, 1, 0), lightDirection));
        // Needs no Normalize, because the light direction and right are perpendicular unit
        // vectors. Here right is (1, 0, 0) and up is about (0, 0.447, 0.894). A light shining
        // straight along y would make the cross product for right zero, so this construction does
        // not suit that direction.
        const Vector3f up = Cross(lightDirection, right);
        // Starting from identity leaves the translation at zero and the last row at 0, 0, 0, 1, so
        // the matrix only rotates and distances in light space equal those in world space.
        lightMatrix = Matrix4x4f::identity;
        for (int c = 0; c < 3; ++c)
        {
            lightMatrix.Get(0, c) = right[c];
            lightMatrix.Get(1, c) = up[c];
            lightMatrix.Get(2, c) = lightDirection[c];
        }
        // Five edges bound four cascades: each cascade's far edge is the next one's near edge. The
        // ends match the camera's near clip and the shadow distance.
        const float splits[kCascadeCount + 1] = {0.3f, 7.0f, 20.0f, 45.0f, 100.0f};
        for (int j = 0; j < kCascadeCount; ++j)
        {
            const float middle = 0.5f * (splits[j] + splits[j + 1]);
            cascades[j].m_SphereCenter = Vector3f(0.0f, 0.0f, middle);
            // The radius is more than half the cascade's length, so neighbouring spheres overlap
            // and a caster can get several mask bits. Cascade 0 has center 3.65 and radius 6.7 *
            // 0.75 + 2 = 7.025, reaching z = 10.675; cascade 1 has center 13.5 and radius 11.75,
            // starting at z = 1.75.
            cascades[j].m_SphereRadius = (splits[j + 1] - splits[j]) * 0.75f + 2.0f;
            cascades[j].m_Near = splits[j];
            cascades[j].m_Far = splits[j + 1];
        }
        // Can only be copied once PrepareShadowCullData has filled data.
        worldToClip = data.m_WorldToClip;
    }
};

const CascadeScene& GetCascadeScene()
{
    static const CascadeScene scene;
    return scene;
}

// The engine's steps: the masks, then as the caster jobs build their draw items (the drawn casters'
// depth keys four at a time, each key composed around its depth), then the sort.
void BM_CascadeCasters_MasksAndSort(benchmark::State& state)
{
    const CascadeScene& scene = GetCascadeScene();
    // The buffers are sized for the case where every caster is drawn and are reused, so the loop
    // does not time their allocation.
    std::vector<uint8_t> masks(kCasterCount);
    std::vector<ShadowDrawItem> items(kCasterCount);
    std::vector<uint32_t> drawn(kCasterCount);
    std::vector<Vector3f> centers(kCasterCount);
    std::vector<uint32_t> depthKeys(kCasterCount);
    for (auto _ : state)
    {
        AssignCastersToCascades(scene.bounds.data(), scene.indices.data(), kCasterCount, scene.cascades, kCascadeCount,
                                scene.lightMatrix, scene.lightDirection, scene.data, true, masks.data());
        size_t count = 0;
        for (int i = 0; i < kCasterCount; ++i)
        {
            // Compacts without a branch: the slot is always written, but count moves on only when
            // the mask is not zero, so a culled caster's slot is overwritten by the next one.
            // Masks {1, 0, 4} leave drawn = {0, 2} and count = 2. Since count never exceeds i, the
            // write stays inside the buffer.
            drawn[count] = uint32_t(i);
            centers[count] = scene.bounds[size_t(i)].m_Center;
            count += masks[size_t(i)] != 0 ? 1 : 0;
        }
        // Works on the compacted centers, so depthKeys[k] belongs to caster drawn[k], not to
        // caster k.
        ShadowCasterDepthKeys(scene.worldToClip, centers.data(), count, depthKeys.data());
        for (size_t k = 0; k < count; ++k)
        {
            ShadowSortKeyInput key;
            // Spreads the casters over eight material values by their index, for example caster 13
            // gets 13 & 7 = 5.
            key.materialSortValue = drawn[k] & 7u;
            items[k] = {ComposeShadowCasterSortKey(key, depthKeys[k]), drawn[k], 0};
        }
        // Only the first count items belong to this iteration; those behind them may be left from
        // construction and must stay out of the sort.
        SortShadowDrawItems(items.data(), items.data() + count);
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    // Counts culled casters too, so the rate is per caster tested and can be set beside the
    // mask-only benchmarks.
    state.SetItemsProcessed(state.iterations() * kCasterCount);
}
BENCHMARK(BM_CascadeCasters_MasksAndSort)->Unit(benchmark::kMicrosecond);

// The mask kernel alone, four casters at a time and one at a time (filter 'CascadeMaskKernel').
void BM_CascadeMaskKernel_FourWide(benchmark::State& state)
{
    const CascadeScene& scene = GetCascadeScene();
    std::vector<uint8_t> masks(kCasterCount);
    for (auto _ : state)
    {
        AssignCastersToCascades(scene.bounds.data(), scene.indices.data(), kCasterCount, scene.cascades, kCascadeCount,
                                scene.lightMatrix, scene.lightDirection, scene.data, true, masks.data());
        benchmark::DoNotOptimize(masks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCasterCount);
}
BENCHMARK(BM_CascadeMaskKernel_FourWide)->Unit(benchmark::kMicrosecond);

void BM_CascadeMaskKernel_Scalar(benchmark::State& state)
{
    const CascadeScene& scene = GetCascadeScene();
    std::vector<uint8_t> masks(kCasterCount);
    for (auto _ : state)
    {
        // Takes the same arguments as the four-wide run, so the difference in time comes from the
        // kernel alone.
        AssignCastersToCascadesScalar(scene.bounds.data(), scene.indices.data(), kCasterCount, scene.cascades,
                                      kCascadeCount, scene.lightMatrix, scene.lightDirection, scene.data, true,
                                      masks.data());
        benchmark::DoNotOptimize(masks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCasterCount);
}
BENCHMARK(BM_CascadeMaskKernel_Scalar)->Unit(benchmark::kMicrosecond);

// The cascade masks written as a plain loop: per caster, its bounding sphere swept along the light,
// tested against every cascade sphere, then against every cascade's caster planes (the frustum cut
// to the cascade's depth range, made once). The same masks as the engine's kernel, which the run
// checks; no draw order.
struct PlainCascadePlanes
{
    Plane planes[kMaxShadowCasterPlanes];
    // Says how many entries of planes are filled; the array itself has room for the maximum.
    int count = 0;
};

void BM_CascadeCasters_PlainMaskLoop(benchmark::State& state)
{
    const CascadeScene& scene = GetCascadeScene();
    const ShadowCullData& data = scene.data;
    PlainCascadePlanes cascadePlanes[kCascadeCount];
    for (int j = 0; j < kCascadeCount; ++j)
    {
        Plane planes[kCullingPlaneCount];
        std::copy(data.m_FrustumPlanes, data.m_FrustumPlanes + kCullingPlaneCount, planes);
        // Moves the near and far planes to the cascade's own range along their normals. With a
        // near clip of 0.3 and a shadow distance of 100, cascade 1 (7 to 20) moves the near plane
        // inward by 6.7 and the far plane inward by 80. For cascade 0 the near shift is zero, and
        // for the last cascade the far shift is.
        planes[kFrustumPlaneNear].m_Distance -= scene.cascades[j].m_Near - data.m_NearClip;
        planes[kFrustumPlaneFar].m_Distance += scene.cascades[j].m_Far - data.m_ShadowDistance;
        // The entries follow the plane order, with near at 4 and far at 5. Cascade 0 gives {1, 1,
        // 1, 1, 1, 0}, the middle ones {1, 1, 1, 1, 0, 0} and the last {1, 1, 1, 1, 0, 1}, so near
        // and far are flagged only where they are an outer end of the whole shadow range.
        const uint8_t skip[kCullingPlaneCount] = {1, 1, 1, 1, uint8_t(j == 0), uint8_t(j == kCascadeCount - 1)};
        ShadowCasterLight light;
        light.m_Directional = true;
        light.m_DirectionOrPosition = scene.lightDirection;
        // Relates the cascade's depth to the projection's, for example 7 / 0.3 = 23.3 for cascade
        // 1 with a projection near of 0.3. A projection value of zero falls back to 1 to avoid
        // dividing by zero.
        const float nearScale = data.m_ProjectionNear != 0.0f ? scene.cascades[j].m_Near / data.m_ProjectionNear : 1.0f;
        const float farScale = data.m_ProjectionFar != 0.0f ? scene.cascades[j].m_Far / data.m_ProjectionFar : 1.0f;
        cascadePlanes[j].count =
            CalculateShadowCasterPlanes(data.m_Orthographic, planes, data.m_ClipToWorld, data.m_EyePosition, light,
                                        cascadePlanes[j].planes, skip, nearScale, farScale);
    }
    // Cascade centers are taken to light space once, before the timing, as they do not depend on
    // the caster.
    Vector3f centers[kCascadeCount];
    for (int j = 0; j < kCascadeCount; ++j)
        centers[j] = scene.lightMatrix.MultiplyPoint3(scene.cascades[j].m_SphereCenter);
    std::vector<uint8_t> masks(kCasterCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCasterCount; ++i)
        {
            const AABB& box = scene.bounds[size_t(i)];
            // The sphere around the box has the extent vector's length as its radius: an extent of
            // (1, 2, 2) gives 3.
            const float radius = Magnitude(box.m_Extent);
            const Vector3f start = scene.lightMatrix.MultiplyPoint3(box.m_Center);
            uint8_t mask = 0;
            for (int j = 0; j < kCascadeCount; ++j)
            {
                const float reach = scene.cascades[j].m_SphereRadius + radius;
                const float dx = start.x - centers[j].x;
                const float dy = start.y - centers[j].y;
                const float side = dx * dx + dy * dy;
                // The sideways test comes first and keeps the square root's argument from going
                // negative. The z test has only an upper limit, because a caster any distance back
                // towards the light still sweeps forward into the sphere. With reach 5 and side 9
                // the limit is sqrt(16) = 4: a caster 4 past the center passes, one 4.1 past it
                // fails, and one 1000 before it passes. The plane test runs last, only for casters
                // that pass both.
                if (side <= reach * reach && start.z - centers[j].z <= std::sqrt(reach * reach - side) &&
                    IntersectAABBPlanes(box, cascadePlanes[j].planes, cascadePlanes[j].count))
                    mask |= uint8_t(1u << j);
            }
            masks[size_t(i)] = mask;
        }
        benchmark::DoNotOptimize(masks.data());
        benchmark::ClobberMemory();
    }
    std::vector<uint8_t> engine(kCasterCount);
    // Runs after the timed loop, with the same arguments as the kernel benchmarks, so the
    // comparison costs no measured time.
    AssignCastersToCascades(scene.bounds.data(), scene.indices.data(), kCasterCount, scene.cascades, kCascadeCount,
                            scene.lightMatrix, scene.lightDirection, scene.data, true, engine.data());
    int differing = 0;
    for (int i = 0; i < kCasterCount; ++i)
        differing += masks[size_t(i)] != engine[size_t(i)] ? 1 : 0;
    // A difference is only reported here and does not fail the run, so this counter has to be
    // read: zero means both ways agree on every caster.
    state.counters["masks_differing"] = differing;
    state.SetItemsProcessed(state.iterations() * kCasterCount);
}
BENCHMARK(BM_CascadeCasters_PlainMaskLoop)->Unit(benchmark::kMicrosecond);

constexpr int kNodeCount = 1000;
constexpr int kLightCount = 64;

struct LightListScene
{
    RenderNodeQueue queue{kMemRenderer};
    ActiveLights active;

    LightListScene()
    {
        RandomStream random{77u};
        for (int i = 0; i < kNodeCount; ++i)
        {
            // The reference is fetched after each AddNode and not kept across the next one. The
            // nested loop later reads the nodes back by the indices 0 to kNodeCount - 1, so
            // nothing else should be added to this queue.
            RenderNode& node = queue.GetNode(queue.AddNode());
            const Vector3f center(random.Next(-50, 50), random.Next(-5, 5), random.Next(-50, 50));
            // The world box is the local box moved by the matrix's translation. There is no
            // rotation or scale, so both have the same extents, and the three values must be
            // changed together.
            node.m_WorldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
            node.m_LocalBounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
            node.m_WorldMatrix.SetTranslate(center);
            node.m_TransformType = 0;
        }
        active.lights.resize(kLightCount);
        for (int i = 0; i < kLightCount; ++i)
        {
            ActiveLight& light = active.lights[size_t(i)];
            light.type = kLightPoint;
            // With every bit set the mask excludes nothing, which matters because the nested loop
            // does not look at it.
            light.cullingMask = 0xFFFFFFFFu;
            light.position = Vector3f(random.Next(-50, 50), random.Next(-5, 5), random.Next(-50, 50));
            light.range = random.Next(5, 20);
            light.luminance = random.Next(0.5f, 2);
            light.boundsCenter = light.position;
            // The box encloses the light's whole sphere, reaching one range from its center on
            // each axis.
            light.boundsExtents = Vector3f(light.range, light.range, light.range);
        }
        // Every light above is a point light, so this count has to follow kLightCount.
        active.visiblePointCount = kLightCount;
    }
};

LightListScene& GetLightListScene()
{
    static LightListScene scene;
    return scene;
}

void BM_ObjectLightLists_Engine(benchmark::State& state)
{
    LightListScene& scene = GetLightListScene();
    // The benchmark's argument is the worker count. Zero creates no job system, and the same test
    // at the end decides whether one is destroyed.
    const int workers = int(state.range(0));
    if (workers > 0)
        CreateJobSystem("Benchmark Job System", "Worker Thread", workers);
    ObjectLightLists lists;
    for (auto _ : state)
    {
        JobFence fence = ComputePerObjectLightLists(1, scene.queue, scene.active, lists);
        // The entries may be read only after this wait, as jobs may still be filling them.
        WaitForJobFence(fence);
        benchmark::DoNotOptimize(lists.entries.data());
    }
    state.counters["entries"] = double(lists.entries.size());
    // An item is one node and light pair, 64,000 in each iteration, whether or not the light
    // reaches the node.
    state.SetItemsProcessed(state.iterations() * kNodeCount * kLightCount);
    if (workers > 0)
        DestroyJobSystem();
}
BENCHMARK(BM_ObjectLightLists_Engine)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every node against every light with the same sphere test and score, each node's list sorted.
void BM_ObjectLightLists_PlainNestedLoop(benchmark::State& state)
{
    LightListScene& scene = GetLightListScene();
    std::vector<LightScoreEntry> entries;
    // One more than the nodes: node n's entries run from offsets[n] to offsets[n + 1], and the
    // last element closes the final node's range.
    std::vector<uint32_t> offsets(kNodeCount + 1);
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so later iterations do not pay for growing the vector
        // again.
        entries.clear();
        for (int n = 0; n < kNodeCount; ++n)
        {
            const RenderNode& node = scene.queue.GetNode(n);
            offsets[size_t(n)] = uint32_t(entries.size());
            // Kept as an index because push_back may reallocate and invalidate an iterator.
            const size_t start = entries.size();
            const Vector3f center = node.m_WorldBounds.GetCenter();
            for (int l = 0; l < kLightCount; ++l)
            {
                const ActiveLight& light = scene.active.lights[size_t(l)];
                if (!IntersectAABBSphere(node.m_WorldBounds, Sphere(light.position, light.range)))
                    continue;
                const float d2 = SqrMagnitude(center - light.position);
                // The score falls with squared distance relative to range: luminance 1 and range
                // 10 give 1 at the light and 1 / 26 = 0.038 at distance 10. Distance is taken to
                // the box center while the test above uses the whole box, so an accepted light can
                // be farther away than its range. Ranges start at 5, so the division is never by
                // zero.
                entries.push_back({l, light.luminance / (25.0f * d2 / (light.range * light.range) + 1.0f)});
            }
            // Sorts only the entries this node added, brightest first; equal scores may end up in
            // any order.
            std::sort(entries.begin() + ptrdiff_t(start), entries.end(),
                      [](const LightScoreEntry& a, const LightScoreEntry& b) { return a.m_Score > b.m_Score; });
        }
        offsets.back() = uint32_t(entries.size());
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(entries.size());
    state.SetItemsProcessed(state.iterations() * kNodeCount * kLightCount);
}
BENCHMARK(BM_ObjectLightLists_PlainNestedLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
