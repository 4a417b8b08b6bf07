// The serialized form of a mesh: the stored layout (bind pose rows, record
// sizes), round trips through the binary and safe readers, compressed and
// in-memory forms, older layouts and the other byte order, and damaged geometry
// refused after reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/formats/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/Tests/OldSubMesh.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// The fields of a stored mesh that say how its geometry travelled.
struct MeshProbe
{
    uint8_t compression = 0;
    dynamic_array<uint8_t> indexBuffer = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<BoneWeights4> skin = dynamic_array<BoneWeights4>(kMemTempAlloc);
    VertexData vertexData;
    CompressedMesh compressed;
    dynamic_array<uint8_t> convex = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> triangles = dynamic_array<uint8_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "Mesh"; }
    // Names only the seven fields the tests look at. The probe is read through the safe reader
    // with the full mesh's type tree, which finds fields by name, so the name, sub-meshes and
    // other stored fields are passed over. A field name changed in the mesh must be changed here
    // too.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Transfer(compressed, "m_CompressedMesh");
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
    }
};

// A mesh as version 5 stored it: one array per attribute, sub-meshes of version 1.
struct OldMesh
{
    core::string name = "old";
    dynamic_array<OldSubMesh> subMeshes = dynamic_array<OldSubMesh>(kMemTempAlloc);
    dynamic_array<uint8_t> indexBuffer = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<Vector3f> vertices = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<Vector2f> uv = dynamic_array<Vector2f>(kMemTempAlloc);
    static const char* GetTypeString() { return "Mesh"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version goes into the type tree built from this struct, and the safe reader needs it
        // to tell this layout from the current one, which is version 8.
        transfer.SetVersion(5);
        transfer.Transfer(name, "m_Name");
        // The name "old" takes 4 + 3 bytes, so one byte of padding is needed before the sub-mesh
        // count can start at byte 8.
        transfer.Align();
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
    }
};

