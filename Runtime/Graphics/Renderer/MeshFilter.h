// The component that names the mesh its game object shows: it hands the mesh to the game object's
// mesh renderer, and gives scripts a private instance of the mesh to change.
#pragma once

#include <cstdint>

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Mesh;

// Sent to the game object's components whenever the filter has told its renderer about the mesh.
extern MessageDescriptor kMeshFilterChangedMessage;

class MeshFilter final : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDMeshFilter,
    };

    MeshFilter(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    // The renderer stops drawing the mesh.
    void WillDestroy() override;

    // Gives the game object's mesh renderer the mesh when it names another one.
    void UpdateRenderer();
    void SetMesh(int32_t instanceID);
    void SetMeshPointer(Mesh* mesh);
    int32_t GetMeshID() const { return m_Mesh.GetInstanceID(); }
    // The filter's private instance of its mesh (made on first use); a statically batched renderer
    // keeps its range.
    Mesh* GetMeshForScript();

    static void InitializeClass();
    static void PostInitializeClass();

protected:
    ~MeshFilter() override = default;

private:
    void SendChanged();

    PPtr<Mesh> m_Mesh;
};

void RegisterMeshFilterClass();
