// Shared pieces of the mesh fuzzer and its seed writer.
#include "Runtime/Graphics/Mesh/Fuzz/MeshFuzzSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
ObjectRegistryTestScope* g_Registry = nullptr;
}

MeshFuzzScope::MeshFuzzScope()
{
    g_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterMeshClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

MeshFuzzScope::~MeshFuzzScope()
{
    delete g_Registry;
    g_Registry = nullptr;
}

Mesh* MeshFuzzScope::NewMesh()
{
    return static_cast<Mesh*>(
        Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

void MeshFuzzScope::Destroy(Mesh* mesh)
{
    DestroyObjectImmediate(mesh, true);
}

void ReadMeshBytes(Mesh& mesh, const uint8_t* bytes, size_t size, bool safe, uint32_t flags)
{
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    if (!safe)
    {
        BinaryReadTransfer transfer(flags, mesh.GetMemoryLabel());
        transfer.GetCachedReader().Init(&source, 0, copy.size());
        mesh.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        return;
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, flags);
    mesh.TransferTypeTreeBuild(build);
    SafeReadTransfer transfer(tree.Root(), flags, mesh.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    mesh.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

dynamic_array<uint8_t> WriteMeshBytes(Mesh& mesh, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().Init(&sink);
    mesh.TransferBinaryWrite(transfer);
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}
