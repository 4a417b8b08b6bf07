// Replacing a polygon collider's 64-point path (its fixtures destroyed, the path transformed,
// tessellated into convex pieces and checked, the fixtures created and the body's mass computed)
// against the GLU tessellation of the same points alone, which bounds what the rest may add.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Core/Math/Tessellator.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kPathPoints = 64;

// A wavy ring: concave in eight places, so it takes several convex pieces. Scaled a little per
// variant, so that each replacement really changes the shapes.
std::vector<Vector2f> WavyPath(float scale)
{
    std::vector<Vector2f> points;
    for (int k = 0; k < kPathPoints; ++k)
    {
        const float angle = 6.2831855f * float(k) / float(kPathPoints);
        const float radius = scale * (1.0f + 0.2f * std::sin(8.0f * angle));
        points.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

void BM_ReplacePolygonPath(benchmark::State& state)
{
    Physics2DTestWorld world;
    GameObject* gameObject = GameObjectWorld::NewGameObject("polygon");
    AddComponentUnchecked(*gameObject, Rigidbody2D::GetClassTypeRecord());
    PolygonCollider2D* collider =
        static_cast<PolygonCollider2D*>(AddComponentUnchecked(*gameObject, PolygonCollider2D::GetClassTypeRecord()));
    const std::vector<Vector2f> paths[2] = {WavyPath(1.0f), WavyPath(1.01f)};
    int variant = 0;
    for (auto _ : state)
    {
        collider->SetPath(0, paths[variant].data(), kPathPoints);
        variant ^= 1;
        // One replacement per step, as a game cuts a piece: the step (untimed) empties the broad
        // phase's buffer of new proxies, which would otherwise grow with every replacement.
        state.PauseTiming();
        GetPhysicsManager2D()->GetWorld()->Step(0.0f, 8, 3);
        state.ResumeTiming();
    }
    state.counters["pieces"] = double(collider->GetFixtures().size());
    DestroyObjectImmediate(gameObject, true);
}
BENCHMARK(BM_ReplacePolygonPath);

void BM_TessellatePathAlone(benchmark::State& state)
{
    const std::vector<Vector2f> paths[2] = {WavyPath(1.0f), WavyPath(1.01f)};
    int variant = 0;
    int pieces = 0;
    for (auto _ : state)
    {
        Tessellator tessellator(kMemTempAlloc);
        tessellator.AddContour(&paths[variant][0].x, int(sizeof(Vector2f)), kPathPoints);
        tessellator.Tessellate(kTessWindingOdd, PolygonCollider2D::kMaxPieceVertices);
        pieces = tessellator.GetElementCount();
        benchmark::DoNotOptimize(tessellator.GetElements());
        variant ^= 1;
    }
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_TessellatePathAlone);
} // namespace