// Supplies one mesh whose values the tests know in advance, and helpers that look at stored bytes
// or compare two meshes. The offsets, sizes and constants in the tests follow from NewStoredMesh,
// so a change there has to be carried through to them.
class MeshTransferTest : public MeshObjectTest
{
protected:
    // Two sub-meshes, a blend shape with one channel, a bind pose translated by (1, 2, 3).
    Mesh* NewStoredMesh(const char* name = "m")
    {
        // The quad brings four vertices and six 16-bit indices, which fill the first 12 bytes of
        // the index buffer. The second sub-mesh adds three more, for 18 bytes in all.
        Mesh* mesh = NewQuadMesh();
        mesh->SetName(name);
        mesh->SetSubMeshCount(2);
        const int32_t second[3] = {3, 2, 1};
        mesh->SetTriangles(1, second, 3);
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetNormals(normals, 4);
        BlendShapeData shapes;
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 0, 1);
        // The quad has vertices 0 to 3, so index 2 is valid; the damage test moves it to 4, the
        // first value out of range.
        delta.index = 2;
        shapes.vertices.push_back(delta);
        MeshBlendShape shape;
        shape.vertexCount = 1;
        shapes.shapes.push_back(shape);
        MeshBlendShapeChannel channel;
        channel.name = "c";
        channel.nameHash = 77;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        // Reading demands one full weight for each blend shape, so this list has to grow together
        // with the shapes.
        shapes.fullWeights.push_back(100.0f);
        mesh->SetBlendShapeData(shapes);
        Matrix4x4f pose;
        pose.SetTranslate(Vector3f(1, 2, 3));
        mesh->SetBindPoses(&pose, 1);
        mesh->RecalculateBounds();
        return mesh;
    }
    // Copies four bytes out instead of casting the pointer, so neither alignment nor aliasing
    // matters. The offset is not checked: the caller must keep offset + 4 within the array.
    static float FloatAt(const ByteArray& bytes, size_t offset)
    {
        float value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    static uint32_t WordAt(const ByteArray& bytes, size_t offset)
    {
        uint32_t value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    // Both meshes must descend from NewStoredMesh, since the blend-shape checks compare b with
    // that mesh's constants and not with a. A failed ASSERT here leaves only this helper; the
    // calling test carries on.
    void ExpectSameGeometry(const Mesh& a, const Mesh& b)
    {
        ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
        for (size_t i = 0; i < a.GetSubMeshCount(); ++i)
        {
            EXPECT_EQ(a.GetSubMesh(i).firstByte, b.GetSubMesh(i).firstByte);
            EXPECT_EQ(a.GetSubMesh(i).indexCount, b.GetSubMesh(i).indexCount);
            EXPECT_EQ(a.GetSubMesh(i).localAABB, b.GetSubMesh(i).localAABB);
        }
        // The sizes have to agree before the bytes are compared, because the memcmp below takes
        // its length from a alone.
        ASSERT_EQ(a.GetIndexBuffer().size(), b.GetIndexBuffer().size());
        EXPECT_EQ(0, std::memcmp(a.GetIndexBuffer().data(), b.GetIndexBuffer().data(), a.GetIndexBuffer().size()));
        ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount());
        EXPECT_EQ(a.GetAvailableChannels(), b.GetAvailableChannels());
        EXPECT_EQ(0, std::memcmp(a.GetVertexData().GetDataPtr(), b.GetVertexData().GetDataPtr(),
                                 a.GetVertexData().GetDataSize()));
        EXPECT_EQ(a.GetLocalAABB(), b.GetLocalAABB());
        ASSERT_EQ(1u, b.GetBlendShapeData().channels.size());
        EXPECT_EQ(77u, b.GetBlendShapeData().channels[0].nameHash);
        EXPECT_EQ(100.0f, b.GetBlendShapeData().fullWeights[0]);
        ASSERT_EQ(1u, b.GetSharedData().m_BindPoses.size());
        // 64 bytes are the sixteen floats of one matrix, compared bit for bit, so a transposed
        // bind pose would show up here.
        EXPECT_EQ(0, std::memcmp(&a.GetSharedData().m_BindPoses[0], &b.GetSharedData().m_BindPoses[0], 64));
    }
};

TEST_F(MeshTransferTest, StoredLayoutPutsRecordsAndBindPoseRowsWhereTheFormatSays)
{
    Mesh* mesh = NewStoredMesh();
    ByteArray bytes = WriteObjectBytes(*mesh);
    // "m" (4 + 1 bytes, aligned to 8), then two 44-byte sub-mesh records.
    EXPECT_EQ(2u, WordAt(bytes, 8));
    // Sub-mesh records start at 12, after the count, and firstByte leads each record. The second
    // is therefore at 12 + 44 = 56 and holds 6 indices × 2 bytes = 12.
    EXPECT_EQ(12u, WordAt(bytes, 12 + 44)) << "the second sub-mesh's firstByte";
    // Blend shapes: one 40-byte vertex (100), one 12-byte shape (144), channel "c" (160), one weight (184).
    EXPECT_EQ(1u, WordAt(bytes, 100));
    // The vertex record starts at 104, after its count, and the delta's x, y and z lead it, so z
    // is at 104 + 8 = 112. The record ends at 144, where the shape count follows.
    EXPECT_EQ(1.0f, FloatAt(bytes, 104 + 8)) << "the delta's z";
    EXPECT_EQ(1u, WordAt(bytes, 144));
    EXPECT_EQ(1u, WordAt(bytes, 160));
    // The channel record starts at 164: a 4-byte length and "c" end at 169, padding brings that to
    // 172, and the hash is there. Two more words end the record at 184.
    EXPECT_EQ(77u, WordAt(bytes, 172));
    EXPECT_EQ(100.0f, FloatAt(bytes, 188));
    // The bind pose is stored row by row: e03, e13, e23 are its 4th, 8th and 12th floats.
    EXPECT_EQ(1u, WordAt(bytes, 192));
    EXPECT_EQ(1.0f, FloatAt(bytes, 196 + 12));
    EXPECT_EQ(2.0f, FloatAt(bytes, 196 + 28));
    EXPECT_EQ(3.0f, FloatAt(bytes, 196 + 44));
    // Tells rows from columns. Stored by columns, the translation would occupy the 13th to 15th
    // floats, and the 1 would be found here instead of 0.
    EXPECT_EQ(0.0f, FloatAt(bytes, 196 + 48)) << "e30";

    TypeTree tree;
    BuildObjectTypeTree(*mesh, tree);
    EXPECT_EQ(8, tree.Root()->m_Version);
    TypeTreeIterator subMeshes = tree.Root().FindChild("m_SubMeshes");
    ASSERT_FALSE(subMeshes.IsNull());
    EXPECT_EQ(1u, subMeshes->m_MetaFlag & 1);
    // Goes down two levels, from the field to its array and then to the array's first child, and
    // steps to the sibling after it, which describes one element.
    TypeTreeIterator element = subMeshes.Children().Children().Next();
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ("SubMesh", element.Type());
    EXPECT_EQ(2, element->m_Version);
    EXPECT_FALSE(tree.Root().FindChild("m_CompressedMesh").IsNull());
    Destroy(mesh);
}

