// One fixed step of 500 stacked boxes: through the manager, the kit stand-in and the job queue's
// dispatcher, against stepSimulation of a bare Bullet world holding the same boxes as plain shapes.
// And the interpolation pass over 10,000 rigid bodies, against a plain loop that blends the same
// previous and current poses into the same transforms.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// 20 columns of 25 unit boxes on a ground box, a little apart so the columns do not touch.
const int kColumns = 20;
// Stacks of 25 in 20 columns give the 500 boxes that both step benchmarks simulate.
const int kRows = 25;
const float kStep = 0.02f;

btVector3 BoxCentre(int column, int row)
{
    return btVector3(1.5f * float(column % 5), 0.5f + 1.0f * float(row), 1.5f * float(column / 5));
}

void ManagerSimulate(benchmark::State& state)
{
    ObjectRegistryTestScope scope;
    // The classes are registered before runtime type indices are assigned and the manager table is
    // set up. Physics is initialised next, since the manager, the scene and the default material
    // are used after it.
    RegisterGameManagerClasses();
    RegisterPhysicsManagerClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    InitializePhysics();
    PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassTypeRecord(),
                                                                           PhysicsManager::GetClassTypeRecord(), 0,
                                                                           kMemPhysics, kCreateObjectDefault));
    SetManagerInTable(kPhysicsManagerSlot, manager);
    {
        using namespace physx;
        PxPhysics& physics = *GetPxPhysics();
        // PhysX box sizes are half extents, so a ground box centred at -0.5 with half height 0.5
        // has its top at 0, where the lowest row starts.
        PxRigidStatic* ground = physics.createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->attachShape(*physics.createShape(PxBoxGeometry(50, 0.5f, 50), *GetDefaultPxMaterial()));
        GetPxScene()->addActor(*ground);
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
            {
                const btVector3 c = BoxCentre(column, row);
                PxRigidDynamic* box = physics.createRigidDynamic(PxTransform(PxVec3(c.x(), c.y(), c.z())));
                box->attachShape(*physics.createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial()));
                // Must follow attachShape, because the inertia is computed from the shapes
                // attached to the body.
                PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
                GetPxScene()->addActor(*box);
            }
    }
    // The stack isn't reset between iterations: each one advances the same scene by another 0.02
    // s.
    for (auto _ : state)
        manager->Simulate(kStep);
    // The slot is emptied before the physics system is shut down, so the table no longer leads to
    // the manager by then.
    SetManagerInTable(kPhysicsManagerSlot, nullptr);
    CleanupPhysics();
}

void BareBulletStep(benchmark::State& state)
{
    // The world keeps pointers to these four objects. Declaring them first means they are
    // destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    // Owns the bodies, while the world only refers to them. Being declared after the world, it is
    // destroyed first, which is why the bodies are removed from the world at the end.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btTransform groundPose(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
    // A mass of zero makes a Bullet body static.
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape);
    groundInfo.m_startWorldTransform = groundPose;
    bodies.emplace_back(new btRigidBody(groundInfo));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    // Computed once and shared, since every box has the same shape and a mass of 1.
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), BoxCentre(column, row));
            info.m_friction = 0.6f;
            bodies.emplace_back(new btRigidBody(info));
            world.addRigidBody(bodies.back().get());
        }
    // With zero as the maximum number of substeps, Bullet advances by exactly the given time in
    // one step, instead of accumulating time and interpolating.
    for (auto _ : state)
        world.stepSimulation(kStep, 0);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}

// 10,000 interpolated bodies without shapes, falling freely (so none sleeps), after one step: the
// clock stands halfway to the next step.
const int kInterpolatedBodies = 10000;

// The frame time is 0.01 s past a fixed time of 0. Against the 0.02 s step that is a blend factor
// of 0.5, the constant PlainPoseBlend uses.
class HalfStepClock : public FrameClock
{
public:
    double GetCurTime() const override { return 0.01; }
    double GetFrameTime() const override { return 0.01; }
    double GetFixedTime() const override { return 0.0; }
    int32_t GetFrameCount() const override { return 0; }
};

