// Per-camera light culling: visible, off-screen and dropped local lights with their fades, directional
// entries and the main light, entries of other systems' light-culling callbacks, job blocks of at
// least 16 lights, the same list on any number of workers, and entries that keep their snapshot of a
// light changed after culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
constexpr float kNear = 0.3f;
constexpr float kFar = 100.0f;

// At the origin looking along +z with a 90 degree square view.
LightCullingCamera MakeCamera()
{
    LightCullingCamera camera;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, kNear, kFar);
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.eyeWorldToClip[0] = camera.eyeWorldToClip[1] = projection * worldToCamera;
    ExtractProjectionPlanes(camera.eyeWorldToClip[0], camera.cullingPlanes);
    // Near and far exactly, rather than as recovered from the projection matrix, so distances past them are exact.
    camera.cullingPlanes[4] = Plane(0.0f, 0.0f, 1.0f, -kNear);
    camera.cullingPlanes[5] = Plane(0.0f, 0.0f, -1.0f, kFar);
    camera.nearDistance = camera.clipPlaneDistance = kNear;
    camera.farDistance = kFar;
    camera.shadowDistance = 50.0f;
    return camera;
}

struct CullResult
{
    ActiveLights lights;
    LightCullingPass pass;

    void Run(const LightCullingCamera& camera)
    {
        pass.Schedule(camera, lights);
        pass.Wait();
    }
};

template <typename Work> void RunWithWorkers(int workers, Work work)
{
    if (workers > 0)
        CreateJobSystem("Orvix Job System", "Worker Thread", workers);
    work();
    if (workers > 0)
        DestroyJobSystem();
}
} // namespace

TEST_F(LightTest, NoLightsScheduleNothing)
{
    CullResult result;
    result.pass.Schedule(MakeCamera(), result.lights);
    EXPECT_FALSE(result.pass.HasScheduledJobs());
    result.pass.Wait();
    EXPECT_TRUE(result.lights.lights.empty());
    EXPECT_EQ(result.lights.hasMainLight, 0);
}

TEST_F(LightTest, PointLightBeyondTheFarPlane)
{
    // A point light of range 10 on the view axis, this far past the far plane.
    struct Case
    {
        float outside;
        int visible;
        int offScreen;
        float fade;
    };
    const Case cases[] = {{15.0f, 0, 1, 0.5f}, {20.0f, 0, 0, 0.0f}, {25.0f, 0, 0, 0.0f}, {9.0f, 1, 0, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outside);
        Light* light = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, kFar + c.outside));
        CullResult result;
        result.Run(MakeCamera());
        EXPECT_EQ(result.lights.visiblePointCount, c.visible);
        EXPECT_EQ(result.lights.offScreenPointCount, c.offScreen);
        ASSERT_EQ(result.lights.lights.size(), size_t(c.visible + c.offScreen));
        if (!result.lights.lights.empty())
        {
            const ActiveLight& entry = result.lights.lights[0];
            EXPECT_NEAR(entry.fade, c.fade, 1e-5f);
            EXPECT_EQ(entry.offScreen, c.offScreen);
            EXPECT_EQ(entry.light, light->GetSharedLightDataPtr());
            EXPECT_EQ(entry.boundsExtents, Vector3f(10.0f, 10.0f, 10.0f));
            if (c.visible)
            {
                // Beyond the far plane the box still projects around the view axis.
                EXPECT_GT(entry.screenRects[0].width, 0.0f);
                EXPECT_TRUE(entry.intersectsFar);
                EXPECT_FALSE(entry.intersectsNear);
                // Farther than the shadow distance: no shadows to see.
                EXPECT_EQ(entry.shadowVisible, 0);
            }
            else
            {
                EXPECT_EQ(entry.screenRects[0], Rectf());
            }
        }
        light->SetEnabled(false);
    }
}

