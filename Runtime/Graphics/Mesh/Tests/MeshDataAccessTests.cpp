// What scripts do to a mesh: vertex and channel setters with their count checks,
// getters through format conversion, index writes and reads per sub-mesh and
// topology, clearing and recalculated normals.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
// Drives a Mesh the way a script would and compares what it stores with what was handed in. Each
// test builds its meshes through the base fixture, changes them, reads the result through getters,
// sub-mesh records or the vertex data, and ends by passing them to Destroy. A refused call shows
// up as text in the shared log and as unchanged mesh state, so tests check both and clear the log
// before a step whose messages they want to see alone. The static helpers turn the getters with
// out-parameters into return values, so a whole index list can be compared in one expectation.
class MeshDataAccessTest : public MeshObjectTest
{
protected:
    // Lays points out 256 to a row, so index 65535 lands on (255, 255, 0). The small counts used
    // by most tests stay in the first row: Grid(4) is x = 0, 1, 2, 3 with y = 0, and the bounds
    // test depends on that.
    static std::vector<Vector3f> Grid(size_t count)
    {
        std::vector<Vector3f> positions(count);
        for (size_t i = 0; i < count; ++i)
            positions[i] = Vector3f(float(i % 256), float(i / 256), 0.0f);
        return positions;
    }
    // Yields the sub-mesh as a triangle list, with quads and strips converted. A refused request
    // comes back empty, because the list starts empty and nothing is added.
    static std::vector<int32_t> Triangles(const Mesh& mesh, int subMesh)
    {
        std::vector<int32_t> out;
        mesh.GetTriangles(subMesh, out);
        return out;
    }
    // Yields the indices as they were written, without conversion, so it also works for line
    // sub-meshes and shows whether a refused write left the old data alone.
    static std::vector<int32_t> Indices(const Mesh& mesh, int subMesh)
    {
        std::vector<int32_t> out;
        mesh.GetIndices(subMesh, out);
        return out;
    }
};

const char kTooLarge[] = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char kTooSmall[] =
    "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.";

TEST_F(MeshDataAccessTest, VertexCountLimitIs65535WhateverTheMessageSays)
{
    Mesh* mesh = NewMesh();
    // One array serves both calls; only the count argument decides how many vertices are taken.
    // 65535 vertices use the indices 0 to 65534.
    std::vector<Vector3f> positions = Grid(65536);
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    EXPECT_TRUE(log.Messages().empty());
    // One vertex more is refused as a whole instead of being cut down, so the count stays at
    // 65535.
    mesh->SetVertices(positions.data(), 65536);
    EXPECT_TRUE(log.Contains(kTooLarge));
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, ShrinkingBelowAUsedIndexIsRefusedOtherwiseChannelsFollow)
{
    Mesh* mesh = NewQuadMesh();
    std::vector<Vector3f> positions = Grid(3);
    // The quad's triangles use index 3, so four vertices are the least it can have. Accepting
    // three would leave that index pointing past the vertex data.
    mesh->SetVertices(positions.data(), 3);
    EXPECT_TRUE(log.Contains(kTooSmall));
    EXPECT_EQ(4u, mesh->GetVertexCount());
    Destroy(mesh);

    log.Clear();
    // No triangles are set on this mesh, so no index can block the shrink from 4 to 2 vertices.
    Mesh* loose = NewMesh();
    std::vector<Vector3f> four = Grid(4);
    loose->SetVertices(four.data(), 4);
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    loose->SetUVs(0, &uvs[0].x, 2, 4);
    loose->SetVertices(four.data(), 2);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(2u, loose->GetVertexCount());
    float out[4];
    // Two floats are written per vertex, so out[2] is the u of vertex 1, which was set to 1.
    loose->GetUVs(0, out, 2);
    EXPECT_EQ(1.0f, out[2]) << "uv of vertex 1 kept";
    Destroy(loose);
}

