// The mesh renderer: its bounds from the mesh and from static batches (with ranges past the
// sub-meshes), following mesh changes and deletions, render-node preparation on jobs and on the
// main thread, the node callbacks, the transform refresh and its stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Renderer/Tests/MeshRendererTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Two triangles: bounds centre (0,0,0) extent (1,1,1), and centre (4,0,0) extent (1,1,1).
const std::vector<Vector3f> kTwoBoxes = {{-1, -1, -1}, {1, 1, 1}, {1, -1, -1}, {3, -1, -1}, {5, 1, 1}, {5, -1, -1}};
// The bounds of a renderer without a mesh, or with a batch range that holds no existing sub-mesh.
const AABB kZeroBounds(Vector3f::zero, Vector3f::zero);

// Adds a hand-made list of visible renderers, so node extraction can run without a camera or
// culling, and a shortcut for the transform refresh that world matrices and world bounds depend
// on.
class MeshRendererComponentTest : public MeshRendererTest
{
protected:
    // Every visible renderer is one node of a scene made for the extraction.
    struct Visible
    {
        // Fills both vectors completely before their addresses go into the source, since a later
        // push_back could move the storage.
        explicit Visible(const std::vector<MeshRenderer*>& renderers)
        {
            for (MeshRenderer* renderer : renderers)
            {
                nodes.push_back(SceneNode(renderer, 0));
                // The size is read before the push, so the indices come out as 0, 1, 2 and so on,
                // each naming the scene node at the same place.
                indices.push_back(int32_t(indices.size()));
            }
            // The list holds plain pointers into this object's vectors. The object has to stay
            // alive and unchanged while the source is used, and a copy would still point into the
            // first one.
            source.lists[0] = VisibleRendererList{indices.data(), int32_t(indices.size()), nodes.data()};
        }
        std::vector<SceneNode> nodes;
        std::vector<int32_t> indices;
        RenderNodeExtractionSource source;
    };

    // Brings world matrices and bounds up to date with moved transforms. Call it after a move and
    // before reading them or extracting nodes.
    static void UpdateAll() { RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry()); }
};

TEST_F(MeshRendererComponentTest, WithoutAMeshNoNodeAndZeroBoundsAndAMeshDrawsAtOnce)
{
    MeshRenderer* renderer = NewPiece(nullptr);
    EXPECT_EQ(kZeroBounds, renderer->GetRendererData().m_LocalBounds);
    RenderNodeQueue queue(kMemRenderer);
    // The scene node refers to the renderer itself, so the same list serves again below, once the
    // renderer has a mesh.
    Visible visible({renderer});
    ExtractRenderNodes(visible.source, 0, queue);
    EXPECT_EQ(0, queue.GetNodeCount());
    // Both ways to a node agree: extraction adds none, and the direct request reports -1.
    EXPECT_EQ(-1, renderer->FlattenToRenderNode(queue, 0.0f));

    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    // No update call follows: the filter's message alone must bring the renderer its mesh and
    // bounds.
    FilterOf(*renderer)->SetMeshPointer(mesh);
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetRendererData().m_LocalBounds);
    ExtractRenderNodes(visible.source, 0, queue);
    EXPECT_EQ(1, queue.GetNodeCount());
    queue.Cleanup();
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, StaticBatchBoundsJoinTheirSubMeshesWithinTheMesh)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes, true);
    MeshRenderer* renderer = NewPiece(mesh);
    // One batch range with the local bounds it should give. Range 0+2 joins x from -1 to 1 with x
    // from 3 to 5, which is -1 to 5, so centre 2 and extent 3. Range 1+5 finds only sub-mesh 1 and
    // gives centre 4 and extent 1.
    struct Case
    {
        uint16_t first, count;
        Vector3f centre, extent;
    } cases[] = {
        {0, 2, {2, 0, 0}, {3, 1, 1}},
        {1, 1, {4, 0, 0}, {1, 1, 1}},
        {0, 0, {2, 0, 0}, {3, 1, 1}}, // not batched: the mesh's own bounds
        // Ranges past the sub-meshes count only the sub-meshes that exist; none left gives zero bounds.
        {1, 5, {4, 0, 0}, {1, 1, 1}},
        {3, 2, {0, 0, 0}, {0, 0, 0}},
        {2, 1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        renderer->SetStaticBatchInfo(c.first, c.count);
        // The bounds are recomputed explicitly after each new range, so every case is judged by
        // its own range and not by the one before.
        renderer->UpdateLocalBounds();
        EXPECT_EQ(c.centre, renderer->GetRendererData().m_LocalBounds.GetCenter());
        EXPECT_EQ(c.extent, renderer->GetRendererData().m_LocalBounds.GetExtent());
    }
    // The last case left a range past the end, so a valid one is set before the batch mesh is
    // asked for.
    renderer->SetStaticBatchInfo(0, 2);
    // While a range is set, the batch mesh is the renderer's own mesh; without one the ID is 0.
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetStaticBatchMeshID());
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, AMeshChangeClearsTheStaticBatchRange)
{
    Mesh* first = NewTriangleMesh(kTwoBoxes, true);
    // Not split, so it has the single sub-mesh 0, and the range 1+1 of the first mesh would mean
    // nothing in it.
    Mesh* second = NewTriangleMesh(kTwoBoxes);
    MeshRenderer* renderer = NewPiece(first);
    renderer->SetStaticBatchInfo(1, 1);
    // The range counts sub-meshes of the old mesh, so it goes together with that mesh.
    FilterOf(*renderer)->SetMeshPointer(second);
    EXPECT_EQ(0, renderer->GetStaticBatchInfo().firstSubMesh);
    EXPECT_EQ(0, renderer->GetStaticBatchInfo().subMeshCount);
    EXPECT_EQ(0, renderer->GetStaticBatchMeshID());
    Destroy(&renderer->GetGameObject());
    Destroy(second);
    Destroy(first);
}

