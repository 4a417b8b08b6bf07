// The stored form of sprite render data: the binary layout byte for byte, the
// type tree, round trips through both readers, version 1 vertex and index
// arrays, version 1 sub-meshes, and meshes reaching outside their data refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/formats/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/Tests/OldSubMesh.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Little-endian bytes laid out by hand, as the stored form lists them.
class ExpectedBytes
{
public:
    // Copies sizeof(T) bytes in the machine's own order, so the little-endian result relies on a
    // little-endian host. The type decides the width: Put(0) appends four bytes and
    // Put<int64_t>(0) eight. Callers name the type wherever the literal alone would give the wrong
    // one, since one wrong width shifts everything after it.
    template <class T> ExpectedBytes& Put(T value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    ExpectedBytes& PutFloats(std::initializer_list<float> values)
    {
        for (float v : values)
            Put(v);
        return *this;
    }
    ExpectedBytes& Append(const ByteArray& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ExpectedBytes& Pad4()
    {
        // Padding is counted from the start of the whole buffer, not from the last value. A size
        // of 5 grows to 8, and a size already divisible by four gains nothing.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// Turns the writer's array into the same container type as the expected bytes, so that EXPECT_EQ
// can compare the two directly.
std::vector<uint8_t> AsBytes(const ByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Version 1 vertices kept a texture coordinate beside the position.
struct OldSpriteVertex
{
    Vector3f pos;
    Vector2f uv;
    // The struct's own name differs from the stored type name, which is what this string supplies.
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Render data as version 1 stored it: vertex and index arrays in place of the mesh.
struct OldRenderData
{
    dynamic_array<OldSpriteVertex> vertices = dynamic_array<OldSpriteVertex>(kMemTempAlloc);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemTempAlloc);
    // The rectangle is present in both versions. Giving it four different values shows that an
    // unchanged field still loads beside the converted arrays.
    Rectf textureRect = Rectf(1, 2, 3, 4);
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version set here is what tells the reader that the old arrays must be converted. The
        // calls after it also fix the order in which the fields are stored.
        transfer.SetVersion(1);
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(textureRect, "textureRect");
    }
};

// Version 2 render data with old sub-meshes and no "downscaleMultiplier".
struct PartialRenderData
{
    dynamic_array<OldSubMesh> subMeshes = dynamic_array<OldSubMesh>(kMemTempAlloc);
    // The test expects this value back, which separates a field that was stored from those that
    // keep their defaults.
    uint32_t settingsRaw = 3;
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(settingsRaw, "settingsRaw");
    }
};

class SpriteRenderDataTransferTest : public SpriteObjectTest
{
protected:
    // The quad with every placement field set to a value of its own.
    static void MakeStoredQuad(SpriteRenderData& data)
    {
        // The quad comes first and the placement values are laid over it. atlasRectOffset is not
        // assigned here, and the tests expect (-1, -1) for it.
        MakeQuad(data);
        data.textureRect = Rectf(1, 2, 3, 4);
        data.textureRectOffset = Vector2f(5, 6);
        data.settingsRaw = 7;
        data.uvTransform = Vector4f(9, 10, 11, 12);
        data.downscaleMultiplier = 0.5f;
    }
};
} // namespace

TEST_F(SpriteRenderDataTransferTest, BinaryLayoutFollowsTheFieldList)
{
    SpriteRenderData data;
    MakeStoredQuad(data);
    ExpectedBytes expected;
    // A reference takes 12 bytes: a 4-byte file index followed directly by an 8-byte path, with no
    // padding between them even though the path then starts at byte 4.
    expected.Put<int32_t>(0).Put<int64_t>(0); // texture: file 0, path 0
    expected.Put<int32_t>(0).Put<int64_t>(0); // alphaTexture
    expected.Put<int32_t>(1);                 // one sub-mesh of 44 bytes
    // In order: first byte, index count, topology, first vertex and vertex count. These five words
    // are 20 bytes, and the six floats of the box after them add 24, which gives the 44 bytes of
    // one sub-mesh.
    expected.Put<uint32_t>(0).Put<uint32_t>(6).Put<int32_t>(0).Put<uint32_t>(0).Put<uint32_t>(4);
    expected.PutFloats({0, 0, 0, 0, 0, 0});
    // The index buffer is stored as an array of bytes, so its length is 6 indices * 2 bytes = 12
    // and not 6.
    expected.Put<int32_t>(12); // index bytes
    // The loop variable's type makes Put append two bytes for each index. With int it would append
    // four and no longer match the length above.
    for (uint16_t index : {0, 1, 2, 0, 2, 3})
        expected.Put(index);
    // Twelve index bytes end on a multiple of four, so nothing is added for this quad. An odd
    // number of 16-bit indices would need two bytes here.
    expected.Pad4();
    // The vertex data's own form belongs to the vertex data (checked with it).
    expected.Append(WriteToBytes(const_cast<VertexData&>(data.GetGeometry().m_VertexData))).Pad4();
    // textureRect, textureRectOffset and then the unassigned atlasRectOffset, which appears as -1,
    // -1.
    expected.PutFloats({1, 2, 3, 4, 5, 6, -1, -1});
    expected.Put<uint32_t>(7);
    expected.PutFloats({9, 10, 11, 12, 0.5f});

    EXPECT_EQ(expected.bytes, AsBytes(WriteToBytes(data)));

    // Writing never reads from a block another holder shares.
    SharedGeometry* held = data.AcquireGeometry();
    // The mesh block now has a second holder. The bytes must come out the same, but the write has
    // to move the render data to a block of its own first. That is why the geometry address
    // differs afterwards and the held block is down to one reference, the test's.
    EXPECT_EQ(expected.bytes, AsBytes(WriteToBytes(data)));
    EXPECT_NE(held, &data.GetGeometry());
    EXPECT_EQ(1, held->GetRefCount());
    // The test holds the last reference to the old block, so it has to give it back.
    held->Release();
}

TEST_F(SpriteRenderDataTransferTest, TypeTreeNamesTypesAndFlags)
{
    SpriteRenderData data;
    TypeTree tree;
    BuildTypeTree(data, tree);
    const struct
    {
        const char* name;
        const char* type;
        // A zero here makes the flag check pass whatever the field carries, because both sides are
        // masked with it. Extra flags on a field are not reported either.
        uint32_t flags; // bits that must be set
    } fields[] = {
        {"texture", "PPtr<Texture2D>", 0},
        {"alphaTexture", "PPtr<Texture2D>", 0},
        {"m_SubMeshes", "vector", kFieldHiddenFlag},
        {"m_IndexBuffer", "vector", kFieldHiddenFlag},
        {"m_VertexData", "VertexData", kFieldHiddenFlag | kAlignBytesFlag},
        {"textureRect", "Rectf", 0},
        {"textureRectOffset", "Vector2f", kSmallFixedVectorFlag},
        {"atlasRectOffset", "Vector2f", kSmallFixedVectorFlag},
        {"settingsRaw", "unsigned int", 0},
        {"uvTransform", "Vector4f", 0},
        {"downscaleMultiplier", "float", 0},
    };
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(2, root->m_Version);
    TypeTreeIterator field = root.Children();
    for (const auto& f : fields)
    {
        SCOPED_TRACE(f.name);
        // This has to stop the test rather than just record a failure, because the next lines read
        // through the iterator. A tree with too few fields would otherwise be read past its end.
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(f.name, field.Name());
        EXPECT_STREQ(f.type, field.Type());
        EXPECT_EQ(f.flags, field->m_MetaFlag & f.flags);
        field = field.Next();
    }
    // After the eleven listed fields there must be no sibling left, so a field added to the stored
    // form fails here until the table is extended.
    EXPECT_TRUE(field.IsNull());
    // Steps from the vector to its first child, then to that node's second child, which describes
    // one element. The sub-mesh carries a version of its own, separate from the root's.
    const TypeTreeIterator subMesh = root.FindChild("m_SubMeshes").Children().Children().Next();
    EXPECT_STREQ("SubMesh", subMesh.Type());
    EXPECT_EQ(2, subMesh->m_Version);
}

TEST_F(SpriteRenderDataTransferTest, BothReadersGiveTheRenderDataBack)
{
    Texture2D* texture = NewTexture(8, 8);
    SpriteRenderData data;
    MakeStoredQuad(data);
    data.texture = texture;
    // The mesh is changed through a block that no other holder shares, and the reference handed
    // out has to be released once the edits are done.
    SharedGeometry* writable = data.AcquireUniqueGeometry();
    // Values other than zero are used for the topology and the box, so a field that was skipped on
    // reading can't pass for one that was read.
    writable->m_SubMeshes[0].topology = 1;
    writable->m_SubMeshes[0].localAABB = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    writable->Release();

    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "type tree" : "binary");
        // The in-memory form keeps instance IDs, so the texture reference survives without files.
        SpriteRenderData copy;
        if (safe)
        {
            TypeTree tree;
            // The tree, the written bytes and the reader must all be given the same flags. The
            // flags change how references are stored, so a mismatch would make the tree describe a
            // different layout from the bytes.
            BuildTypeTree(data, tree, kTransferCopyLiveObject);
            ByteArray bytes = WriteToBytes(data, kTransferCopyLiveObject);
            MemoryCacheReader source(bytes);
            SafeReadTransfer transfer(tree.Root(), kTransferCopyLiveObject);
            // The reader has to be given its source and byte range before the root is transferred.
            // The tree and the bytes are locals declared ahead of it and so outlive it.
            transfer.InitReader(&source, 0, bytes.size());
            transfer.TransferRoot(copy, "Test");
        }
        else
        {
            ByteArray bytes = WriteToBytes(data, kTransferCopyLiveObject);
            ReadFromBytes(bytes, copy, kTransferCopyLiveObject);
        }
        EXPECT_EQ(texture, copy.GetTexture());
        EXPECT_EQ(data.textureRect, copy.textureRect);
        EXPECT_EQ(Vector2f(5, 6), copy.textureRectOffset);
        EXPECT_EQ(Vector2f(-1, -1), copy.atlasRectOffset);
        EXPECT_EQ(7u, copy.settingsRaw);
        EXPECT_EQ(Vector4f(9, 10, 11, 12), copy.uvTransform);
        EXPECT_EQ(0.5f, copy.downscaleMultiplier);
        const SharedGeometry& geometry = copy.GetGeometry();
        ASSERT_EQ(1u, geometry.m_SubMeshes.size());
        EXPECT_EQ(1, geometry.m_SubMeshes[0].topology);
        EXPECT_EQ(6u, geometry.m_SubMeshes[0].indexCount);
        EXPECT_EQ(Vector3f(4, 5, 6), geometry.m_SubMeshes[0].localAABB.GetExtent());
        // The size is asserted before the comparison below, which reads 12 bytes from both buffers
        // regardless of how many were loaded.
        ASSERT_EQ(12u, geometry.m_IndexBuffer.size());
        EXPECT_EQ(0, std::memcmp(data.GetGeometry().m_IndexBuffer.data(), geometry.m_IndexBuffer.data(), 12));
        EXPECT_EQ(4u, geometry.m_VertexData.GetVertexCount());
        EXPECT_EQ(Vector3f(1, 1, 0), GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex)[2]);
    }
    Destroy(texture);
}