TEST_F(MeshTransferTest, BinaryAndSafeReadsGiveTheSameMeshBack)
{
    Mesh* mesh = NewStoredMesh();
    ByteArray bytes = WriteObjectBytes(*mesh);
    // The target gets a name of its own, so finding "m" after the read shows that the name came
    // from the bytes.
    Mesh* binary = NewMesh("b");
    ReadObjectBytes(*binary, bytes);
    ExpectSameGeometry(*mesh, *binary);
    EXPECT_STREQ("m", binary->GetName());

    TypeTree tree;
    BuildObjectTypeTree(*mesh, tree);
    Mesh* safe = NewMesh("s");
    // The tree describes how the bytes were written. Here it matches the current layout, so this
    // read should agree with the binary one and need no conversion.
    SafeReadObjectBytes(*safe, tree, bytes);
    ExpectSameGeometry(*mesh, *safe);
    EXPECT_TRUE(log.Messages().empty());
    Destroy(safe);
    Destroy(binary);
    Destroy(mesh);
}

// A big-endian writer stores every scalar in its byte order and the index and vertex
// bytes as they lay in its memory: 16-bit indices and float channels reversed. Both
// readers must swap all of them back.
TEST_F(MeshTransferTest, BigEndianIndicesAndVertexBytesAreSwappedWhenRead)
{
    Mesh* reference = NewStoredMesh();
    Mesh* bigEndian = NewStoredMesh();
    // The two swaps below work in place, so the geometry must belong to this mesh alone before
    // they run; any other holder of it would see its data reversed.
    bigEndian->UnshareSharedData();
    bigEndian->SwapIndexBytes();
    // The test owns this unshared geometry: turn it into what the other machine held.
    const_cast<VertexData&>(bigEndian->GetVertexData()).SwapEndianess();
    // Guards against a test that proves nothing: if the swap had left the indices as they were,
    // the reads below could pass without swapping them. On a little-endian machine index 1 goes
    // from bytes 01 00 to 00 01.
    ASSERT_NE(0, std::memcmp(reference->GetIndexBuffer().data(), bigEndian->GetIndexBuffer().data(),
                             reference->GetIndexBuffer().size()));
    TypeTree tree;
    BuildObjectTypeTree(*reference, tree);
    ByteArray bytes = WriteObjectBytes(*bigEndian);
    // Reverses the scalars the tree describes. The index and vertex data are stored as single
    // bytes, which such a swap leaves unchanged, and that is why they were reversed in the mesh
    // before writing.
    ASSERT_TRUE(SwapObjectBytes(tree, bytes.data(), bytes.size()));

    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        // Each pass reads its own copy, so whatever a reader does to the buffer cannot affect the
        // next pass.
        ByteArray copy = bytes;
        Mesh* read = NewMesh("r");
        if (safe)
            SafeReadObjectBytes(*read, tree, copy, kTransferSwapEndianness);
        else
            ReadObjectBytes(*read, copy, kTransferSwapEndianness);
        ExpectSameGeometry(*reference, *read);
        Vector3f positions[4];
        read->GetVertices(positions);
        // Checks a known corner of the quad as well, so the result does not rest only on agreement
        // with the reference mesh.
        EXPECT_EQ(Vector3f(1, 1, 0), positions[2]);
        EXPECT_TRUE(log.Messages().empty());
        Destroy(read);
    }
    Destroy(bigEndian);
    Destroy(reference);
}

