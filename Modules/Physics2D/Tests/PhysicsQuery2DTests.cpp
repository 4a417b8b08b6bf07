// The 2D queries: ray casts with their start overlaps, infinite rays, one hit per collider and the
// filter's ranges; the depth ray; point and box overlaps ordered by depth; and the empty world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"

namespace
{
// Places static box colliders in a 2D physics world and checks what ray casts, the depth ray and
// the overlap queries report: how many, which colliders, in what order and how far. A typical test
// builds its scene with Box, narrows a copy of NoFilter where it needs to, and passes a result
// list to the query. Checks look at both the returned count and the list, so a test that reuses a
// list for RaycastAll or an overlap query clears it first.
const float kInf = std::numeric_limits<float>::infinity();

// The world is a member, and googletest builds a new fixture for each test, so colliders placed by
// one test are gone before the next one runs.
class PhysicsQuery2DTest : public ::testing::Test
{
protected:
    // A static box collider (no body) of the size at the position; z is its depth.
    BoxCollider2D* Box(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(2.0f, 2.0f))
    {
        GameObject* gameObject = Physics2DTestWorld::NewGameObject(name, nullptr, position);
        // The cast is unchecked: it holds because the component was added with BoxCollider2D's own
        // type record.
        BoxCollider2D* box = static_cast<BoxCollider2D*>(
            AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
        // The size is the full extent, so the default of 2 x 2 puts the faces one unit from the
        // position: a box at x = 10 is first met at x = 9.
        box->SetSize(size);
        return box;
    }
    static ContactFilter2D NoFilter()
    {
        // Returned by value, so a test can switch on useDepth or useNormalAngle in its own copy
        // without touching another test's filter.
        ContactFilter2D filter = {};
        filter.useTriggers = true;
        return filter;
    }

    Physics2DTestWorld m_World;
};
} // namespace

TEST_F(PhysicsQuery2DTest, EmptyWorldAnswersNothing)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    EXPECT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), kInf, NoFilter(), nullptr, true, hits), 0);
    EXPECT_EQ(PhysicsQuery2D::OverlapPointAll(Vector2f(0, 0), NoFilter(), nullptr, colliders), 0);
    EXPECT_EQ(
        PhysicsQuery2D::GetRayIntersectionAll(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), kInf, -1, nullptr, hits), 0);
    // The count and the list are checked apart: a query that returned 0 but left an entry behind
    // would pass the lines above and fail here.
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(colliders.empty());
}

TEST_F(PhysicsQuery2DTest, ZeroLengthRayFindsOnlyCollidersHoldingItsStartAndOnlyWithStartOverlaps)
{
    BoxCollider2D* holder = Box("Holder", Vector3f(0, 0, 0));
    // Spans x from 4 to 6, so it does not hold the origin and must be missing from both answers.
    Box("Beside", Vector3f(5, 0, 0));
    // With the setting off, the flag passed just before the result list is all that separates the
    // two calls below: false gives 0 hits, true gives 1.
    m_World.Settings().m_QueriesStartInColliders = false;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    EXPECT_EQ(PhysicsQuery2D::RaycastToList(Vector2f(0, 0), Vector2f(0, 0), NoFilter(), nullptr, false, hits), 0);
    ASSERT_EQ(PhysicsQuery2D::RaycastToList(Vector2f(0, 0), Vector2f(0, 0), NoFilter(), nullptr, true, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, holder);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0)) << "no direction to point along";
}

