// Feeds arbitrary bytes to kit mesh creation the way meshes hand over their baked collision bytes
// (the first byte picks convex or triangle mesh), then uses a created mesh: a shape of it in the
// scene and rays through it, which read every index and remap entry.
#include <cstddef>
#include <cstdint>

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/Fuzz/PhysicsFuzzSupport.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsQueries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static PhysicsFuzzScope* scope = new PhysicsFuzzScope();
    static PhysicsManager* manager = scope->NewManager();
    (void)manager;
    SilencePhysicsFuzzLog();
    const bool convex = (data[0] & 1) != 0;
    void* created = CreateKitMeshFromBytes(convex, size > 1 ? data + 1 : nullptr, size - 1);
    if (created == nullptr)
        return 0;
    using namespace physx;
    const PxGeometry geometry = convex ? PxConvexMeshGeometry(static_cast<PxConvexMesh*>(created))
                                       : PxTriangleMeshGeometry(static_cast<PxTriangleMesh*>(created));
    PxRigidStatic* actor = GetPxPhysics()->createRigidStatic(PxTransform(PxVec3()));
    actor->attachShape(*GetPxPhysics()->createShape(geometry, *GetDefaultPxMaterial()));
    static_cast<PxRefCounted*>(created)->release();
    GetPxScene()->addActor(*actor);
    for (int i = 0; i < 8; ++i)
    {
        const Ray3f ray{Vector3f(0.25f * i - 1.0f, 0.1f * i, -50.0f), Vector3f(0.0f, 0.0f, 1.0f)};
        RaycastAll(ray, 100.0f, -1, 2);
    }
    actor->release();
    return 0;
}