TEST_F(MeshDataAccessTest, GrowingGivesNewVerticesOpaqueWhiteColourBytesAndZeroOtherwise)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions = Grid(4);
    mesh->SetVertices(positions.data(), 2);
    const ColorRGBA32 colors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    mesh->SetColors32(colors, 2);
    const Vector3f normals[2] = {{0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 2);
    // Growing from 2 to 4 must carry over the existing channels and fill only vertices 2 and 3. A
    // new normal is zero, so it has no direction until someone sets or recalculates it.
    mesh->SetVertices(positions.data(), 4);
    ColorRGBA32 read[4];
    mesh->GetColors32(read);
    EXPECT_EQ(ColorRGBA32(5, 6, 7, 8), read[1]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), read[2]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), read[3]);
    Vector3f n[4];
    mesh->GetNormals(n);
    EXPECT_EQ(Vector3f(0, 0, 1), n[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), n[3]);
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, OnlyACountChangeRecomputesTheBounds)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions = Grid(4);
    mesh->SetVertices(positions.data(), 4);
    const AABB first = mesh->GetLocalAABB();
    // The AABB is given as centre and extent: x runs from 0 to 3, hence 1.5 for both.
    EXPECT_EQ(AABB(Vector3f(1.5f, 0, 0), Vector3f(1.5f, 0, 0)), first);
    std::vector<Vector3f> far(4, Vector3f(100, 100, 100));
    // Same count, new positions: the bounds stay where they were. Code that moves vertices in
    // place can't rely on this setter to refresh them.
    mesh->SetVertices(far.data(), 4);
    EXPECT_EQ(first, mesh->GetLocalAABB());
    // Going from 4 to 3 counts as a change, so the bounds are now taken from the new data. All
    // three points coincide, which makes the extent zero.
    mesh->SetVertices(far.data(), 3);
    EXPECT_EQ(AABB(Vector3f(100, 100, 100), Vector3f(0, 0, 0)), mesh->GetLocalAABB());
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, ChannelSettersCheckTheCountAndRemoveOnNull)
{
    Mesh* mesh = NewQuadMesh();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));

    struct Case
    {
        // Name used in the log text. For texture coordinates it is one higher than the set index
        // passed to SetUVs: set 1 reports as uv2 and set 3 as uv4.
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the mesh comes
        // in as the argument.
        void (*call)(Mesh&);
    } cases[] = {
        {"normals", [](Mesh& m) { const Vector3f v[3] = {}; m.SetNormals(v, 3); }},
        {"tangents", [](Mesh& m) { const Vector4f v[5] = {}; m.SetTangents(v, 5); }},
        {"uv2", [](Mesh& m) { const float v[6] = {}; m.SetUVs(1, v, 2, 3); }},
        {"uv4", [](Mesh& m) { const float v[3] = {}; m.SetUVs(3, v, 1, 3); }},
        {"colors", [](Mesh& m) { const ColorRGBA32 v[2] = {}; m.SetColors32(v, 2); }},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        // Taken before the call, so the later comparison catches a refused setter that still added
        // or dropped its channel. Too many elements (5 tangents) are refused just like too few.
        const uint32_t channels = mesh->GetAvailableChannels();
        c.call(*mesh);
        EXPECT_TRUE(log.Contains(std::string("Mesh.") + c.name +
                                 " is out of bounds. The supplied array needs to be the same size as the "
                                 "Mesh.vertices array."))
            << c.name;
        EXPECT_EQ(channels, mesh->GetAvailableChannels()) << c.name;
    }
    Vector3f kept[4];
    // The refused call passed three zero normals; reading (0, 0, 1) back shows that none of them
    // was written.
    mesh->GetNormals(kept);
    EXPECT_EQ(Vector3f(0, 0, 1), kept[3]);

    // Out-of-range sets and dimensions are ignored without a word.
    log.Clear();
    const float uvs[16] = {};
    mesh->SetUVs(4, uvs, 2, 4);
    mesh->SetUVs(0, uvs, 5, 4);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0));

    // A null pointer means removal, so the count of 0 is not held against the mesh's 4 vertices.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, ChannelsAreStoredAndReadBackThroughConversion)
{
    Mesh* mesh = NewQuadMesh();
    // Three components per vertex, so vertex 1 holds (3, 4, 5).
    const float uv3[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    mesh->SetUVs(2, uv3, 3, 4);
    EXPECT_EQ(3, mesh->GetVertexData().GetChannel(kShaderChannelTexCoord2).dimension);
    float asTwo[8];
    // Asking for two components drops the third of each vertex but still steps by whole vertices:
    // entries 2 and 3 are the 3 and 4 of vertex 1, not the 2 and 3 that a flat copy would give.
    mesh->GetUVs(2, asTwo, 2);
    EXPECT_EQ(3.0f, asTwo[2]);
    EXPECT_EQ(4.0f, asTwo[3]);

    // Float colours read as bytes clamp and round; byte colours read as floats divide by 255.
    const ColorRGBA colors[4] = {{-0.5f, 0.5f, 1.5f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.2f, 0.2f, 0.2f, 0.2f}};
    mesh->SetColors(colors, 4);
    EXPECT_EQ(kVertexFormatFloat32, mesh->GetVertexData().GetChannel(kShaderChannelColor).format);
    ColorRGBA32 bytes[4];
    mesh->GetColors32(bytes);
    // 0.5 * 255 = 127.5 rounds up to 128, while -0.5 and 1.5 end at 0 and 255. In the last colour
    // 0.2 * 255 gives 51.
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 255), bytes[0]);
    EXPECT_EQ(ColorRGBA32(51, 51, 51, 51), bytes[3]);
    const ColorRGBA32 colors32[4] = {{255, 0, 51, 255}, {}, {}, {}};
    // Setting byte colours replaces the float channel, format included, instead of converting into
    // the existing one.
    mesh->SetColors32(colors32, 4);
    EXPECT_EQ(kVertexFormatColor8, mesh->GetVertexData().GetChannel(kShaderChannelColor).format);
    ColorRGBA floats[4];
    mesh->GetColors(floats);
    EXPECT_EQ(1.0f, floats[0].r);
    EXPECT_FLOAT_EQ(0.2f, floats[0].b);
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, IndexWritesAreCheckedInOrder)
{
    // Each row breaks one rule and leaves the rest valid, so the message can be tied to that rule.
    struct Case
    {
        const char* message;
        std::vector<int32_t> indices;
        // Only the pointer becomes null; the count passed along is still 3.
        bool nullIndices;
        // Unsigned, so -2 arrives as 4294967294 and fails the same bounds check as 2.
        uint32_t subMesh;
        int32_t topology;
    } cases[] = {
        {"failed setting triangles. triangles is NULL", {0, 1, 2}, true, 0, 0},
        {"Failed setting triangles. Submesh index is out of bounds.", {0, 1, 2}, false, 2, 0},
        {"Failed setting triangles. Submesh index is out of bounds.", {0, 1, 2}, false, uint32_t(-2), 0},
        {"Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
         {0, 1, 2, 3},
         false,
         0,
         0},
        {"Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4",
         {0, 1, 4},
         false,
         0,
         0},
        // A negative index is a huge unsigned one, not vertex 65535.
        {"Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4",
         {0, 1, -1},
         false,
         0,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A fresh quad for each row keeps one case from affecting the next.
        Mesh* mesh = NewQuadMesh();
        log.Clear();
        EXPECT_FALSE(mesh->SetIndices(c.nullIndices ? nullptr : c.indices.data(), c.indices.size(), c.subMesh,
                                      c.topology));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), Indices(*mesh, 0)) << "unchanged";
        Destroy(mesh);
    }
}