TEST_F(PhysicsQuery2DTest, InfiniteRayReportsFractionsAsDistances)
{
    Box("Near", Vector3f(10, 0, 0));
    Box("Far", Vector3f(5000, 0, 0));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The direction has length 3, yet the near box is expected at 9 and not at 3: distances are in
    // world units whatever the length of the direction.
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(3, 0), kInf, NoFilter(), nullptr, false, hits), 2);
    // The boxes' near faces at x = 9 and 4999, within float precision of a 100000-long segment.
    EXPECT_NEAR(hits[0].fraction, 9.0f, 0.01f);
    EXPECT_NEAR(hits[0].distance, 9.0f, 0.01f);
    // Near 100000 neighbouring floats lie about 0.008 apart, which is why the tolerance is 0.01
    // and not something tighter.
    EXPECT_NEAR(hits[1].fraction, 4999.0f, 0.01f);
    for (const RaycastHit2D& hit : hits)
        EXPECT_NEAR(hit.fraction, hit.distance, 0.01f);
    // Beyond 100000 the ray does not reach.
    Box("Beyond", Vector3f(100010, 0, 0));
    // RaycastAll gets an emptied list so the count covers this cast alone. The new box's near face
    // is at x = 100009, so the expected count stays 2.
    hits.clear();
    EXPECT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), kInf, NoFilter(), nullptr, false, hits), 2);
}

TEST_F(PhysicsQuery2DTest, RayStartingInsideReportsTheColliderFirstWhenTheSettingsAsk)
{
    // Spans x from -1 to 1 and so holds the ray's start at the origin.
    BoxCollider2D* inside = Box("Inside", Vector3f(0, 0, 0));
    BoxCollider2D* ahead = Box("Ahead", Vector3f(5, 0, 0));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    m_World.Settings().m_QueriesStartInColliders = false;
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, NoFilter(), nullptr, false, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, ahead);

    hits.clear();
    // The flag argument stays false in both casts, so the setting alone brings in the collider
    // that holds the start.
    m_World.Settings().m_QueriesStartInColliders = true;
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, NoFilter(), nullptr, false, hits), 2);
    EXPECT_EQ(hits[0].m_Collider, inside);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector2f(0, 0));
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0)) << "from the end towards the start";
    EXPECT_EQ(hits[1].m_Collider, ahead);
    // The box ahead has its near face at x = 4, and the ray is 10 long: 4 / 10 = 0.4. For a finite
    // ray the fraction is a share of the length, not a distance.
    EXPECT_NEAR(hits[1].fraction, 0.4f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 4.0f, 1e-4f);
    EXPECT_EQ(hits[1].normal, Vector2f(-1, 0));
}

