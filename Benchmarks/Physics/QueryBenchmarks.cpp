// 10,000 rays through 500 static boxes by the ray-cast interface (filter, hit conversion and the kit
// stand-in's per-shape tests) against Bullet's rayTest with its closest-hit callback over a bare
// world of the same boxes. And a 20,000-triangle mesh made a kit triangle mesh (extraction, weld,
// cooking, creation from the bytes) against a btBvhTriangleMeshShape built over the same arrays.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/PhysicsKit/PxMeshes.h"

namespace
{
const int kBoxes = 500;
const int kRays = 10000;

// Fills x first, then y, then z: box 437 sits at (14, 6, 8). The 500 boxes make a 10 x 10 x 5 grid
// with centres 2 apart, so unit boxes leave gaps of 1 for rays to pass through.
btVector3 BoxCentre(int i)
{
    return btVector3(2.0f * float(i % 10), 2.0f * float((i / 10) % 10), 2.0f * float(i / 100));
}

// Rays from below the grid of boxes, upwards and a little slanted; every fifth misses.
void RayAt(int i, btVector3& origin, btVector3& direction)
{
    // The moduli 97 and 89 share no factor with each other or with the 7 and 5 below, so no two of
    // the 10,000 rays are equal. Origins run from -1 to 18.2 in x and from 0 to 8.8 in z, at y =
    // -5, under the lowest box faces at -0.5.
    origin = btVector3(float(i % 97) * 0.2f - 1.0f, -5.0f, float(i % 89) * 0.1f);
    // Unit length matters: the Bullet run multiplies the direction by 100 to get its end point,
    // and that has to match the 100 passed to the interface.
    direction = btVector3(0.05f * float(i % 7) - 0.15f, 1.0f, 0.03f * float(i % 5)).normalized();
}

// Brings up the type registry, the physics manager and the kit for one benchmark, and takes them
// down in the opposite order.
struct KitWorld
{
    explicit KitWorld(bool withMeshes = false)
    {
        RegisterGameManagerClasses();
        RegisterPhysicsManagerClass();
        if (withMeshes)
        {
            // Needed before a Mesh can be produced; the ray benchmark does without them.
            RegisterEditorExtensionClass();
            RegisterNamedObjectClass();
            RegisterMeshClass();
        }
        // Comes after the registrations, so that the indices cover the classes added above, the
        // optional mesh ones included.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        InitializePhysics();
        manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassTypeRecord(),
                                                               PhysicsManager::GetClassTypeRecord(), 0, kMemPhysics,
                                                               kCreateObjectDefault));
        SetManagerInTable(kPhysicsManagerSlot, manager);
    }
    ~KitWorld()
    {
        // The slot is emptied before the manager dies, so the table never holds a pointer to a
        // destroyed object. The kit goes last, as it was up before the manager was produced.
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
        DestroyObjectImmediate(manager, true);
        CleanupPhysics();
    }
    // Being a member, it is constructed before the constructor's body registers anything and
    // destroyed after the destructor's body has finished with the manager.
    ObjectRegistryTestScope scope;
    PhysicsManager* manager = nullptr;
};

void InterfaceRaycast(benchmark::State& state)
{
    KitWorld world;
    using namespace physx;
    for (int i = 0; i < kBoxes; ++i)
    {
        const btVector3 c = BoxCentre(i);
        // One static actor with a shape of its own per box, where the Bullet world shares a single
        // shape among its objects. The half extents of 0.5 are the same in both.
        PxRigidStatic* box = GetPxPhysics()->createRigidStatic(PxTransform(PxVec3(c.x(), c.y(), c.z())));
        box->attachShape(*GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial()));
        GetPxScene()->addActor(*box);
    }
    PhysXRaycast raycast;
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            btVector3 o, d;
            RayAt(i, o, d);
            RaycastHit hit;
            // The top of the grid is at y = 18.5, 23.5 above the origins, so a reach of 100 takes
            // even the slanted rays right through it.
            hits += raycast.Raycast(Ray3f{Vector3f(o.x(), o.y(), o.z()), Vector3f(d.x(), d.y(), d.z())}, -1, 0, hit,
                                    100.0f);
        }
        benchmark::DoNotOptimize(hits);
    }
}

