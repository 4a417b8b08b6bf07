// The mesh filter: handing its mesh to a renderer added before or after it, the script's private
// mesh (with a static batch's range kept), null meshes, its destruction and its stored form.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Renderer/Tests/MeshRendererTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Checks how a MeshFilter hands its mesh to the MeshRenderer on the same game object, and how the
// filter is stored. The tests build a piece with the inherited fixture, act on the filter alone,
// and then read the renderer's cached mesh, mesh ID and local bounds to see that the change
// arrived. The last two tests need no renderer: they write a filter's fields through StoredFilter
// and compare or read back the bytes. Meshes are not freed with the game object, so the tests
// destroy both, the shared mesh last.
class MeshFilterTest : public MeshRendererTest
{
};

// Corners run from (-1,-1,-1) to (5,1,1), so the whole mesh has bounds centre (2,0,0) and extent
// (3,1,1). Built with one sub-mesh per triangle, it gives sub-meshes 0 and 1.
const std::vector<Vector3f> kTwoTriangles = {{-1, -1, -1}, {1, 1, 1}, {1, -1, -1}, {3, -1, -1}, {5, 1, 1}, {5, -1, -1}};

TEST_F(MeshFilterTest, ARendererAddedAfterTheFilterDrawsItsMeshAtOnce)
{
    Mesh* mesh = NewTriangleMesh(kTwoTriangles);
    GameObject* gameObject = NewGameObject();
    // The mesh is set while there is no renderer to tell, so the renderer has to fetch it from the
    // filter when it is added.
    Add<MeshFilter>(*gameObject)->SetMeshPointer(mesh);
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetRendererData().m_LocalBounds);
    RenderNodeQueue queue(kMemRenderer);
    // FlattenToRenderNode returns the index of the node it added, 0 in an empty queue, and -1 when
    // there is nothing to draw.
    EXPECT_EQ(0, renderer->FlattenToRenderNode(queue, 0.0f));
    // Nodes hold references to the mesh's geometry, so the queue lets go of them before the mesh
    // is destroyed.
    queue.Cleanup();
    Destroy(gameObject);
    Destroy(mesh);
}

TEST_F(MeshFilterTest, ReadingTheMeshTwiceGivesOnePrivateInstance)
{
    Mesh* shared = NewTriangleMesh(kTwoTriangles);
    MeshRenderer* renderer = NewPiece(shared);
    MeshFilter* filter = FilterOf(*renderer);
    // The first read replaces the shared mesh with an instance that carries the filter's ID as its
    // owner, and the renderer is switched to it as well.
    Mesh* first = filter->GetMeshForScript();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(shared, first);
    EXPECT_EQ(filter->GetInstanceID(), first->GetOwnerInstanceID());
    EXPECT_EQ(first->GetInstanceID(), filter->GetMeshID());
    EXPECT_EQ(first, renderer->GetCachedMesh());
    EXPECT_EQ(first, filter->GetMeshForScript()) << "the second read changes nothing";
    EXPECT_EQ(first, renderer->GetCachedMesh());
    Destroy(&renderer->GetGameObject());
    // The private instance is an object of its own beside the shared mesh and gets its own
    // Destroy.
    Destroy(first);
    Destroy(shared);
}

TEST_F(MeshFilterTest, AStaticallyBatchedRendererKeepsItsRangeWhenTheMeshIsRead)
{
    // Split by triangle, so that sub-mesh 1, which the batch range below names, exists.
    Mesh* shared = NewTriangleMesh(kTwoTriangles, true);
    MeshRenderer* renderer = NewPiece(shared);
    // The range is set after the filter has its mesh, because handing over another mesh resets the
    // range to 0+0.
    renderer->SetStaticBatchInfo(1, 1);
    // This also changes the renderer's mesh, but unlike SetMeshPointer with a different mesh it
    // must leave the range 1+1 alone.
    Mesh* instance = FilterOf(*renderer)->GetMeshForScript();
    EXPECT_EQ(instance, renderer->GetCachedMesh());
    EXPECT_EQ(1, renderer->GetStaticBatchInfo().firstSubMesh);
    EXPECT_EQ(1, renderer->GetStaticBatchInfo().subMeshCount);
    Destroy(&renderer->GetGameObject());
    Destroy(instance);
    Destroy(shared);
}