TEST_F(PhysicsQuery2DTest, TwoFixturesOfOneColliderGiveOneHitTheNearer)
{
    GameObject* gameObject = Physics2DTestWorld::NewGameObject("Two");
    PolygonCollider2D* polygon = static_cast<PolygonCollider2D*>(
        AddComponent(*gameObject, PolygonCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    const Vector2f nearSquare[] = {{2, -1}, {3, -1}, {3, 1}, {2, 1}};
    const Vector2f farSquare[] = {{6, -1}, {7, -1}, {7, 1}, {6, 1}};
    polygon->SetPathCount(2);
    // The far square goes in as the first path on purpose of order: a query that kept the first
    // fixture it met could report x = 6, while the nearer one gives x = 2.
    polygon->SetPath(0, farSquare, 4);
    polygon->SetPath(1, nearSquare, 4);
    // Guards the test's premise: with a single fixture, one hit would prove nothing about merging.
    ASSERT_GE(polygon->GetFixtures().size(), 2u);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, NoFilter(), nullptr, false, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, polygon);
    EXPECT_NEAR(hits[0].point.x, 2.0f, 1e-4f);
}

TEST_F(PhysicsQuery2DTest, FilterRangesAreNormalised)
{
    // The first four numbers of a row go in, the last four must come out. Reversed ends are
    // swapped (5, -5 gives -5, 5), infinite depths become the largest finite floats, and angles
    // are clamped rather than wrapped: 400 becomes 359.9999, not 40.
    const struct
    {
        float minDepth, maxDepth, minAngle, maxAngle;
        float wantMinDepth, wantMaxDepth, wantMinAngle, wantMaxAngle;
    } cases[] = {
        {5, -5, 10, 20, -5, 5, 10, 20},
        {-kInf, kInf, -kInf, kInf, -3.4028235e38f, 3.4028235e38f, 0, 359.9999f},
        {kInf, -kInf, 400, -1, -3.4028235e38f, 3.4028235e38f, 0, 359.9999f},
        {0, 0, 30, 400, 0, 0, 30, 359.9999f},
    };
    for (const auto& c : cases)
    {
        ContactFilter2D filter = NoFilter();
        filter.minDepth = c.minDepth;
        filter.maxDepth = c.maxDepth;
        filter.minNormalAngle = c.minAngle;
        filter.maxNormalAngle = c.maxAngle;
        filter.Normalise();
        // Exact comparison works because the expected ends are either the inputs themselves or
        // fixed limits, with no arithmetic that could round.
        EXPECT_EQ(filter.minDepth, c.wantMinDepth);
        EXPECT_EQ(filter.maxDepth, c.wantMaxDepth);
        EXPECT_EQ(filter.minNormalAngle, c.wantMinAngle);
        EXPECT_EQ(filter.maxNormalAngle, c.wantMaxAngle);
    }
}

TEST_F(PhysicsQuery2DTest, DepthAndNormalAngleSelectHits)
{
    BoxCollider2D* shallow = Box("Shallow", Vector3f(4, 0, 3));
    BoxCollider2D* deep = Box("Deep", Vector3f(8, 0, 8));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ContactFilter2D filter = NoFilter();
    filter.useDepth = true;
    // The range is given backwards and Normalise is not called here, so the query has to order it
    // itself. Read as -5 to 5 it takes depth 3 and leaves out depth 8.
    filter.minDepth = 5;
    filter.maxDepth = -5;
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 20.0f, filter, nullptr, false, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, shallow);
    hits.clear();
    // Turns the same range inside out: depth 8 now passes and depth 3 does not.
    filter.useOutsideDepth = true;
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 20.0f, filter, nullptr, false, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, deep);

    // Rays along +x meet faces whose normal points along -x: 180 degrees.
    ContactFilter2D angles = NoFilter();
    angles.useNormalAngle = true;
    angles.minNormalAngle = 170;
    // An infinite upper end must still work as a range: it is brought down to 359.9999, and 180
    // lies between 170 and that.
    angles.maxNormalAngle = kInf;
    hits.clear();
    EXPECT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 20.0f, angles, nullptr, false, hits), 2);
    angles.minNormalAngle = 0;
    angles.maxNormalAngle = 90;
    hits.clear();
    EXPECT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 20.0f, angles, nullptr, false, hits), 0);

    // The ignored collider is passed over without shortening the ray.
    hits.clear();
    ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 20.0f, NoFilter(), shallow, false, hits), 1);
    EXPECT_EQ(hits[0].m_Collider, deep);
}

TEST_F(PhysicsQuery2DTest, DepthRayMeetsCollidersInDepthOrder)
{
    BoxCollider2D* front = Box("Front", Vector3f(0, 0, 1));
    BoxCollider2D* back = Box("Back", Vector3f(0, 0, 6));
    // Lies at depth -4, behind a ray that starts at depth 0 and travels towards +z, so only the
    // backward ray further down meets it.
    Box("Behind", Vector3f(0, 0, -4));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // Travelling without depth change finds nothing.
    EXPECT_EQ(
        PhysicsQuery2D::GetRayIntersectionAll(Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), kInf, -1, nullptr, hits), 0);
    ASSERT_EQ(
        PhysicsQuery2D::GetRayIntersectionAll(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 2)), 10.0f, -1, nullptr, hits), 2);
    EXPECT_EQ(hits[0].m_Collider, front);
    EXPECT_EQ(hits[0].distance, 1.0f);
    // The direction has length 2 but the distance is still 1, and the fraction is 1 / 10 of the
    // ray's length.
    EXPECT_EQ(hits[0].fraction, 0.1f);
    EXPECT_EQ(hits[1].m_Collider, back);
    EXPECT_EQ(hits[1].distance, 6.0f);
    // Backwards: the far side first.
    ASSERT_EQ(
        PhysicsQuery2D::GetRayIntersectionAll(Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)), kInf, -1, nullptr, hits), 3);
    // The list still held the two hits of the previous ray when this one was cast. Finding the
    // back box at index 0 requires the query to replace old entries, not append to them. From
    // depth 10 the boxes lie 4, 9 and 14 away.
    EXPECT_EQ(hits[0].m_Collider, back);
    EXPECT_EQ(hits[0].fraction, 4.0f) << "infinite rays measure fractions as distances";
    // The layer mask leaves out layers not in it.
    back->GetGameObject().SetLayer(3);
    EXPECT_EQ(PhysicsQuery2D::GetRayIntersectionAll(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.0f, ~(1 << 3),
                                                    nullptr, hits),
              1);
}

