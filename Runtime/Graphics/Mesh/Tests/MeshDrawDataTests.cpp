// A render node's mesh draw data: what it holds, the draw record and ranges it gives from the
// referenced buffers alone, its stream limit, and its references outliving the mesh.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Mesh/Tests/MeshDrawTestSupport.h"

namespace
{
// Follows a MeshDrawData from Create through its queries to Release, with a recording device in
// place of a real one. Create takes references to a mesh's geometry and buffers, and optionally to
// those of an additional mesh; the queries then fill a buffer record and a draw range from them.
// Uploading is not part of this path, so tests that expect a draw call UpdateGPUBuffers before
// they query. Release drops the references and may come before or after the meshes are destroyed.
class MeshDrawDataTest : public MeshDrawTest
{
protected:
    // A quad mesh with a quad sub-mesh (0) and a strip sub-mesh (1), uploaded.
    Mesh* NewQuadAndStripMesh()
    {
        Mesh* mesh = NewQuadMesh();
        // The second sub-mesh has to exist before indices are written to it, since an index past
        // the count is refused.
        mesh->SetSubMeshCount(2);
        const int32_t quad[4] = {0, 1, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(quad, 4, 0, kPrimitiveQuads));
        // Four strip indices make two triangles, so this sub-mesh needs six indices once it is
        // drawn as a list.
        const int32_t strip[4] = {0, 1, 3, 2};
        EXPECT_TRUE(mesh->SetIndices(strip, 4, 1, kPrimitiveTriangleStrip));
        mesh->UpdateGPUBuffers();
        return mesh;
    }
};

TEST_F(MeshDrawDataTest, ANeverUploadedMeshGivesAnEmptyRecordAndIsNotUploaded)
{
    Mesh* mesh = NewQuadMesh();
    recorder.SetTraceEnabled(true);
    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, nullptr, 77);
    EXPECT_EQ(77, data.ownerInstanceID);
    MeshDrawBuffers buffers;
    // The record is filled with leftovers on purpose: a failed call that doesn't append has to
    // reset the count and pointers. The fake pointer 8 is only ever compared.
    buffers.streamCount = 2;
    buffers.indexBuffer = reinterpret_cast<GfxBuffer*>(8);
    EXPECT_FALSE(MeshDrawData::GetMeshBuffers(data, 1, buffers, false));
    EXPECT_EQ(0, buffers.streamCount);
    EXPECT_EQ(nullptr, buffers.indexBuffer);
    EXPECT_EQ(nullptr, buffers.declaration);
    MeshDrawRange range;
    EXPECT_FALSE(MeshDrawData::GetSubMeshDrawRange(data, 1, 0, buffers, range, false));
    // Neither query may upload as a side effect: no buffer was created, and both change flags are
    // still set.
    EXPECT_EQ(0u, recorder.CountTraced("CreateBuffer"));
    EXPECT_EQ(Mesh::kVertexDataChanged | Mesh::kIndexDataChanged, mesh->GetStateFlags() & 3);
    MeshDrawData::Release(data);
    Destroy(mesh);
}

TEST_F(MeshDrawDataTest, AnIndexPastTheLastSubMeshOrNegativeDrawsTheLastOne)
{
    Mesh* mesh = NewQuadMesh();
    mesh->SetSubMeshCount(2);
    const int32_t second[3] = {2, 3, 0};
    ASSERT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
    mesh->UpdateGPUBuffers();
    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, nullptr, 0);
    // With two sub-meshes, 5 and -1 both resolve to sub-mesh 1, the same as asking for it
    // directly. Here -1 doesn't mean every sub-mesh, as it does for DrawMeshNow.
    for (int32_t requested : {5, -1, 1})
    {
        MeshDrawBuffers buffers;
        MeshDrawRange range;
        ASSERT_TRUE(MeshDrawData::GetSubMeshDrawRange(data, 1, requested, buffers, range, false)) << requested;
        EXPECT_EQ(mesh->GetSubMesh(1).firstByte, range.firstByte) << requested;
        EXPECT_EQ(3u, range.indexCount) << requested;
        EXPECT_EQ(0u, range.baseVertex);
    }
    MeshDrawRange first;
    MeshDrawBuffers buffers;
    // An index in range is left as it is: sub-mesh 0 starts at byte 0 with the quad's six indices.
    ASSERT_TRUE(MeshDrawData::GetSubMeshDrawRange(data, 1, 0, buffers, first, false));
    EXPECT_EQ(0u, first.firstByte);
    EXPECT_EQ(6u, first.indexCount);
    MeshDrawData::Release(data);
    Destroy(mesh);
}