TEST_F(MeshTransferTest, CompressedMeshesTravelPackedUnlessCopiedInMemory)
{
    Mesh* mesh = NewStoredMesh();
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUVs(0, &uvs[0].x, 2, 4);
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetColors32(colors, 4);
    const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    mesh->SetTangents(tangents, 4);
    // The two tilted normals still have unit length, as 0.6² + 0.8² = 1, and give the normal
    // packing something other than a constant direction.
    const Vector3f normals[4] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0.6f, 0.8f}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    // Level 2 selects the bit sizes expected below: 16 for positions, 8 for normals and tangents,
    // 10 for UVs and 6 for colours.
    mesh->SetMeshCompression(2);
    TypeTree tree;
    BuildObjectTypeTree(*mesh, tree);

    ByteArray packed = WriteObjectBytes(*mesh);
    MeshProbe probe;
    SafeReadFromBytes(tree, packed, probe);
    EXPECT_EQ(2, probe.compression);
    // The raw arrays must be empty in the packed form; otherwise the geometry would be stored
    // twice.
    EXPECT_TRUE(probe.indexBuffer.empty());
    EXPECT_TRUE(probe.skin.empty());
    EXPECT_EQ(0u, probe.vertexData.GetVertexCount());
    EXPECT_EQ(16, probe.compressed.m_Vertices.m_BitSize);
    EXPECT_EQ(8, probe.compressed.m_Normals.m_BitSize);
    EXPECT_EQ(8, probe.compressed.m_Tangents.m_BitSize);
    EXPECT_EQ(10 + 0, probe.compressed.m_UV.m_BitSize) << "range 1 adds no bits";
    EXPECT_EQ(6, probe.compressed.m_FloatColors.m_BitSize);
    // Counts indices, not triangles: 6 from the first sub-mesh and 3 from the second.
    EXPECT_EQ(9u, probe.compressed.m_Triangles.m_NumItems);
    EXPECT_TRUE(probe.convex.empty());
    EXPECT_TRUE(probe.triangles.empty());

    Mesh* decoded = NewMesh("d");
    ReadObjectBytes(*decoded, packed);
    EXPECT_EQ(4u, decoded->GetVertexCount());
    EXPECT_EQ(mesh->GetAvailableChannels(), decoded->GetAvailableChannels());
    Vector3f positions[4];
    decoded->GetVertices(positions);
    // 16 bits divide the range into 65535 steps. The quad spans 0 to 1 in x and y, so rounding to
    // the nearest step is off by at most half of one, about 0.0000076.
    const float halfStep = 0.5f / 65535.0f;
    EXPECT_NEAR(1.0f, positions[2].x, halfStep);
    EXPECT_NEAR(1.0f, positions[2].y, halfStep);
    std::vector<int32_t> second;
    decoded->GetTriangles(1, second);
    // Index order has to survive packing exactly, since a reordered triangle could face the other
    // way.
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1}), second);

    // The mesh is still at level 2 here, so the flag alone makes the writer leave the geometry
    // raw: 9 indices × 2 bytes give the 18 bytes checked below.
    ByteArray copied = WriteObjectBytes(*mesh, kTransferCopyLiveObject);
    MeshProbe raw;
    SafeReadFromBytes(tree, copied, raw);
    EXPECT_EQ(18u, raw.indexBuffer.size());
    EXPECT_EQ(4u, raw.vertexData.GetVertexCount());
    EXPECT_EQ(0u, raw.compressed.m_Vertices.m_NumItems);
    EXPECT_EQ(0u, raw.compressed.m_Triangles.m_NumItems);
    EXPECT_TRUE(raw.compressed.m_Vertices.m_Data.empty());
    Mesh* copy = NewMesh("c");
    // The reader is given the same flag as the writer, so both agree on the form of the bytes.
    ReadObjectBytes(*copy, copied, kTransferCopyLiveObject);
    EXPECT_EQ(0, std::memcmp(mesh->GetVertexData().GetDataPtr(), copy->GetVertexData().GetDataPtr(),
                             mesh->GetVertexData().GetDataSize()))
        << "an in-memory copy is exact";

    // A level past the table is stored as the last row, level and record agreeing.
    mesh->SetMeshCompression(7);
    ByteArray clamped = WriteObjectBytes(*mesh);
    MeshProbe top;
    SafeReadFromBytes(tree, clamped, top);
    EXPECT_EQ(3, top.compression);
    // Positions get 10 bits at level 3 against 16 at level 2, which shows that the clamped level
    // was also the one used for packing.
    EXPECT_EQ(10, top.compressed.m_Vertices.m_BitSize);
    Destroy(copy);
    Destroy(decoded);
    Destroy(mesh);
}

