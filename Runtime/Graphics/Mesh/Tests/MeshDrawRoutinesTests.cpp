// The shared draw routines on a recording device: sub-mesh choice, drawing under a temporary
// matrix, the procedural draws and their capability checks, the dynamic-buffer mesh copy and
// where line batches keep their draw records.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Mesh/Tests/MeshDrawTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Runs the draw routines against a device that records each draw, its matrix, ranges and applied
// sheets, so the tests inspect lists and counters instead of pixels. The records pile up within a
// test, which is why loops clear them before the next case. Device capabilities come from one
// global object, so the procedural tests set them before drawing. This file-scope vertex format
// describes the layout that the dynamic-buffer copy is compared with, and the fixture initializes
// the static formats before each test body uses it.
StaticVertexFormat s_PositionColorUV(kLineChannels);

class MeshDrawRoutinesTest : public MeshDrawTest
{
protected:
    // File-scope formats are constructed before main, ahead of any fixture, so making them ready
    // is left to this step, after the base set-up.
    void SetUp() override
    {
        MeshDrawTest::SetUp();
        InitializeStaticVertexFormats();
    }

    // A quad split into three sub-meshes of one triangle, two and one.
    Mesh* NewThreeSubMeshMesh()
    {
        Mesh* mesh = NewQuadMesh();
        mesh->SetSubMeshCount(3);
        // The sizes differ so that recorded draws can be told apart. At two bytes an index the
        // sub-meshes start at bytes 0, 6 and 18.
        const int32_t a[3] = {0, 1, 2}, b[6] = {0, 2, 3, 0, 1, 3}, c[3] = {1, 2, 3};
        mesh->SetTriangles(0, a, 3);
        mesh->SetTriangles(1, b, 6);
        mesh->SetTriangles(2, c, 3);
        return mesh;
    }
};

TEST_F(MeshDrawRoutinesTest, DrawMeshNowDrawsEverySubMeshForMinusOneAndRestoresTheWorldMatrix)
{
    Mesh* mesh = NewThreeSubMeshMesh();
    // The old matrix moves along x and the new one along y, so a matrix that was mixed up or not
    // restored shows in either component.
    Matrix4x4f before;
    before.SetTranslate(Vector3f(7, 0, 0));
    recorder.SetWorldMatrix(before);
    Matrix4x4f placed;
    placed.SetTranslate(Vector3f(0, 3, 0));
    DrawMeshNow(1, *mesh, -1, placed, 0);
    ASSERT_EQ(3u, recorder.draws.size());
    const uint32_t expectedCounts[3] = {3, 6, 3};
    for (int s = 0; s < 3; ++s)
    {
        ASSERT_EQ(1u, recorder.draws[s].ranges.size());
        EXPECT_EQ(expectedCounts[s], recorder.draws[s].ranges[0].indexCount) << s;
        EXPECT_EQ(mesh->GetSubMesh(s).firstByte, recorder.draws[s].ranges[0].firstIndexByte) << s;
        // The matrix is recorded with each draw, which shows that it was in place for all three
        // and not just the first.
        EXPECT_EQ(3.0f, recorder.draws[s].world.GetPosition().y) << s;
    }
    EXPECT_EQ(7.0f, recorder.GetWorldMatrix().GetPosition().x);
    EXPECT_EQ(0.0f, recorder.GetWorldMatrix().GetPosition().y);

    // One sub-mesh; an index past the end draws the last.
    recorder.draws.clear();
    // In this overload the sub-mesh index follows the matrix. Index 9 falls back to sub-mesh 2,
    // which starts at byte 18.
    DrawMeshNow(1, *mesh, placed, 9);
    ASSERT_EQ(1u, recorder.draws.size());
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, recorder.draws[0].ranges[0].firstIndexByte);
    Destroy(mesh);
}

TEST_F(MeshDrawRoutinesTest, AnEmptySubMeshDrawsNothing)
{
    Mesh* mesh = NewQuadMesh();
    // The added sub-mesh has no indices yet. Drawing it reports false and leaves the recorder
    // untouched, so the count below stays at one.
    mesh->SetSubMeshCount(2);
    EXPECT_TRUE(DrawMesh(1, *mesh, 0));
    EXPECT_FALSE(DrawMesh(1, *mesh, 1));
    EXPECT_EQ(1u, recorder.draws.size());
    Destroy(mesh);
}