TEST_F(MeshDataAccessTest, TrianglesOfEachTopology)
{
    Mesh* mesh = NewQuadMesh();
    mesh->SetSubMeshCount(4);
    const int32_t quads[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    EXPECT_TRUE(mesh->SetIndices(quads, 4, 1, kPrimitiveQuads)) << "4 indices are fine as quads";
    // Six strip indices make four candidate triangles, and the repeated 2 makes the middle two
    // degenerate. They are dropped but still count towards the winding: (2, 3, 0) sits at position
    // 3, so it comes out as (3, 2, 0).
    const int32_t strip[6] = {0, 1, 2, 2, 3, 0};
    EXPECT_TRUE(mesh->SetIndices(strip, 6, 2, kPrimitiveTriangleStrip));
    const int32_t lines[2] = {0, 1};
    EXPECT_TRUE(mesh->SetIndices(lines, 2, 3, kPrimitiveLines));

    // The quad 0, 1, 2, 3 is split along its 0-2 diagonal.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), Triangles(*mesh, 1));
    // Strip triangles (0,1,2) (1,2,2)x (2,2,3)x (2,3,0): the fourth is odd and swapped.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 2, 0}), Triangles(*mesh, 2));
    EXPECT_TRUE(Triangles(*mesh, 3).empty());
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh topology is lines or points."));
    log.Clear();
    EXPECT_TRUE(Triangles(*mesh, 4).empty());
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(Indices(*mesh, 7).empty());
    EXPECT_TRUE(log.Contains("Failed getting indices. Submesh index is out of bounds."));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 3, 0}), Indices(*mesh, 2)) << "indices whatever the topology";

    std::vector<int32_t> all;
    // Six indices each come from the original triangles, the quad and the strip; the line sub-mesh
    // adds none.
    mesh->GetAllTriangles(all);
    EXPECT_EQ(6u + 6u + 6u, all.size());
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, SubMeshesStayContiguousAsTheirIndicesChange)
{
    Mesh* mesh = NewQuadMesh();
    mesh->SetSubMeshCount(2);
    // Indices take two bytes, so the six of sub-mesh 0 fill bytes 0 to 11.
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte) << "appended at the end of the index buffer";
    const int32_t second[6] = {3, 2, 1, 3, 1, 0};
    mesh->SetTriangles(1, second, 6);
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
    const int32_t fewer[3] = {1, 2, 3};
    mesh->SetTriangles(0, fewer, 3);
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte) << "moved down by 6 bytes";
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1, 3, 1, 0}), Indices(*mesh, 1));
    // The vertex range follows the new indices 1, 2, 3: lowest 1, and 3 - 1 + 1 = 3 vertices.
    EXPECT_EQ(1u, mesh->GetSubMesh(0).firstVertex);
    EXPECT_EQ(3u, mesh->GetSubMesh(0).vertexCount);
    // Three corners still span the whole unit square, so dropping vertex 0 leaves centre and
    // extent at 0.5.
    EXPECT_EQ(AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)), mesh->GetSubMesh(0).localAABB);

    const int32_t more[9] = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    mesh->SetTriangles(0, more, 9);
    // Nine indices take 18 bytes, so the following sub-mesh has to move up without losing its
    // contents.
    EXPECT_EQ(18u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1, 3, 1, 0}), Indices(*mesh, 1));

    // Index -1 replaces all sub-meshes with a single one holding these three indices, which leaves
    // 3 * 2 = 6 bytes.
    mesh->SetTriangles(-1, fewer, 3);
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(6u, mesh->GetIndexBuffer().size());
    Destroy(mesh);
}

