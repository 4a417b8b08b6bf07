// Renderer and caster culling jobs over 100,000 renderers: the same visible lists without workers and
// on 1 and 4 workers, equal to the filters' rules applied one renderer at a time.
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
constexpr int kSceneSize = 100000;
// How the scene is cut into the five lists; the last is empty.
constexpr int kListSizes[kRendererListCount] = {40000, 30000, 20000, 10000, 0};
constexpr int kWorkerCounts[] = {0, 1, 4};

typedef std::array<std::vector<int32_t>, kRendererListCount> VisibleLists;

void FillLists(const CullingTestScene& scene, RendererCullingList* lists)
{
    int first = 0;
    for (int l = 0; l < kRendererListCount; ++l)
    {
        lists[l].m_Nodes = scene.nodes.data() + first;
        lists[l].m_Bounds = scene.bounds.data() + first;
        lists[l].m_Count = kListSizes[l];
        first += kListSizes[l];
    }
}

// List 2's own culling code drops every seventh renderer.
void DropEverySeventh(const RendererCullingList& list, IndexList& visible, void* userData)
{
    if (&list != static_cast<const RendererCullingList*>(userData))
        return;
    int kept = 0;
    for (int i = 0; i < visible.m_Count; ++i)
        if (visible.m_Indices[i] % 7 != 0)
            visible.m_Indices[kept++] = visible.m_Indices[i];
    visible.m_Count = kept;
}

CameraCullingParameters MakeSceneCamera()
{
    CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 400.0f);
    camera.cullingMask = ~(1u << 9);
    camera.layerCullDistances[4] = 50.0f;
    camera.layerCullDistances[12] = 150.0f;
    return camera;
}

// The rules one renderer at a time: masks, not shadows only, the six frustum planes, the layer's limit
// 50 or 150 along the view (the camera sits at the origin looking along +z).
bool ExpectedVisible(const SceneNode& node, const AABB& box, const CameraCullingParameters& camera)
{
    if (node.m_Layer == 9 || node.m_Renderer == nullptr || node.IsPendingRemoval() ||
        node.GetShadowCastingMode() == kSceneNodeShadowsOnly)
        return false;
    if (!IntersectAABBPlanes(box, camera.cullingPlanes, kCullingPlaneCount))
        return false;
    const float limit = camera.layerCullDistances[node.m_Layer];
    return limit == 0.0f || box.m_Center.z - box.m_Extent.z <= limit;
}

// Every list's visible renderers one at a time, the culling-flag list's set-aside ones included; with
// dropSeventh, less the renderers list 2's own culling drops (DropEverySeventh).
VisibleLists ExpectedLists(const RendererCullingList* lists, const CameraCullingParameters& camera, bool dropSeventh)
{
    VisibleLists expected;
    for (int l = 0; l < kRendererListCount; ++l)
        for (int i = 0; i < lists[l].m_Count; ++i)
        {
            const SceneNode& node = lists[l].m_Nodes[i];
            const bool setAside = l == kRendererListWithCullingFlag && node.m_CullingFlag == 0;
            const bool kept = setAside || ExpectedVisible(node, lists[l].m_Bounds[i], camera);
            if (kept && !(dropSeventh && l == 2 && i % 7 == 0))
                expected[l].push_back(i);
        }
    return expected;
}

// The blocks of list 0 hold its culling up the longer the earlier they start, so that the later blocks
// finish first and wait for the earlier ones to be packed.
void HoldEarlierBlocksLonger(const RendererCullingList& list, IndexList& visible, void* userData)
{
    if (&list != static_cast<const RendererCullingList*>(userData) || visible.m_Count == 0)
        return;
    const int first = visible.m_Indices[0];
    std::this_thread::sleep_for(std::chrono::microseconds(200 + 4000 * (list.m_Count - first) / list.m_Count));
}

// The test scene cut into the five lists, and the scene camera's culling parameters.
struct SceneLists
{
    SceneLists() : scene(kSceneSize, Vector3f(0, 0, 150), 200.0f, 11), camera(MakeSceneCamera())
    {
        PrepareRendererCullingParameters(camera, LODVisibilityData(), parameters);
        FillLists(scene, lists);
    }