TEST_F(MeshDrawDataTest, QuadsDrawAsAListWithoutTessellationAndStripsAsAListWithIt)
{
    Mesh* mesh = NewQuadAndStripMesh();
    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, nullptr, 0);
    const SubMesh quad = mesh->GetSubMesh(0);
    const SubMesh strip = mesh->GetSubMesh(1);
    // A sub-mesh has two index ranges, its own topology and a triangle list, and each row names
    // the one expected. The counts differ too: 4 indices for the quad or strip itself, 6 for its
    // two triangles as a list.
    struct Case
    {
        bool tessellating;
        int32_t subMesh;
        int32_t topology;
        uint32_t firstByte;
        uint32_t indexCount;
    } cases[] = {
        {false, 0, kPrimitiveTriangles, quad.triangleListFirstByte, 6},
        {false, 1, kPrimitiveTriangleStrip, strip.firstByte, 4},
        {true, 0, kPrimitiveQuads, quad.firstByte, 4},
        {true, 1, kPrimitiveTriangles, strip.triangleListFirstByte, 6},
    };
    for (const Case& c : cases)
    {
        // The device state is read at query time, so one MeshDrawData serves both modes without
        // being created again.
        recorder.tessellating = c.tessellating;
        MeshDrawBuffers buffers;
        MeshDrawRange range;
        ASSERT_TRUE(MeshDrawData::GetSubMeshDrawRange(data, 1, c.subMesh, buffers, range, false));
        EXPECT_EQ(c.topology, range.topology) << c.tessellating << " " << c.subMesh;
        EXPECT_EQ(c.firstByte, range.firstByte) << c.tessellating << " " << c.subMesh;
        EXPECT_EQ(c.indexCount, range.indexCount) << c.tessellating << " " << c.subMesh;
    }
    MeshDrawData::Release(data);
    Destroy(mesh);
}

TEST_F(MeshDrawDataTest, AnAdditionalStreamJoinsTwoStreamsAndItsChannelsAreDeclared)
{
    Mesh* mesh = NewTwoStreamMesh();
    mesh->UpdateGPUBuffers();
    // Texture coordinates: a declaration keeps them whether or not the mesh's own format has them.
    Mesh* extra = NewMesh("second uv");
    // Four vertices to match the main mesh, and a single channel, so this mesh adds exactly one
    // stream.
    extra->ResizeVerticesDefault(4, 1u << kShaderChannelTexCoord1);
    extra->UpdateGPUBuffers();
    ASSERT_EQ(1u << kShaderChannelTexCoord1, extra->GetAvailableChannels());

    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, extra, 0);
    // The second UV set comes from the additional mesh, while positions and normals come from the
    // main one.
    const uint32_t requested =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord1);
    MeshDrawBuffers buffers;
    ASSERT_TRUE(MeshDrawData::GetMeshBuffers(data, requested, buffers, false));
    // The main mesh takes slots 0 and 1, so stream 0 of the additional mesh lands in slot 2. The
    // declaration has to use that shifted number.
    ASSERT_EQ(3, buffers.streamCount);
    EXPECT_EQ(extra->GetMeshBuffersRecord().vertexStreams[0].buffer, buffers.streams[2].buffer);
    const std::vector<int> declared = recorder.DeclaredStreams(buffers.declaration);
    EXPECT_EQ(0, declared[kShaderChannelVertex]);
    EXPECT_EQ(1, declared[kShaderChannelNormal]);
    EXPECT_EQ(2, declared[kShaderChannelTexCoord1]) << "the additional mesh's channel reads its stream";
    MeshDrawData::Release(data);
    Destroy(extra);
    Destroy(mesh);
}

