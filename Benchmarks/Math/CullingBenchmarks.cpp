// Frustum culling of 100,000 boxes: the four-wide plane kernel beside glm doing the same test.
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace
{
// Three benchmarks cull one shared scene of random boxes against the six planes of a perspective
// camera: the engine's grouped planes, its one-box test, and the same test written with glm. The
// scene is built on first use and is read-only after that. Each benchmark prepares its own plane
// or box format before timing, then fills a list of visible indices. The "visible" counter reports
// how many boxes passed, so the three results can be compared.
constexpr size_t kBoxCount = 100000;

struct Scene
{
    std::vector<AABB> boxes;
    Plane planes[6];
};

const Scene& GetScene()
{
    static const Scene scene = []
    {
        Scene s;
        // The fixed seed gives the same number sequence on every run.
        uint32_t seed = 777;
        auto random = [&seed](float lo, float hi)
        {
            // The unsigned multiplication wraps at 32 bits, as the generator needs. The top 24
            // bits divided by 2^24 give a fraction from 0 up to but not including 1, which a float
            // holds exactly.
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        s.boxes.resize(kBoxCount);
        for (AABB& box : s.boxes)
            box = AABB(Vector3f(random(-200, 200), random(-50, 50), random(-200, 200)),
                       Vector3f(random(0.1f, 4), random(0.1f, 4), random(0.1f, 4)));
        Matrix4x4f projection, view;
        projection.SetPerspective(60, 16.0f / 9.0f, 0.3f, 150);
        view.SetTRS(Vector3f(0, 2, 0), AxisAngleToQuaternion(Vector3f::yAxis, 0.7f), Vector3f::one);
        // The matrix built above places the camera in the world; inverting it in place turns it
        // into the world-to-view transform.
        view.InvertAffine(view);
        // Planes taken from the combined matrix are in world space, so boxes are tested without
        // being transformed.
        ExtractProjectionPlanes(projection * view, s.planes);
        return s;
    }();
    return scene;
}
} // namespace

static void BM_FrustumCull100k_Engine(benchmark::State& state)
{
    const Scene& scene = GetScene();
    // Six planes at four to a group need two groups.
    OptimizedPlanes groups[2];
    const int padded = PrepareOptimizedFrustumPlanes(scene.planes, groups);
    // Sized for the worst case, in which every box is visible.
    std::vector<uint32_t> visible(kBoxCount);
    size_t count = 0;
    for (auto _ : state)
    {
        count = CullAABBsOptimizedPlanes(scene.boxes.data(), kBoxCount, groups, padded, visible.data());
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.counters["visible"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_FrustumCull100k_Engine);

static void BM_FrustumCull100k_EngineScalar(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::vector<uint32_t> visible(kBoxCount);
    size_t count = 0;
    for (auto _ : state)
    {
        count = 0;
        for (size_t i = 0; i < kBoxCount; ++i)
        {
            // The index is written before the test and kept only if the count then advances. If
            // boxes 0 and 2 pass and 1 fails, slot 1 first holds 1 and is then overwritten with 2.
            // The count never exceeds i, so the write stays in range.
            visible[count] = static_cast<uint32_t>(i);
            count += IntersectAABBFrustum(scene.boxes[i], scene.planes) ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.counters["visible"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_FrustumCull100k_EngineScalar);

static void BM_FrustumCull100k_Glm(benchmark::State& state)
{
    const Scene& scene = GetScene();
    struct GlmBox
    {
        glm::vec3 center, extent;
    };
    // Boxes are converted to glm types before timing, so the loop measures only the test.
    std::vector<GlmBox> boxes(kBoxCount);
    for (size_t i = 0; i < kBoxCount; ++i)
    {
        const AABB& b = scene.boxes[i];
        boxes[i] = {glm::vec3(b.m_Center.x, b.m_Center.y, b.m_Center.z),
                    glm::vec3(b.m_Extent.x, b.m_Extent.y, b.m_Extent.z)};
    }
    glm::vec4 planes[6];
    glm::vec3 absNormals[6];
    for (int p = 0; p < 6; ++p)
    {
        const Plane& plane = scene.planes[p];
        planes[p] = glm::vec4(plane.m_Normal.x, plane.m_Normal.y, plane.m_Normal.z, plane.m_Distance);
        // The dot of the absolute normal with the extent is the box's reach along that normal, so
        // one sum per plane replaces testing eight corners.
        absNormals[p] = glm::abs(glm::vec3(planes[p]));
    }
    std::vector<uint32_t> visible(kBoxCount);
    size_t count = 0;
    for (auto _ : state)
    {
        count = 0;
        for (size_t i = 0; i < kBoxCount; ++i)
        {
            bool inside = true;
            // The loop stops at the first plane that has the box wholly behind it. With normal (1,
            // 0, 0), distance 0 and x extent 2, a centre at x = -1 gives 1 and passes, while x =
            // -3 gives -1 and fails. A box just touching a plane gives 0 and counts as inside.
            for (int p = 0; p < 6 && inside; ++p)
                inside = glm::dot(glm::vec3(planes[p]), boxes[i].center) + planes[p].w +
                             glm::dot(absNormals[p], boxes[i].extent) >=
                         0.0f;
            visible[count] = static_cast<uint32_t>(i);
            count += inside ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.counters["visible"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_FrustumCull100k_Glm);