TEST_F(MeshRendererComponentTest, MeshMessagesKeepTheBoundsAndADeletedMeshStopsTheDraw)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    Mesh* extra = NewTriangleMesh(kTwoBoxes);
    MeshRenderer* renderer = NewPiece(mesh);
    renderer->SetAdditionalVertexStreamsID(extra->GetInstanceID());
    // Checked first, so that the null expected after the deletion is a real change.
    ASSERT_EQ(extra, renderer->GetCachedAdditionalVertexStreams());

    std::vector<Vector3f> moved = kTwoBoxes;
    for (Vector3f& position : moved)
        position += Vector3f(1, 1, 1);
    mesh->SetVertices(moved.data(), moved.size());
    // The whole-mesh centre (2,0,0) moves by (1,1,1) to (3,1,1). The notifying form is needed
    // here, because the renderer keeps its own copy of the bounds.
    mesh->RecalculateBoundsAndNotify();
    EXPECT_EQ(Vector3f(3, 1, 1), renderer->GetRendererData().m_LocalBounds.GetCenter()) << "the bounds message";

    // Only the additional streams are deleted, yet the renderer drops both cached pointers and its
    // bounds; it does not sort out which of the two meshes went.
    Destroy(extra);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh()) << "a deleted mesh clears both cached meshes";
    EXPECT_EQ(nullptr, renderer->GetCachedAdditionalVertexStreams());
    EXPECT_EQ(kZeroBounds, renderer->GetRendererData().m_LocalBounds);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(-1, renderer->FlattenToRenderNode(queue, 0.0f));
    // Resolving again finds the mesh that still lives.
    renderer->UpdateCachedMeshes();
    // The mesh was found again by its ID, which the deletion of the other mesh left in place.
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetCachedAdditionalVertexStreams());
    Destroy(&renderer->GetGameObject());
    // A link left behind would let a later mesh message go to a renderer that no longer exists.
    EXPECT_EQ(0u, mesh->GetUsers().GetLinkCount()) << "a destroyed renderer leaves the mesh's users";
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, AMeshDirtyAtJobPreparationDrawsThatFrameAfterItsUpload)
{
    Mesh* clean = NewTriangleMesh(kTwoBoxes);
    // Uploading now leaves nothing for the main thread to do for this mesh, so the job phase can
    // write its node.
    clean->UpdateGPUBuffers();
    Mesh* dirty = NewTriangleMesh(kTwoBoxes);
    // The test rests on this mesh still waiting for its upload when extraction starts.
    ASSERT_NE(0, dirty->GetStateFlags() & Mesh::kVertexDataChanged);
    MeshRenderer* first = NewPiece(clean);
    MeshRenderer* second = NewPiece(dirty, Vector3f(5, 0, 0));
    UpdateAll();
    Visible visible({first, second});
    RenderNodeQueue queue(kMemRenderer);
    // The renderer with the dirty mesh cannot be finished in the job phase. It is left to the main
    // thread, which uploads the mesh and then adds the node, so both renderers are drawn in the
    // same frame.
    ExtractRenderNodes(visible.source, 0, queue);
    ASSERT_EQ(2, queue.GetNodeCount());
    EXPECT_EQ(0, dirty->GetStateFlags() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged))
        << "uploaded on the main thread";
    for (int32_t i = 0; i < 2; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        EXPECT_EQ(&DrawMeshRenderNode, node.m_DrawCallback);
        EXPECT_EQ(&DrawRenderNodeBatch, node.m_BatchDrawCallback);
        EXPECT_EQ(static_cast<RenderNodeCleanupCallback>(&ReleaseMeshRenderNodeData), node.m_CleanupCallback);
        // Extraction gives both nodes the batching key 3, whichever phase wrote them; a node added
        // by FlattenToRenderNode keeps 0.
        EXPECT_EQ(3u, node.m_BatchingKey[0]);
        const MeshDrawData* data = static_cast<const MeshDrawData*>(node.m_CustomData);
        ASSERT_NE(nullptr, data);
        // The draw data must name the same renderer as the node that carries it.
        EXPECT_EQ(node.m_InstanceID, data->ownerInstanceID);
    }
    // The job phase wrote the clean renderer's node; the main thread the uploaded one's.
    EXPECT_EQ(first->GetInstanceID(), queue.GetNode(0).m_InstanceID);
    EXPECT_EQ(second->GetInstanceID(), queue.GetNode(1).m_InstanceID);

    // Draws node 1, the one with the freshly uploaded mesh. Its two triangles make one draw of 6
    // indices from the index buffer that the upload created.
    DrawMeshRenderNode(queue, 1, 1, 0);
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(6u, device.draws[0].ranges[0].indexCount);
    EXPECT_EQ(dirty->GetMeshBuffersRecord().indexBuffer, device.draws[0].indexBuffer);

    // The nodes keep the geometry until the queue lets them go.
    SharedGeometry* geometry = dirty->AcquireSharedData();
    // Three holders: the mesh, its node in the queue, and the reference acquired just above.
    // Cleanup drops the node's, which leaves 2.
    EXPECT_EQ(3, geometry->GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(2, geometry->GetRefCount());
    // Pairs with AcquireSharedData; without it the geometry would outlive the mesh.
    geometry->Release();
    Destroy(&first->GetGameObject());
    Destroy(&second->GetGameObject());
    Destroy(dirty);
    Destroy(clean);
}

