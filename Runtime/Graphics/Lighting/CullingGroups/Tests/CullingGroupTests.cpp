// Culling groups: the global list, the job split, the state byte (band in bits 0 to 6, visibility in bit
// 7), the change reports in their two passes, groups of other cameras, and scripts that remove groups while
// they are being reported.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"
#include "Runtime/Graphics/Lighting/CullingGroups/CullingGroup.h"
#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
struct Report
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};

std::vector<Report> s_Reports;
void (*s_AfterReport)(CullingGroup& group) = nullptr;

void RecordEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count)
{
    s_Reports.push_back(Report{&group, std::vector<CullingGroupEvent>(events, events + count)});
    if (s_AfterReport != nullptr)
        s_AfterReport(group);
}

// The box |x| < 10, |y| < 10, 0 < z < 100 as a camera's six inward planes.
const Plane kBox[6] = {Plane(1, 0, 0, 10),  Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                       Plane(0, -1, 0, 10), Plane(0, 0, 1, 0),   Plane(0, 0, -1, 100)};
const int32_t kCamera = 11;

class CullingGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeCullingGroups();
        m_PreviousSink = SetCullingGroupEventSink(&RecordEvents);
        s_Reports.clear();
        s_AfterReport = nullptr;
    }
    void TearDown() override
    {
        SetCullingGroupEventSink(m_PreviousSink);
        CleanupCullingGroups();
    }
    void Cull(int32_t camera = kCamera) { CullCullingGroups(camera, kBox, 6, JobFence()); }

    CullingGroupEventSink m_PreviousSink = nullptr;
};

void ExpectEvent(const CullingGroupEvent& e, int32_t index, uint8_t before, uint8_t now)
{
    EXPECT_EQ(index, e.index);
    EXPECT_EQ(before, e.prevState);
    EXPECT_EQ(now, e.thisState);
}
} // namespace

TEST_F(CullingGroupTest, ListingMovesTheLastGroupIntoTheFreedSlot)
{
    CullingGroup a, b, c;
    for (CullingGroup* g : {&a, &b, &c})
        AddCullingGroup(*g);
    AddCullingGroup(b); // already listed
    EXPECT_EQ(3, GetCullingGroupCount());
    RemoveCullingGroup(a);
    EXPECT_EQ(-1, a.GetListIndex());
    EXPECT_EQ(0, c.GetListIndex());
    EXPECT_EQ(&c, GetCullingGroup(0));
    EXPECT_EQ(1, b.GetListIndex());
    RemoveCullingGroup(a); // not listed
    EXPECT_EQ(2, GetCullingGroupCount());
    {
        CullingGroup d;
        AddCullingGroup(d);
        EXPECT_EQ(3, GetCullingGroupCount());
    } // destroyed: unlisted
    EXPECT_EQ(2, GetCullingGroupCount());
    EXPECT_EQ(nullptr, GetCullingGroup(2));

    CleanupCullingGroups();
    EXPECT_EQ(-1, b.GetListIndex());
    AddCullingGroup(b); // no list: never listed
    EXPECT_EQ(-1, b.GetListIndex());
}

TEST_F(CullingGroupTest, JobCount)
{
    const struct
    {
        int32_t spheres, workers, jobs;
    } cases[] = {
        {1000, 3, 4},     // min(2 * 3 + 2, 4): four jobs of 250
        {1000, 0, 1},     // no workers
        {100000, 3, 8},   // 2 * 3 + 2
        {100000, 12, 16}, // at most 16
        {1, 8, 1},        {257, 8, 2}, {0, 3, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.spheres << " spheres, " << c.workers << " workers");
        EXPECT_EQ(c.jobs, CalculateCullingGroupJobCount(c.spheres, c.workers));
    }
}