TEST_F(SpriteRenderDataTransferTest, VersionOneArraysBecomeOneSubMesh)
{
    OldRenderData old;
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        OldSpriteVertex vertex;
        vertex.pos = positions[i];
        // The two axes use different factors, so swapped coordinates would show. Corner 2 at (1,
        // 1) gets (0.5, 0.25), which is checked below.
        vertex.uv = Vector2f(positions[i].x * 0.5f, positions[i].y * 0.25f);
        old.vertices.push_back(vertex);
    }
    for (uint16_t index : {0, 1, 2, 0, 2, 3})
        old.indices.push_back(index);

    SpriteRenderData data;
    ReadThroughTypeTree(old, data, "SpriteRenderData");
    const SharedGeometry& geometry = data.GetGeometry();
    ASSERT_EQ(1u, geometry.m_SubMeshes.size());
    const SubMesh& subMesh = geometry.m_SubMeshes[0];
    // The single sub-mesh made for the old arrays covers all of them: six indices from byte 0 and
    // four vertices from vertex 0, drawn as a plain triangle list.
    EXPECT_EQ(0u, subMesh.firstByte);
    EXPECT_EQ(6u, subMesh.indexCount);
    EXPECT_EQ(0, subMesh.topology);
    EXPECT_EQ(0u, subMesh.firstVertex);
    EXPECT_EQ(4u, subMesh.vertexCount);
    // The old form stored no box and none is worked out from the vertices. A computed box for this
    // unit square would have its centre at (0.5, 0.5, 0).
    EXPECT_EQ(Vector3f(0, 0, 0), subMesh.localAABB.GetCenter());
    EXPECT_EQ(Vector3f(0, 0, 0), subMesh.localAABB.GetExtent());
    ASSERT_EQ(12u, geometry.m_IndexBuffer.size());
    EXPECT_EQ(3, reinterpret_cast<const uint16_t*>(geometry.m_IndexBuffer.data())[5]);
    EXPECT_EQ(4u, geometry.m_VertexData.GetVertexCount());
    // Two bits are set, 1 + 8, for the two things an old vertex held: its position and its texture
    // coordinate. Other channels must not appear.
    EXPECT_EQ(0x09u, geometry.m_VertexData.GetChannelMask());
    EXPECT_EQ(Vector3f(1, 1, 0), GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex)[2]);
    EXPECT_EQ(Vector2f(0.5f, 0.25f), GetChannelIterator<Vector2f>(geometry.m_VertexData, kShaderChannelTexCoord0)[2]);
    EXPECT_EQ(Rectf(1, 2, 3, 4), data.textureRect);

    // Vertices without indices leave the mesh as it was.
    SpriteRenderData quad;
    MakeQuad(quad);
    // The vertices stay in the stored data and just the index array becomes empty, so the
    // conversion sees half of a mesh.
    old.indices.clear();
    ReadThroughTypeTree(old, quad, "SpriteRenderData");
    EXPECT_EQ(4u, quad.GetGeometry().m_VertexData.GetVertexCount());
    EXPECT_EQ(12u, quad.GetGeometry().m_IndexBuffer.size());
    EXPECT_EQ(Vector3f(1, 1, 0),
              GetChannelIterator<Vector3f>(quad.GetGeometry().m_VertexData, kShaderChannelVertex)[2]);
}

