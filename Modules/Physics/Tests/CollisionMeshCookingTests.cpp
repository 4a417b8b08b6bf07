// Collision meshes from render meshes: the refusals and their messages, welding, the memory
// stream's growth and bounded reads, cooking to bytes and back, and the mesh hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/CollisionMeshData.h"
#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// A cube of 24 vertices (four per face) and 36 indices, as a modelling tool writes it.
Mesh* MakeCube(Mesh* mesh)
{
    Vector3f positions[24];
    int32_t triangles[36];
    // Each row names the axis held fixed for a face, then the two axes its corners run along. Two
    // rows in a row are alike because faces come in pairs, the even one at -0.5 and the odd one at
    // 0.5. Face 3 corner 1, for example, fixes y at 0.5, sets z to 0.5 and x to -0.5, giving
    // vertex 13 at (-0.5, 0.5, 0.5).
    const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    for (int face = 0; face < 6; ++face)
    {
        const float side = face % 2 == 0 ? -0.5f : 0.5f;
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int c = 0; c < 4; ++c)
        {
            float v[3];
            // A row holds 0, 1 and 2 once each, so these three writes fill the whole of v, which
            // starts uninitialised.
            v[axes[face][0]] = side;
            v[axes[face][1]] = corners[c][0];
            v[axes[face][2]] = corners[c][1];
            positions[face * 4 + c] = Vector3f(v[0], v[1], v[2]);
        }
        // The face is split along the diagonal from corner 0 to corner 2. Face 1 becomes 4, 5, 6
        // and 4, 6, 7, stored from position 6 on; the test of indices past the vertices counts on
        // that layout.
        const int32_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            triangles[face * 6 + k] = face * 4 + quad[k];
    }
    mesh->SetVertices(positions, 24);
    mesh->SetTriangles(0, triangles, 36);
    return mesh;
}
} // namespace

// Meshes in a fresh registry with the kit started; the manager's class is registered because the
// kit's start-up enters its renamed fields, once per process.
class CollisionMeshCookingTest : public ::testing::Test
{
protected:
    // The order matters: global mesh state is reset first so nothing carries over from an earlier
    // test, the registry scope exists before classes are registered into it, type indices are
    // assigned once the classes are in, and physics starts last.
    void SetUp() override
    {
        ResetMeshDrawCaps();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        ResetMeshPhysicsHooks();
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        RegisterGameManagerClasses();
        RegisterPhysicsManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializePhysics();
    }
    // Undoes SetUp from the end: physics shuts down while the registry scope it was started in
    // still exists, and the mesh globals are reset after that.
    void TearDown() override
    {
        CleanupPhysics();
        delete m_Scope;
        ResetMeshPhysicsHooks();
        CleanupMeshVertexFormatManager();
        ResetMeshDrawCaps();
    }
    static Mesh* NewMesh(const char* name)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        // The refusal messages quote this name, so the tests match on it.
        mesh->SetName(name);
        return mesh;
    }
    static void Destroy(Mesh* mesh) { DestroyObjectImmediate(mesh, true); }
    // Four distinct, finite corners and two triangles, so there is nothing in the geometry itself
    // to refuse.
    static Mesh* NewQuadMesh()
    {
        Mesh* mesh = NewMesh("quad");
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(0, triangles, 6);
        return mesh;
    }
    // Sub-mesh 0 of the quad with its indices under another topology.
    Mesh* QuadWithTopology(int32_t topology)
    {
        Mesh* mesh = NewQuadMesh();
        const uint16_t indices[4] = {0, 1, 2, 3};
        // Replaces the six triangle indices with the four corners in order. The vertices stay as
        // they were, which leaves the topology as the reason for a refusal.
        mesh->SetIndices(indices, 4, 0, topology, Mesh::kIndicesAre16Bit);
        return mesh;
    }

    // Owned by the fixture: made in SetUp and deleted in TearDown.
    ObjectRegistryTestScope* m_Scope = nullptr;
    // Being a member, it is constructed before SetUp runs, so it can also hold messages from the
    // set-up. Tests that care about what came earlier clear it first.
    GfxLogCapture log;
};

