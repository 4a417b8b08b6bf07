// The scripts' mesh arrays: element kinds by channel, type and dimension, conversion from the
// stored format, triangles over all sub-meshes, the refused arrays and the unreadable-mesh error.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/MeshScriptArrays.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
// Arrays as plain zeroed byte blocks that remember their element kind.
class TestArrays : public MeshScriptArrayFactory
{
public:
    // The factory hands out the address of this struct as an opaque pointer, and GetElements and
    // ElementsOf cast it back.
    struct Array
    {
        MeshScriptElement element;
        uint32_t length;
        std::vector<uint8_t> bytes;
    };
    void* Create(MeshScriptElement element, uint32_t length) override
    {
        // The extra byte keeps the block from being empty: a length of 0 still gives one byte, so
        // GetElements returns a real address. Ten Vector3 elements take 10 * 12 + 1 = 121 bytes.
        made.push_back(std::make_unique<Array>(
            Array{element, length, std::vector<uint8_t>(size_t(length) * GetMeshScriptElementSize(element) + 1)}));
        return made.back().get();
    }
    void* GetElements(void* array) override { return static_cast<Array*>(array)->bytes.data(); }
    // Owning the arrays through pointers keeps their addresses fixed while this list grows, so a
    // pointer from Create stays valid until the factory goes. The newest array is at the back,
    // where the tests look for its kind and length.
    std::vector<std::unique_ptr<Array>> made;
};

template <class T> const T* ElementsOf(void* array)
{
    // Nothing is checked here: the pointer must come from TestArrays::Create and T must match the
    // element kind it was made with.
    return reinterpret_cast<const T*>(static_cast<TestArrays::Array*>(array)->bytes.data());
}

template <class T> MeshScriptArrayView ViewOf(const std::vector<T>& values, int32_t elementSize = int32_t(sizeof(T)))
{
    // The view borrows the vector's storage, so the vector must outlive it and must not be resized
    // meanwhile. The length counts elements, not bytes.
    return MeshScriptArrayView{values.data(), uint32_t(values.size()), elementSize};
}

class MeshScriptArraysTest : public MeshObjectTest
{
protected:
    // Ten vertices with a second UV set of (i / 2, i / 4).
    Mesh* NewTenVertexMesh()
    {
        Mesh* mesh = NewMesh("Piece");
        std::vector<Vector3f> positions(10);
        std::vector<Vector2f> uvs(10);
        for (int i = 0; i < 10; ++i)
        {
            positions[i] = Vector3f(float(i), 0, 0);
            uvs[i] = Vector2f(float(i) * 0.5f, float(i) * 0.25f);
        }
        mesh->SetVertices(positions.data(), 10);
        // The UVs go in as a flat run of floats: set 2, two floats per vertex, ten vertices.
        mesh->SetUVs(2, &uvs[0].x, 2, 10);
        return mesh;
    }
    // The test framework builds a new fixture for each test, so the list of made arrays starts
    // empty.
    TestArrays arrays;
};

TEST_F(MeshScriptArraysTest, AUVSetReadsInTheAskedDimensionWhateverItsStoredFormat)
{
    Mesh* mesh = NewTenVertexMesh();
    for (uint8_t format : {uint8_t(kVertexFormatFloat32), uint8_t(kVertexFormatFloat16)})
    {
        SCOPED_TRACE(int(format));
        // Changes the stored format in place, so the second round converts the existing floats to
        // halves before they are read back.
        mesh->SetChannelFormat(kShaderChannelTexCoord2, format, 2);
        void* array = GetMeshChannelArray(*mesh, kShaderChannelTexCoord2, 0, 3, arrays);
        ASSERT_NE(nullptr, array);
        EXPECT_EQ(kMeshScriptVector3, arrays.made.back()->element);
        // The length is the mesh's vertex count, not a number of floats.
        EXPECT_EQ(10u, arrays.made.back()->length);
        const Vector3f* values = ElementsOf<Vector3f>(array);
        // Halves and quarters are exact in half precision; the missing third component reads 0.
        EXPECT_EQ(Vector3f(4.5f, 2.25f, 0.0f), values[9]);
        EXPECT_EQ(Vector3f(0.5f, 0.25f, 0.0f), values[1]);
    }
    Destroy(mesh);
}