TEST_F(MeshDrawRoutinesTest, ProceduralDrawsNeedInstancingForSeveralInstances)
{
    GetGraphicsCaps().shaderCaps = 0;
    // A single instance needs no capability, so this draw goes through with none set.
    DrawProcedural(kPrimitiveTriangles, 6, 1);
    ASSERT_EQ(1u, recorder.nullDraws.size());
    EXPECT_EQ(6, recorder.nullDraws[0].vertexCount);
    EXPECT_EQ(1, recorder.GetFrameStats().draws.drawCalls);
    EXPECT_EQ(6, recorder.GetFrameStats().draws.vertices);
    EXPECT_FALSE(log.Contains("Can't do instanced Graphics.DrawProcedural"));

    DrawProcedural(kPrimitiveTriangles, 6, 2);
    // The count is still one: the refused draw never reached the device.
    EXPECT_EQ(1u, recorder.nullDraws.size());
    EXPECT_TRUE(log.Contains("Can't do instanced Graphics.DrawProcedural"));

    GetGraphicsCaps().shaderCaps = kShaderCapsInstancing;
    DrawProcedural(kPrimitiveTriangles, 6, 2);
    ASSERT_EQ(2u, recorder.nullDraws.size());
    EXPECT_EQ(2, recorder.nullDraws[1].instanceCount);
    // The statistics add up over the test: 6 from the first draw and 6 * 2 from the instanced one.
    // The refused draw added nothing.
    EXPECT_EQ(6 + 12, recorder.GetFrameStats().draws.vertices) << "vertex count times instance count";
}

TEST_F(MeshDrawRoutinesTest, IndirectProceduralDrawsNeedInstancingComputeAndABuffer)
{
    struct Case
    {
        uint32_t caps;
        ComputeBufferID buffer;
        // Null marks the row that should draw. The others each lack one thing: compute, instancing
        // or a buffer, where ID 0 stands for none.
        const char* error;
    } cases[] = {
        {kShaderCapsInstancing, 5, "Can't do indirect Graphics.DrawProcedural"},
        {kShaderCapsCompute, 5, "Can't do indirect Graphics.DrawProcedural"},
        {kShaderCapsInstancing | kShaderCapsCompute, 0, "Graphics.DrawProceduralIndirect with invalid buffer"},
        {kShaderCapsInstancing | kShaderCapsCompute, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        // Reset for each row, so the expected 0 or 1 refers to this call alone.
        recorder.indirectDraws = 0;
        GetGraphicsCaps().shaderCaps = c.caps;
        DrawProceduralIndirect(kPrimitiveTriangles, c.buffer, 0);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error)) << c.error;
            EXPECT_EQ(0, recorder.indirectDraws);
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_EQ(1, recorder.indirectDraws);
        }
    }
}