    const CullingTestScene scene;
    const CameraCullingParameters camera;
    RendererCullingParameters parameters;
    RendererCullingList lists[kRendererListCount];
};
} // namespace

// The same lists on any number of workers, in index order also when the blocks finish in another order.
TEST(RendererCullingJobsTests, SameVisibleListsOnAnyNumberOfWorkers)
{
    const SceneLists scene;
    const RendererCullingList* lists = scene.lists;
    const CameraCullingParameters& camera = scene.camera;
    const RendererCullingParameters& parameters = scene.parameters;
    struct Case
    {
        const char* name;
        CustomRendererCullingFunc* customCulling;
        int customList;
        bool dropsSeventh;
    };
    const Case cases[] = {
        {"list 2 drops every seventh", &DropEverySeventh, 2, true},
        {"list 0's later blocks finish first", &HoldEarlierBlocksLonger, 0, false},
    };
    for (const Case& c : cases)
    {
        const VisibleLists expected = ExpectedLists(lists, camera, c.dropsSeventh);
        // The scene has something of every kind in view.
        ASSERT_GT(expected[0].size(), 1000u);
        ASSERT_LT(expected[0].size(), static_cast<size_t>(kListSizes[0] / 2));

        for (int workers : kWorkerCounts)
        {
            RendererCullResults results;
            std::copy(lists, lists + kRendererListCount, results.m_Lists);
            results.m_CustomCulling = c.customCulling;
            results.m_CustomCullingUserData = &results.m_Lists[c.customList];
            RunWithJobWorkers(workers,
                              [&]
                              {
                                  ScheduleRendererCulling(JobFence(), results, parameters);
                                  WaitForRendererCulling(results);
                              });
            for (int l = 0; l < kRendererListCount; ++l)
            {
                const std::vector<int32_t> visible(results.m_Visible[l].data(),
                                                   results.m_Visible[l].data() + results.m_VisibleCount[l]);
                EXPECT_EQ(expected[l], visible) << c.name << ", list " << l << " on " << workers << " workers";
            }
        }
    }
}

TEST(RendererCullingJobsTests, NoPlanesKeepEveryRendererThatPassesTheMasks)
{
    const CullingTestScene scene(3000, Vector3f(0, 0, 0), 1000.0f, 5);
    RendererCullingParameters parameters;
    PrepareRendererCullingParameters(MakeSceneCamera(), LODVisibilityData(), parameters);
    SetRendererCullingPlanes(parameters, nullptr, 0);
    // No layer limits either: what is left is the masks alone.
    std::fill(std::begin(parameters.m_LayerCulling.m_LayerCullDistances),
              std::end(parameters.m_LayerCulling.m_LayerCullDistances), 0.0f);
    RendererCullResults results;
    results.m_Lists[0] = RendererCullingList{scene.nodes.data(), scene.bounds.data(), 3000};
    ScheduleRendererCulling(JobFence(), results, parameters);
    WaitForRendererCulling(results);
    std::vector<int32_t> expected;
    for (int i = 0; i < 3000; ++i)
        if (IsNodeVisibleByMasks(scene.nodes[i], parameters) &&
            scene.nodes[i].GetShadowCastingMode() != kSceneNodeShadowsOnly)
            expected.push_back(i);
    EXPECT_EQ(expected, std::vector<int32_t>(results.m_Visible[0].data(),
                                             results.m_Visible[0].data() + results.m_VisibleCount[0]));
}

namespace
{
// The results' visible lists against those worked out one renderer at a time.
void ExpectVisibleLists(const RendererCullResults& results, const VisibleLists& expected)
{
    for (int l = 0; l < kRendererListCount; ++l)
        EXPECT_EQ(expected[l], std::vector<int32_t>(results.m_Visible[l].data(),
                                                    results.m_Visible[l].data() + results.m_VisibleCount[l]))
            << "list " << l;
}

void CullOnFourWorkers(RendererCullResults& results, const RendererCullingParameters& parameters)
{
    RunWithJobWorkers(4,
                      [&]
                      {
                          ScheduleRendererCulling(JobFence(), results, parameters);
                          WaitForRendererCulling(results);
                      });
}

// Waits up to ten seconds for done, which another thread makes true.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return done();
}