TEST_F(LightTest, VisibleLightRectangleAndShadows)
{
    // A point light of range 1 straight ahead at depth 10 covers about a tenth of the view around its centre.
    NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f))->SetRange(1.0f);
    CullResult result;
    result.Run(MakeCamera());
    ASSERT_EQ(result.lights.visiblePointCount, 1);
    const ActiveLight& entry = result.lights.lights[0];
    // The nearest face at depth 9 spans x and y in [-1, 1]: 1/9 of the half view either side of the centre.
    EXPECT_NEAR(entry.screenRects[0].x, 0.5f - 0.5f / 9.0f, 1e-4f);
    EXPECT_NEAR(entry.screenRects[0].width, 1.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(entry.screenRects[0].y, 0.5f - 0.5f / 9.0f, 1e-4f);
    EXPECT_EQ(entry.screenRects[1], Rectf());
    EXPECT_EQ(entry.stereo, 0);
    EXPECT_EQ(entry.visible, 1);
    EXPECT_EQ(entry.shadowVisible, 1);
    EXPECT_EQ(entry.position, Vector3f(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(entry.shadowedLightIndex, -1);
}

TEST_F(LightTest, SpotLightWhoseHullProjectsToNothingIsOffScreen)
{
    // Just behind the camera and pointing away: its sphere reaches into the view, its cone never does.
    Light* light = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, -1.0f));
    light->GetTransformPtr()->SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    CullResult result;
    result.Run(MakeCamera());
    EXPECT_EQ(result.lights.visibleSpotCount, 0);
    ASSERT_EQ(result.lights.offScreenSpotCount, 1);
    EXPECT_EQ(result.lights.lights[0].fade, 1.0f);
    EXPECT_EQ(result.lights.lights[0].offScreen, 1);
}

TEST_F(LightTest, DirectionalEntriesComeFirstWithTheMainLightAhead)
{
    Light* point = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    Light* dim = NewLight(kLightDirectional);
    Light* bright = NewLight(kLightDirectional);
    bright->SetIntensity(4.0f);
    bright->SetRenderMode(2); // not important: never the main light
    Light* main = NewLight(kLightDirectional);
    main->SetIntensity(2.0f);
    main->SetShadowType(1);
    CullResult result;
    result.Run(MakeCamera());
    ASSERT_EQ(result.lights.lights.size(), 4u);
    EXPECT_EQ(result.lights.hasMainLight, 1);
    EXPECT_EQ(result.lights.directionalCount, 3);
    EXPECT_EQ(result.lights.anyDirectionalHasShadows, 1);
    const SharedLightData* order[] = {main->GetSharedLightDataPtr(), dim->GetSharedLightDataPtr(),
                                      bright->GetSharedLightDataPtr(), point->GetSharedLightDataPtr()};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(result.lights.lights[i].light, order[i]) << i;
    const ActiveLight& directional = result.lights.lights[0];
    EXPECT_EQ(directional.screenRects[0], Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(directional.screenRects[1], Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(std::isinf(directional.boundsExtents.x));
    EXPECT_EQ(directional.fade, 1.0f);
}

TEST_F(LightTest, CullingSkipsIrrelevantLightsAndReportsUnknownTypes)
{
    NewLight(kLightArea, Vector3f(0.0f, 0.0f, 10.0f));
    Light* masked = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    masked->SetCullingMask(0x2u);
    Light* odd = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    odd->GetWritableData().m_Type = 7;
    LightCullingCamera camera = MakeCamera();
    camera.cullingMask = 0x1u;
    LogCapture log;
    CullResult result;
    result.Run(camera);
    EXPECT_TRUE(result.lights.lights.empty());
    EXPECT_TRUE(log.Contains("Unsupported light type"));
}

TEST_F(LightTest, MovedThenCulledInOneFrameUsesTheNewPosition)
{
    Light* light = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    light->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 20.0f));
    CullResult result;
    result.Run(MakeCamera());
    ASSERT_EQ(result.lights.lights.size(), 1u);
    EXPECT_EQ(result.lights.lights[0].position, Vector3f(0.0f, 0.0f, 20.0f));
}

