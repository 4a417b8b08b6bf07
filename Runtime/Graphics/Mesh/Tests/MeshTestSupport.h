#pragma once
// Mesh tests: a null engine device, fresh draw capabilities and a fresh
// vertex-format manager; the object fixture adds a fresh object registry with the mesh class.
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

class MeshDeviceTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        ResetMeshDrawCaps();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
    void TearDown() override
    {
        CleanupMeshVertexFormatManager();
        ResetMeshDrawCaps();
        NullDeviceTest::TearDown();
    }
};

// A layout with the given channels (format, dimension) in stream 0, laid out back to back.
inline ChannelLayout MakeSingleStreamLayout(uint32_t mask, const VertexChannelFormat* formats = GetDefaultChannelFormats())
{
    ChannelLayout layout{};
    BuildSingleStreamChannels(mask, formats, layout.channels);
    return layout;
}

class MeshObjectTest : public MeshDeviceTest
{
protected:
    void SetUp() override
    {
        MeshDeviceTest::SetUp();
        ResetMeshPhysicsHooks();
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        RegisterExtraClasses();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    virtual void RegisterExtraClasses() {}
    void TearDown() override
    {
        delete m_Scope;
        m_Scope = nullptr;
        ResetMeshPhysicsHooks();
        MeshDeviceTest::TearDown();
    }
    static Mesh* NewMesh(const char* name = "mesh")
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(name);
        return mesh;
    }
    static void Destroy(Mesh* mesh) { DestroyObjectImmediate(mesh, true); }

    // A quad of four vertices in the z = 0 plane, two triangles.
    static Mesh* NewQuadMesh()
    {
        Mesh* mesh = NewMesh("quad");
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(0, triangles, 6);
        return mesh;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    GfxLogCapture log;
};
