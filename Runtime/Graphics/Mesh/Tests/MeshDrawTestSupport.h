#pragma once
// Mesh draw tests: the recording device installed in place of the mesh fixture's device.
#include <cstring>

#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

class MeshDrawTest : public MeshObjectTest
{
protected:
    void SetUp() override
    {
        MeshObjectTest::SetUp();
        m_Previous = GetGfxDevicePointer();
        SetGfxDevice(&recorder);
        SetBackendGfxDevice(&recorder);
    }
    void TearDown() override
    {
        // The meshes free their buffers on the device that made them.
        delete m_Scope;
        m_Scope = nullptr;
        SetGfxDevice(m_Previous);
        SetBackendGfxDevice(m_Previous);
        MeshObjectTest::TearDown();
    }

    // Four vertices with positions in stream 0 and normals in stream 1, two triangles.
    static Mesh* NewTwoStreamMesh()
    {
        Mesh* mesh = NewMesh("two streams");
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
        const uint32_t masks[kMaxVertexStreams] = {1u << kShaderChannelVertex, 1u << kShaderChannelNormal, 0, 0};
        VertexChannelFormat formats[kShaderChannelCount];
        std::memcpy(formats, GetDefaultChannelFormats(), sizeof(formats));
        mesh->ResizeVertices(4, channels, 0, formats, masks);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(0, triangles, 6);
        return mesh;
    }

    DrawRecordingDevice recorder;

private:
    GfxDevice* m_Previous = nullptr;
};