TEST_F(LightTest, EntriesKeepTheirSnapshotWhenTheLightChanges)
{
    Light* light = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    CullResult result;
    result.Run(MakeCamera());
    ASSERT_EQ(result.lights.lights.size(), 1u);
    SharedLightData* held = result.lights.lights[0].light;
    EXPECT_EQ(held->GetRefCount(), 2);
    light->SetRange(4.0f);
    EXPECT_EQ(held->m_Range, 10.0f);
    EXPECT_EQ(held->GetRefCount(), 1);
    result.lights.Clear();
    EXPECT_EQ(light->GetSharedLightData().GetRefCount(), 1);
}

namespace
{
// Lights another system hands to culling: spot entries, then point entries, of records it holds.
struct CallbackLights
{
    std::vector<SharedLightData*> spots;
    std::vector<SharedLightData*> points;
    // Types seen, in call order.
    std::string calls;
    int extraCount = 0;

    static void Add(void* userData, const LightCullingCamera&, int32_t lightType, dynamic_array<ActiveLight>& entries,
                    int32_t& count)
    {
        CallbackLights& self = *static_cast<CallbackLights*>(userData);
        self.calls += std::to_string(lightType);
        for (SharedLightData* record : lightType == kLightSpot ? self.spots : self.points)
        {
            ActiveLight& entry = *entries.emplace_back();
            entry.light = record;
            record->Retain();
            entry.type = lightType;
            entry.visible = 1;
            ++count;
        }
        count += self.extraCount;
    }
};

// Registered for its lifetime, so that a failing case leaves no callback behind.
class ScopedCallbackLights
{
public:
    explicit ScopedCallbackLights(CallbackLights& lights) : m_Lights(lights)
    {
        RegisterLightCullingCallback(&CallbackLights::Add, &m_Lights);
    }
    ~ScopedCallbackLights() { UnregisterLightCullingCallback(&CallbackLights::Add, &m_Lights); }

private:
    CallbackLights& m_Lights;
};

std::string s_PlainCalls;
void PlainCallback(const LightCullingCamera&, int32_t lightType, dynamic_array<ActiveLight>&, int32_t&)
{
    s_PlainCalls += std::to_string(lightType);
}

// A light of the type that is never listed: its record stands for one another system holds.
SharedLightData* UnlistedRecord(LightType type)
{
    Light* light = LightTest::NewObject<Light>();
    light->SetType(type);
    return light->GetSharedLightDataPtr();
}
} // namespace

TEST_F(LightTest, CallbackEntriesFollowTheVisibleLightsOfTheirType)
{
    Light* spot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, 10.0f));
    Light* point = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    Light* offScreen = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, kFar + 15.0f));
    CallbackLights others;
    others.spots = {UnlistedRecord(kLightSpot)};
    others.points = {UnlistedRecord(kLightPoint), UnlistedRecord(kLightPoint)};
    s_PlainCalls.clear();
    RegisterLightCullingCallback(&PlainCallback);
    RegisterLightCullingCallback(&CallbackLights::Add, &others);
    // Registering again changes nothing.
    RegisterLightCullingCallback(&CallbackLights::Add, &others);
    EXPECT_EQ(GetGlobalCallbackRegistry().cameraLightCulling.GetNumRegistered(), 2u);
    {
        CullResult result;
        result.Run(MakeCamera());
        EXPECT_EQ(s_PlainCalls, "02");
        EXPECT_EQ(others.calls, "02");
        const SharedLightData* order[] = {spot->GetSharedLightDataPtr(),
                                          others.spots[0],
                                          point->GetSharedLightDataPtr(),
                                          others.points[0],
                                          others.points[1],
                                          offScreen->GetSharedLightDataPtr()};
        // No early return: the callbacks are unregistered below whatever happens.
        EXPECT_EQ(result.lights.lights.size(), std::size(order));
        for (size_t i = 0; i < std::min(std::size(order), result.lights.lights.size()); ++i)
            EXPECT_EQ(result.lights.lights[i].light, order[i]) << i;
        EXPECT_EQ(result.lights.visibleSpotCount, 1);
        EXPECT_EQ(result.lights.callbackSpotCount, 1);
        EXPECT_EQ(result.lights.visiblePointCount, 1);
        EXPECT_EQ(result.lights.callbackPointCount, 2);
        EXPECT_EQ(result.lights.offScreenPointCount, 1);
        // The pass let go of the callbacks' entries; the list holds one reference beside the owner's.
        EXPECT_EQ(others.points[1]->GetRefCount(), 2);
        result.lights.Clear();
        EXPECT_EQ(others.points[1]->GetRefCount(), 1);
    }
    UnregisterLightCullingCallback(&PlainCallback);
    UnregisterLightCullingCallback(&CallbackLights::Add, &others);
    EXPECT_EQ(GetGlobalCallbackRegistry().cameraLightCulling.GetNumRegistered(), 0u);
    CullResult result;
    result.Run(MakeCamera());
    EXPECT_EQ(result.lights.lights.size(), 3u);
    EXPECT_EQ(result.lights.callbackPointCount, 0);
}

