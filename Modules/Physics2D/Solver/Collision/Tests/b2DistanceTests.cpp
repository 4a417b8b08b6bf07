// GJK distance, its warm-start cache and the overlap test.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/Tests/b2CollisionTestHelpers.h"
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
class b2DistanceTests : public ::testing::Test
{
protected:
    // Runs before each test, so a tuning value changed by one test cannot reach the next.
    void SetUp() override { b2ResetTuning(); }

    // Both proxies are built from child 0, so a chain passed here would be measured by its first
    // link alone. Without a cache the call gets a fresh local one; a caller that wants a warm
    // start must pass the same cache to both calls.
    static b2DistanceOutput Measure(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB,
                                    bool useRadii, b2SimplexCache* cache = nullptr)
    {
        b2DistanceInput input;
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(&b, 0);
        input.transformA = xfA;
        input.transformB = xfB;
        input.useRadii = useRadii;
        b2SimplexCache local;
        b2DistanceOutput output;
        b2Distance(&output, cache ? cache : &local, &input);
        return output;
    }
};

TEST_F(b2DistanceTests, Proxies_ViewEachShapeKind)
{
    b2CircleShape circle;
    circle.m_P.Set(1, 2);
    circle.m_Radius = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(3, 0));
    b2CapsuleShape capsule;
    capsule.m_Vertex1.Set(-1, 0);
    capsule.m_Vertex2.Set(1, 0);
    b2ChainShape chain;
    const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)};
    ASSERT_TRUE(chain.CreateLoop(points, 3));

    // The box runs counter-clockwise from (-1,-1), which makes (-1,1) its last vertex. Child 2 of
    // the three-point loop is the closing link from (1,1), so its end must wrap round to the first
    // point, (0,0).
    const struct
    {
        const b2Shape* shape;
        int32_t index;
        int32_t count;
        b2Vec2 last;
    } cases[] = {
        {&circle, 0, 1, b2Vec2(1, 2)},  {&box, 0, 4, b2Vec2(-1, 1)},  {&edge, 0, 2, b2Vec2(3, 0)},
        {&capsule, 0, 2, b2Vec2(1, 0)}, {&chain, 2, 2, b2Vec2(0, 0)}, {&chain, 1, 2, b2Vec2(1, 1)},
    };
    for (const auto& c : cases)
    {
        b2DistanceProxy proxy;
        proxy.Set(c.shape, c.index);
        // Ends the test on a wrong count, because the next line uses count - 1 as an index.
        ASSERT_EQ(proxy.GetVertexCount(), c.count) << c.shape->GetType();
        EXPECT_EQ(proxy.GetVertex(c.count - 1), c.last) << c.shape->GetType();
        EXPECT_EQ(proxy.m_Radius, c.shape->m_Radius);

        // A copy does not point back into the original's buffer.
        b2DistanceProxy copy = proxy;
        EXPECT_EQ(copy.GetVertex(c.count - 1), c.last);
        // Applies only to a proxy that keeps its vertices in its own buffer. There a pointer
        // copied as it stands would still lead into the original and dangle once that is gone.
        if (proxy.m_Vertices == proxy.m_Buffer)
        {
            EXPECT_EQ(copy.m_Vertices, copy.m_Buffer);
        }
    }

    // Support: largest dot product, first on ties.
    b2DistanceProxy proxy;
    proxy.Set(&box, 0);
    EXPECT_EQ(proxy.GetSupport(b2Vec2(1, 0)), 1); // (1,-1) and (1,1) tie: the first
    EXPECT_EQ(proxy.GetSupport(b2Vec2(-1, 1)), 3);
}

TEST_F(b2DistanceTests, Distances_BetweenShapePairs)
{
    b2CircleShape circle;
    circle.m_Radius = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    // The capsule case counts radii, so a skin on the box would shorten its gap; without one it is
    // 3 - 1 - 0.25 = 1.75.
    box.m_Radius = 0.0f;
    b2CapsuleShape capsule;
    capsule.m_Vertex1.Set(0, -1);
    capsule.m_Vertex2.Set(0, 1);
    capsule.m_Radius = 0.25f;

    // Circle centres are 5 apart by the 3-4-5 triangle, and radii take off 0.5 twice. The rotated
    // box points a corner at the first one, reaching x = 4 - sqrt(2) against a side at x = 1,
    // hence 3 - sqrt(2).
    const struct
    {
        const char* name;
        const b2Shape* a;
        b2Transform xfA;
        const b2Shape* b;
        b2Transform xfB;
        bool useRadii;
        float distance;
    } cases[] = {
        {"circle centres", &circle, At(0, 0), &circle, At(3, 4), false, 5.0f},
        {"circle surfaces", &circle, At(0, 0), &circle, At(3, 4), true, 4.0f},
        {"box to box", &box, At(0, 0), &box, At(3, 0.5f), false, 1.0f},
        {"box corner to corner", &box, At(0, 0), &box, At(3, 3), false, std::sqrt(2.0f)},
        {"rotated box", &box, At(0, 0), &box, At(4, 0, b2_pi * 0.25f), false, 3.0f - std::sqrt(2.0f)},
        {"capsule to box", &capsule, At(3, 0), &box, At(0, 0), true, 1.75f},
        {"overlapping boxes", &box, At(0, 0), &box, At(1, 1), false, 0.0f},
        {"circle inside box", &box, At(0, 0), &circle, At(0.2f, 0.1f), true, 0.0f},
    };
    for (const auto& c : cases)
    {
        b2DistanceOutput output = Measure(*c.a, c.xfA, *c.b, c.xfB, c.useRadii);
        EXPECT_NEAR(output.distance, c.distance, 1e-5f) << c.name;
        // The witness points must span the reported distance. With radii on they therefore lie on
        // the rounded surfaces, and in the overlapping rows they coincide.
        EXPECT_NEAR(b2Distance(output.pointA, output.pointB), c.distance, 1e-5f) << c.name;
        EXPECT_LE(output.iterations, 20) << c.name;
    }
}

