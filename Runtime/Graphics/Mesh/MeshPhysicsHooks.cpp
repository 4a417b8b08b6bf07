// The installed physics hooks of meshes (none until physics lands).
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"

namespace
{
MeshPhysicsHooks g_MeshPhysicsHooks;

// The include below takes the struct, the table object and the hook list from these three macros,
// so they must be defined before it.
#define ENGINE_HOOK_TABLE MeshPhysicsHooks
#define ENGINE_HOOK_TABLE_OBJECT g_MeshPhysicsHooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Mesh/MeshPhysicsHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks)
{
    // The whole table is replaced, not merged: a hook left out of the argument does not keep its
    // earlier value.
    g_MeshPhysicsHooks = hooks;
}
const MeshPhysicsHooks& GetMeshPhysicsHooks()
{
    return g_MeshPhysicsHooks;
}
void ResetMeshPhysicsHooks()
{
    g_MeshPhysicsHooks = MeshPhysicsHooks();
}