TEST_F(MeshTransferTest, OldPerAttributeArraysAndStripFlagsAreConverted)
{
    OldMesh old;
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    old.vertices.assign(positions, positions + 4);
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    old.uv.assign(uvs, uvs + 4);
    OldSubMesh stripRecord;
    stripRecord.indexCount = 6;
    // A value other than 1, to check that the old field is treated as a flag, with non-zero
    // meaning a strip.
    stripRecord.isTriStrip = 5;
    stripRecord.vertexCount = 4;
    old.subMeshes.push_back(stripRecord);
    const uint16_t strip[6] = {0, 1, 2, 3, 0, 1};
    // The old index buffer is a byte array too, so the six 16-bit indices are copied in as 12
    // bytes.
    old.indexBuffer.assign(reinterpret_cast<const uint8_t*>(strip), reinterpret_cast<const uint8_t*>(strip) + 12);
    TypeTree tree;
    BuildTypeTree(old, tree);
    ByteArray bytes = WriteToBytes(old);

    Mesh* mesh = NewMesh();
    // Old data has to go through the safe reader: it takes the stored layout from the old struct's
    // tree, while the binary reader is given no description of the bytes.
    SafeReadObjectBytes(*mesh, tree, bytes);
    EXPECT_EQ(4u, mesh->GetVertexCount());
    // Bits 0 and 3 are set: the old record carried positions and one UV set, and no other channel
    // may appear after conversion.
    EXPECT_EQ(0x09u, mesh->GetAvailableChannels());
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMesh(0).topology);
    float readUVs[8];
    mesh->GetUVs(0, readUVs, 2);
    // Two floats per vertex put vertex 2 at elements 4 and 5, and its stored UV is (1, 1).
    EXPECT_EQ(1.0f, readUVs[4]);
    EXPECT_EQ(1.0f, mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex)[2].y);
    Destroy(mesh);
}

