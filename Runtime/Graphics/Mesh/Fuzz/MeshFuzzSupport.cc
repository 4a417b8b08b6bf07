// Shared pieces of the mesh fuzzer and its seed writer.
#include "Runtime/Graphics/Mesh/Fuzz/MeshFuzzSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up an object registry that knows the mesh class, and passes mesh creation, destruction,
// reading and writing on to general object helpers. The registry is one global pointer owned by
// MeshFuzzScope, so keep one scope alive at a time and destroy its meshes before it ends.
ObjectRegistryTestScope* g_Registry = nullptr;
}

MeshFuzzScope::MeshFuzzScope()
{
    g_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterMeshClass();
    // Comes after the three registrations, so that all three classes are present when indices are
    // assigned.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

MeshFuzzScope::~MeshFuzzScope()
{
    delete g_Registry;
    g_Registry = nullptr;
}

Mesh* MeshFuzzScope::NewMesh()
{
    return static_cast<Mesh*>(ProduceFuzzObject(Mesh::GetClassTypeRecord()));
}

void MeshFuzzScope::Destroy(Mesh* mesh)
{
    DestroyObjectImmediate(mesh, true);
}

void ReadMeshBytes(Mesh& mesh, const uint8_t* bytes, size_t size, bool safe, uint32_t flags)
{
    ReadObjectBytes(mesh, bytes, size, safe, flags);
}

dynamic_array<uint8_t> WriteMeshBytes(Mesh& mesh, uint32_t flags)
{
    return WriteObjectBytes(mesh, flags);
}