TEST_F(CollisionMeshCookingTest, UnsupportedTopologiesAreRefusedByName)
{
    // The texts are matched as substrings, so only the first case spells out the whole message.
    // The "Lines" text runs from the topology advice straight into "Mesh", which proves that the
    // "Keep Quads" hint is left out there.
    struct Case
    {
        int32_t topology;
        const char* text;
    } cases[] = {
        {2, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please use either "
            "\"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked \"Keep Quads\" on your model's "
            "Import Settings. Mesh asset path \"\" Mesh name \"quad\""},
        {3, "uses unsupported primitive type \"Lines\". Please use either \"TriangleStrip\" or \"Triangles\". Mesh"},
        {7, "uses unsupported primitive type \"Unknown type\"."},
    };
    for (const Case& c : cases)
    {
        // Without this, a message from the previous case would still be in the capture.
        log.Clear();
        Mesh* mesh = QuadWithTopology(c.topology);
        dynamic_array<Vector3f> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> triangles(kMemTempAlloc), remap(kMemTempAlloc);
        EXPECT_FALSE(ExtractCollisionData(*mesh, vertices, triangles, remap)) << c.topology;
        EXPECT_TRUE(log.Contains(c.text)) << c.topology;
        // The same mesh must also fail through the full creation path, which reports failure as a
        // null kit mesh.
        EXPECT_EQ(nullptr, CreateCollisionMesh(*mesh, false, false, Matrix4x4f::identity, 0, 0.0f));
        Destroy(mesh);
    }
}

TEST_F(CollisionMeshCookingTest, ANonFiniteVertexIsRefusedWithItsIndexAndTheDescription)
{
    Mesh* mesh = MakeCube(NewMesh("cube"));
    Vector3f positions[24];
    mesh->GetVertices(positions);
    // Vertex 5 is the second corner of face 1. One bad component is enough: y and z stay finite,
    // and the message still prints all three. The index it gives is the one in the mesh's own
    // array of 24, not in a welded list.
    positions[5] = Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    mesh->SetVertices(positions, 24);
    EXPECT_EQ(nullptr, CreateCollisionMesh(*mesh, false, false, Matrix4x4f::identity, 0, 0.0f));
    EXPECT_TRUE(log.Contains("Failed extracting collision mesh because vertex at index 5 contains a non-finite value "
                             "(nan, 0.000000, 0.000000). Mesh asset path \"\" Mesh name \"cube\""));
    Destroy(mesh);
}

TEST_F(CollisionMeshCookingTest, NonReadableAndEmptyMeshesGiveNoKitMesh)
{
    Mesh* mesh = MakeCube(NewMesh("hidden"));
    // The cube keeps its geometry, so the flag alone causes the refusal.
    mesh->SetIsReadable(false);
    EXPECT_EQ(nullptr, CreateCollisionMesh(*mesh, true, false, Matrix4x4f::identity, 0, 0.0f));
    EXPECT_TRUE(log.Contains("CollisionMeshData couldn't be created because the mesh has been marked as "
                             "non-accessible. Mesh asset path \"\" Mesh name \"hidden\""));
    // The refusal above has been logged, and the check below needs a capture with nothing in it.
    log.Clear();
    // A mesh without geometry also gives null, but silently: it is not treated as an error.
    Mesh* empty = NewMesh("empty");
    EXPECT_EQ(nullptr, CreateCollisionMesh(*empty, false, false, Matrix4x4f::identity, 0, 0.0f));
    EXPECT_TRUE(log.Messages().empty());
    Destroy(mesh);
    Destroy(empty);
}