TEST_F(MeshDrawDataTest, StreamsBeyondFourAreDroppedWithAnError)
{
    Mesh* mesh = NewTwoStreamMesh();
    mesh->UpdateGPUBuffers();
    Mesh* extra = NewTwoStreamMesh();
    const ColorRGBA32 colours[4] = {};
    // Colours give this mesh its third stream.
    extra->SetColors32(colours, 4);
    extra->UpdateGPUBuffers();
    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, extra, 0);
    MeshDrawBuffers buffers;
    buffers.streamCount = 1;
    log.Clear();
    // Appending to a record that already binds a stream: 1 + 2 + 3 streams offered, 4 slots.
    ASSERT_TRUE(MeshDrawData::GetMeshBuffers(data, 1, buffers, true));
    EXPECT_EQ(4, buffers.streamCount);
    EXPECT_TRUE(log.Contains("more vertex streams than a draw can bind"));
    MeshDrawData::Release(data);
    Destroy(extra);
    Destroy(mesh);
}

TEST_F(MeshDrawDataTest, AReleaseAfterTheMeshDiedFreesTheLastReferences)
{
    Mesh* mesh = NewQuadMesh();
    mesh->UpdateGPUBuffers();
    Mesh* extra = NewQuadMesh();
    extra->UpdateGPUBuffers();
    MeshDrawData data;
    MeshDrawData::Create(data, *mesh, extra, 5);
    // Copied out because Release sets the pointers in data to null, and the counts are read after
    // that.
    SharedGeometry* geometry = data.geometry;
    MeshBuffers* buffers = data.buffers;
    // Watch the blocks through a reference of the test's own.
    geometry->AddRef();
    buffers->AddRef();
    // One reference each for the mesh, the draw data and the test.
    EXPECT_EQ(3, geometry->GetRefCount());
    Destroy(mesh);
    Destroy(extra);
    EXPECT_EQ(2, geometry->GetRefCount()) << "the node and the test hold the dead mesh's geometry";
    EXPECT_EQ(2, buffers->GetRefCount());
    EXPECT_EQ(4u, data.geometry->m_VertexData.GetVertexCount()) << "the geometry outlives its mesh";
    // Nobody else holds the additional mesh's buffers by now, so this call gives up their last
    // reference.
    MeshDrawData::Release(data);
    EXPECT_EQ(nullptr, data.geometry);
    EXPECT_EQ(nullptr, data.additionalBuffers);
    EXPECT_EQ(1, geometry->GetRefCount());
    EXPECT_EQ(1, buffers->GetRefCount());
    // The test's own references are the last ones and have to be given back, or both blocks would
    // leak.
    geometry->Release();
    buffers->Release();
}

TEST_F(MeshDrawDataTest, CheckedChannelPointersOfCPUReaders)
{
    Mesh* mesh = NewTwoStreamMesh();
    const VertexData& vertices = mesh->GetVertexData();
    uint32_t stride = 0;
    // Normals sit alone in stream 1 at 12 bytes each, so vertex 2 is 24 bytes past the start of
    // that stream.
    const uint8_t* normal = GetChannelPointerChecked(vertices, kShaderChannelNormal, 2, stride);
    EXPECT_EQ(12u, stride);
    EXPECT_EQ(vertices.GetDataPtr() + vertices.GetStream(1).offset + 2 * 12, normal);
    const uint8_t* position = GetChannelPointerChecked(vertices, kShaderChannelVertex, 3, stride);
    EXPECT_EQ(1.0f, reinterpret_cast<const Vector3f*>(position)->y);
    struct Case
    {
        int channel;
        uint32_t vertex;
    } absent[] = {{-1, 0}, {kShaderChannelColor, 0}, {kShaderChannelVertex, 4}};
    // The rows are a negative channel, a channel the mesh lacks, and a vertex one past the last
    // (4, where 0 to 3 exist).
    for (const Case& c : absent)
    {
        EXPECT_EQ(nullptr, GetChannelPointerChecked(vertices, c.channel, c.vertex, stride)) << c.channel;
        // A refused request also overwrites the stride, so a reader must test the pointer and not
        // the stride.
        EXPECT_EQ(1u, stride);
    }
    Destroy(mesh);
}
} // namespace
