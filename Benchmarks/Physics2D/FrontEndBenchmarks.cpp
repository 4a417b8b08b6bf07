// The 2D front end's step against the bare solver's on the same layout: the box pyramid built once
// as game objects with bodies and box colliders, stepped through PhysicsManager2D::Simulate (sync,
// step, write-back to the transforms), and once straight in a b2World stepped with b2World::Step.
#include <benchmark/benchmark.h>

#include "Benchmarks/Physics2D/EngineScenes.h"
#include "Benchmarks/Physics2D/SceneLayout.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"

namespace
{
constexpr float kTimeStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kSteps = 256;

// The layout as game objects: a body with auto mass (so density gives the solver's mass and
// inertia, as in the bare world) for each dynamic body, colliders only for static ones.
void BuildGameObjects(const physbench::SceneLayout& layout, PhysicsMaterial2D& material)
{
    for (const physbench::SceneBody& def : layout.bodies)
    {
        GameObject* gameObject = nullptr;
        if (def.dynamic)
        {
            Rigidbody2D* body = Physics2DTestWorld::NewBody("box", Vector3f(def.x, def.y, 0.0f));
            body->SetUseAutoMass(true);
            gameObject = body->GetGameObjectPtr();
        }
        else
        {
            gameObject = Physics2DTestWorld::NewGameObject("ground", nullptr, Vector3f(def.x, def.y, 0.0f));
        }
        for (int i = 0; i < def.shapeCount; ++i)
        {
            const physbench::SceneShape& shape = layout.shapes[def.firstShape + i];
            BoxCollider2D* box = static_cast<BoxCollider2D*>(
                AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
            box->SetMaterial(PPtr<PhysicsMaterial2D>(&material));
            box->SetDensity(def.density);
            box->SetSize(Vector2f(2.0f * shape.hx, 2.0f * shape.hy));
            box->SetOffset(Vector2f(shape.cx, shape.cy));
        }
    }
}

void ManagerSimulate(benchmark::State& state)
{
    const physbench::SceneLayout layout = physbench::MakePyramid(40);
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            Physics2DTestWorld world;
            world.Settings().m_Gravity = Vector2f(layout.gravityX, layout.gravityY);
            world.Settings().m_VelocityIterations = kVelocityIterations;
            world.Settings().m_PositionIterations = kPositionIterations;
            world.Settings().ApplyGravity();
            physbench::ApplyReferenceTuning();
            PhysicsMaterial2D* material = NewObjectOfClass<PhysicsMaterial2D>(0);
            material->SetFriction(layout.bodies.empty() ? 0.6f : layout.bodies[0].friction);
            BuildGameObjects(layout, *material);
            state.ResumeTiming();

            for (int i = 0; i < kSteps; ++i)
                world.Manager().Simulate(kTimeStep);

            state.PauseTiming();
            awake = physbench::CountAwakeBodies(*world.Manager().GetWorld());
        }
        state.ResumeTiming();
    }
    state.counters["step"] =
        benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["awake"] = awake;
}

void SolverStep(benchmark::State& state)
{
    physbench::ApplyReferenceTuning();
    const physbench::SceneLayout layout = physbench::MakePyramid(40);
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        b2World* world = physbench::CreateEngineWorld(layout);
        state.ResumeTiming();

        for (int i = 0; i < kSteps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);

        state.PauseTiming();
        awake = physbench::CountAwakeBodies(*world);
        physbench::DestroyEngineWorld(world);
        state.ResumeTiming();
    }
    state.counters["step"] =
        benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["awake"] = awake;
}
} // namespace

BENCHMARK(ManagerSimulate)->Name("ManagerSimulate/Pyramid40Rows")->Unit(benchmark::kMillisecond);
BENCHMARK(SolverStep)->Name("SolverStep/Pyramid40Rows")->Unit(benchmark::kMillisecond);