TEST_F(MeshScriptArraysTest, ElementKindsByChannelTypeAndDimension)
{
    Mesh* mesh = NewTenVertexMesh();
    std::vector<ColorRGBA32> colours(10, ColorRGBA32(255, 0, 51, 255));
    mesh->SetColors32(colours.data(), 10);
    struct Case
    {
        int channel, type, dimension;
        bool made;
        MeshScriptElement element;
        // Expected element size; for refused cases it is not compared.
        int32_t bytes;
    } cases[] = {
        {kShaderChannelColor, 1, 0, true, kMeshScriptColor32, 4},
        {kShaderChannelColor, 0, 7, true, kMeshScriptColor, 16}, // the dimension is not looked at
        {kShaderChannelNormal, 0, 5, false, kMeshScriptInt32, 0},
        {kShaderChannelVertex, 0, 2, true, kMeshScriptVector2, 8},
        {kShaderChannelTangent, 0, 4, true, kMeshScriptVector4, 16},
        {8, 0, 3, false, kMeshScriptInt32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channel << "/" << c.type << "/" << c.dimension);
        // The count before the call shows that a refused request makes no array at all, not merely
        // that it returns null.
        const size_t before = arrays.made.size();
        void* array = GetMeshChannelArray(*mesh, c.channel, c.type, c.dimension, arrays);
        EXPECT_EQ(c.made, array != nullptr);
        EXPECT_EQ(before + (c.made ? 1 : 0), arrays.made.size());
        if (c.made)
        {
            EXPECT_EQ(c.element, arrays.made.back()->element);
            EXPECT_EQ(c.bytes, GetMeshScriptElementSize(arrays.made.back()->element));
        }
    }
    void* bytes = GetMeshChannelArray(*mesh, kShaderChannelColor, 1, 0, arrays);
    // The byte form returns the stored value as it is, while the float form below divides it by
    // 255.
    EXPECT_EQ(51, ElementsOf<ColorRGBA32>(bytes)[3].b);
    void* floats = GetMeshChannelArray(*mesh, kShaderChannelColor, 0, 0, arrays);
    EXPECT_EQ(0.2f, ElementsOf<ColorRGBA>(floats)[3].b) << "51 / 255";
    Destroy(mesh);
}

TEST_F(MeshScriptArraysTest, WritesReachTheMeshAndBadArraysAreRefused)
{
    Mesh* mesh = NewTenVertexMesh();
    // Two more normals than the mesh has vertices: an array may be longer than the count passed
    // with it, so the write of 10 succeeds.
    std::vector<Vector3f> normals(12, Vector3f(0, 1, 0));
    SetMeshChannelArray(*mesh, kShaderChannelNormal, 0, 3, ViewOf(normals), 10);
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));

    std::vector<Vector2f> uvs(10, Vector2f(1, 1));
    // Count and element size are checked separately. A count of 13 runs past 12 elements, and
    // Vector2 elements have 8 bytes where three floats need 12.
    struct Case
    {
        const char* name;
        int channel;
        int dimension;
        MeshScriptArrayView array;
        int32_t count;
        const char* error;
    } refused[] = {
        {"count past the array", kShaderChannelNormal, 3, ViewOf(normals), 13, "outside the array's 12 elements"},
        {"negative count", kShaderChannelNormal, 3, ViewOf(normals), -1, "outside the array's"},
        {"Vector2 elements for normals", kShaderChannelNormal, 3, ViewOf(uvs), 10, "elements of 8 bytes where 12"},
        {"Vector2 elements for a 3-float UV set", kShaderChannelTexCoord1, 3, ViewOf(uvs), 10,
         "elements of 8 bytes where 12"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        // Clearing the log makes sure the message found belongs to this case and not to an earlier
        // one.
        log.Clear();
        SetMeshChannelArray(*mesh, c.channel, 0, c.dimension, c.array, c.count);
        EXPECT_TRUE(log.Contains(c.error));
    }
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal)) << "refused writes change nothing";

    // An unsupported dimension or channel does nothing and says nothing.
    log.Clear();
    SetMeshChannelArray(*mesh, kShaderChannelTexCoord1, 0, 5, ViewOf(uvs), 10);
    SetMeshChannelArray(*mesh, 9, 0, 3, ViewOf(normals), 10);
    EXPECT_TRUE(log.Messages().empty());
    // A null array removes the channel.
    SetMeshChannelArray(*mesh, kShaderChannelTexCoord2, 0, 2, MeshScriptArrayView{}, 10);
    // The count of 10 passed with the null array is not treated as an error; the UV set from
    // NewTenVertexMesh is simply gone.
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord2));
    // The array refused above for three components is accepted for two, since its 8-byte elements
    // now match.
    SetMeshChannelArray(*mesh, kShaderChannelTexCoord1, 0, 2, ViewOf(uvs), 10);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    Destroy(mesh);
}