// Bands at 5 and 10 from the origin, spheres beyond the last band reported invisible. A sphere that becomes
// visible is reported in the first call, every other change in the second; unchanged spheres never.
TEST_F(CullingGroupTest, ChangesAreReportedOncePerChangeVisibleOnesFirst)
{
    Sphere spheres[5] = {
        Sphere(Vector3f(0, 0, 3), 0.5f),  // visible, band 0
        Sphere(Vector3f(0, 0, 7), 0.5f),  // visible, band 1
        Sphere(Vector3f(0, 0, 60), 1.0f), // in view but beyond the last band
        Sphere(Vector3f(0, 0, -3), 0.5f), // behind the camera, band 0: state 0, no change
        Sphere(Vector3f(40, 0, 4), 1.0f), // beside the view, band 2
    };
    CullingGroup group;
    group.SetTargetCamera(kCamera);
    group.SetBoundingSpheres(spheres, 5);
    const float bands[2] = {5.0f, 10.0f};
    ASSERT_TRUE(group.SetDistanceBands(bands, 2));
    group.SetLastBandVisible(false);
    AddCullingGroup(group);

    Cull();
    ASSERT_EQ(2u, s_Reports.size());
    ASSERT_EQ(2u, s_Reports[0].events.size());
    ExpectEvent(s_Reports[0].events[0], 0, 0x00, 0x80);
    ExpectEvent(s_Reports[0].events[1], 1, 0x00, 0x81);
    ASSERT_EQ(2u, s_Reports[1].events.size());
    ExpectEvent(s_Reports[1].events[0], 2, 0x00, 0x02);
    ExpectEvent(s_Reports[1].events[1], 4, 0x00, 0x02);
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_EQ(1, group.GetDistance(1));
    EXPECT_FALSE(group.IsVisible(2));

    // Nothing moved: both calls come, empty.
    s_Reports.clear();
    Cull();
    ASSERT_EQ(2u, s_Reports.size());
    EXPECT_TRUE(s_Reports[0].events.empty());
    EXPECT_TRUE(s_Reports[1].events.empty());

    // Sphere 0 changes band while visible: one event, first call. Sphere 1 leaves the view, sphere 3 comes
    // into it, sphere 2 comes back within the bands.
    spheres[0].m_Center = Vector3f(0, 0, 8);
    spheres[1].m_Center = Vector3f(0, 20, 7);
    spheres[3].m_Center = Vector3f(0, 0, 1);
    spheres[2].m_Center = Vector3f(0, 0, 9);
    s_Reports.clear();
    Cull();
    ASSERT_EQ(2u, s_Reports.size());
    ASSERT_EQ(3u, s_Reports[0].events.size());
    ExpectEvent(s_Reports[0].events[0], 0, 0x80, 0x81);
    ExpectEvent(s_Reports[0].events[1], 2, 0x02, 0x81);
    ExpectEvent(s_Reports[0].events[2], 3, 0x00, 0x80);
    ASSERT_EQ(1u, s_Reports[1].events.size());
    ExpectEvent(s_Reports[1].events[0], 1, 0x81, 0x02);
}

TEST_F(CullingGroupTest, DistanceIsMeasuredToTheSphereSurfaceFromTheReferencePoint)
{
    // v = |centre - reference|^2 - radius^2 against squared thresholds: 5^2 - 3^2 = 16, above 3^2 and
    // not above 4^2.
    Sphere spheres[2] = {Sphere(Vector3f(5, 0, 10), 3.0f), Sphere(Vector3f(0, 0, 14.5f), 0.0f)};
    CullingGroup group;
    group.SetTargetCamera(kCamera);
    group.SetBoundingSpheres(spheres, 2);
    const float bands[3] = {3.0f, 4.0f, 5.0f};
    group.SetDistanceBands(bands, 3);
    group.SetDistanceReferencePoint(Vector3f(0, 0, 10));
    AddCullingGroup(group);
    Cull();
    EXPECT_EQ(1, group.GetDistance(0));
    EXPECT_EQ(2, group.GetDistance(1));
    // Beyond the last band but with the last band visible: still visible.
    spheres[1].m_Center = Vector3f(0, 0, 90);
    Cull();
    EXPECT_EQ(0x83, group.GetState(1));
}