TEST_F(PhysicsQuery2DTest, OverlapsListEachColliderOnceInDepthOrder)
{
    // Made before the shallower box, so an answer in order of creation would fail the checks
    // below.
    BoxCollider2D* deep = Box("Deep", Vector3f(0, 0, 5));
    BoxCollider2D* shallow = Box("Shallow", Vector3f(0.5f, 0, -2));
    BoxCollider2D* edge = Box("Edge", Vector3f(2.00005f, 0, 0));
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    ASSERT_EQ(PhysicsQuery2D::OverlapPointAll(Vector2f(0.25f, 0), NoFilter(), nullptr, colliders), 2);
    EXPECT_EQ(colliders[0], shallow);
    EXPECT_EQ(colliders[1], deep);

    // The edge box starts just past x = 1: the point misses it, a box of size 0 still reaches it.
    colliders.clear();
    EXPECT_EQ(PhysicsQuery2D::OverlapPointAll(Vector2f(1.0f, 0), NoFilter(), nullptr, colliders), 2);
    EXPECT_EQ(std::count(colliders.begin(), colliders.end(), edge), 0);
    colliders.clear();
    PhysicsQuery2D::OverlapBoxAll(Vector2f(1.0f, 0), Vector2f(0, 0), 0.0f, NoFilter(), nullptr, colliders);
    EXPECT_EQ(std::count(colliders.begin(), colliders.end(), edge), 1);

    // A rotated box: a thin bar at 45 degrees from (3, 3) misses the boxes round the origin.
    colliders.clear();
    // The bar reaches one unit along the diagonal from (4, 4), down to about (3.29, 3.29), while
    // the boxes end at y = 1.
    EXPECT_EQ(PhysicsQuery2D::OverlapBoxAll(Vector2f(4, 4), Vector2f(2, 0.1f), 45.0f, NoFilter(), nullptr, colliders),
              0);
}

// Hits come back nearest first however many the ray meets (short lists and long ones are sorted
// apart), each collider once.
TEST_F(PhysicsQuery2DTest, HitsAreOrderedByFractionForShortAndLongLists)
{
    m_World.Settings().m_QueriesStartInColliders = false;
    // A row of 5 boxes at y = 0 and one of 70 at y = 10, each made from the far end back, so that
    // the order of the tree is not the order along the ray.
    const int32_t counts[] = {5, 70};
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t i = counts[row] - 1; i >= 0; --i)
            Box("Step", Vector3f(2.0f + 2.0f * float(i), 10.0f * float(row), 0), Vector2f(1, 1));
    for (int32_t row = 0; row < 2; ++row)
    {
        // A fresh list for each row. The rows are 10 apart and the boxes 1 high, so each ray meets
        // its own row only.
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        ASSERT_EQ(PhysicsQuery2D::RaycastAll(Vector2f(0, 10.0f * float(row)), Vector2f(1, 0), kInf, NoFilter(), nullptr,
                                             false, hits),
                  counts[row]);
        // Box i has its near face at 1.5 + 2i: hit 3 belongs at 7.5. Neighbours differ by 2, far
        // more than the tolerance, so two swapped hits cannot pass.
        for (int32_t i = 0; i < counts[row]; ++i)
            EXPECT_NEAR(hits[size_t(i)].distance, 1.5f + 2.0f * float(i), 1e-2f) << counts[row] << " hits, hit " << i;
    }
}