TEST_F(LightTest, CallbacksAloneFillTheListWithoutJobs)
{
    CallbackLights others;
    others.points = {UnlistedRecord(kLightPoint)};
    ScopedCallbackLights registration(others);
    CullResult result;
    result.pass.Schedule(MakeCamera(), result.lights);
    EXPECT_FALSE(result.pass.HasScheduledJobs());
    ASSERT_EQ(result.lights.lights.size(), 1u);
    EXPECT_EQ(result.lights.lights[0].light, others.points[0]);
    EXPECT_EQ(result.lights.callbackPointCount, 1);
    EXPECT_EQ(result.lights.callbackSpotCount, 0);
    result.pass.Wait();
}

TEST_F(LightTest, CallbackEntriesFollowTheDirectionalLightsWithoutJobs)
{
    Light* directional = NewLight(kLightDirectional);
    CallbackLights others;
    others.spots = {UnlistedRecord(kLightSpot)};
    others.points = {UnlistedRecord(kLightPoint)};
    ScopedCallbackLights registration(others);
    CullResult result;
    result.pass.Schedule(MakeCamera(), result.lights);
    EXPECT_FALSE(result.pass.HasScheduledJobs());
    result.pass.Wait();
    const SharedLightData* order[] = {directional->GetSharedLightDataPtr(), others.spots[0], others.points[0]};
    ASSERT_EQ(result.lights.lights.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(result.lights.lights[i].light, order[i]) << i;
    EXPECT_EQ(result.lights.directionalCount, 1);
    EXPECT_EQ(result.lights.callbackSpotCount, 1);
    EXPECT_EQ(result.lights.callbackPointCount, 1);
    // The entries moved into the list with their references: the owner's and the list's.
    EXPECT_EQ(others.spots[0]->GetRefCount(), 2);
    EXPECT_EQ(others.points[0]->GetRefCount(), 2);
}

TEST_F(LightTest, CallbackCountBeyondItsEntriesIsReported)
{
    // The callback claims one entry more of each type than it adds.
    CallbackLights others;
    others.points = {UnlistedRecord(kLightPoint)};
    others.extraCount = 1;
    ScopedCallbackLights registration(others);
    LogCapture log;
    CullResult result;
    result.Run(MakeCamera());
    EXPECT_TRUE(log.Contains("counted 2 entries of light type 2 but added 1"));
    EXPECT_TRUE(log.Contains("counted 1 entries of light type 0 but added 0"));
    EXPECT_EQ(result.lights.callbackPointCount, 1);
    EXPECT_EQ(result.lights.callbackSpotCount, 0);
    EXPECT_EQ(result.lights.lights.size(), 1u);
}

// The cases that run the culling jobs on worker threads (the thread sanitizer's run picks them by suite).
class LightCullingJobsTest : public LightTest
{
};

TEST_F(LightCullingJobsTest, BlocksHoldAtLeastSixteenLights)
{
    RunWithWorkers(4,
                   [&]
                   {
                       int made = 0;
                       int mostBlocks = 0;
                       for (int count : {1, 15, 16, 17, 31, 32, 33, 40, 100, 1000})
                       {
                           SCOPED_TRACE(count);
                           for (; made < count; ++made)
                               NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
                           CullResult result;
                           result.Run(MakeCamera());
                           const int blocks = result.pass.GetBlockCount();
                           ASSERT_GE(blocks, 1);
                           mostBlocks = std::max(mostBlocks, blocks);
                           int64_t next = 0;
                           for (int b = 0; b < blocks; ++b)
                           {
                               const BlockRange& range = result.pass.GetBlockRange(b);
                               EXPECT_EQ(range.startIndex, next) << b;
                               // Fewer lights than a block's minimum make one block of them all.
                               EXPECT_GE(range.rangeSize, std::min<int64_t>(count, 16)) << b;
                               next = range.startIndex + range.rangeSize;
                           }
                           EXPECT_EQ(next, count);
                           EXPECT_EQ(result.lights.visiblePointCount, count);
                       }
                       // Enough lights are split among the workers.
                       EXPECT_GT(mostBlocks, 1);
                   });
}

TEST_F(LightCullingJobsTest, SameActiveListOnAnyNumberOfWorkers)
{
    // No reference: the single-threaded run is the reference the threaded ones must equal.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
    std::uniform_real_distribution<float> depth(-20.0f, 130.0f);
    std::uniform_real_distribution<float> range(0.5f, 15.0f);
    for (int i = 0; i < 1000; ++i)
    {
        Light* light =
            NewLight(i % 3 == 0 ? kLightSpot : kLightPoint, Vector3f(spread(random), spread(random), depth(random)));
        light->SetRange(range(random));
    }
    // Other systems' entries too, placed among the blocks' entries by the blocks' combine.
    CallbackLights others;
    others.spots = {UnlistedRecord(kLightSpot)};
    others.points = {UnlistedRecord(kLightPoint), UnlistedRecord(kLightPoint)};
    ScopedCallbackLights registration(others);
    struct Entry
    {
        const SharedLightData* light;
        uint8_t visible, offScreen;
        float fade;
        Rectf rect;
        bool operator==(const Entry& o) const
        {
            return light == o.light && visible == o.visible && offScreen == o.offScreen && fade == o.fade &&
                   rect == o.rect;
        }
    };
    std::vector<std::vector<Entry>> lists;
    for (int workers : {0, 1, 4})
    {
        RunWithWorkers(workers,
                       [&]
                       {
                           CullResult result;
                           result.Run(MakeCamera());
                           std::vector<Entry> entries;
                           for (const ActiveLight& e : result.lights.lights)
                               entries.push_back(Entry{e.light, e.visible, e.offScreen, e.fade, e.screenRects[0]});
                           lists.push_back(entries);
                       });
    }
    ASSERT_GT(lists[0].size(), 100u);
    EXPECT_TRUE(lists[0] == lists[1]);
    EXPECT_TRUE(lists[0] == lists[2]);
}

// The gather reads the manager's array of lights: after lights left, came back and were added again,
// the entries still come in the order of the manager's list, however many workers make them.
TEST_F(LightCullingJobsTest, EntriesFollowTheListOrderAfterLightsComeAndGo)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 120; ++i)
    {
        Light* light = NewLight(kLightPoint, Vector3f(float(i % 12) - 6.0f, float(i / 12) - 5.0f, 30.0f));
        light->SetRange(2.0f);
        lights.push_back(light);
    }
    for (int i = 0; i < 120; i += 3)
        lights[size_t(i)]->SetEnabled(false);
    for (int i = 0; i < 120; i += 6)
        lights[size_t(i)]->SetEnabled(true);
    for (int i = 2; i < 120; i += 10)
        GetLightManager()->AddLight(*lights[size_t(i)]);
    std::vector<const SharedLightData*> expected;
    LightManager& manager = *GetLightManager();
    for (LightListNode* node = manager.First(); node != manager.End(); node = node->GetNext())
        expected.push_back(node->GetOwner()->GetSharedLightDataPtr());
    ASSERT_EQ(expected.size(), 100u);
    for (int workers : {0, 1, 4})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        RunWithWorkers(workers,
                       [&]
                       {
                           CullResult result;
                           result.Run(MakeCamera());
                           ASSERT_EQ(result.lights.visiblePointCount, 100);
                           std::vector<const SharedLightData*> order;
                           for (const ActiveLight& entry : result.lights.lights)
                               order.push_back(entry.light);
                           EXPECT_EQ(order, expected);
                       });
    }
}

