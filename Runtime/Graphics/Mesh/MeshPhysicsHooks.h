#pragma once
// What a mesh asks of the physics module about the collision meshes baked from
// it. Until physics installs its hooks there are no collision meshes: baking
// and releasing do nothing and the baked bytes of stored meshes are dropped.
#include <cstddef>
#include <cstdint>

class Mesh;

struct MeshPhysicsHooks
{
    // Builds the baked collision meshes the usage flags ask for (loading thread).
    void (*bakeCollisionMeshes)(Mesh& mesh, int32_t usageFlags) = nullptr;
    void (*releaseCollisionMeshes)(Mesh& mesh) = nullptr;
    // Takes the baked collision bytes read with a stored mesh.
    void (*takeBakedCollisionData)(Mesh& mesh, const uint8_t* convex, size_t convexSize, const uint8_t* triangles,
                                   size_t trianglesSize) = nullptr;
};

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks);
const MeshPhysicsHooks& GetMeshPhysicsHooks();
void ResetMeshPhysicsHooks();
