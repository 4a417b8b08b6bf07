// The installed physics hooks of meshes (none until physics lands).
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"

namespace
{
MeshPhysicsHooks g_MeshPhysicsHooks;
}

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks) { g_MeshPhysicsHooks = hooks; }
const MeshPhysicsHooks& GetMeshPhysicsHooks() { return g_MeshPhysicsHooks; }
void ResetMeshPhysicsHooks() { g_MeshPhysicsHooks = MeshPhysicsHooks(); }