// Lights changed on the main thread while the culling jobs run: each light's record is then copied,
// and the culled snapshot lives on in the entry alone. The entries take over the references the pass
// took for its jobs: once the pass is done, every snapshot is held once, by its entry, and clearing
// the list lets it go. ThreadSanitizer watches the jobs reading the snapshots meanwhile.
TEST_F(LightCullingJobsTest, LightsChangedWhileTheJobsRunKeepTheCulledSnapshot)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 400; ++i)
    {
        Light* light = NewLight(i % 2 == 0 ? kLightSpot : kLightPoint,
                                Vector3f(float(i % 20) - 10.0f, float(i / 20) - 10.0f, 20.0f + float(i % 7)));
        light->SetRange(5.0f);
        lights.push_back(light);
    }
    RunWithWorkers(4,
                   [&]
                   {
                       CullResult result;
                       result.pass.Schedule(MakeCamera(), result.lights);
                       for (Light* light : lights)
                           light->SetRange(6.0f);
                       result.pass.Wait();
                       ASSERT_EQ(result.lights.lights.size(), lights.size());
                       for (const ActiveLight& entry : result.lights.lights)
                       {
                           EXPECT_EQ(entry.light->m_Range, 5.0f);
                           EXPECT_EQ(entry.light->GetRefCount(), 1);
                       }
                       result.lights.Clear();
                   });
    for (Light* light : lights)
    {
        EXPECT_EQ(light->GetSharedLightData().m_Range, 6.0f);
        EXPECT_EQ(light->GetSharedLightData().GetRefCount(), 1);
    }
}