TEST_F(MeshTransferTest, ReadingIntoAHeldMeshLeavesTheHoldersCopyAlone)
{
    Mesh* source = NewStoredMesh();
    ByteArray bytes = WriteObjectBytes(*source);
    Mesh* target = NewMesh("t");
    const Vector3f far[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    // Three vertices at 9 differ from the source in both count and value, so the old and new
    // geometry cannot be mistaken for each other.
    target->SetVertices(far, 3);
    // Takes a hold on the geometry as it is before the read. The read must give the mesh a
    // separate block instead of writing into this one, and the hold keeps the old block alive for
    // the checks below.
    SharedGeometry* node = target->AcquireSharedData();
    ReadObjectBytes(*target, bytes);
    EXPECT_EQ(4u, target->GetVertexCount());
    EXPECT_EQ(3u, node->m_VertexData.GetVertexCount());
    EXPECT_EQ(9.0f, GetChannelIterator<Vector3f>(node->m_VertexData, kShaderChannelVertex)[0].x);
    // Gives back the hold taken above; destroying the mesh gives up only the mesh's own.
    node->Release();
    Destroy(target);
    Destroy(source);
}

TEST_F(MeshTransferTest, DamagedGeometryIsReportedAndLeavesAnEmptyMesh)
{
    struct Case
    {
        // Serves as trace label and as the exact end of the expected log message, so it must match
        // the reader's wording. In the first case, 40 indices starting at byte 12 would end at 12
        // + 40 × 2 = 92, past the 18-byte buffer.
        const char* problem;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each alters the fresh mesh it is handed.
        void (*damage)(Mesh&);
    } cases[] = {
        {"a sub-mesh lies outside the index buffer",
         [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).indexCount = 40; }},
        {"an index refers past the vertices", [](Mesh& m) { const_cast<uint8_t&>(m.GetIndexBuffer()[2]) = 9; }},
        // Points is the last topology the device knows.
        {"a sub-mesh has an unknown topology",
         [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(0)).topology = kPrimitivePoints + 1; }},
        {"a sub-mesh has an unknown topology", [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).topology = -1; }},
        {"the skin does not hold one entry per vertex",
         [](Mesh& m)
         {
             // Two entries for a mesh of four vertices.
             BoneWeights4 w[2];
             MeshGeometryAccess::SetBoneWeightsRaw(m, w, 2);
         }},
        {"a bone index refers past the bind poses",
         [](Mesh& m)
         {
             BoneWeights4 w[4];
             for (BoneWeights4& x : w)
                 x.weight[0] = 1.0f;
             // The mesh has one bind pose, so 0 is the only valid bone index. The weights are set
             // first so that this bone has influence on the vertex.
             w[3].boneIndex[0] = 1;
             MeshGeometryAccess::SetBoneWeightsRaw(m, w, 4);
         }},
        {"a blend-shape vertex refers past the vertices",
         [](Mesh& m)
         {
             BlendShapeData s = m.GetBlendShapeData();
             s.vertices[0].index = 4;
             m.SetBlendShapeData(s);
         }},
        {"a blend shape lies outside the blend-shape vertices",
         [](Mesh& m)
         {
             BlendShapeData s = m.GetBlendShapeData();
             // There is one blend-shape vertex, so a shape claiming two runs one past the end.
             s.shapes[0].vertexCount = 2;
             m.SetBlendShapeData(s);
         }},
        {"a blend-shape channel's frames lie outside the shapes",
         [](Mesh& m)
         {
             BlendShapeData s = m.GetBlendShapeData();
             // With a frame count of 1 the channel now needs shape 1, while shape 0 is the only
             // one.
             s.channels[0].frameIndex = 1;
             m.SetBlendShapeData(s);
         }},
        {"the blend shapes do not have one full weight each",
         [](Mesh& m)
         {
             BlendShapeData s = m.GetBlendShapeData();
             // Leaves two full weights for a single shape.
             s.fullWeights.push_back(1.0f);
             m.SetBlendShapeData(s);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.problem);
        Mesh* mesh = NewStoredMesh();
        c.damage(*mesh);
        ByteArray bytes = WriteObjectBytes(*mesh);
        Mesh* read = NewMesh("r");
        // Clears anything logged while the mesh was built, damaged and written, so the message
        // found below comes from the read.
        log.Clear();
        ReadObjectBytes(*read, bytes);
        // The message names the mesh 'm', not 'r': the stored name has already replaced the
        // target's own when the damage is reported.
        EXPECT_TRUE(log.Contains(std::string("Mesh 'm' data is damaged: ") + c.problem));
        EXPECT_EQ(0u, read->GetVertexCount());
        // An emptied mesh still keeps one sub-mesh, so code that looks at sub-mesh 0 finds a
        // record.
        EXPECT_EQ(1u, read->GetSubMeshCount());
        EXPECT_TRUE(read->GetIndexBuffer().empty());
        EXPECT_TRUE(read->GetBlendShapeData().shapes.empty());
        Destroy(read);
        Destroy(mesh);
    }
}

