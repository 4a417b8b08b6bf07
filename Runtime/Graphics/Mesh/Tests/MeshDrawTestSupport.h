#pragma once
// Mesh draw tests: a null device that records its draws (ranges, streams, the declared channels)
// and answers the tessellation query as told, installed in place of the mesh fixture's device.
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

class DrawRecordingDevice : public GfxDeviceNull
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer = nullptr;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration = nullptr;
        int instanceCount = 0;
        Matrix4x4f world;
    };
    struct NullDraw
    {
        GfxPrimitiveType topology;
        int vertexCount;
        int instanceCount;
    };

    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        Draw draw;
        draw.indexBuffer = indexBuffer;
        draw.streams.assign(streams, streams + streamCount);
        draw.ranges.assign(ranges, ranges + rangeCount);
        draw.declaration = declaration;
        draw.instanceCount = instanceCount;
        draw.world = GetWorldMatrix();
        draws.push_back(draw);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
    }
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override
    {
        nullDraws.push_back(NullDraw{topology, vertexCount, instanceCount});
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) override { ++indirectDraws; }
    bool IsShaderActive(ShaderType stage) override { return stage == kShaderHull && tessellating; }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        VertexDeclaration* declaration = GfxDeviceNull::GetVertexDeclaration(layout);
        layouts[declaration] = layout;
        return declaration;
    }
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        appliedSheets.push_back(&properties);
        GfxDeviceNull::SetShaderPropertiesShared(properties);
    }
    void SetRendererCode(int renderer) { m_Renderer = renderer; }

    // The channels a declaration reads (stream of each, -1 when absent).
    std::vector<int> DeclaredStreams(VertexDeclaration* declaration) const
    {
        std::vector<int> streams(kShaderChannelCount, -1);
        auto found = layouts.find(declaration);
        if (found == layouts.end())
            return streams;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (found->second.channels[c].dimension != 0)
                streams[c] = found->second.channels[c].stream;
        return streams;
    }

    std::vector<Draw> draws;
    std::vector<NullDraw> nullDraws;
    std::vector<const ShaderPropertySheet*> appliedSheets;
    int indirectDraws = 0;
    bool tessellating = false;
    std::map<VertexDeclaration*, VertexChannelsLayout> layouts;
};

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