// What a held block's run saw: the thread that culled the block's first stretch waits there until a
// thread that had run out of blocks has culled the block's back, and every block's final list.
struct HeldBlock
{
    const RendererCullResults* results = nullptr;
    int list = 0;
    std::atomic<bool> backTakenOver{false};
    std::vector<int32_t> blockLists[kMaxJobBlockCount];
};

void HoldTheFrontOfBlock0(int listIndex, int first, int end, void* userData)
{
    HeldBlock& held = *static_cast<HeldBlock*>(userData);
    if (listIndex != held.list)
        return;
    const BlockRange& block0 = held.results->m_Jobs[listIndex].m_Ranges[0];
    // Block 0's own thread is held after its first stretch: a later stretch of it is a part cut off.
    if (first > kRenderersPerCullingStretch && first < int(block0.rangeSize))
        held.backTakenOver = true;
    if (first != 0 || end > int(block0.rangeSize))
        return;
    WaitFor([&] { return held.backTakenOver.load(); });
}

void KeepBlockLists(int listIndex, unsigned block, const IndexList& visible, void* userData)
{
    HeldBlock& held = *static_cast<HeldBlock*>(userData);
    if (listIndex == held.list)
        held.blockLists[block].assign(visible.m_Indices, visible.m_Indices + visible.m_Count);
}
} // namespace

// Block 0 held after its first stretch: the other threads finish it in parts, and the block's list
// (with its own culling applied once, on the whole) and the packed lists are the ones of one thread.
TEST(RendererCullingJobsTests, ABlockHeldUpIsFinishedByTheOtherThreadsInOrder)
{
    const SceneLists scene;
    const VisibleLists expected = ExpectedLists(scene.lists, scene.camera, true);

    RendererCullResults results;
    std::copy(scene.lists, scene.lists + kRendererListCount, results.m_Lists);
    HeldBlock held;
    held.results = &results;
    held.list = 2;
    results.m_CustomCulling = &DropEverySeventh;
    results.m_CustomCullingUserData = &results.m_Lists[2];
    results.m_StretchCulled = &HoldTheFrontOfBlock0;
    results.m_StretchCulledUserData = &held;
    results.m_BlockCulled = &KeepBlockLists;
    results.m_BlockCulledUserData = &held;
    CullOnFourWorkers(results, scene.parameters);
    EXPECT_TRUE(held.backTakenOver.load());
    ExpectVisibleLists(results, expected);
    const CullingJobSet& jobs = results.m_Jobs[2];
    ASSERT_EQ(jobs.m_BlockCount, int(kMaxJobBlockCount));
    for (int b = 0; b < jobs.m_BlockCount; ++b)
    {
        const int first = int(jobs.m_Ranges[b].startIndex);
        const int end = first + int(jobs.m_Ranges[b].rangeSize);
        std::vector<int32_t> inBlock;
        for (int32_t i : expected[2])
            if (i >= first && i < end)
                inBlock.push_back(i);
        EXPECT_EQ(inBlock, held.blockLists[b]) << "block " << b;
    }
}

namespace
{
// The first thread to find block 0's remainder waits before it holds the block until the block has
// finished; block 0's own thread waits after its first stretch until that thread is waiting.
struct LateTaker
{
    const RendererCullResults* results = nullptr;
    int list = 0;
    std::atomic<bool> takerWaiting{false};
    std::atomic<int> finishes[kMaxJobBlockCount] = {};
};

void HoldBlock0UntilATakerWaits(int listIndex, int first, int end, void* userData)
{
    LateTaker& late = *static_cast<LateTaker*>(userData);
    if (listIndex == late.list && first == 0 && end <= int(late.results->m_Jobs[listIndex].m_Ranges[0].rangeSize))
        WaitFor([&] { return late.takerWaiting.load(); });
}

void HoldTheFirstTakerOfBlock0(int listIndex, int block, void* userData)
{
    LateTaker& late = *static_cast<LateTaker*>(userData);
    if (listIndex == late.list && block == 0 && !late.takerWaiting.exchange(true))
        WaitFor([&] { return late.finishes[0].load() > 0; });
}

void CountFinishes(int listIndex, unsigned block, const IndexList&, void* userData)
{
    LateTaker& late = *static_cast<LateTaker*>(userData);
    if (listIndex == late.list)
        ++late.finishes[block];
}
} // namespace