TEST_F(MeshTransferTest, ChannelsThatWouldMisalignLaterFloatsAreReadAsFloats)
{
    Mesh* mesh = NewStoredMesh();
    // Three half floats (6 bytes) put the next vertex's position at byte 18 of the stream.
    mesh->SetChannelFormat(kShaderChannelNormal, kVertexFormatFloat16, 3);
    // Confirms the setup: 12 bytes of position plus 6 of normal. Since 18 is not a multiple of 4,
    // every second position would start off a float boundary.
    ASSERT_EQ(18u, mesh->GetVertexData().GetStream(0).stride);
    ByteArray bytes = WriteObjectBytes(*mesh);
    Mesh* read = NewMesh("r");
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(kVertexFormatFloat32, read->GetVertexData().GetChannel(kShaderChannelNormal).format);
    EXPECT_EQ(3, read->GetVertexData().GetChannel(kShaderChannelNormal).dimension);
    // Widening the normal to three 32-bit floats gives 12 + 12 = 24, which keeps every vertex's
    // floats on 4-byte boundaries.
    EXPECT_EQ(24u, read->GetVertexData().GetStream(0).stride);
    Vector3f positions[4], normals[4];
    read->GetVertices(positions);
    read->GetNormals(normals);
    EXPECT_EQ(Vector3f(1, 1, 0), positions[2]);
    // Exact comparison works because 0 and 1 are represented exactly in a half float, so nothing
    // is lost on the way through.
    EXPECT_EQ(Vector3f(0, 0, 1), normals[3]);
    Destroy(read);
    Destroy(mesh);
}

namespace
{
struct BakedCollisionSeen
{
    int calls = 0;
    std::vector<uint8_t> convex, triangles;
};
// The physics hook is a lambda without captures, so it reaches the test's record through this
// pointer. It must point to a live record whenever a read can call the hook.
BakedCollisionSeen* s_BakedCollisionSeen = nullptr;
} // namespace

