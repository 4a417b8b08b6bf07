// The per-mesh kit meshes and the mesh hooks that make and release them.
#include "Modules/Physics/CollisionMeshData.h"

#include <map>
#include <mutex>

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "StandIns/PhysicsKit/PxMeshes.h"

namespace
{
// The loading thread adds entries while the main thread may release others.
std::mutex s_Lock;
// Holds the convex and triangle kit meshes of each mesh in a map keyed by the mesh's address. The
// hooks fill an entry by cooking the geometry or from stored bytes, and a slot is filled only
// while it is null, so whichever comes first stays. The lock guards the map, while kit meshes are
// created after it is let go. An entry has to be released with its mesh, or a later mesh at the
// same address would inherit it.
std::map<const Mesh*, CollisionMeshData> s_Data;

const int32_t kUsageConvex = 2;
const int32_t kUsageTriangles = 4;

void BakeCollisionMeshes(Mesh& mesh, int32_t usageFlags)
{
    GetCollisionMeshData(mesh).CreateOnLoadThread(mesh, usageFlags);
}

void ReleaseCollisionMeshes(Mesh& mesh)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    auto it = s_Data.find(&mesh);
    if (it == s_Data.end())
        return;
    // The struct has no destructor that releases the kit meshes, so this must come before the
    // erase, which would lose the pointers.
    it->second.Release();
    s_Data.erase(it);
}

void TakeBakedCollisionData(Mesh& mesh, const uint8_t* convex, size_t convexSize, const uint8_t* triangles,
                            size_t trianglesSize)
{
    CollisionMeshData& data = GetCollisionMeshData(mesh);
    // A size of zero means no bytes of this kind. If creation fails the slot stays null, and a
    // later bake can still fill it.
    if (convexSize != 0 && data.convex == nullptr)
        data.convex = static_cast<physx::PxConvexMesh*>(CreateKitMeshFromBytes(true, convex, convexSize));
    if (trianglesSize != 0 && data.triangles == nullptr)
        data.triangles = static_cast<physx::PxTriangleMesh*>(CreateKitMeshFromBytes(false, triangles, trianglesSize));
}
} // namespace

// The bits are tested separately, so flags of 6 ask for both kinds. A failed cook leaves its slot
// null and the next call tries again.
void CollisionMeshData::CreateOnLoadThread(const Mesh& mesh, int32_t usageFlags)
{
    if ((usageFlags & kUsageTriangles) != 0 && triangles == nullptr)
        triangles =
            static_cast<physx::PxTriangleMesh*>(CreateCollisionMesh(mesh, false, false, Matrix4x4f::identity, 0, 0.0f));
    if ((usageFlags & kUsageConvex) != 0 && convex == nullptr)
        convex =
            static_cast<physx::PxConvexMesh*>(CreateCollisionMesh(mesh, true, false, Matrix4x4f::identity, 0, 0.0f));
}

void CollisionMeshData::Release()
{
    if (triangles != nullptr)
        triangles->release();
    triangles = nullptr;
    if (convex != nullptr)
        convex->release();
    convex = nullptr;
}

// Before a kit mesh exists there is nothing that could be stale, so such a change is not recorded.
void CollisionMeshData::MarkChanged()
{
    if (convex != nullptr || triangles != nullptr)
        changed = true;
}

// The reference is used after the lock is let go. That works because map entries do not move when
// others are added or removed; it ends when this mesh is released.
CollisionMeshData& GetCollisionMeshData(const Mesh& mesh)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Data[&mesh];
}

CollisionMeshData* FindCollisionMeshData(const Mesh& mesh)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    auto it = s_Data.find(&mesh);
    return it != s_Data.end() ? &it->second : nullptr;
}

void InstallCollisionMeshHooks()
{
    MeshPhysicsHooks hooks;
    hooks.bakeCollisionMeshes = &BakeCollisionMeshes;
    hooks.releaseCollisionMeshes = &ReleaseCollisionMeshes;
    hooks.takeBakedCollisionData = &TakeBakedCollisionData;
    SetMeshPhysicsHooks(hooks);
}