TEST_F(b2DistanceTests, IdenticalOverlappingProxies_GiveZeroWithEqualWitnessPoints)
{
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2DistanceOutput output = Measure(box, At(2, 3, 0.4f), box, At(2, 3, 0.4f), false);
    EXPECT_EQ(output.distance, 0.0f);
    EXPECT_EQ(output.pointA, output.pointB);
}

TEST_F(b2DistanceTests, WarmCache_FindsTheAnswerAgainWithFewerIterations)
{
    b2PolygonShape a, b;
    const b2Vec2 hexagon[] = {b2Vec2(1, 0),  b2Vec2(0.5f, 0.87f),   b2Vec2(-0.5f, 0.87f),
                              b2Vec2(-1, 0), b2Vec2(-0.5f, -0.87f), b2Vec2(0.5f, -0.87f)};
    ASSERT_TRUE(a.Set(hexagon, 6));
    ASSERT_TRUE(b.Set(hexagon, 6));

    b2SimplexCache cache;
    b2DistanceOutput cold = Measure(a, At(0, 0, 0.1f), b, At(3.1f, 1.2f, 0.3f), false, &cache);
    // An empty cache would turn the second call into another cold start and make the comparison
    // below meaningless.
    EXPECT_GT(cache.count, 0);
    b2DistanceOutput warm = Measure(a, At(0, 0, 0.1f), b, At(3.1f, 1.2f, 0.3f), false, &cache);
    EXPECT_FLOAT_EQ(warm.distance, cold.distance);
    // Equality is allowed because the cold run may already need very few iterations.
    EXPECT_LE(warm.iterations, cold.iterations);

    // A cache naming vertices the proxies do not have is ignored, not followed.
    b2SimplexCache bad;
    // Each hexagon has vertices 0 to 5, so 40, 7 and 200 are out of range while indexA[1] is
    // valid. One good index must not let the whole cache through.
    bad.count = 2;
    bad.indexA[0] = 40;
    bad.indexB[0] = 7;
    bad.indexA[1] = 0;
    bad.indexB[1] = 200;
    bad.metric = 1.0f;
    b2DistanceOutput safe = Measure(a, At(0, 0, 0.1f), b, At(3.1f, 1.2f, 0.3f), false, &bad);
    EXPECT_FLOAT_EQ(safe.distance, cold.distance);
}

TEST_F(b2DistanceTests, TestOverlap_WithRadii)
{
    b2CircleShape circle;
    circle.m_Radius = 1.0f;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    // With the usual 0.01 skin the row at 2.001 would overlap; without it contact ends at exactly
    // 1 + 1 = 2.
    box.m_Radius = 0.0f;
    const struct
    {
        float x;
        bool overlap;
    } cases[] = {{1.9f, true}, {2.0f, true}, {2.001f, false}, {0.0f, true}}; // touching counts
    for (const auto& c : cases)
        EXPECT_EQ(b2TestOverlap(&box, 0, &circle, 0, At(0, 0), At(c.x, 0)), c.overlap) << c.x;
}

TEST_F(b2DistanceTests, NonFiniteOrEmptyInput_IsContained)
{
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2PolygonShape unbuilt; // no vertices
    b2CircleShape circle;
    circle.m_Radius = 0.5f;

    b2Transform nanXf = At(NAN, 0);
    b2SimplexCache cache;
    b2DistanceOutput output = Measure(box, nanXf, box, At(0, 0), true, &cache);
    // The largest float makes a broken transform look far apart to code that compares the distance
    // with a limit.
    EXPECT_EQ(output.distance, b2_maxFloat);
    // The cache is left empty, so a later call with good transforms does not start from a simplex
    // built on NaN.
    EXPECT_EQ(cache.count, 0);
    EXPECT_FALSE(b2TestOverlap(&box, 0, &box, 0, nanXf, At(0, 0)));
    EXPECT_FALSE(b2TestOverlap(&box, 0, &box, 0, At(0, 0), At(INFINITY, 0)));

    // An unbuilt polygon is seen as its centroid.
    output = Measure(unbuilt, At(0, 0), circle, At(3, 0), true);
    // 3 between the centres, less 0.5 for the circle and 0.01 for the polygon's own radius.
    EXPECT_NEAR(output.distance, 2.49f, 1e-5f);

    // A NaN vertex inside a shape gives no overlap rather than a crash.
    b2CircleShape poisoned;
    // Here the NaN sits in the shape and both transforms are finite, so checking the transforms
    // alone would not catch it.
    poisoned.m_P.Set(NAN, 0);
    poisoned.m_Radius = 1.0f;
    EXPECT_FALSE(b2TestOverlap(&poisoned, 0, &box, 0, At(0, 0), At(0, 0)));
}
} // namespace
