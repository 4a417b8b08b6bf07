// One fixed step of 500 stacked boxes: through the manager, the kit stand-in and the job queue's
// dispatcher, against stepSimulation of a bare Bullet world holding the same boxes as plain shapes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// 20 columns of 25 unit boxes on a ground box, a little apart so the columns do not touch.
const int kColumns = 20;
const int kRows = 25;
const float kStep = 0.02f;

btVector3 BoxCentre(int column, int row)
{
    return btVector3(1.5f * float(column % 5), 0.5f + 1.0f * float(row), 1.5f * float(column / 5));
}

void ManagerSimulate(benchmark::State& state)
{
    ObjectRegistryTestScope scope;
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
        PxRigidStatic* ground = physics.createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->attachShape(*physics.createShape(PxBoxGeometry(50, 0.5f, 50), *GetDefaultPxMaterial()));
        GetPxScene()->addActor(*ground);
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
            {
                const btVector3 c = BoxCentre(column, row);
                PxRigidDynamic* box = physics.createRigidDynamic(PxTransform(PxVec3(c.x(), c.y(), c.z())));
                box->attachShape(*physics.createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial()));
                PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
                GetPxScene()->addActor(*box);
            }
    }
    for (auto _ : state)
        manager->Simulate(kStep);
    SetManagerInTable(kPhysicsManagerSlot, nullptr);
    CleanupPhysics();
}

void BareBulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btTransform groundPose(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape);
    groundInfo.m_startWorldTransform = groundPose;
    bodies.emplace_back(new btRigidBody(groundInfo));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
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
    for (auto _ : state)
        world.stepSimulation(kStep, 0);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
} // namespace

BENCHMARK(ManagerSimulate)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