// The job phase writes its nodes straight into the queue's storage: whatever the storage held
// before, the nodes come out byte for byte the same, and a renderer the job leaves to the main thread
// (a material not in memory) leaves nothing of its attempt in the slot the next renderer takes.
TEST_F(MeshRendererComponentTest, JobNodesDoNotDependOnWhatTheirSlotsHeld)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    // With the mesh uploaded, the missing material is the one reason left for sending a renderer
    // to the main thread.
    mesh->UpdateGPUBuffers();
    // Without materials a renderer needs nothing the job phase may not have (its one empty slot
    // would want the built default material).
    MeshRenderer* first = NewPiece(mesh, Vector3f(1, 0, 0));
    first->SetMaterialCount(0);
    MeshRenderer* missing = NewPiece(mesh, Vector3f(0, 2, 0));
    // The ID belongs to no loaded material, and the renderer stands between the other two, so its
    // abandoned slot is the one that the last renderer takes over.
    ASSERT_TRUE(missing->SetMaterialID(0, 987654));
    MeshRenderer* last = NewPiece(mesh, Vector3f(0, 0, 3));
    last->SetMaterialCount(0);
    UpdateAll();
    Visible visible({first, missing, last});

    // The scratch pointers differ from queue to queue; every other byte must match.
    auto withoutScratch = [](const RenderNode& node)
    {
        RenderNode copy;
        // A byte copy takes the padding along, which a member-wise copy need not do, so stray
        // bytes there are compared too.
        std::memcpy(static_cast<void*>(&copy), &node, sizeof(RenderNode));
        copy.m_CustomData = nullptr;
        copy.m_Materials = nullptr;
        return copy;
    };
    // Filled in the first round, with storage of 0x00, and compared with in the rounds of 0xFF and
    // 0xA5.
    std::vector<RenderNode> expected;
    for (int fill : {0x00, 0xFF, 0xA5})
    {
        SCOPED_TRACE(fill);
        RenderNodeQueue queue(kMemRenderer);
        // Room for 8 nodes where 3 are added, so the queue does not have to grow and the nodes
        // land in the storage filled below.
        ASSERT_TRUE(queue.ReserveNodes(8));
        std::memset(static_cast<void*>(queue.GetNodes()), fill, sizeof(RenderNode) * 8);
        ExtractRenderNodes(visible.source, 0, queue);
        ASSERT_EQ(3, queue.GetNodeCount());
        // The job phase's two nodes in their order, then the main thread's.
        EXPECT_EQ(first->GetInstanceID(), queue.GetNode(0).m_InstanceID);
        // The last renderer sits directly behind the first: the attempt for the one between them
        // took no slot.
        EXPECT_EQ(last->GetInstanceID(), queue.GetNode(1).m_InstanceID);
        EXPECT_EQ(missing->GetInstanceID(), queue.GetNode(2).m_InstanceID);
        for (int32_t i = 0; i < 3; ++i)
        {
            ASSERT_NE(nullptr, queue.GetNode(i).m_CustomData);
            const RenderNode node = withoutScratch(queue.GetNode(i));
            // The size grows from 0 to 3 during the first round, so all three nodes of that round
            // are stored; from the second round on each node is compared with the one at its
            // index.
            if (expected.size() < 3)
                expected.push_back(node);
            else
                EXPECT_EQ(0, std::memcmp(&expected[size_t(i)], &node, sizeof(RenderNode))) << "node " << i;
        }
        // Each round has its own queue, which must let go of its nodes before the next round and
        // before the mesh is destroyed.
        queue.Cleanup();
    }
    Destroy(&first->GetGameObject());
    Destroy(&missing->GetGameObject());
    Destroy(&last->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, ABatchOfNodesDrawsEachUnderItsOwnMatrix)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    MeshRenderer* first = NewPiece(mesh, Vector3f(1, 0, 0));
    MeshRenderer* second = NewPiece(mesh, Vector3f(0, 2, 0));
    UpdateAll();
    RenderNodeQueue queue(kMemRenderer);
    ASSERT_EQ(0, first->FlattenToRenderNode(queue, 0.0f));
    ASSERT_EQ(1, second->FlattenToRenderNode(queue, 0.0f));
    EXPECT_EQ(0u, queue.GetNode(0).m_BatchingKey[0]) << "a node added on request keeps batching key 0";
    // Each item pairs a node index with a sub-mesh index: node 0 with sub-mesh 0, and node 1 with
    // sub-mesh 7, which the mesh does not have.
    const RenderNodeRunItem items[2] = {{0, 0}, {1, 7}};
    RenderNodeRun run;
    run.items = items;
    run.count = 2;
    // With dynamic batching off the two nodes are not merged, so there is one draw for each, with
    // its own world matrix.
    run.dynamicBatchingAllowed = false;
    DrawRenderNodeBatch(queue, run, 1);
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(Vector3f(1, 0, 0), device.draws[0].world.GetPosition());
    EXPECT_EQ(Vector3f(0, 2, 0), device.draws[1].world.GetPosition());
    EXPECT_EQ(6u, device.draws[1].ranges[0].indexCount) << "sub-mesh 7 of one draws sub-mesh 0";
    queue.Cleanup();
    Destroy(&first->GetGameObject());
    Destroy(&second->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, TheFirstRefreshHasNoMotionAndALaterMoveKeepsTheOlderMatrix)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    MeshRenderer* renderer = NewPiece(mesh, Vector3f(1, 2, 3));
    UpdateAll();
    // A reference to the renderer's live data, so the checks after the second refresh read the new
    // values through it.
    const BaseRendererData& data = renderer->GetRendererData();
    EXPECT_EQ(Vector3f(1, 2, 3), data.m_WorldMatrix.GetPosition());
    // There is no older matrix at the first refresh, so the previous one equals the current one
    // and the renderer does not appear to move.
    EXPECT_EQ(Vector3f(1, 2, 3), data.m_PreviousWorldMatrix.GetPosition());
    // The position (1,2,3) plus the mesh's local centre (2,0,0).
    EXPECT_EQ(Vector3f(3, 2, 3), data.m_WorldBounds.GetCenter());
    // The world bounds are held twice, in the renderer's data and in the registry's array at the
    // scene handle, and the refresh must write both.
    EXPECT_EQ(Vector3f(3, 2, 3), GetRendererRegistry()->GetBounds()[renderer->GetSceneHandle()].GetCenter());

    // The next refresh has to count as a new frame, so that the matrix of this one is kept as the
    // previous matrix.
    RendererUpdateManager::Get()->AdvanceFrameCounter();
    TransformOf(*renderer)->SetPosition(Vector3f(4, 2, 3));
    UpdateAll();
    EXPECT_EQ(Vector3f(4, 2, 3), data.m_WorldMatrix.GetPosition());
    EXPECT_EQ(Vector3f(1, 2, 3), data.m_PreviousWorldMatrix.GetPosition());
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