// A group of another camera is not reported; without bands its visibility is cleared and its band kept,
// with bands the bands are refreshed and the visibility cleared.
TEST_F(CullingGroupTest, GroupsOfOtherCamerasLoseVisibilityAndKeepTheirBandsFresh)
{
    Sphere spheres[2] = {Sphere(Vector3f(0, 0, 3), 0.5f), Sphere(Vector3f(0, 0, 30), 0.5f)};
    CullingGroup plain, banded;
    for (CullingGroup* g : {&plain, &banded})
    {
        g->SetTargetCamera(kCamera);
        g->SetBoundingSpheres(spheres, 2);
        AddCullingGroup(*g);
    }
    const float bands[1] = {10.0f};
    banded.SetDistanceBands(bands, 1);
    Cull();
    EXPECT_EQ(0x80, plain.GetState(0));
    EXPECT_EQ(0x81, banded.GetState(1));

    spheres[0].m_Center = Vector3f(0, 0, 20);
    s_Reports.clear();
    Cull(kCamera + 1);
    EXPECT_TRUE(s_Reports.empty());
    EXPECT_EQ(0x00, plain.GetState(0));
    EXPECT_EQ(0x00, plain.GetState(1));
    EXPECT_EQ(0x01, banded.GetState(0));
    EXPECT_EQ(0x01, banded.GetState(1));
}

// Band indices count up to 127 in bits 0 to 6; a 128th threshold would carry into the visible bit.
TEST_F(CullingGroupTest, MoreThan127BandsAreRefused)
{
    std::vector<float> distances(128);
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = 1.0f + float(i) * 0.5f;
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 99), 0.0f)};
    CullingGroup group;
    group.SetTargetCamera(kCamera);
    group.SetBoundingSpheres(spheres, 1);
    ASSERT_TRUE(group.SetDistanceBands(distances.data(), 2));
    {
        LightingLogCapture log;
        EXPECT_FALSE(group.SetDistanceBands(distances.data(), 128));
        EXPECT_EQ(1u, log.errors.size());
    }
    EXPECT_EQ(2, group.GetDistanceBandCount());

    ASSERT_TRUE(group.SetDistanceBands(distances.data(), 127));
    AddCullingGroup(group);
    Cull();
    EXPECT_EQ(127, group.GetDistance(0));
    EXPECT_EQ(0xFF, group.GetState(0));
    spheres[0].m_Center = Vector3f(0, 0, -99);
    Cull();
    EXPECT_EQ(0x7F, group.GetState(0));
}

// Several groups split across the jobs of three workers: every sphere is computed once, whichever job
// holds it.
TEST_F(CullingGroupTest, GroupsSplitAcrossJobsGiveTheSameStates)
{
    JobWorkersTestScope workers(3);
    const int32_t counts[3] = {700, 1, 650};
    std::vector<std::unique_ptr<Sphere[]>> spheres;
    std::vector<std::unique_ptr<CullingGroup>> groups;
    const float bands[2] = {20.0f, 50.0f};
    for (int32_t count : counts)
    {
        spheres.emplace_back(new Sphere[count]);
        for (int32_t i = 0; i < count; ++i)
            spheres.back()[i] = Sphere(Vector3f(float(i % 37) - 18.0f, 0.0f, float(i % 101) - 3.0f), 0.25f);
        groups.emplace_back(new CullingGroup());
        groups.back()->SetTargetCamera(kCamera);
        groups.back()->SetBoundingSpheres(spheres.back().get(), count);
        groups.back()->SetDistanceBands(bands, 2);
        AddCullingGroup(*groups.back());
    }
    Cull();
    for (size_t g = 0; g < groups.size(); ++g)
        for (int32_t i = 0; i < counts[g]; ++i)
        {
            const Sphere& s = spheres[g][i];
            const float v = SqrMagnitude(s.m_Center) - s.m_Radius * s.m_Radius;
            const int band = (v > 400.0f ? 1 : 0) + (v > 2500.0f ? 1 : 0);
            const bool inside = s.m_Center.x > -10.25f && s.m_Center.x < 10.25f && s.m_Center.z > -0.25f;
            ASSERT_EQ(uint8_t(band | (inside ? 0x80 : 0)), groups[g]->GetState(i)) << g << " " << i;
        }
}

