// The mesh filter's private mesh, copied through the mesh's serialized data.
#include "Runtime/Graphics/Mesh/MeshInstantiation.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/Persistence/ObjectTransferServices.h"

namespace
{
// Stays null until SetMeshPlayModeQuery installs a function, so it has to be tested before each
// call.
bool (*s_IsPlaying)() = nullptr;

Mesh* ProduceMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0, kMemBaseObject,
                                              kCreateObjectDefault));
}

// An empty mesh holds nothing to copy; a non-empty one without bytes had them dropped.
bool HoldsVertexBytes(const Mesh& mesh)
{
    return mesh.GetVertexData().GetDataPtr() != nullptr || mesh.GetVertexCount() == 0;
}
} // namespace

Mesh* GetInstantiatedMesh(Mesh* mesh, Object& filter)
{
    const int32_t filterID = filter.GetInstanceID();
    // The owner ID stamped on the mesh below is what matches here on the next call, so a filter
    // does not make a second copy.
    if (mesh != nullptr && mesh->GetOwnerInstanceID() == filterID)
        return mesh;
    // The error does not end the call: the filter still gets its mesh.
    if (s_IsPlaying != nullptr && !s_IsPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                          "Please use MeshFilter.sharedMesh instead.",
                          filterID);
    if (mesh != nullptr && HoldsVertexBytes(*mesh))
    {
        Mesh* copy = ProduceMesh();
        CopySerializedData(*mesh, *copy);
        // Name and owner are set after the copy, so nothing the transfer writes can replace them.
        copy->SetName((core::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwnerInstanceID(filterID);
        return copy;
    }
    // A mesh without its vertex bytes is not duplicated. It is renamed and taken over in place, so
    // whoever else holds this pointer sees the new name and owner.
    Mesh* own = mesh != nullptr ? mesh : ProduceMesh();
    own->SetName(filter.GetName());
    own->SetOwnerInstanceID(filterID);
    own->AwakeAfterLoad(0);
    return own;
}

void SetMeshPlayModeQuery(bool (*isPlaying)())
{
    s_IsPlaying = isPlaying;
}