TEST_F(CollisionMeshCookingTest, ACubeOf24VerticesWeldsTo8)
{
    Mesh* mesh = MakeCube(NewMesh("cube"));
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc), remap(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionData(*mesh, vertices, triangles, remap));
    // Every cube corner is shared by three faces, so 24 / 3 = 8 positions remain. The corner
    // (-0.5, -0.5, -0.5), for instance, is vertices 0, 8 and 16 of the source.
    EXPECT_EQ(8u, vertices.size());
    ASSERT_EQ(36u, triangles.size());
    // Welding renumbers the indices without dropping triangles, so all 36 remain and each must
    // point into the 8 welded vertices.
    for (uint16_t index : triangles)
        EXPECT_LT(index, 8u);
    // The remap table has an entry for each source vertex, not for each welded one.
    EXPECT_EQ(24u, remap.size());
    Destroy(mesh);
}

TEST_F(CollisionMeshCookingTest, MemoryStreamGrowsByTheRulesAndReadsOnlyWhatWasWritten)
{
    struct Case
    {
        uint32_t first, second;
        // Capacity expected after the writes. A small first write gets 4096, and one of exactly
        // 4096 still fits that; 5000 gets twice its size. In the last case 100 + 3996 fills the
        // 4096 bytes exactly, and the stream still grows to 8192.
        uint32_t capacity;
    } cases[] = {{5000, 0, 10000}, {100, 0, 4096}, {4095, 0, 4096}, {4096, 0, 4096}, {100, 3996, 8192}};
    static uint8_t bytes[8192];
    for (const Case& c : cases)
    {
        MemoryStream stream;
        // A default stream has no capacity until something is written.
        EXPECT_EQ(0u, stream.GetCapacity());
        stream.write(bytes, c.first);
        if (c.second != 0)
            stream.write(bytes, c.second);
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.first << " then " << c.second;
    }
    MemoryStream stream;
    const uint8_t written[3] = {1, 2, 3};
    stream.write(written, 3);
    uint8_t out[16];
    // Reading starts at the first byte although the write has just ended at the third, and the
    // result is the count delivered, not the 16 requested. The next read finds nothing left and
    // returns 0.
    EXPECT_EQ(3u, stream.read(out, sizeof(out)));
    EXPECT_EQ(0u, stream.read(out, sizeof(out)));
    // A stream over existing bytes is bounded by their length: after 2 of the 3 are taken, a
    // request for 16 yields the last one.
    MemoryStream wrapped(written, 3);
    EXPECT_EQ(2u, wrapped.read(out, 2));
    EXPECT_EQ(1u, wrapped.read(out, 16));
    // A stream made from a length alone has that many zero bytes to read without any write.
    MemoryStream zeroed(8, kMemPhysics);
    // A non-zero fill makes sure that the zeroes checked below were delivered by the read.
    std::memset(out, 0xAB, sizeof(out));
    EXPECT_EQ(8u, zeroed.read(out, 16));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, out[i]);
}