// A thread that found a block's remainder but was held up until the block finished without it leaves
// the block alone: every block is finished once, and the lists are those of one thread.
TEST(RendererCullingJobsTests, ABlockFinishedWhileATakerWasHeldUpIsFinishedOnce)
{
    const SceneLists scene;
    const VisibleLists expected = ExpectedLists(scene.lists, scene.camera, false);

    RendererCullResults results;
    std::copy(scene.lists, scene.lists + kRendererListCount, results.m_Lists);
    LateTaker late;
    late.results = &results;
    late.list = 2;
    results.m_StretchCulled = &HoldBlock0UntilATakerWaits;
    results.m_StretchCulledUserData = &late;
    results.m_RemainderFound = &HoldTheFirstTakerOfBlock0;
    results.m_RemainderFoundUserData = &late;
    results.m_BlockCulled = &CountFinishes;
    results.m_BlockCulledUserData = &late;
    CullOnFourWorkers(results, scene.parameters);
    EXPECT_TRUE(late.takerWaiting.load());
    ASSERT_EQ(results.m_Jobs[2].m_BlockCount, int(kMaxJobBlockCount));
    for (int b = 0; b < results.m_Jobs[2].m_BlockCount; ++b)
        EXPECT_EQ(late.finishes[b].load(), 1) << "block " << b;
    ExpectVisibleLists(results, expected);
}

namespace
{
ShadowCullData MakeSceneShadowData()
{
    CameraCullingParameters camera = MakeSceneCamera();
    camera.cullingPlanes[kFrustumPlaneFar].m_Distance = 200.0f;
    ShadowCullData data;
    PrepareShadowCullData(camera, ShadowCullCamera(), kShadowProjectionStableFit, 200.0f, data);
    return data;
}

// A spot 30 above (0, 0, 60) shining straight down, leaving out layer 3.
ShadowCasterLightInfo MakeSpotLight()
{
    ShadowCasterLightInfo light = MakeCullingTestDownwardSpot(Vector3f(0, 30, 60), 60.0f);
    light.m_CullingMask = ~(1u << 3);
    return light;
}

struct CasterRun
{
    VisibleLists visible;
    MinMaxAABB bounds;
};

CasterRun RunCasterCulling(int workers, const ShadowCullData& data, const ShadowCasterLightInfo& info,
                           const RendererCullingList* lists, const float* splits = nullptr, int splitCount = 0)
{
    LightCasterCulling light;
    PrepareLightCasterCulling(data, info, false, CasterRendererHooks(), light);
    SetCasterCascadeSplits(light, splits, splitCount);
    light.m_WantBounds = true;
    RunWithJobWorkers(workers,
                      [&]
                      {
                          ScheduleLightCasterCulling(&light, 1, lists, JobFence());
                          WaitForCasterCulling(light);
                      });
    CasterRun run;
    for (int l = 0; l < kRendererListCount; ++l)
        run.visible[l].assign(light.m_Visible[l].data(), light.m_Visible[l].data() + light.m_VisibleCount[l]);
    run.bounds = light.m_CasterBounds;
    return run;
}

void ExpectSameBounds(const MinMaxAABB& a, const MinMaxAABB& b, const char* what)
{
    EXPECT_EQ(a.m_Min, b.m_Min) << what;
    EXPECT_EQ(a.m_Max, b.m_Max) << what;
}
} // namespace

