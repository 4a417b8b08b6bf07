// A mesh on the null device: what the upload puts into the index and vertex
// buffers (converted strip and quad lists), when it uploads, the abnormal-bounds
// guard, the draw record with additional and default streams, and draw ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
// Builds small meshes on the null device and checks what an upload leaves there. An upload starts
// either directly through UpdateGPUBuffers or from GetMeshBuffers when a draw asks for streams.
// The tests then read the index buffer back, count traced or live buffers, and compare the draw
// ranges with byte offsets worked out from 16-bit indices. The dirty bits link the steps: changing
// data sets them, a successful upload clears them, and releasing the device resources sets them
// again. A mesh is destroyed before its test ends, while the device is still installed.
class MeshGPUBuffersTest : public MeshObjectTest
{
protected:
    // The null device keeps buffer bytes in memory; a write range of the whole buffer exposes them.
    std::vector<uint16_t> IndexBufferContents(const Mesh& mesh)
    {
        // A mesh that has not uploaded indices has no buffer, and the caller gets an empty list
        // instead of a read through null.
        GfxBuffer* buffer = mesh.GetMeshBuffersRecord().indexBuffer;
        if (!buffer)
            return {};
        const uint16_t* data = static_cast<const uint16_t*>(Device().BeginBufferWrite(buffer, 0, 0));
        // GetSize counts bytes and an index takes two, so a 40-byte buffer gives 20 entries. The
        // copy is made before EndBufferWrite, so the result does not depend on the mapped pointer.
        std::vector<uint16_t> out(data, data + buffer->GetSize() / 2);
        Device().EndBufferWrite(buffer, 0);
        return out;
    }
};

TEST(StripTrianglesTest, DegenerateTrianglesDropAndOddOnesSwap)
{
    const uint16_t strip[] = {0, 1, 2, 3, 3, 4, 5, 6};
    // Eight strip indices give 8 - 2 = 6 candidate triangles; the repeated 3 spoils two of them,
    // which leaves 4.
    EXPECT_EQ(4u, CountStripTriangles(strip, 8));
    uint16_t out[12];
    // The output needs three slots per kept triangle, 4 * 3 = 12. The assertion stops the test on
    // another count, because the comparison below reads the whole array.
    ASSERT_EQ(12u, StripToTriangles(strip, 8, out));
    // (0,1,2); (1,2,3) at an odd position -> (2,1,3); (2,3,3) and (3,3,4) dropped; (3,4,5);
    // (4,5,6) at an odd position -> (5,4,6).
    const uint16_t expected[12] = {0, 1, 2, 2, 1, 3, 3, 4, 5, 5, 4, 6};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));
    // Two indices cannot form a triangle, so the count must be 0 and must not wrap below zero.
    EXPECT_EQ(0u, CountStripTriangles(strip, 2));
}