TEST_F(MeshDataAccessTest, ClearEmptiesTheMeshWithOrWithoutItsLayout)
{
    for (bool keepLayout : {true, false})
    {
        SCOPED_TRACE(keepLayout);
        Mesh* mesh = NewQuadMesh();
        // The values don't matter; setting them adds a second channel that the layout can keep or
        // lose.
        const Vector3f normals[4] = {};
        mesh->SetNormals(normals, 4);
        mesh->SetSubMeshCount(3);
        mesh->Clear(keepLayout);
        EXPECT_EQ(0u, mesh->GetVertexCount());
        EXPECT_EQ(1u, mesh->GetSubMeshCount());
        EXPECT_TRUE(mesh->GetIndexBuffer().empty());
        // 0x3 is the mask of the two channels the mesh had, positions and normals. They stay
        // declared although no vertex is left.
        EXPECT_EQ(keepLayout ? 0x3u : 0u, mesh->GetAvailableChannels());
        // Masking with 3 compares just the two change flags and ignores other state bits.
        EXPECT_EQ(Mesh::kVertexDataChanged | Mesh::kIndexDataChanged, mesh->GetStateFlags() & 3);
        Destroy(mesh);
    }
}

TEST_F(MeshDataAccessTest, RecalculatedNormalsWeighByAreaAndIgnoreDegenerateTriangles)
{
    Mesh* mesh = NewMesh();
    // The first three points give the cross product (1,0,0) x (0,1,0) = (0,0,1). Points 0, 3 and 4
    // lie on the line x = y = z, so their cross product is zero and adds nothing to vertex 0,
    // which both triangles share.
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {4, 4, 4}};
    mesh->SetVertices(positions, 5);
    // One triangle, and one degenerate triangle on a line.
    const int32_t triangles[6] = {0, 1, 2, 0, 3, 4};
    mesh->SetTriangles(0, triangles, 6);
    mesh->RecalculateNormals();
    Vector3f normals[5];
    mesh->GetNormals(normals);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, 0, 1), normals[i]) << i;
    // A sum of zero must stay zero; dividing it by its own length would give NaN.
    EXPECT_EQ(Vector3f(0, 0, 0), normals[3]) << "only the degenerate triangle touched it";
    Destroy(mesh);
}
} // namespace