class InterpolatedBodies
{
public:
    InterpolatedBodies()
        : m_World({&kForceRecreateColliderMessage, &kDidVelocityChangeMessage, &kAnimatorMoveBuiltinMessage}, nullptr,
                  &RegisterPhysicsManagerClass, &RegisterRigidbodyClass)
    {
        // The previous clock is kept so that the destructor can put it back.
        m_PreviousClock = SetFrameClock(&m_Clock);
        m_Manager = ProduceManager<PhysicsManager>();
        SetManagerInTable(kPhysicsManagerSlot, m_Manager);
        m_Manager->SetDefaultValues();
        m_Manager->AwakeAfterLoad(0);
        // The bodies fill a 100 by 100 grid in the xy plane, starting at height 10. Body 250
        // stands at (50, 12, 0).
        for (int i = 0; i < kInterpolatedBodies; ++i)
        {
            GameObject* gameObject = GameObjectWorld::NewGameObject("Body");
            GameObjectWorld::TransformOf(gameObject)
                ->SetPosition(Vector3f(float(i % 100), 10.0f + float(i / 100), 0.0f));
            Rigidbody* body = static_cast<Rigidbody*>(
                AddComponentUnchecked(*gameObject, Rigidbody::GetClassTypeRecord()));
            // Set before the single step below, so that the step leaves each body with a previous
            // and a current pose to blend.
            body->SetInterpolation(Rigidbody::kInterpolate);
            body->SetAngularVelocity(Vector3f(0.0f, 1.0f, 0.0f));
            m_GameObjects.push_back(gameObject);
            m_Bodies.push_back(body);
        }
        m_Manager->Simulate(kStep);
    }
    // The bodies are destroyed while the manager is still in its slot. The old clock is then
    // restored, because the installed one is a member and ends with this object.
    ~InterpolatedBodies()
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject, true);
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
        SetFrameClock(m_PreviousClock);
    }

    PhysicsManager& Manager() { return *m_Manager; }
    const std::vector<Rigidbody*>& Bodies() const { return m_Bodies; }

private:
    HalfStepClock m_Clock;
    const FrameClock* m_PreviousClock;
    GameObjectWorld m_World;
    PhysicsManager* m_Manager;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Rigidbody*> m_Bodies;
};

// No step is simulated inside the loop, so every iteration blends the same pair of poses.
void ManagerInterpolateRigidbodies(benchmark::State& state)
{
    InterpolatedBodies bodies;
    for (auto _ : state)
        bodies.Manager().InterpolateRigidbodies();
}

void PlainPoseBlend(benchmark::State& state)
{
    InterpolatedBodies bodies;
    struct Blend
    {
        Transform* transform;
        physx::PxRigidDynamic* actor;
        Vector3f previousPosition;
        Quaternionf previousRotation;
    };
    std::vector<Blend> blends;
    for (Rigidbody* body : bodies.Bodies())
    {
        // The previous poses are copied out before timing. The state is dereferenced unchecked,
        // which relies on interpolation having been turned on for every body.
        const RigidbodyInterpolationState& record = *body->GetInterpolationState();
        blends.push_back(Blend{GameObjectWorld::TransformOf(body->GetGameObjectPtr()), body->GetActor(),
                               record.previousPosition, record.previousRotation});
    }
    // Has to match the fraction HalfStepClock implies for a 0.02 s step; otherwise the two
    // benchmarks would write different poses.
    const float t = 0.5f;
    for (auto _ : state)
    {
        for (const Blend& blend : blends)
        {
            // The current pose is read from the actor inside the timed loop, so that cost is part
            // of the measurement.
            const physx::PxTransform pose = blend.actor->getGlobalPose();
            const Vector3f position(pose.p.x, pose.p.y, pose.p.z);
            const Quaternionf rotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
            // Position is blended linearly and rotation spherically: a previous height of 10 and a
            // current one of 9.996 give 9.998.
            blend.transform->SetPositionAndRotation(position * t + blend.previousPosition * (1.0f - t),
                                                    Slerp(blend.previousRotation, rotation, t));
        }
    }
}
} // namespace

// The fixed count makes both step benchmarks simulate the same 300 steps, or 6 seconds. The cost
// of a step depends on how far the stacks have settled, so differing counts would compare
// different states.
BENCHMARK(ManagerSimulate)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(ManagerInterpolateRigidbodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPoseBlend)->Unit(benchmark::kMicrosecond);