TEST_F(MeshDrawRoutinesTest, TheDynamicBufferCopyIsMadeOnlyForAMeshInTheStaticLayout)
{
    // Positions, colours and UVs in one stream: the static format's own layout.
    Mesh* matching = NewQuadMesh();
    const ColorRGBA32 colours[4] = {};
    matching->SetColors32(colours, 4);
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    matching->SetUVs(0, uvs, 2, 4);
    // 12 bytes of position, 4 of colour and 8 of UV. The copy cases below depend on this stride,
    // so the test stops here if it differs.
    ASSERT_EQ(24u, matching->GetVertexData().GetStream(0).stride);
    // Positions only: 12 bytes a vertex, half what a copy with the static stride would read.
    Mesh* positionsOnly = NewQuadMesh();

    struct Case
    {
        int renderer;
        Mesh* mesh;
        // The copy needs both a renderer that uses it and a matching layout. The last row has the
        // right layout but still draws from the mesh's own buffers.
        bool copied;
    } cases[] = {
        {kGfxRendererMetal, matching, true},
        {kGfxRendererMetal, positionsOnly, false},
        {kGfxRendererOpenGLES3x, matching, false},
    };
    DynamicVBOMemory& vbo = static_cast<DynamicVBOMemory&>(recorder.GetDynamicVBO());
    for (const Case& c : cases)
    {
        recorder.SetRendererCode(c.renderer);
        // One mesh appears in two rows, so its buffers are dropped to give every row the same
        // start. It also lets the flag check below tell whether the draw uploaded the mesh.
        c.mesh->ReleaseGPUResources();
        recorder.draws.clear();
        vbo.ClearDrawnChunks();
        DrawMeshWithDynamicVBO(kLineChannels, *c.mesh, s_PositionColorUV);
        if (c.copied)
        {
            ASSERT_EQ(1u, vbo.GetDrawnChunks().size()) << c.renderer;
            const DynamicVBODrawnChunk& chunk = vbo.GetDrawnChunks()[0];
            EXPECT_EQ(24u, chunk.stride);
            EXPECT_EQ(4u, chunk.vertexCount);
            EXPECT_EQ(6u, chunk.indexCount);
            const uint8_t* bytes = c.mesh->GetVertexData().GetDataPtr();
            // Four vertices of 24 bytes make 96, copied byte for byte without conversion.
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 96), chunk.vertices);
            EXPECT_NE(0, c.mesh->GetStateFlags() & Mesh::kVertexDataChanged) << "the mesh's own buffers are left alone";
        }
        else
        {
            EXPECT_TRUE(vbo.GetDrawnChunks().empty()) << c.renderer;
            ASSERT_EQ(1u, recorder.draws.size()) << c.renderer;
            EXPECT_NE(nullptr, recorder.draws[0].indexBuffer);
            // On this path the routine uploads the mesh itself, since its buffers were released
            // just before.
            EXPECT_EQ(c.mesh->GetMeshBuffersRecord().indexBuffer, recorder.draws[0].indexBuffer);
        }
    }
    Destroy(positionsOnly);
    Destroy(matching);
}

TEST_F(MeshDrawRoutinesTest, LineBatchesKeepUpTo99RecordsOnTheStack)
{
    DynamicVBO& vbo = recorder.GetDynamicVBO();
    LineDrawGeometry first;
    // Room for all 100 nodes at 4 vertices and 6 indices each.
    ASSERT_TRUE(vbo.GetChunk(24, 400, 600, kPrimitiveTriangles, first.chunk));
    vbo.ReleaseChunk(first.chunk, 400, 600);
    // Every node is a copy of the first and so refers to the same chunk, which lets a whole batch
    // go out as one draw.
    std::vector<LineDrawGeometry> nodes(100, first);
    std::vector<const LineDrawGeometry*> pointers;
    for (int i = 0; i < 100; ++i)
    {
        // Nodes follow each other without gaps; the last one covers vertices 396 to 399.
        nodes[i].firstVertex = uint32_t(i) * 4;
        nodes[i].vertexCount = 4;
        nodes[i].indexCount = 6;
        pointers.push_back(&nodes[i]);
    }
    ShaderPropertySheet sheet(kMemShader);
    // Runs parallel to the node list, with null for a node that has no sheet of its own.
    std::vector<const ShaderPropertySheet*> sheets(100, nullptr);
    sheets[3] = &sheet;

    struct Case
    {
        int count;
        // Expected return value: true when the records didn't fit on the stack and needed
        // temporary memory. 99 is the last count that fits.
        bool temporary;
    } cases[] = {{99, false}, {100, true}, {1, false}};
    for (const Case& c : cases)
    {
        recorder.appliedSheets.clear();
        EXPECT_EQ(c.temporary, DrawLineGeometryBatch(pointers.data(), sheets.data(), c.count, kLineChannels))
            << c.count;
        // The only sheet belongs to node 3, so a batch of one never reaches it.
        EXPECT_EQ(c.count > 3 ? 1u : 0u, recorder.appliedSheets.size()) << c.count;
    }
    // Node 3's sheet doesn't split its batch: three calls, three draws.
    EXPECT_EQ(3u, static_cast<DynamicVBOMemory&>(vbo).GetDrawnChunks().size()) << "one draw per batch";
    EXPECT_EQ(24u, GetLineVertexStride(false));
    EXPECT_EQ(52u, GetLineVertexStride(true));
    // Null geometry has to be accepted; the check is simply that the call returns.
    DrawLineGeometry(nullptr, nullptr, kLineChannels);
}
} // namespace
