#pragma once
// What a mesh asks of the physics module about the collision meshes baked from
// it. Until physics installs its hooks there are no collision meshes: baking
// and releasing do nothing and the baked bytes of stored meshes are dropped.
#include "Runtime/Core/Modules/HookCatalog.h"
#include <cstddef>
#include <cstdint>

class Mesh;

struct MeshPhysicsHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.def"
#undef ENGINE_HOOK
};

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks);
const MeshPhysicsHooks& GetMeshPhysicsHooks();
void ResetMeshPhysicsHooks();