TEST_F(MeshGPUBuffersTest, StripsAndQuadsUploadTheirOwnIndicesThenConvertedLists)
{
    Mesh* mesh = NewQuadMesh();
    // A mesh starts with one sub-mesh, so the count has to grow before indices can be set on
    // sub-meshes 1 and 2.
    mesh->SetSubMeshCount(3);
    const int32_t strip[5] = {0, 1, 2, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(strip, 5, 0, kPrimitiveTriangleStrip));
    const int32_t list[3] = {3, 2, 1};
    ASSERT_TRUE(mesh->SetIndices(list, 3, 1, kPrimitiveTriangles));
    const int32_t secondStrip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(secondStrip, 4, 2, kPrimitiveTriangleStrip));
    mesh->UpdateGPUBuffers();

    const std::vector<uint16_t> expected = {
        0, 1, 2, 2, 3, 3, 2, 1, 0, 1, 3, 2, // the sub-meshes' own indices
        0, 1, 2,                            // first strip: (1,2,2) and (2,2,3) are degenerate
        0, 1, 3, 3, 1, 2,                   // second strip, its odd triangle swapped
    };
    EXPECT_EQ(expected, IndexBufferContents(*mesh));
    // The twelve original indices take 24 bytes, so the first converted list starts at byte 24. It
    // holds 3 indices, or 6 bytes, which puts the list of sub-mesh 2 at byte 30. The sub-mesh
    // between them is already a list and adds nothing to the converted part.
    EXPECT_EQ(24u, mesh->GetSubMesh(0).triangleListFirstByte);
    EXPECT_EQ(3u, mesh->GetSubMesh(0).triangleListIndexCount);
    EXPECT_EQ(30u, mesh->GetSubMesh(2).triangleListFirstByte);
    EXPECT_EQ(6u, mesh->GetSubMesh(2).triangleListIndexCount);

    // The list sub-mesh keeps its own range either way; strips draw as strips unless tessellating.
    const MeshDrawRange listRange = mesh->GetSubMeshDrawRange(1, true);
    EXPECT_EQ(kPrimitiveTriangles, listRange.topology);
    // The five strip indices of sub-mesh 0 come first: 5 * 2 = 10 bytes.
    EXPECT_EQ(10u, listRange.firstByte);
    EXPECT_EQ(3u, listRange.indexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMeshDrawRange(0, false).topology);
    const MeshDrawRange tessellated = mesh->GetSubMeshDrawRange(0, true);
    EXPECT_EQ(kPrimitiveTriangles, tessellated.topology);
    EXPECT_EQ(24u, tessellated.firstByte);
    EXPECT_EQ(3u, tessellated.indexCount);
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, QuadsDrawAsListsUnlessTessellating)
{
    Mesh* mesh = NewQuadMesh();
    const int32_t quads[8] = {0, 1, 2, 3, 1, 2, 3, 0};
    ASSERT_TRUE(mesh->SetIndices(quads, 8, 0, kPrimitiveQuads));
    MeshDrawBuffers draw;
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    const MeshDrawRange plain = mesh->GetSubMeshDrawRange(0, false);
    EXPECT_EQ(kPrimitiveTriangles, plain.topology);
    // Two quads become 2 * 6 = 12 list indices, stored after the 8 original ones, hence first byte
    // 8 * 2 = 16.
    EXPECT_EQ(12u, plain.indexCount) << "6 indices per quad";
    EXPECT_EQ(16u, plain.firstByte);
    // Quads choose the opposite way from strips: tessellation draws the original quads from byte
    // 0, and a plain draw uses the converted list.
    const MeshDrawRange tessellated = mesh->GetSubMeshDrawRange(0, true);
    EXPECT_EQ(kPrimitiveQuads, tessellated.topology);
    EXPECT_EQ(8u, tessellated.indexCount);
    EXPECT_EQ(0u, tessellated.firstByte);
    const std::vector<uint16_t> contents = IndexBufferContents(*mesh);
    ASSERT_EQ(20u, contents.size());
    // A quad (a, b, c, d) splits along a-c into (a, b, c) and (a, c, d), so (1, 2, 3, 0) gives 1,
    // 2, 3, 1, 3, 0. The first 8 entries are skipped because they are the quads' own indices.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 1, 2, 3, 1, 3, 0}),
              std::vector<uint16_t>(contents.begin() + 8, contents.end()));
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, ChangesWithinAFrameCauseOneUploadAtTheDraw)
{
    Mesh* mesh = NewMesh();
    Device().SetTraceEnabled(true);
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 4);
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(0, triangles, 6);
    mesh->RecalculateBoundsAndNotify();
    EXPECT_EQ(0u, Device().CountTraced("CreateBuffer")) << "changes only set dirty bits";
    MeshDrawBuffers draw;
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    EXPECT_EQ(2u, Device().CountTraced("CreateBuffer")) << "one vertex stream and the index buffer";
    // The two lowest state bits are the vertex and index dirty bits. The upload has to clear both,
    // or the next draw would create the buffers again.
    EXPECT_EQ(0, mesh->GetStateFlags() & 3);
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    EXPECT_EQ(2u, Device().CountTraced("CreateBuffer")) << "unchanged data keeps its buffers";
    EXPECT_EQ(1, draw.streamCount);
    EXPECT_EQ(12u, draw.streams[0].stride);
    EXPECT_NE(nullptr, draw.indexBuffer);
    EXPECT_NE(nullptr, draw.declaration);

    // Only the index data changed: only the index buffer is made again.
    mesh->SetTriangles(0, triangles, 3);
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    // The trace count keeps growing through the test, so going from 2 to 3 means exactly one new
    // buffer.
    EXPECT_EQ(3u, Device().CountTraced("CreateBuffer"));
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, AbnormalBoundsAreReportedOnceAndSkipTheUploadButKeepTheData)
{
    Mesh* mesh = NewMesh("broken");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f positions[3] = {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const int32_t triangles[3] = {0, 1, 2};
    mesh->SetTriangles(0, triangles, 3);
    // Min and max ignore the NaN position; a bounds value set from outside shows the check.
    mesh->SetLocalAABB(AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)));
    MeshDrawBuffers draw;
    EXPECT_FALSE(mesh->GetMeshBuffers(draw, 1));
    // The second request fails like the first but must not log again; the count below checks that.
    EXPECT_FALSE(mesh->GetMeshBuffers(draw, 1));
    int reports = 0;
    // Each matching message adds 1. The bounds were given as centre (nan, 0, 0) and extent (1, 1,
    // 1), so y and z run from -1 to 1 while x stays nan on both ends.
    for (const std::string& m : log.Messages())
        reports += m.find("Mesh 'broken': abnormal mesh bounds - most likely it has some invalid vertices "
                          "(+/-inifinity or NANs) due to errors exporting.\nMesh bounds min=(nan, -1.00, -1.00), "
                          "max=(nan, 1.00, 1.00). Please make sure the mesh is exported without any errors.") !=
                   std::string::npos;
    EXPECT_EQ(1, reports);
    EXPECT_EQ(0u, Device().GetLiveBufferCount());
    EXPECT_EQ(3u, mesh->GetVertexCount()) << "the script's data is kept";
    EXPECT_EQ(3u, mesh->GetSubMesh(0).indexCount);

    const Vector3f fixed[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(fixed, 3);
    // Setting the same number of vertices leaves the bounds alone, so without this call the NaN
    // centre would remain and the upload would still be refused.
    mesh->RecalculateBounds();
    EXPECT_TRUE(mesh->GetMeshBuffers(draw, 1));
    EXPECT_EQ(2u, Device().GetLiveBufferCount());
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, NewMeshGivesAnEmptyDrawRecord)
{
    Mesh* mesh = NewMesh();
    MeshDrawBuffers draw;
    // A leftover count shows that a failing call resets the record and does not just leave it
    // untouched.
    draw.streamCount = 3;
    EXPECT_FALSE(mesh->GetMeshBuffers(draw, 0xFF));
    EXPECT_EQ(0, draw.streamCount);
    EXPECT_EQ(nullptr, draw.indexBuffer);
    EXPECT_EQ(nullptr, draw.declaration);
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, AdditionalStreamsJoinTheRecordWithinItsFourSlots)
{
    // Neither mesh has colours, so the colour channel can only come from the default stream.
    GetMeshDrawCaps().defaultChannelMask = 1u << kShaderChannelColor;
    Mesh* mesh = NewQuadMesh();
    Mesh* extra = NewMesh("extra");
    const Vector3f positions[4] = {};
    extra->SetVertices(positions, 4);
    const Vector3f normals[4] = {};
    extra->SetNormals(normals, 4);
    MeshDrawBuffers draw;
    // Uploads the extra mesh first, so its vertex buffer exists before it joins another mesh's
    // draw.
    ASSERT_TRUE(extra->GetMeshBuffers(draw, 3));

    const uint32_t requested = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                               (1u << kShaderChannelColor);
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, requested, extra));
    ASSERT_EQ(3, draw.streamCount) << "own stream, the extra mesh's stream, the default colour stream";
    EXPECT_EQ(extra->GetMeshBuffersRecord().vertexStreams[0].buffer, draw.streams[1].buffer);
    // The extra mesh keeps positions and normals in one stream: 12 + 12 = 24 bytes per vertex.
    EXPECT_EQ(24u, draw.streams[1].stride);
    EXPECT_EQ(8u, draw.streams[2].stride);

    // A record already holding three streams takes only one more when appending.
    draw.streamCount = 3;
    log.Clear();
    // The last argument appends after the three streams already there. One slot is left, so the
    // call still succeeds but drops the rest and logs it.
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, requested, extra, true));
    EXPECT_EQ(4, draw.streamCount);
    EXPECT_TRUE(log.Contains("more vertex streams than a draw can bind"));
    Destroy(extra);
    Destroy(mesh);
}