// A script that destroys the reported group, or another one, from its handler.
TEST_F(CullingGroupTest, HandlersMayDestroyGroups)
{
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 3), 0.5f)};
    static CullingGroup* s_Victim = nullptr;
    s_Victim = new CullingGroup();
    CullingGroup* survivor = new CullingGroup();
    for (CullingGroup* g : {s_Victim, survivor})
    {
        g->SetTargetCamera(kCamera);
        g->SetBoundingSpheres(spheres, 1);
        AddCullingGroup(*g);
    }
    s_AfterReport = [](CullingGroup& group)
    {
        if (&group == s_Victim)
        {
            delete s_Victim;
            s_Victim = nullptr;
        }
    };
    Cull();
    // The victim's first call only, then both of the survivor's (it moved into the victim's slot).
    ASSERT_EQ(3u, s_Reports.size());
    EXPECT_EQ(survivor, s_Reports[1].group);
    EXPECT_EQ(1, GetCullingGroupCount());
    delete survivor;
}

TEST_F(CullingGroupTest, SphereCountShrinksAndGrowsWithinTheSetSpheres)
{
    Sphere spheres[3] = {Sphere(Vector3f(0, 0, 3), 0.5f), Sphere(Vector3f(0, 0, 4), 0.5f),
                         Sphere(Vector3f(0, 0, 5), 0.5f)};
    CullingGroup group;
    group.SetTargetCamera(kCamera);
    group.SetBoundingSpheres(spheres, 3);
    AddCullingGroup(group);
    Cull();
    EXPECT_EQ(0x80, group.GetState(2));
    group.SetBoundingSphereCount(1);
    group.SetBoundingSphereCount(9); // capped at the three set
    EXPECT_EQ(3, group.GetBoundingSphereCount());
    EXPECT_EQ(0x80, group.GetState(0));
    EXPECT_EQ(0x00, group.GetState(2));
    s_Reports.clear();
    Cull();
    ASSERT_EQ(2u, s_Reports[0].events.size());
    ExpectEvent(s_Reports[0].events[0], 1, 0x00, 0x80);
}

// A managed finaliser hands its group over from its own thread; the group stays listed (and culled) until
// the main thread's next cull destroys it first.
TEST_F(CullingGroupTest, GroupsHandedOverFromAnotherThreadGoAtTheNextCull)
{
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 3), 0.5f)};
    CullingGroup* group = new CullingGroup();
    group->SetTargetCamera(kCamera);
    group->SetBoundingSpheres(spheres, 1);
    AddCullingGroup(*group);
    std::thread finaliser([group] { DestroyCullingGroupLater(group); });
    finaliser.join();
    EXPECT_EQ(1, GetCullingGroupCount());
    Cull();
    EXPECT_EQ(0, GetCullingGroupCount());
    EXPECT_TRUE(s_Reports.empty());

    // Left over at clean-up: destroyed there.
    CullingGroup* late = new CullingGroup();
    AddCullingGroup(*late);
    DestroyCullingGroupLater(late);
    CleanupCullingGroups();
    InitializeCullingGroups();
}

// While the reference transform lives its position replaces the point; once it is destroyed the point
// counts again.
TEST_F(CullingGroupTest, DistancesFromTheReferenceTransformWhileItLives)
{
    LightWorld world;
    GameObject* reference = LightWorld::NewGameObject(Vector3f(0, 0, 50));
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 48), 0.0f)};
    CullingGroup group;
    group.SetTargetCamera(kCamera);
    group.SetBoundingSpheres(spheres, 1);
    const float bands[1] = {10.0f};
    group.SetDistanceBands(bands, 1);
    group.SetDistanceReferencePoint(Vector3f(0, 0, 0));
    group.SetDistanceReferenceTransform(static_cast<Transform*>(reference->GetTransformComponent()));
    AddCullingGroup(group);
    Cull();
    EXPECT_EQ(0, group.GetDistance(0)); // 2 from the transform
    DestroyObjectImmediate(reference, false);
    Cull();
    EXPECT_EQ(1, group.GetDistance(0)); // 48 from the point
}