TEST_F(MeshScriptArraysTest, TrianglesOnSubMeshMinusOneLeaveOneSubMesh)
{
    Mesh* mesh = NewTenVertexMesh();
    mesh->SetSubMeshCount(3);
    const int32_t a[3] = {0, 1, 2}, b[3] = {3, 4, 5}, c[3] = {6, 7, 8};
    mesh->SetTriangles(0, a, 3);
    mesh->SetTriangles(1, b, 3);
    mesh->SetTriangles(2, c, 3);
    void* all = GetMeshTrianglesArray(*mesh, -1, arrays);
    // Sub-mesh -1 joins the three lists in order, 3 * 3 = 9 indices. The assertion guards the read
    // of element 8, which ElementsOf does not check.
    ASSERT_EQ(9u, arrays.made.back()->length);
    EXPECT_EQ(8, ElementsOf<int32_t>(all)[8]);
    void* second = GetMeshIndicesArray(*mesh, 1, arrays);
    ASSERT_EQ(3u, arrays.made.back()->length);
    EXPECT_EQ(3, ElementsOf<int32_t>(second)[0]);

    const std::vector<int32_t> triangles = {9, 8, 7, 0, 1, 2};
    // Writing to sub-mesh -1 replaces the three sub-meshes with a single one that holds the whole
    // list.
    EXPECT_TRUE(SetMeshTrianglesArray(*mesh, -1, ViewOf(triangles), 6, true));
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    std::vector<int32_t> stored;
    mesh->GetTriangles(0, stored);
    EXPECT_EQ(triangles, stored);

    EXPECT_FALSE(SetMeshTrianglesArray(*mesh, 0, ViewOf(triangles), 7, true)) << "count past the array";
    EXPECT_TRUE(log.Contains("Mesh.SetTriangles: count 7 is outside the array's 6 elements"));
    // Two-byte elements are refused even though the count fits, because the indices are read as
    // 32-bit values.
    std::vector<int16_t> shorts(6, 0);
    EXPECT_FALSE(SetMeshTrianglesArray(*mesh, 0, ViewOf(shorts), 6, true));
    // The comma expression refills the stored list before comparing it, so this checks the mesh
    // after both refused writes and not the earlier copy.
    EXPECT_EQ(triangles, (mesh->GetTriangles(0, stored), stored));

    std::vector<int32_t> none;
    // An empty list still gives an array of length 0, so a script gets something to iterate and
    // not null.
    void* empty = ToScriptIntArray(none, arrays);
    EXPECT_NE(nullptr, empty);
    EXPECT_EQ(0u, arrays.made.back()->length);
    Destroy(mesh);
}

TEST_F(MeshScriptArraysTest, AnUnreadableMeshNamesTheChannelAndTheMesh)
{
    Mesh* mesh = NewTenVertexMesh();
    // The function only reports and does not test readability itself: this mesh is readable and
    // the message is logged all the same.
    PrintErrorCantAccessMeshChannel(*mesh, kShaderChannelNormal);
    EXPECT_TRUE(log.Contains("Not allowed to access normals on mesh 'Piece' (isReadable is false; Read/Write must "
                             "be enabled in import settings)"));
    Destroy(mesh);
}
} // namespace
