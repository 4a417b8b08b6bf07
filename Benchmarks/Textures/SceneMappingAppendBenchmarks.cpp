// Additive loading of 10 scenes of 10,000 GI renderers each into one scene mapping, beside copying the
// arrays and stable-sorting every lookup pair again after each scene.
#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds ten synthetic scene mappings once, then times merging them one after another into an
// empty mapping. One run uses AppendSceneMapping; the other does the array copies by hand and
// recreates the whole ID-to-index table after each scene. Both read the same cached scenes and
// start from a fresh mapping every iteration, so the cost of growing the arrays counts on both
// sides.
constexpr int kSceneCount = 10;
constexpr int kRenderersPerScene = 10000;
constexpr int kRenderersPerSystem = 10;

// Scene i holds renderer IDs of its own, in a shuffled order as the registry hands them out.
std::vector<EnlightenSceneMapping>& Scenes()
{
    static std::vector<EnlightenSceneMapping> scenes = []
    {
        std::vector<EnlightenSceneMapping> made(kSceneCount);
        std::mt19937 random(10);
        for (int scene = 0; scene < kSceneCount; ++scene)
        {
            std::vector<int32_t> ids(kRenderersPerScene);
            // Scene 0 gets 0 to 9999, scene 1 gets 10000 to 19999 and so on, so no ID occurs in
            // two scenes.
            std::iota(ids.begin(), ids.end(), scene * kRenderersPerScene);
            std::shuffle(ids.begin(), ids.end(), random);
            EnlightenSceneMapping& m = made[size_t(scene)];
            for (int i = 0; i < kRenderersPerScene; ++i)
            {
                EnlightenRendererInformation r;
                // Maps the numbers to even, non-zero instance IDs: 0 becomes 2 and 9999 becomes
                // 20000, while scene 1 starts at 20002. Zero would be a null reference.
                r.renderer = PPtr<Object>(2 * ids[size_t(i)] + 2);
                // Ten consecutive renderers share a system, so renderer 25 belongs to system 2.
                // The ranges written below must agree: system 2 starts at renderer 20 and spans
                // 10.
                r.systemId = i / kRenderersPerSystem;
                m.m_Renderers.push_back(r);
            }
            for (int s = 0; s < kRenderersPerScene / kRenderersPerSystem; ++s)
            {
                EnlightenSystemInformation system;
                system.rendererIndex = uint32_t(s * kRenderersPerSystem);
                system.rendererSize = kRenderersPerSystem;
                m.m_Systems.push_back(system);
            }
            m.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
            // Comes after the renderers are filled in, as the lookup is derived from them.
            m.RebuildRendererLookup();
        }
        return made;
    }();
    return scenes;
}

void BM_SceneMappingAppend(benchmark::State& state)
{
    const std::vector<EnlightenSceneMapping>& scenes = Scenes();
    for (auto _ : state)
    {
        EnlightenSceneMapping mapping;
        for (int scene = 0; scene < kSceneCount; ++scene)
            mapping.AppendSceneMapping(scene, scenes[size_t(scene)]);
        // ID 2 is the lowest one in scene 0, so the search is for a renderer that was really
        // appended.
        benchmark::DoNotOptimize(mapping.FindRendererIndex(2));
    }
}

// The reference: plain copies of the arrays and a stable sort of all pairs after each scene.
void BM_SceneMappingAppendCopyAndStableSort(benchmark::State& state)
{
    const std::vector<EnlightenSceneMapping>& scenes = Scenes();
    for (auto _ : state)
    {
        EnlightenSceneMapping mapping;
        std::vector<std::pair<int32_t, int32_t>> lookup;
        for (int scene = 0; scene < kSceneCount; ++scene)
        {
            const EnlightenSceneMapping& other = scenes[size_t(scene)];
            mapping.m_Renderers.insert(mapping.m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
            mapping.m_Systems.insert(mapping.m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
            mapping.m_SystemAtlases.insert(mapping.m_SystemAtlases.end(), other.m_SystemAtlases.begin(),
                                           other.m_SystemAtlases.end());
            // The table is refilled from all renderers so far, not just the new ones: 10,000 pairs
            // after the first scene and 100,000 after the tenth, 550,000 in total. clear keeps the
            // capacity from earlier scenes.
            lookup.clear();
            for (size_t i = 0; i < mapping.m_Renderers.size(); ++i)
                lookup.emplace_back(mapping.m_Renderers[i].renderer.GetInstanceID(), int32_t(i));
            // Orders by ID alone; stability would keep equal IDs in array order, though the IDs
            // here are all distinct.
            std::stable_sort(lookup.begin(), lookup.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        benchmark::DoNotOptimize(lookup.data());
    }
}
} // namespace

BENCHMARK(BM_SceneMappingAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneMappingAppendCopyAndStableSort)->Unit(benchmark::kMillisecond);
