// Light probe lookups and culling groups, each beside its plain reference:
//   ProbeInterpolation/CellWalk vs ProbeInterpolation/NearestFourBruteForce: 10,000 renderers lit from a
//   12 x 12 x 12 probe grid, moving a little every frame; the walk starts from each renderer's last cell,
//   the reference scans every probe for the four nearest and blends them by inverse distance.
//   CullingGroupUpdate/Group vs CullingGroupUpdate/PlainLoop: 10,000 spheres against a camera's six planes,
//   through a culling group's cull (jobs, state bytes, change reports) and through a loop of the same tests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Benchmarks/Lighting/LightingBenchmarkRandom.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Lighting/CullingGroups/CullingGroup.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"

namespace
{
const int kRenderers = 10000;
const int kGrid = 12;

// The probe grid, its lighting data and the renderer positions that both interpolation benchmarks
// read. The context keeps raw pointers into the two vectors here, so they must not be resized once
// it is set up.
struct ProbeScene
{
    LightProbeData data;
    std::vector<SphericalHarmonicsL2> coefficients;
    std::vector<LightProbeOcclusion> occlusion;
    LightProbeContext context;
    // Two frames of renderer positions; every renderer moves a little between them.
    std::vector<Vector3f> positions[2];

    ProbeScene()
    {
        // Twelve probes along each of three axes make 1,728 probes, the number the brute force
        // reference scans for each renderer.
        BuildLightProbeGrid(data, kGrid, 2.0f);
        RandomStream random{12345u};
        coefficients.resize(data.m_Positions.size());
        occlusion.resize(data.m_Positions.size());
        for (SphericalHarmonicsL2& sh : coefficients)
            for (float& value : sh.sh)
                value = random.Next(0.0f, 1.0f);
        // The context is filled after both vectors have reached their final size, because a later
        // resize could move their storage and leave its pointers dangling.
        context.cells = GetLightProbeCells(data);
        context.coefficients = coefficients.data();
        context.occlusion = occlusion.data();
        // Twelve probes in a row have eleven gaps of 2.0 between them, so positions are drawn from
        // 0 to 22 on each axis.
        const float extent = float(kGrid - 1) * 2.0f;
        for (int i = 0; i < kRenderers; ++i)
        {
            const Vector3f p(random.Next(0.0f, extent), random.Next(0.0f, extent), random.Next(0.0f, extent));
            positions[0].push_back(p);
            // The step is small next to the 2.0 probe spacing, so a renderer's last cell is a good
            // place to start the next search. A renderer near the border can step out of the 0 to
            // 22 range, for example from 21.8 to 22.3.
            positions[1].push_back(p + Vector3f(random.Next(-0.7f, 0.7f), random.Next(-0.7f, 0.7f), 0.3f));
        }
    }
};

ProbeScene& Scene()
{
    // Built on the first call and then shared. Both benchmarks call this before their timed loop,
    // so building the scene is not measured.
    static ProbeScene scene;
    return scene;
}

void ProbeInterpolation_CellWalk(benchmark::State& state)
{
    ProbeScene& scene = Scene();
    // The hints outlive the iterations, which lets a frame start from the cells found in the frame
    // before. The first frame starts from -1, which is no cell's index, and so has to search
    // without that help.
    std::vector<int32_t> hints(kRenderers, -1);
    std::vector<SphericalHarmonicsL2> out(kRenderers);
    int frame = 0;
    for (auto _ : state)
    {
        // The low bit of the frame counter switches between the two position sets: 0, 1, 0, 1 and
        // so on. Renderers therefore move on every iteration without new positions being generated
        // inside the timed loop.
        const std::vector<Vector3f>& positions = scene.positions[frame++ & 1];
        for (int i = 0; i < kRenderers; ++i)
            scene.context.InterpolateCoefficients(positions[i], hints[i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(ProbeInterpolation_CellWalk)->Unit(benchmark::kMicrosecond);

void ProbeInterpolation_NearestFourBruteForce(benchmark::State& state)
{
    ProbeScene& scene = Scene();
    const Vector3f* probes = scene.data.m_Positions.data();
    const int probeCount = int(scene.data.m_Positions.size());
    std::vector<SphericalHarmonicsL2> out(kRenderers);
    int frame = 0;
    for (auto _ : state)
    {
        const std::vector<Vector3f>& positions = scene.positions[frame++ & 1];
        for (int i = 0; i < kRenderers; ++i)
        {
            // The start values are far above any squared distance in a scene about 22 units wide
            // (roughly 1,500 at most), so the first four probes always enter the list and replace
            // the placeholder indices.
            float best[4] = {1e30f, 1e30f, 1e30f, 1e30f};
            int index[4] = {0, 0, 0, 0};
            for (int p = 0; p < probeCount; ++p)
            {
                const float d = SqrMagnitude(probes[p] - positions[i]);
                // The list is kept in ascending order, so its last entry is the one to beat. Most
                // probes leave here after a single comparison, and on a tie the probe found
                // earlier stays.
                if (d >= best[3])
                    continue;
                int k = 3;
                // Insertion into the sorted list: larger entries move up one slot and the last one
                // drops out. With {1, 2, 4, 9} and a distance of 3, the 4 overwrites the 9, the 2
                // stops the loop, and 3 goes into slot 2, giving {1, 2, 3, 4}.
                for (; k > 0 && best[k - 1] > d; --k)
                {
                    best[k] = best[k - 1];
                    index[k] = index[k - 1];
                }
                best[k] = d;
                index[k] = p;
            }
            float weights[4], sum = 0.0f;
            // These are squared distances, so a probe twice as far away gets about a quarter of
            // the weight. The small constant keeps the division finite when a renderer sits
            // exactly on a probe.
            for (int k = 0; k < 4; ++k)
                sum += weights[k] = 1.0f / (best[k] + 1e-6f);
            out[i].SetZero();
            // Dividing by the sum makes the four weights add up to one, so blending four equal
            // probes gives back the same values.
            for (int k = 0; k < 4; ++k)
                out[i].AddWeighted(scene.coefficients[index[k]], weights[k] / sum);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(ProbeInterpolation_NearestFourBruteForce)->Unit(benchmark::kMicrosecond);

// A perspective-like view down +z: four side planes through the origin and near and far planes.
const Plane kPlanes[6] = {Plane(0.7071f, 0, 0.7071f, 0),  Plane(-0.7071f, 0, 0.7071f, 0), Plane(0, 0.7071f, 0.7071f, 0),
                          Plane(0, -0.7071f, 0.7071f, 0), Plane(0, 0, 1, -0.3f),          Plane(0, 0, -1, 200.0f)};

// Both culling benchmarks build their spheres here from the same seed, so they test the same set.
// The ranges reach past the side planes and past both the near and the far plane, which gives a
// mix of visible and culled spheres.
std::vector<Sphere> MakeSpheres()
{
    RandomStream random{777u};
    std::vector<Sphere> spheres;
    for (int i = 0; i < kRenderers; ++i)
        spheres.push_back(Sphere(Vector3f(random.Next(-150, 150), random.Next(-150, 150), random.Next(-50, 250)),
                                 random.Next(0.5f, 3.0f)));
    return spheres;
}

void CullingGroupUpdate_Group(benchmark::State& state)
{
    std::vector<Sphere> spheres = MakeSpheres();
    InitializeCullingGroups();
    {
        // The inner scope destroys the group before CleanupCullingGroups runs.
        CullingGroup group;
        // The same camera number is passed to CullCullingGroups below; the two must agree for this
        // group to take part in the cull.
        group.SetTargetCamera(1);
        group.SetBoundingSpheres(spheres.data(), int32_t(spheres.size()));
        AddCullingGroup(group);
        for (auto _ : state)
        {
            CullCullingGroups(1, kPlanes, 6, JobFence());
            benchmark::DoNotOptimize(group.GetState(0));
        }
    }
    CleanupCullingGroups();
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(CullingGroupUpdate_Group)->Unit(benchmark::kMicrosecond);

void CullingGroupUpdate_PlainLoop(benchmark::State& state)
{
    std::vector<Sphere> spheres = MakeSpheres();
    std::vector<uint8_t> states(spheres.size(), 0);
    for (auto _ : state)
    {
        // The planes are converted inside the timed loop, so this cost counts once per frame, as
        // it would for a camera that moves.
        OptimizedPlanes groups[GetOptimizedPlaneGroupCount(6)];
        const int padded = PrepareOptimizedPlanes(kPlanes, 6, groups);
        // One byte is written per sphere, so the loop has a result to store and pays for the same
        // kind of output as a state array.
        for (size_t i = 0; i < spheres.size(); ++i)
            states[i] = IntersectSphereOptimizedPlanes(spheres[i], groups, padded) ? 0x80 : 0x00;
        benchmark::DoNotOptimize(states.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(CullingGroupUpdate_PlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
