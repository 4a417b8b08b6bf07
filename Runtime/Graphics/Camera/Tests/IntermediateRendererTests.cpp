// Intermediate renderers: initialisation, the camera and global lists and their clearing, the
// canvas-batch renderer's pool, asset-user links, node flattening, drawing and clean-up, and the
// node queue's scratch requests.
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Camera/IntermediateRendererPools.h"
#include "Runtime/Graphics/Camera/RenderNodeScratch.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Runs each test against a recording device that is both the current and the backend device, in
// direct threading mode, so a test can read device.draws straight after calling a draw callback.
// The fixture holds one reference on each canvas buffer; every count compared in the tests is that
// one plus what renderers and nodes hold.
class IntermediateRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
        SetBackendGfxDevice(&device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        m_World.SetUp([] { RegisterGameObjectClass(); }, [] { AssignMessageIDs(); }, [](MessageDispatchTable&) {});
        vertexBuffer = NewBuffer();
        indexBuffer = NewBuffer();
    }
    void TearDown() override
    {
        canvas.reset();
        // Must come before the count check: ListEntriesStartFromTheSceneDefaults, for one, ends
        // with its renderer still in the global list, and that renderer's reference on the buffer
        // has to be gone by then.
        m_World.TearDown();
        // Still held by the test: the lists dropped their references.
        EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
        // Released before the device is unset, because each buffer wraps a GfxBuffer that this
        // device created.
        vertexBuffer->Release();
        indexBuffer->Release();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    // Returns a 64-byte buffer without initial data. The caller owns the one reference it starts
    // with and must release it.
    CanvasBatchBuffer* NewBuffer()
    {
        GfxBufferDesc desc;
        desc.size = 64;
        return EngineNew<CanvasBatchBuffer>(kMemRenderer, kMemRenderer, device.CreateBuffer(desc, nullptr, 0));
    }

    // Camera 0 puts the batch in the global list, 42 in the list of camera 42; that list owns the
    // renderer, so callers don't free it. The low 32 bits of layerWord carry the layer and the
    // high 32 bits the shadow casting mode: 5 | (2 << 32) means layer 5, mode 2.
    CanvasBatchIntermediateRenderer* NewBatch(int32_t camera, uint64_t layerWord = 0, int32_t drawOrder = 0)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Row 0, column 3 is the x translation, so a box centred on the origin gets its world
        // centre at x = 10.
        matrix.Get(0, 3) = 10.0f;
        return CanvasBatchIntermediateRenderer::Create(canvas.get(), vertexBuffer, nullptr, 20, indexBuffer, matrix,
                                                       drawOrder, AABB(Vector3f::zero, Vector3f(1, 2, 3)), 0, layerWord,
                                                       true, camera);
    }

    static IntermediateRendererList* GlobalList()
    {
        return GetIntermediateRendererList(&GetRendererRegistry()->GetIntermediateRenderers());
    }

    DrawRecordingDevice device;
    RenderingTestWorld m_World;
    std::unique_ptr<CanvasAssetUsers> canvas = std::make_unique<CanvasAssetUsers>();
    CanvasBatchBuffer* vertexBuffer = nullptr;
    CanvasBatchBuffer* indexBuffer = nullptr;
};

// The start is in bytes but the length in indices: with two-byte indices, Range(0, 6) covers bytes
// 0 to 11 and Range(12, 3) follows it directly.
DrawBuffersRange Range(uint32_t firstIndexByte, uint32_t indexCount)
{
    DrawBuffersRange range;
    range.firstIndexByte = firstIndexByte;
    range.indexCount = indexCount;
    return range;
}
} // namespace