// Stored meshes may carry collision meshes baked offline; physics takes them when present.
TEST_F(MeshTransferTest, BakedCollisionBytesGoToPhysicsOrAreDropped)
{
    Mesh* mesh = NewStoredMesh();
    ByteArray bytes = WriteObjectBytes(*mesh);
    // The two collision arrays are the last fields: written empty, as two zero counts.
    ASSERT_GE(bytes.size(), 8u);
    ASSERT_EQ(0u, WordAt(bytes, bytes.size() - 8));
    ASSERT_EQ(0u, WordAt(bytes, bytes.size() - 4));
    // Cuts off the two zero counts so that filled arrays can take their place at the end of the
    // data.
    bytes.resize(bytes.size() - 8);
    // A count of 3 with bytes 1, 2, 3 and one of padding, then a count of 2 with bytes 7, 8 and
    // two of padding. The counts exclude the padding, so physics must receive 3 and 2 bytes.
    const uint8_t baked[] = {3, 0, 0, 0, 1, 2, 3, 0, 2, 0, 0, 0, 7, 8, 0, 0}; // each array padded to 4
    bytes.insert(bytes.end(), std::begin(baked), std::end(baked));

    for (bool installed : {false, true})
    {
        SCOPED_TRACE(installed ? "physics present" : "no physics");
        BakedCollisionSeen seen;
        s_BakedCollisionSeen = &seen;
        // Removes any hook left from before, so the first pass really runs without physics.
        ResetMeshPhysicsHooks();
        if (installed)
        {
            MeshPhysicsHooks hooks;
            hooks.takeBakedCollisionData =
                [](Mesh&, const uint8_t* convex, size_t convexSize, const uint8_t* triangles, size_t trianglesSize)
            {
                ++s_BakedCollisionSeen->calls;
                // Copies the bytes during the call, so the checks do not depend on the reader's
                // buffers still existing afterwards.
                s_BakedCollisionSeen->convex.assign(convex, convex + convexSize);
                s_BakedCollisionSeen->triangles.assign(triangles, triangles + trianglesSize);
            };
            SetMeshPhysicsHooks(hooks);
        }
        Mesh* read = NewMesh("r");
        ReadObjectBytes(*read, bytes);
        ExpectSameGeometry(*mesh, *read);
        EXPECT_EQ(installed ? 1 : 0, seen.calls);
        if (installed)
        {
            EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), seen.convex);
            EXPECT_EQ((std::vector<uint8_t>{7, 8}), seen.triangles);
        }
        // Baked data with nobody to take it is dropped silently; it is not reported as damage.
        EXPECT_TRUE(log.Messages().empty());
        Destroy(read);
    }
    // The record it pointed to went out of scope with the loop. Clearing the pointer and resetting
    // the hooks keeps this test's state out of later ones.
    s_BakedCollisionSeen = nullptr;
    ResetMeshPhysicsHooks();
    Destroy(mesh);
}

// Fuzz findings: the first byte chose the reader (bit 0 safe, bit 1 other byte
// order, bit 2 in-memory copy); the mesh is then used as the fuzzer used it.
TEST_F(MeshTransferTest, FuzzFindingsReadAndCompressWithoutFaults)
{
    const char* root = std::getenv("ENGINE_TEST_FIXTURES");
    // The fixtures are found through this environment variable, so the test fails at once when it
    // is not set.
    ASSERT_NE(nullptr, root);
    for (const char* name : {"non-finite-values.bin", "huge-weight-count.bin", "misaligned-float-channel.bin"})
    {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(root) + "/Runtime/Graphics/Mesh/Tests/Fixtures/MeshFuzz/" + name,
                           std::ios::binary);
        ASSERT_TRUE(file.good());
        std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(input.empty());
        const uint8_t mode = input[0];
        ByteArray bytes(kMemTempAlloc);
        bytes.assign(input.data() + 1, input.data() + input.size());
        // Turns bits 1 and 2 of the mode byte into transfer flags. A mode of 3, for example, gives
        // the safe reader with flag 0x200.
        const uint32_t flags = ((mode & 2) ? 0x200u : 0u) | ((mode & 4) ? 0x4000u : 0u);
        Mesh* mesh = NewMesh("fuzz");
        if (mode & 1)
        {
            TypeTree tree;
            // The tree is built with the same flags as the read, so it describes the form the
            // reader is told to expect.
            BuildObjectTypeTree(*mesh, tree, flags);
            SafeReadObjectBytes(*mesh, tree, bytes, flags);
        }
        else
            ReadObjectBytes(*mesh, bytes, flags);
        std::vector<int32_t> triangles;
        // From here on no results are checked: the test passes if every step gets through whatever
        // mesh the read left behind.
        mesh->GetAllTriangles(triangles);
        mesh->RecalculateBounds();
        CompressedMesh compressed;
        // Keeps the level between 1 and 3, so compression is never off. A mode of 0x50 gives 1 + 5
        // % 3 = 3.
        compressed.Compress(*mesh, 1 + (mode >> 4) % 3);
        Mesh* decoded = NewMesh("decoded");
        compressed.Decompress(*decoded);
        Destroy(decoded);
        Destroy(mesh);
    }
}
} // namespace