TEST_F(MeshGPUBuffersTest, AReuploadWritesAPrivateRecordWhileAnotherHoldsIt)
{
    Mesh* mesh = NewQuadMesh();
    MeshDrawBuffers draw;
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    // This second reference is what forces the next upload into another record; the held one must
    // keep its index buffer until it is released.
    MeshBuffers* held = mesh->AcquireMeshBuffers();
    GfxBuffer* heldIndex = held->indexBuffer;
    const int32_t triangles[3] = {0, 1, 2};
    mesh->SetTriangles(0, triangles, 3);
    mesh->UpdateGPUBuffers();
    EXPECT_NE(held, &mesh->GetMeshBuffersRecord()) << "the upload wrote a private record";
    EXPECT_EQ(heldIndex, held->indexBuffer);
    held->Release();

    mesh->ReleaseGPUResources();
    EXPECT_EQ(nullptr, mesh->GetMeshBuffersRecord().indexBuffer);
    EXPECT_EQ(nullptr, mesh->GetMeshBuffersRecord().vertexFormat);
    EXPECT_EQ(0u, mesh->GetMeshBuffersRecord().vertexStreams[0].stride);
    // With the buffers gone both dirty bits are set again, so the next draw uploads everything
    // from the CPU data.
    EXPECT_EQ(Mesh::kVertexDataChanged | Mesh::kIndexDataChanged, mesh->GetStateFlags() & 3);
    Destroy(mesh);
}
} // namespace