TEST_F(IntermediateRendererTest, LayerAndFlagsFromInitialization)
{
    // The mask is 1 shifted by the layer as stored, not as asked for, so layer 40 gives mask 1.
    // Layer 31 is the highest one kept and reaches the top bit of the mask.
    struct Case
    {
        uint64_t layerWord;
        int32_t layer;
        uint32_t mask;
        uint32_t castShadows;
    } cases[] = {
        {40, 0, 1u, 0}, // a layer of 32 or more is stored as 0
        {5 | (uint64_t(2) << 32), 5, 1u << 5, 2},
        {31 | (uint64_t(1) << 32), 31, 1u << 31, 1},
    };
    for (const Case& c : cases)
    {
        CanvasBatchIntermediateRenderer* renderer = NewBatch(0, c.layerWord);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetLayer(), c.layer);
        EXPECT_EQ(renderer->GetLayerMask(), c.mask);
        EXPECT_EQ(renderer->GetShadowCastingMode(), c.castShadows);
        EXPECT_EQ(renderer->GetRendererType(), 11u);
        EXPECT_NE(renderer->GetFlags() & kRendererReceiveShadows, 0u);
        EXPECT_EQ(renderer->GetFlags() & 0xE00u, 0u) << "bits 9-11 cleared";
        EXPECT_EQ(renderer->GetSceneWord(), 0x8000000000000000ull);
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
    }
    // The three cases share one matrix and one box, so entry 0 stands for them all. A pure
    // translation moves the centre and leaves the extent as it was.
    const AABB& world = GlobalList()->GetBounds()[0];
    EXPECT_EQ(world.GetCenter(), Vector3f(10, 0, 0)) << "the local box through the matrix";
    EXPECT_EQ(world.GetExtent(), Vector3f(1, 2, 3));
}

TEST_F(IntermediateRendererTest, ListEntriesStartFromTheSceneDefaults)
{
    // Layer 7, shadow casting mode 3. The mode is kept inside m_Flags, so the flag check below
    // masks those bits out before it expects zero.
    NewBatch(0, 7 | (uint64_t(3) << 32));
    const IntermediateRendererList* list = GlobalList();
    ASSERT_EQ(list->Size(), 1u);
    const SceneNode& entry = list->GetSceneEntries()[0];
    EXPECT_EQ(entry.m_SceneMask, 0x8000000000000000ull);
    EXPECT_EQ(entry.m_Layer, 7);
    EXPECT_EQ(entry.m_StaticIndex, -1);
    EXPECT_EQ(entry.m_CullingFlag, 1);
    EXPECT_EQ(entry.m_LODGroupIndex, 0);
    EXPECT_EQ(entry.GetShadowCastingMode(), 3u);
    EXPECT_EQ(entry.m_Flags & ~kSceneNodeShadowCastingMask, 0u);
    // Bounds are kept in an array parallel to the scene entries: one box for each node, at the
    // same index.
    EXPECT_EQ(list->GetBounds().size(), 1u);
}

TEST_F(IntermediateRendererTest, CameraBatchesLiveUntilTheirCameraRendered)
{
    FixedSizeBlockPool* pool = GetCanvasBatchIntermediateRendererPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->GetName(), "CanvasBatchIntermediateRenderer");
    ASSERT_NE(GetMeshIntermediateRendererPool(), nullptr);
    EXPECT_STREQ(GetMeshIntermediateRendererPool()->GetName(), "MeshIntermediateRenderer");

    // Two batches for camera 42 and one global batch take three pool blocks, and the vertex buffer
    // count becomes the test's 1 plus 3.
    NewBatch(42);
    NewBatch(42);
    NewBatch(0);
    EXPECT_EQ(pool->GetAllocatedBlockCount(), 3u);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 4);
    const IntermediateRendererList* cameraList = FindIntermediateRendererList(GetCameraDataMap()->Find(42));
    ASSERT_NE(cameraList, nullptr);
    EXPECT_EQ(cameraList->Size(), 2u);
    EXPECT_EQ(GlobalList()->Size(), 1u);
    // No batch was made for camera 43, so the lookup ends in null and not in an empty list;
    // callers have to check for it.
    EXPECT_EQ(FindIntermediateRendererList(GetCameraDataMap()->Find(43)), nullptr);

    // The culling lists borrow the arrays of the renderer lists, as the pointer checks show, so
    // they must be fetched again once batches are added or cleared.
    RendererCullingList global, camera;
    GetIntermediateRendererCullingLists(42, global, camera);
    EXPECT_EQ(global.m_Count, 1);
    EXPECT_EQ(camera.m_Count, 2);
    EXPECT_EQ(camera.m_Nodes, cameraList->GetSceneEntries().data());
    EXPECT_EQ(camera.m_Bounds, cameraList->GetBounds().data());
    // Reuses the outputs of the call before: the camera list has to be overwritten from 2 nodes to
    // none, or stale pointers would be culled.
    GetIntermediateRendererCullingLists(43, global, camera);
    EXPECT_EQ(camera.m_Count, 0) << "culled only for its own camera";
    EXPECT_EQ(camera.m_Nodes, nullptr);

    // After the camera rendered its record is cut: its renderers go, the global one stays.
    GetCameraDataMap()->Resize(42, 0);
    EXPECT_EQ(pool->GetAllocatedBlockCount(), 1u);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 2);
    // Once a frame the global list goes too.
    ClearRendererFrameData();
    EXPECT_EQ(pool->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
}