TEST_F(CollisionMeshCookingTest, CookedBytesRecreateTheSameMesh)
{
    Mesh* mesh = MakeCube(NewMesh("cube"));
    // Both kinds of kit mesh go through the same comparison: one built from cooked bytes, one
    // built directly from the render mesh with the same settings.
    for (bool convex : {false, true})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        CookCollisionMesh(*mesh, convex, false, false, bytes);
        ASSERT_FALSE(bytes.empty());
        void* created = CreateKitMeshFromBytes(convex, bytes.data(), bytes.size());
        void* direct = CreateCollisionMesh(*mesh, convex, false, Matrix4x4f::identity, 0, 0.0f);
        ASSERT_NE(nullptr, created);
        ASSERT_NE(nullptr, direct);
        if (convex)
        {
            // Both creators return an untyped pointer, so the cast has to follow the convex flag
            // that was passed to them.
            auto* a = static_cast<physx::PxConvexMesh*>(created);
            auto* b = static_cast<physx::PxConvexMesh*>(direct);
            ASSERT_EQ(8u, a->getNbVertices());
            // A bytewise comparison demands the same vertex order as well as the same positions.
            EXPECT_EQ(0, std::memcmp(a->getVertices(), b->getVertices(), 8 * sizeof(physx::PxVec3)));
            // The test releases both kit meshes itself, before TearDown shuts the kit down.
            a->release();
            b->release();
        }
        else
        {
            auto* a = static_cast<physx::PxTriangleMesh*>(created);
            auto* b = static_cast<physx::PxTriangleMesh*>(direct);
            // 36 indices make 12 triangles, and the vertex count below shows that the cooked form
            // holds the welded corners.
            ASSERT_EQ(12u, a->getNbTriangles());
            EXPECT_EQ(8u, a->getNbVertices());
            EXPECT_EQ(0, std::memcmp(a->getTriangles(), b->getTriangles(), 36 * sizeof(physx::PxU32)));
            EXPECT_EQ(0, std::memcmp(a->getVertices(), b->getVertices(), 8 * sizeof(physx::PxVec3)));
            a->release();
            b->release();
        }
    }
    // A length without bytes reads zeroes, and bytes that are no cooked mesh make nothing.
    EXPECT_EQ(nullptr, CreateKitMeshFromBytes(false, nullptr, 64));
    // The initialiser sets three bytes and the language zeroes the other 29. This goes down the
    // convex path, the check above down the triangle path.
    const uint8_t junk[32] = {1, 2, 3};
    EXPECT_EQ(nullptr, CreateKitMeshFromBytes(true, junk, sizeof(junk)));
    Destroy(mesh);
}

TEST_F(CollisionMeshCookingTest, TheModuleHooksBakeAndReleaseAMeshsKitMeshes)
{
    // The fixture starts the kit but not the module interface, so the slot is empty until the next
    // call fills it.
    EXPECT_EQ(nullptr, GetIPhysics());
    InitializePhysicsModuleInterface();
    ASSERT_NE(nullptr, GetIPhysics());
    Mesh* mesh = MakeCube(NewMesh("cube"));
    mesh->SetMeshUsageFlags(6);
    // No cooking function is called here: with the interface installed and the usage flags set
    // beforehand, this step bakes both kit meshes through the hooks.
    mesh->PrepareOnLoadThread();
    CollisionMeshData* data = FindCollisionMeshData(*mesh);
    ASSERT_NE(nullptr, data);
    EXPECT_NE(nullptr, data->convex);
    EXPECT_NE(nullptr, data->triangles);
    Destroy(mesh);
    EXPECT_EQ(nullptr, FindCollisionMeshData(*mesh));
    CleanupPhysicsModuleInterface();
    EXPECT_EQ(nullptr, GetIPhysics());
}

TEST_F(CollisionMeshCookingTest, AnIndexPastTheVerticesIsRefusedBeforeWelding)
{
    Mesh* mesh = MakeCube(NewMesh("shrunk"));
    // Fewer vertices than the triangles name.
    Vector3f positions[24];
    mesh->GetVertices(positions);
    // Only the vertices shrink, from 24 to 4; the 36 indices stay. Face 0 uses 0 to 3 and remains
    // valid, so the first index out of range is the 4 that opens face 1, at position 6.
    mesh->ResizeVerticesDefault(4, mesh->GetAvailableChannels());
    ASSERT_EQ(4u, mesh->GetVertexCount());
    // Guards the premise: had the resize dropped the indices too, there would be none out of range
    // to refuse.
    ASSERT_GT(mesh->GetSubMesh(0).indexCount, 0u);
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc), remap(kMemTempAlloc);
    EXPECT_FALSE(ExtractCollisionData(*mesh, vertices, triangles, remap));
    EXPECT_TRUE(log.Contains("Failed extracting collision mesh because index 4 at position 6 is past the mesh's 4 "
                             "vertices. Mesh asset path \"\" Mesh name \"shrunk\""));
    EXPECT_EQ(nullptr, CreateCollisionMesh(*mesh, false, false, Matrix4x4f::identity, 0, 0.0f));
    Destroy(mesh);
}