// The refresh looks a few transforms ahead while it finds their renderers: lists shorter and longer
// than that, with transforms that carry no renderer and renderers out of the scene among them. It
// keeps the links it found in a window that moves back to the start of its storage every 64
// transforms: 50 moves it while the look-ahead drains, 150 twice while it is full.
TEST_F(MeshRendererComponentTest, TheRefreshPlacesEachRendererOfAListByItsOwnTransform)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    const Vector3f localCentre(2, 0, 0); // of the two boxes' corners
    // Counts on both sides of the look-ahead and of the 64-transform window, from a single
    // transform up.
    for (const int count : {1, 2, 3, 4, 9, 10, 19, 40, 50, 150})
    {
        SCOPED_TRACE(count);
        std::vector<GameObject*> objects;
        std::vector<MeshRenderer*> renderers; // null where the game object has none
        for (int i = 0; i < count; ++i)
        {
            // Different for each i, so a renderer placed by its neighbour's transform shows up in
            // the checks.
            const Vector3f position(float(i), float(2 * i), 0);
            // Leaves out the renderer at 2, 7, 12 and so on; the plain game object there still
            // puts its transform into the list.
            MeshRenderer* renderer = i % 5 == 2 ? nullptr : NewPiece(mesh, position);
            objects.push_back(renderer != nullptr ? &renderer->GetGameObject() : NewGameObject(position));
            renderers.push_back(renderer);
        }
        // Places all renderers at z 0 while they are still in the scene, which is the state the
        // disabled ones must keep.
        UpdateAll();
        // Takes 6, 13, 20, 34 and so on out of the scene; 27 is passed over because it has no
        // renderer.
        for (int i = 0; i < count; ++i)
            if (renderers[size_t(i)] != nullptr && i % 7 == 6)
                renderers[size_t(i)]->SetEnabled(false);
        std::vector<TransformElement> elements;
        for (int i = 0; i < count; ++i)
        {
            Transform* transform = static_cast<Transform*>(objects[size_t(i)]->GetTransformComponent());
            transform->SetPosition(Vector3f(float(i), float(2 * i), 5));
            // Hierarchy and element index are read on the next line, so the hierarchy must exist
            // by then.
            transform->EnsureHierarchy();
            elements.push_back(TransformElement{transform->GetHierarchy(), int32_t(transform->GetElementIndex())});
        }
        // One mask for each element, as the refresh takes the two arrays side by side with a
        // common count.
        const std::vector<uint64_t> masks(size_t(count), 0);
        RendererUpdateContext context{GetRendererRegistry()->GetBounds(),
                                      RendererUpdateManager::Get()->GetFrameCounter()};
        // Called directly rather than through UpdateAll, so the list has exactly this length and
        // order.
        MeshRenderer::UpdateTransforms(&context, elements.data(), masks.data(), uint32_t(count));
        for (int i = 0; i < count; ++i)
        {
            const MeshRenderer* renderer = renderers[size_t(i)];
            if (renderer == nullptr)
                continue;
            const BaseRendererData& data = renderer->GetRendererData();
            const float z = i % 7 == 6 ? 0.0f : 5.0f; // out of the scene: left where it was
            EXPECT_EQ(Vector3f(float(i), float(2 * i), z), data.m_WorldMatrix.GetPosition()) << "renderer " << i;
            EXPECT_EQ(Vector3f(float(i), float(2 * i), z) + localCentre, data.m_WorldBounds.GetCenter())
                << "renderer " << i;
            // A renderer out of the scene has no entry of its own in the registry's bounds, so
            // only its own data is checked.
            if (renderer->IsInScene())
            {
                EXPECT_EQ(data.m_WorldBounds.GetCenter(),
                          GetRendererRegistry()->GetBounds()[renderer->GetSceneHandle()].GetCenter())
                    << "renderer " << i;
            }
        }
        // The objects go after each round, while the mesh stays in use for the next count.
        for (GameObject* object : objects)
            Destroy(object);
    }
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, ARotationAboutZTurnsTheWorldExtent)
{
    Mesh* mesh = NewTriangleMesh({{-2, -1, 0}, {2, 1, 0}, {2, -1, 0}});
    ASSERT_EQ(Vector3f(2, 1, 0), mesh->GetLocalAABB().GetExtent());
    MeshRenderer* renderer = NewPiece(mesh);
    // The square root of one half is the sine and the cosine of 45 degrees, so z and w together
    // make a turn of 90 degrees about z.
    const float half = std::sqrt(0.5f);
    TransformOf(*renderer)->SetRotation(Quaternionf(0, 0, half, half));
    UpdateAll();
    // The quarter turn swaps x and y, so the local extent (2,1,0) becomes (1,2,0). The compare
    // allows 1e-5 for rounding.
    const Vector3f extent = renderer->GetRendererData().m_WorldBounds.GetExtent();
    EXPECT_NEAR(1.0f, extent.x, 1e-5f);
    EXPECT_NEAR(2.0f, extent.y, 1e-5f);
    EXPECT_NEAR(0.0f, extent.z, 1e-5f);
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, AStaticallyBatchedRendererIsPlacedByItsBatchRoot)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes, true);
    // Placed away from the origin, so that a renderer still following its own transform would show
    // x 9.
    MeshRenderer* renderer = NewPiece(mesh, Vector3f(9, 0, 0));
    renderer->SetStaticBatchInfo(0, 1);
    // Called after the batch range and again after the root has changed, each time before the
    // refresh that is to place the renderer anew.
    renderer->UpdateSceneMask();
    UpdateAll();
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->GetRendererData().m_WorldMatrix.GetPosition())
        << "without a root: the identity transform";
    GameObject* root = NewGameObject(Vector3f(0, 7, 0));
    // From here the root's transform places the renderer, while its own position of 9 still plays
    // no part.
    renderer->SetStaticBatchRoot(static_cast<Transform*>(root->GetTransformComponent()));
    renderer->UpdateSceneMask();
    UpdateAll();
    EXPECT_EQ(Vector3f(0, 7, 0), renderer->GetRendererData().m_WorldMatrix.GetPosition());
    Destroy(root);
    Destroy(&renderer->GetGameObject());
    Destroy(mesh);
}