TEST_F(IntermediateRendererTest, ClearingFromAnIndexDestroysTheRest)
{
    IntermediateRendererList* list = GlobalList();
    // The layers 0, 1 and 2 serve as labels that tell which renderer is left after the partial
    // clear.
    for (int i = 0; i < 3; ++i)
        NewBatch(0, uint64_t(i));
    // Entries below the index stay. Of the three, layer 0 survives; the others leave both arrays
    // and give their blocks back to the pool.
    list->Clear(1);
    EXPECT_EQ(list->Size(), 1u);
    EXPECT_EQ(list->GetBounds().size(), 1u);
    EXPECT_EQ(list->GetSceneEntries()[0].m_Layer, 0);
    EXPECT_EQ(GetCanvasBatchIntermediateRendererPool()->GetAllocatedBlockCount(), 1u);
    list->Clear(0);
    EXPECT_EQ(list->Size(), 0u);
    EXPECT_TRUE(list->GetBounds().empty());
    EXPECT_EQ(GetCanvasBatchIntermediateRendererPool()->GetAllocatedBlockCount(), 0u);
}

TEST_F(IntermediateRendererTest, NodeKeepsItsOwnReferencesAndDrawsEveryCommand)
{
    // The draw order 0x12345 needs 17 bits, so the sorting value checked below shows the cut to
    // 16.
    CanvasBatchIntermediateRenderer* renderer = NewBatch(0, 0, 0x12345);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(renderer->FlattenToRenderNode(queue, 0.0f), -1) << "no draw commands, no node";
    EXPECT_EQ(queue.GetNodeCount(), 0);

    ShaderPropertySheet* properties = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    CanvasBatchIntermediateRenderer::AddDrawCommand(*renderer, Range(0, 6), properties);
    CanvasBatchIntermediateRenderer::AddDrawCommand(*renderer, Range(12, 3), nullptr);
    // One reference is the test's and one the first command's; the second command has no
    // properties.
    EXPECT_EQ(properties->GetRefCount(), 2);
    const int32_t index = renderer->FlattenToRenderNode(queue, 0.0f);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.m_DrawCallback, &DrawCanvasBatchRenderNode);
    EXPECT_EQ(node.m_CleanupCallback, &CleanupCanvasBatchRenderNode);
    EXPECT_EQ(node.m_BatchDrawCallback, nullptr);
    EXPECT_EQ(uint16_t(node.m_SortingValue), 0x2345u) << "the draw order's low 16 bits";
    // Flattening takes references of the node's own: test, renderer and node make 3, for the
    // properties and the vertex buffer alike.
    EXPECT_EQ(properties->GetRefCount(), 3);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 3);

    // The renderer goes with the frame; the node still draws.
    ClearRendererFrameData();
    EXPECT_EQ(vertexBuffer->GetRefCount(), 2);
    EXPECT_EQ(properties->GetRefCount(), 2);
    // Calls the callback directly with the node's index. It must find all it needs in the queue,
    // since the renderer no longer exists.
    node.m_DrawCallback(queue, uint32_t(index), 0, 0);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].indexBuffer, indexBuffer->GetBuffer());
    ASSERT_EQ(device.draws[0].streams.size(), 1u);
    EXPECT_EQ(device.draws[0].streams[0].buffer, vertexBuffer->GetBuffer());
    EXPECT_EQ(device.draws[0].streams[0].stride, 20u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 6u);
    EXPECT_EQ(device.draws[1].ranges[0].firstIndexByte, 12u);
    ASSERT_EQ(device.appliedSheets.size(), 1u) << "only the command with properties sets them";
    EXPECT_EQ(device.appliedSheets[0], properties);

    // Gives up what the node held, so each count falls back to the test's own reference.
    queue.Cleanup();
    EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
    EXPECT_EQ(indexBuffer->GetRefCount(), 1);
    EXPECT_EQ(properties->GetRefCount(), 1);
    properties->Release();
}