TEST_F(MeshFilterTest, ANullMeshClearsTheRenderersMeshAndBounds)
{
    Mesh* mesh = NewTriangleMesh(kTwoTriangles);
    MeshRenderer* renderer = NewPiece(mesh);
    // The bounds must be non-zero beforehand, or the zero bounds expected below would prove
    // nothing.
    ASSERT_NE(AABB(Vector3f::zero, Vector3f::zero), renderer->GetRendererData().m_LocalBounds);
    FilterOf(*renderer)->SetMeshPointer(nullptr);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    // 0 is the ID of no mesh.
    EXPECT_EQ(0, renderer->GetMeshID());
    EXPECT_EQ(AABB(Vector3f::zero, Vector3f::zero), renderer->GetRendererData().m_LocalBounds);
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshFilterTest, DestroyingTheFilterLeavesTheRendererMeshless)
{
    Mesh* mesh = NewTriangleMesh(kTwoTriangles);
    MeshRenderer* renderer = NewPiece(mesh);
    Destroy(FilterOf(*renderer));
    // The component is gone from the game object at once, so the lookup gives null.
    EXPECT_EQ(nullptr, FilterOf(*renderer));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(0, renderer->GetMeshID());
    RenderNodeQueue queue(kMemRenderer);
    // Without a mesh no node is added, and the result is -1.
    EXPECT_EQ(-1, renderer->FlattenToRenderNode(queue, 0.0f));
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

// A filter as stored: the component's game object reference, then the mesh under the given name.
struct StoredFilter
{
    // The name goes into the type tree, not into the field's value, so a different name imitates a
    // filter stored under that field name.
    const char* meshName = "m_Mesh";
    int32_t meshID = 0;
    static const char* GetTypeString() { return "MeshFilter"; }
    // The order of the calls is the order of the bytes. The same method serves for writing the
    // values and for building the type tree, which keeps the two in step.
    template <class V> void Transfer(V& transfer)
    {
        // Left empty, to match a filter made by Produce, which belongs to no game object.
        PPtr<GameObject> gameObject;
        transfer.Transfer(gameObject, "m_GameObject", kFieldHiddenFlag | kStrongReferenceFlag);
        PPtr<Mesh> mesh(meshID);
        transfer.Transfer(mesh, meshName);
    }
};

TEST_F(MeshFilterTest, AStoredMeshReadsUnderItsCurrentAndItsFormerName)
{
    Mesh* mesh = NewTriangleMesh(kTwoTriangles);
    for (const char* name : {"m_Mesh", "m_LodMesh"})
    {
        SCOPED_TRACE(name);
        StoredFilter stored{name, mesh->GetInstanceID()};
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        // A new filter for each name, so a mesh ID read in the first round cannot make the second
        // one pass.
        MeshFilter* filter = Produce<MeshFilter>();
        // The safe read looks fields up by the names in the tree, so the filter itself must accept
        // m_LodMesh as well as m_Mesh.
        SafeReadObjectBytes(*filter, tree, bytes);
        EXPECT_EQ(mesh->GetInstanceID(), filter->GetMeshID());
        Destroy(filter);
    }
    Destroy(mesh);
}

TEST_F(MeshFilterTest, TheStoredFormIsTheComponentThenTheMesh)
{
    Mesh* mesh = NewTriangleMesh(kTwoTriangles);
    MeshFilter* filter = Produce<MeshFilter>();
    filter->SetMeshPointer(mesh);
    ByteArray bytes = WriteObjectBytes(*filter);
    StoredFilter stored{"m_Mesh", mesh->GetInstanceID()};
    ByteArray expected = WriteToBytes(stored);
    // Both sides become plain byte vectors, which gtest can compare and print.
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    MeshFilter* copy = Produce<MeshFilter>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(mesh->GetInstanceID(), copy->GetMeshID());

    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer remap(&functor, true);
    copy->TransferInstanceIDRemap(remap);
    // The functor adds 100 to an ID, so the changed value shows that the mesh reference was
    // visited and written back.
    EXPECT_EQ(mesh->GetInstanceID() + 100, copy->GetMeshID());
    Destroy(copy);
    Destroy(filter);
    Destroy(mesh);
}
} // namespace