TEST_F(SpriteRenderDataTransferTest, VersionOneSubMeshesTurnTheStripFlagIntoATopology)
{
    PartialRenderData stored;
    // The old flag counts as set for any value but zero: 5 and 1 both become topology 1, and 0
    // becomes topology 0. Comparing with 1 or copying the number would get the 5 wrong.
    for (uint32_t flag : {5u, 0u, 1u})
    {
        OldSubMesh subMesh;
        subMesh.isTriStrip = flag;
        stored.subMeshes.push_back(subMesh);
    }
    SpriteRenderData data;
    ReadThroughTypeTree(stored, data, "SpriteRenderData");
    const SharedGeometry& geometry = data.GetGeometry();
    ASSERT_EQ(3u, geometry.m_SubMeshes.size());
    EXPECT_EQ(1, geometry.m_SubMeshes[0].topology);
    EXPECT_EQ(0, geometry.m_SubMeshes[1].topology);
    EXPECT_EQ(1, geometry.m_SubMeshes[2].topology);
    // Fields the stored data lacks keep their values.
    EXPECT_EQ(3u, data.settingsRaw);
    // These two are absent from the stored type tree, so the values a new object starts with
    // remain: a multiplier of one and a transform with scale 1 and offset 0.
    EXPECT_EQ(1.0f, data.downscaleMultiplier);
    EXPECT_EQ(Vector4f(1, 0, 1, 0), data.uvTransform);
}