TEST_F(IntermediateRendererTest, CanvasDataGoingAwayDropsTheDrawData)
{
    CanvasBatchIntermediateRenderer* first = NewBatch(0);
    CanvasBatchIntermediateRenderer* second = NewBatch(0);
    EXPECT_EQ(canvas->GetFirst(), &second->GetAssetUserNode()) << "new users go to the front";
    CanvasBatchIntermediateRenderer::AddDrawCommand(*first, Range(0, 3), nullptr);
    // Both renderers are unlinked and let go of their buffers, so the vertex buffer count drops
    // from 3 to 1 while the renderers themselves live on without anything to draw.
    canvas->NotifyAssetGone();
    EXPECT_EQ(canvas->GetFirst(), nullptr);
    EXPECT_FALSE(first->GetAssetUserNode().IsLinked());
    EXPECT_EQ(first->GetCommandCount(), 0u);
    EXPECT_EQ(first->GetVertexBuffer(), nullptr);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(first->FlattenToRenderNode(queue, 0.0f), -1);
    EXPECT_EQ(GlobalList()->Size(), 2u) << "the renderers stay in their list";

    // A renderer destroyed first leaves the canvas's list by itself.
    CanvasBatchIntermediateRenderer* third = NewBatch(0);
    EXPECT_EQ(canvas->GetFirst(), &third->GetAssetUserNode());
    ClearRendererFrameData();
    EXPECT_EQ(canvas->GetFirst(), nullptr);
}

TEST(RenderNodeScratchTest, RequestsRoundUpAndStartPagesAsNeeded)
{
    PageAllocator pages(kMemRenderer, "Test");
    PagedList scratch(pages);
    char* a = static_cast<char*>(AllocateRenderNodeScratch(scratch, 5));
    a[0] = 42;
    char* b = static_cast<char*>(AllocateRenderNodeScratch(scratch, 1));
    EXPECT_EQ(b - a, 8) << "5 bytes take 8";
    EXPECT_EQ(scratch.GetUsed(), 16);

    // Little room left: a request of 40000 starts a page of its own size.
    AllocateRenderNodeScratch(scratch, 32768 - 16 - 64);
    // The request before took 32688 bytes after the first 16, which leaves 64 of 32768. Since
    // 40000 exceeds both that and a default page, the new page is made exactly as large as the
    // request and is full at once.
    void* big = AllocateRenderNodeScratch(scratch, 40000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(scratch.GetPageSize(), 40000);
    EXPECT_EQ(pages.GetPageCount(), 2);

    // No room at all: 100 bytes start a default page of 32768.
    void* small = AllocateRenderNodeScratch(scratch, 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(scratch.GetPageSize(), 32768);
    // 100 rounds up to 104, the next multiple of 8.
    EXPECT_EQ(scratch.GetUsed(), 104);
    EXPECT_EQ(pages.GetPageCount(), 3);
    EXPECT_EQ(a[0], 42) << "earlier pages stay valid";
}
