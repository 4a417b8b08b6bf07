#pragma once
// The kit meshes baked from a mesh, kept by the physics module per mesh: made on the loading thread
// (from the mesh's geometry, or from baked bytes stored with it), released with the mesh.
#include <cstddef>
#include <cstdint>

class Mesh;
namespace physx
{
class PxConvexMesh;
class PxTriangleMesh;
} // namespace physx

struct CollisionMeshData
{
    physx::PxConvexMesh* convex = nullptr;
    physx::PxTriangleMesh* triangles = nullptr;
    // The mesh changed after its kit meshes were made: they may be stale (they are not rebuilt).
    bool changed = false;

    // Usage bit 4 asks for the triangle mesh, bit 2 for the convex one; existing ones stay.
    void CreateOnLoadThread(const Mesh& mesh, int32_t usageFlags);
    void Release();
    void MarkChanged();
    void AwakeAfterLoad() {}
};

// The data of the mesh, made on first use; null from Find for a mesh that has none.
CollisionMeshData& GetCollisionMeshData(const Mesh& mesh);
CollisionMeshData* FindCollisionMeshData(const Mesh& mesh);

// The mesh hooks: baking, release (the data is dropped), and kit meshes from stored baked bytes.
void InstallCollisionMeshHooks();