TEST_F(MeshRendererComponentTest, TheStoredFormAddsTheAdditionalStreamsAfterTheRenderer)
{
    Mesh* mesh = NewTriangleMesh(kTwoBoxes);
    // Neither renderer has a game object or a filter, so whatever the copy knows came out of the
    // bytes.
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetAdditionalVertexStreamsID(mesh->GetInstanceID());
    ByteArray bytes = WriteObjectBytes(*renderer);
    MeshRenderer* copy = Produce<MeshRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(mesh->GetInstanceID(), copy->GetAdditionalVertexStreamsID());
    // A renderer gets its mesh from the filter, so a loaded one has none until a filter supplies
    // it.
    EXPECT_EQ(0, copy->GetMeshID()) << "the mesh reference is not stored";
    // Reading restores the ID only; this step turns it into the cached mesh pointer.
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(mesh, copy->GetCachedAdditionalVertexStreams());

    TypeTree tree;
    BuildObjectTypeTree(*copy, tree);
    EXPECT_STREQ("MeshRenderer", tree.Root().Type());
    // The last child of the root is the last stored field, so this name shows that nothing follows
    // the additional streams.
    const TypeTreeIterator last = tree.Root().Last();
    ASSERT_FALSE(last.IsNull());
    EXPECT_STREQ("m_AdditionalVertexStreams", last.Name());
    EXPECT_STREQ("PPtr<Mesh>", last.Type());
    // Only the lowest bit of the flags is tested; the others are left open.
    EXPECT_EQ(1u, last->m_MetaFlag & 1u);
    Destroy(copy);
    Destroy(renderer);
    Destroy(mesh);
}
} // namespace