TEST_F(SpriteRenderDataTransferTest, MeshesReachingOutsideTheirDataLoadEmpty)
{
    // The quad has 12 index bytes and 4 vertices. From byte 4, six indices end at 4 + 12 = 16,
    // past the 12. From byte 1, two indices end at 5 and would fit, so the odd start alone is
    // refused. The huge counts catch 32-bit sums that wrap: 1 + 0xFFFFFFFF would give 0 and look
    // in range.
    const struct
    {
        const char* what;
        uint32_t firstByte, indexCount, firstVertex, vertexCount;
        // Replaces the sixth index. With four vertices 3 is the highest valid value, so 4 is the
        // first one out of range.
        uint16_t lastIndex;
        int32_t topology;
        const char* fault;
    } cases[] = {
        {"indices past the bytes", 4, 6, 0, 4, 3, 0, "a sub-mesh lies outside the index buffer"},
        {"odd first byte", 1, 2, 0, 4, 3, 0, "a sub-mesh lies outside the index buffer"},
        {"huge index count", 0, 0xFFFFFFFFu, 0, 4, 3, 0, "a sub-mesh lies outside the index buffer"},
        {"vertices past the end", 0, 6, 2, 4, 3, 0, "a sub-mesh lies outside the vertices"},
        {"huge vertex count", 0, 6, 1, 0xFFFFFFFFu, 3, 0, "a sub-mesh lies outside the vertices"},
        {"index past the vertices", 0, 6, 0, 4, 4, 0, "an index refers past the vertices"},
        // Points (5) is the last topology the device knows.
        {"unknown topology", 0, 6, 0, 4, 3, 6, "a sub-mesh has an unknown topology"},
        {"negative topology", 0, 6, 0, 4, 3, -1, "a sub-mesh has an unknown topology"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteRenderData damaged;
        MakeStoredQuad(damaged);
        SharedGeometry* geometry = damaged.AcquireUniqueGeometry();
        SubMesh& subMesh = geometry->m_SubMeshes[0];
        subMesh.firstByte = c.firstByte;
        subMesh.indexCount = c.indexCount;
        subMesh.firstVertex = c.firstVertex;
        subMesh.vertexCount = c.vertexCount;
        subMesh.topology = c.topology;
        reinterpret_cast<uint16_t*>(geometry->m_IndexBuffer.data())[5] = c.lastIndex;
        geometry->Release();
        // Writing doesn't check the mesh, so the damaged values reach the bytes unchanged and it
        // is the readers that have to find them.
        ByteArray bytes = WriteToBytes(damaged);
        for (bool safe : {false, true})
        {
            SpriteRenderData read;
            if (safe)
            {
                TypeTree tree;
                BuildTypeTree(damaged, tree);
                MemoryCacheReader source(bytes);
                SafeReadTransfer transfer(tree.Root());
                transfer.InitReader(&source, 0, bytes.size());
                transfer.TransferRoot(read, "Test");
            }
            else
                ReadFromBytes(bytes, read);
            // One bad sub-mesh empties the whole mesh, vertices and indices alike, so nothing
            // later can draw from a partly valid one.
            EXPECT_EQ(0u, read.GetGeometry().m_VertexData.GetVertexCount()) << safe;
            EXPECT_TRUE(read.GetGeometry().m_IndexBuffer.empty()) << safe;
            const char* damage = read.TakeLoadDamage();
            EXPECT_STREQ(c.fault, damage ? damage : "") << safe;
            // Taking the message also clears it, so the same damage is reported once.
            EXPECT_EQ(nullptr, read.TakeLoadDamage()) << safe;
            // The placement fields still load.
            EXPECT_EQ(7u, read.settingsRaw) << safe;
        }
    }
}