TEST(RendererCullingJobsTests, SpotCastersAreTheSameOnAnyNumberOfWorkers)
{
    const CullingTestScene scene(kSceneSize, Vector3f(0, 0, 100), 150.0f, 23);
    RendererCullingList lists[kRendererListCount];
    FillLists(scene, lists);
    const ShadowCullData data = MakeSceneShadowData();
    const ShadowCasterLightInfo info = MakeSpotLight();

    LightCasterCulling reference;
    PrepareLightCasterCulling(data, info, false, CasterRendererHooks(), reference);
    const CasterCullingRecord& record = reference.m_Record;
    VisibleLists expected;
    MinMaxAABB expectedBounds;
    for (int l = 0; l < kRendererListCount; ++l)
        for (int i = 0; i < lists[l].m_Count; ++i)
        {
            const AABB& box = lists[l].m_Bounds[i];
            if (IntersectAABBPlanes(box, record.m_CasterPlanes, record.m_CasterPlaneCount) &&
                IntersectAABBPlanes(box, record.m_LightPlanes, kCullingPlaneCount) &&
                IsCasterCandidate(record, lists[l].m_Nodes[i], box))
            {
                expected[l].push_back(i);
                expectedBounds.Encapsulate(MinMaxAABB(box));
            }
        }
    ASSERT_GT(expected[0].size(), 100u);
    ASSERT_LT(expected[0].size(), static_cast<size_t>(kListSizes[0] / 4));

    for (int workers : kWorkerCounts)
    {
        const CasterRun run = RunCasterCulling(workers, data, info, lists);
        for (int l = 0; l < kRendererListCount; ++l)
            EXPECT_EQ(expected[l], run.visible[l]) << "list " << l << " on " << workers << " workers";
        ExpectSameBounds(expectedBounds, run.bounds, "caster bounds");
    }
}

TEST(RendererCullingJobsTests, PointAndDirectionalCasters)
{
    const CullingTestScene scene(20000, Vector3f(0, 0, 100), 300.0f, 31);
    RendererCullingList lists[kRendererListCount] = {};
    lists[0] = RendererCullingList{scene.nodes.data(), scene.bounds.data(), 20000};
    const ShadowCullData data = MakeSceneShadowData();

    ShadowCasterLightInfo point;
    point.m_Type = kShadowLightPoint;
    point.m_Position = Vector3f(10, 5, 40);
    point.m_Range = 25.0f;
    const CasterRun pointRun = RunCasterCulling(4, data, point, lists);
    ASSERT_FALSE(pointRun.visible[0].empty());
    for (int32_t i : pointRun.visible[0])
        EXPECT_TRUE(IntersectAABBSphere(scene.bounds[i], Sphere(point.m_Position, point.m_Range))) << i;
    EXPECT_EQ(pointRun.visible[0], RunCasterCulling(0, data, point, lists).visible[0]);

    ShadowCasterLightInfo sun;
    sun.m_Type = kShadowLightDirectional;
    sun.m_Direction = Normalize(Vector3f(0.3f, -1, 0.2f));
    const CasterRun all = RunCasterCulling(1, data, sun, lists);
    const float splits[2] = {30.0f, 80.0f};
    const CasterRun split = RunCasterCulling(4, data, sun, lists, splits, 2);
    // Past the last split only casters whose sphere reaches back inside it stay.
    size_t beyond = 0;
    for (int32_t i : all.visible[0])
    {
        const AABB& box = scene.bounds[i];
        const float r = Magnitude(box.m_Extent);
        const bool reaches = SqrMagnitude(box.m_Center - data.m_EyePosition) - r * r <= 80.0f * 80.0f;
        const bool kept = std::binary_search(split.visible[0].begin(), split.visible[0].end(), i);
        EXPECT_EQ(reaches, kept) << i;
        beyond += reaches ? 0 : 1;
    }
    EXPECT_GT(beyond, 0u);
    EXPECT_EQ(split.visible[0], RunCasterCulling(0, data, sun, lists, splits, 2).visible[0]);
}

TEST(RendererCullingJobsTests, BakedLightsLeaveLightmappedCasters)
{
    ShadowCasterLightInfo light;
    EXPECT_FALSE(IsLightBakedForCasters(light, false));
    light.m_OcclusionMaskChannel = 2;
    EXPECT_FALSE(IsLightBakedForCasters(light, false));
    EXPECT_TRUE(IsLightBakedForCasters(light, true));
    light.m_OcclusionMaskChannel = -1;
    EXPECT_FALSE(IsLightBakedForCasters(light, true));
    light.m_BakeType = 1;
    EXPECT_TRUE(IsLightBakedForCasters(light, false));
    light.m_BakeType = 2;
    EXPECT_TRUE(IsLightBakedForCasters(light, false));
}
