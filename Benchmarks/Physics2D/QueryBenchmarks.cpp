// The 2D queries against the bare world queries they are built on, on the box pyramid laid out as
// game objects with box colliders: PhysicsQuery2D::RaycastAll against b2World::RayCast with a
// callback that collects every hit, and PhysicsQuery2D::OverlapPointAll against b2World::QueryAABB
// with the fixtures' point tests.
#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Physics2D/SceneLayout.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/Solver/Collision/b2QueryCallbacks.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"

namespace
{
constexpr int kRayCount = 1000;
constexpr int kPointSide = 100; // 10,000 points

// A ray as PhysicsQuery2D::RaycastAll takes it: the direction need not be of unit length, and
// distance is measured in world units along it.
struct Segment
{
    Vector2f origin;
    Vector2f direction;
    float distance;
};

// Every box of the layout as a collider on a game object of its own at the body's place.
void BuildColliders(const physbench::SceneLayout& layout)
{
    // Even the layout's dynamic bodies get no Rigidbody2D here, since the queries need the shapes
    // in place but nothing is stepped.
    for (const physbench::SceneBody& def : layout.bodies)
    {
        GameObject* gameObject = Physics2DTestWorld::NewGameObject("box", nullptr, Vector3f(def.x, def.y, 0.0f));
        for (int i = 0; i < def.shapeCount; ++i)
        {
            const physbench::SceneShape& shape = layout.shapes[def.firstShape + i];
            BoxCollider2D* box = static_cast<BoxCollider2D*>(
                AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
            // The layout stores half extents and the collider takes full sizes: hx = 0.5 becomes a
            // width of 1.
            box->SetSize(Vector2f(2.0f * shape.hx, 2.0f * shape.hy));
            box->SetOffset(Vector2f(shape.cx, shape.cy));
        }
    }
}

// Rays from the left of the pyramid across it, at heights from its foot to its top, some tilted.
std::vector<Segment> MakeRays()
{
    std::vector<Segment> rays;
    for (int i = 0; i < kRayCount; ++i)
    {
        // Heights climb evenly from -0.5 at i = 0 through 20 at i = 500 to about 40.46 at the last
        // ray.
        const float height = 41.0f * float(i) / float(kRayCount) - 0.5f;
        // Cycles through seven slopes from -0.15 to 0.15; those with i % 7 = 3 are level. A level
        // ray runs from x = -30 to x = 30.
        const float tilt = 0.05f * float(i % 7 - 3);
        rays.push_back(Segment{Vector2f(-30.0f, height), Vector2f(1.0f, tilt), 60.0f});
    }
    return rays;
}

// A regular lattice over the pyramid and a margin around it: x from -23 to 22.54 in steps of 0.46,
// y from -2 to 40.57 in steps of 0.43. Some points fall outside the boxes, so misses are measured
// too.
std::vector<Vector2f> MakePoints()
{
    std::vector<Vector2f> points;
    for (int y = 0; y < kPointSide; ++y)
        for (int x = 0; x < kPointSide; ++x)
            points.push_back(Vector2f(-23.0f + 46.0f * float(x) / kPointSide, -2.0f + 43.0f * float(y) / kPointSide));
    return points;
}

// Clearing the struct leaves its other flags off, and triggers are let in, so the filter should
// turn away nothing that the bare world query reports.
ContactFilter2D NoFilter()
{
    ContactFilter2D filter = {};
    filter.useTriggers = true;
    return filter;
}

// Keeps what the callback is given, so that the bare ray cast also pays for storing its results.
struct CollectedHit
{
    b2Fixture* fixture;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
};

class CollectHits : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        hits.push_back(CollectedHit{fixture, point, normal, fraction});
        // Returning 1 carries on with the ray at full length. Returning fraction would clip it to
        // the nearest hit so far, and 0 would stop it, so neither would collect everything. Hits
        // arrive in the order the tree is walked, not by distance.
        return 1.0f;
    }
    std::vector<CollectedHit> hits;
};

// Does the exact half of a point query: the world finds fixtures whose bounds overlap the box, and
// the point test here drops those whose shape doesn't contain the point.
class CollectPointFixtures : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->TestPoint(point))
            fixtures.push_back(fixture);
        // Continues the query; false would end it at the first fixture reported.
        return true;
    }
    // Must be set before each query, as ReportFixture tests against it.
    b2Vec2 point;
    std::vector<b2Fixture*> fixtures;
};