// Lights far behind the camera make no entry: their jobs let go of the pass's references, and a light
// changed meanwhile has had its record copied, so the snapshot the pass held is gone with the pass.
TEST_F(LightCullingJobsTest, LightsWithoutAnEntryAreLetGoByTheEndOfThePass)
{
    std::vector<Light*> seen;
    std::vector<Light*> behind;
    for (int i = 0; i < 400; ++i)
    {
        const bool inView = i % 2 == 0;
        Light* light = NewLight(i % 4 < 2 ? kLightSpot : kLightPoint,
                                Vector3f(float(i % 20) - 10.0f, float(i / 20) - 10.0f, inView ? 20.0f : -200.0f));
        light->SetRange(5.0f);
        (inView ? seen : behind).push_back(light);
    }
    for (int workers : {0, 1, 4})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        RunWithWorkers(workers,
                       [&]
                       {
                           CullResult result;
                           result.pass.Schedule(MakeCamera(), result.lights);
                           for (Light* light : behind)
                               light->SetRange(6.0f);
                           result.pass.Wait();
                           EXPECT_EQ(result.lights.lights.size(), seen.size());
                           for (Light* light : behind)
                           {
                               EXPECT_EQ(light->GetSharedLightData().m_Range, 6.0f);
                               EXPECT_EQ(light->GetSharedLightData().GetRefCount(), 1);
                           }
                           for (Light* light : seen)
                               EXPECT_EQ(light->GetSharedLightData().GetRefCount(), 2);
                           result.lights.Clear();
                           for (Light* light : seen)
                               EXPECT_EQ(light->GetSharedLightData().GetRefCount(), 1);
                       });
        for (Light* light : behind)
            light->SetRange(5.0f);
    }
}