void BulletRayTest(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    // Sized once and never grown: the world keeps the addresses of these elements, and a
    // reallocation would leave it with dangling pointers.
    std::vector<btCollisionObject> objects(kBoxes);
    for (int i = 0; i < kBoxes; ++i)
    {
        // Shape and transform are set before the object is added, because adding it computes its
        // bounds for the broadphase from both.
        objects[i].setCollisionShape(&shape);
        objects[i].setWorldTransform(btTransform(btQuaternion::getIdentity(), BoxCentre(i)));
        world.addCollisionObject(&objects[i]);
    }
    world.updateAabbs();
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            btVector3 o, d;
            RayAt(i, o, d);
            // Built anew for each ray, since it remembers the closest fraction found so far; a
            // reused one would clip the next ray at the previous hit.
            btCollisionWorld::ClosestRayResultCallback result(o, o + d * 100.0f);
            world.rayTest(o, o + d * 100.0f, result);
            hits += result.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    // The objects are declared after the world and so are destroyed before it. Taking them out
    // first keeps the world's destructor from walking over dead objects.
    for (btCollisionObject& object : objects)
        world.removeCollisionObject(&object);
}

// A 100 x 100 grid of quads (10,201 vertices, 20,000 triangles) with a gentle height field.
void GridArrays(std::vector<Vector3f>& vertices, std::vector<int32_t>& triangles)
{
    // n counts quads per side, so there are n + 1 = 101 vertices per row. The heights are
    // multiples of 0.01 from 0 to 0.16.
    const int n = 100;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            vertices.push_back(Vector3f(float(x), 0.01f * float((x * 7 + z * 13) % 17), float(z)));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
        {
            // Corners of one quad: b is next to a in x, c is next to a in z, d is opposite. For x
            // = 0, z = 1 they are 101, 102, 202 and 203. Both triangles run round the same way,
            // with right-handed normals towards +y, and share the edge b-c.
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            const int32_t quad[6] = {a, c, b, b, c, d};
            triangles.insert(triangles.end(), quad, quad + 6);
        }
}

void CookTriangleMesh(benchmark::State& state)
{
    ResetMeshDrawCaps();
    CleanupMeshVertexFormatManager();
    InitializeMeshVertexFormatManager();
    {
        // The inner block ends the world, and with it the object registry scope, before the vertex
        // format manager is cleaned up below.
        KitWorld world(true);
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> vertices;
        std::vector<int32_t> triangles;
        GridArrays(vertices, triangles);
        mesh->SetVertices(vertices.data(), vertices.size());
        // The count is of indices, 60,000 here, not of triangles.
        mesh->SetTriangles(0, triangles.data(), triangles.size());
        for (auto _ : state)
        {
            void* created = CreateCollisionMesh(*mesh, false, false, Matrix4x4f::identity, 0, 0.0f);
            benchmark::DoNotOptimize(created);
            // Released inside the timed loop, so meshes don't pile up over the iterations. The
            // time therefore includes the release, just as the Bullet benchmark's includes the
            // shape's destructor.
            static_cast<physx::PxTriangleMesh*>(created)->release();
        }
        DestroyObjectImmediate(mesh, true);
    }
    CleanupMeshVertexFormatManager();
}

void BulletBvhTriangleMesh(benchmark::State& state)
{
    std::vector<Vector3f> vertices;
    std::vector<int32_t> triangles;
    GridArrays(vertices, triangles);
    for (auto _ : state)
    {
        btIndexedMesh part;
        // The part borrows the two vectors' memory without copying it, so they must outlive the
        // shape. 60,000 indices give 20,000 triangles, and the index stride is per triangle, 12
        // bytes.
        part.m_numTriangles = static_cast<int>(triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles.data());
        part.m_triangleIndexStride = 3 * sizeof(int32_t);
        part.m_numVertices = static_cast<int>(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = sizeof(Vector3f);
        btTriangleIndexVertexArray arrays;
        // PHY_INTEGER tells Bullet that the indices are 32 bits wide, as int32_t is.
        arrays.addIndexedMesh(part, PHY_INTEGER);
        // The two flags ask for quantized bounds and for the tree to be built at once, so the
        // constructor does the work being measured. The shape keeps a pointer to arrays, which is
        // declared first and so outlives it.
        btBvhTriangleMeshShape shape(&arrays, true, true);
        benchmark::DoNotOptimize(&shape);
    }
}
} // namespace

BENCHMARK(InterfaceRaycast)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletRayTest)->Unit(benchmark::kMillisecond);
BENCHMARK(CookTriangleMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletBvhTriangleMesh)->Unit(benchmark::kMillisecond);