void RaycastAll(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildColliders(physbench::MakePyramid(40));
    const std::vector<Segment> rays = MakeRays();
    const ContactFilter2D filter = NoFilter();
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    int64_t total = 0;
    for (auto _ : state)
    {
        for (const Segment& ray : rays)
        {
            // Emptied for each ray, so that the results of one don't mix with the next.
            hits.clear();
            total += PhysicsQuery2D::RaycastAll(ray.origin, ray.direction, ray.distance, filter, nullptr, false, hits);
        }
        benchmark::DoNotOptimize(hits.data());
    }
    // The total runs over all iterations, so it is divided by iterations times rays. Comparing
    // this with the other ray benchmark's figure shows whether both found the same hits.
    state.counters["hits/ray"] = double(total) / double(state.iterations() * kRayCount);
}

void WorldRayCast(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildColliders(physbench::MakePyramid(40));
    const std::vector<Segment> rays = MakeRays();
    const b2World& solver = *world.Manager().GetWorld();
    CollectHits collect;
    int64_t total = 0;
    for (auto _ : state)
    {
        for (const Segment& ray : rays)
        {
            // One collector serves all rays: clearing a vector keeps its storage, so allocations
            // die out once it has grown to the largest result.
            collect.hits.clear();
            // The solver takes two end points, so the direction is scaled to the ray's distance.
            // For (1, 0.15), of magnitude about 1.011, a distance of 60 gives about (59.34, 8.90).
            const Vector2f length = ray.direction * (ray.distance / Magnitude(ray.direction));
            solver.RayCast(&collect, b2Vec2(ray.origin.x, ray.origin.y),
                           b2Vec2(ray.origin.x + length.x, ray.origin.y + length.y));
            total += int64_t(collect.hits.size());
        }
        benchmark::DoNotOptimize(collect.hits.data());
    }
    state.counters["hits/ray"] = double(total) / double(state.iterations() * kRayCount);
}

void OverlapPointAll(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildColliders(physbench::MakePyramid(40));
    const std::vector<Vector2f> points = MakePoints();
    const ContactFilter2D filter = NoFilter();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    int64_t total = 0;
    for (auto _ : state)
    {
        for (const Vector2f& point : points)
        {
            colliders.clear();
            // The returned count feeds the average reported below, and the colliders themselves
            // land in the cleared array.
            total += PhysicsQuery2D::OverlapPointAll(point, filter, nullptr, colliders);
        }
        benchmark::DoNotOptimize(colliders.data());
    }
    state.counters["found/point"] = double(total) / double(state.iterations() * points.size());
}

void WorldQueryPoint(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildColliders(physbench::MakePyramid(40));
    const std::vector<Vector2f> points = MakePoints();
    const b2World& solver = *world.Manager().GetWorld();
    CollectPointFixtures collect;
    int64_t total = 0;
    for (auto _ : state)
    {
        for (const Vector2f& point : points)
        {
            collect.fixtures.clear();
            collect.point = b2Vec2(point.x, point.y);
            b2AABB box;
            // A box of no size at the point: it still overlaps any bounds that contain the point,
            // which keeps the candidates for TestPoint few.
            box.lowerBound = box.upperBound = collect.point;
            solver.QueryAABB(&collect, box);
            total += int64_t(collect.fixtures.size());
        }
        benchmark::DoNotOptimize(collect.fixtures.data());
    }
    // Average fixtures per point, to be held against OverlapPointAll's average of colliders per
    // point.
    state.counters["found/point"] = double(total) / double(state.iterations() * points.size());
}
} // namespace

// A reported time covers one pass over the whole set: 500 microseconds for 1000 rays is 0.5 per
// ray.
BENCHMARK(RaycastAll)->Name("Query2D/RaycastAll/1000Rays/Pyramid40")->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldRayCast)->Name("Query2D/b2WorldRayCast/1000Rays/Pyramid40")->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlapPointAll)->Name("Query2D/OverlapPointAll/10000Points/Pyramid40")->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldQueryPoint)->Name("Query2D/b2WorldQueryAABB/10000Points/Pyramid40")->Unit(benchmark::kMicrosecond);
