// The sprite renderer: its draw size taken from the first sprite, the colour setter, the material
// check of its node, the tiling messages it sends, the scale kept across draw-mode changes, its
// destruction while its mesh job has yet to run, and the texture each of its draws binds when
// sprites of several textures share one material.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteQuad.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
class SpriteRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Tiling.clear();
        m_World.SetUp(
            []
            {
                RegisterNamedObjectClass();
                RegisterGameObjectClass();
                RegisterTransformClass();
                RegisterRendererClass();
                RegisterSpriteClass();
                RegisterSpriteRendererClass();
                RegisterTextureClass();
                RegisterTexture2DClass();
            },
            []
            {
                for (MessageDescriptor* message :
                     {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage,
                      &kWillRenderObjectMessage, &kSpriteTilingPropertyChangeMessage})
                    GetMessageDescriptorList().push_back(message);
                AssignMessageIDs();
            },
            [](MessageDispatchTable& table)
            {
                table.RegisterMessageCallback(SpriteRenderer::GetClassTypeRecord(), kSpriteTilingPropertyChangeMessage,
                                              &RecordTiling, nullptr);
            });
    }
    void TearDown() override { m_World.TearDown(); }

    static void RecordTiling(Object*, int32_t, MessageData& data)
    {
        s_Tiling.push_back(*data.GetData<const SpriteTilingProperty*>());
    }

    // A sprite of the given pixel size at 32 pixels per unit, pivot at its centre.
    static Sprite* NewSprite(float width, float height)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(
            Sprite::GetClassTypeRecord(), Sprite::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        sprite->SetDefaultValues();
        sprite->SetRect(Rectf(0.0f, 0.0f, width, height));
        sprite->SetPixelsToUnits(32.0f);
        sprite->SetPivot(Vector2f(0.5f, 0.5f));
        return sprite;
    }

    static SpriteRenderer* NewRenderer()
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetName("Hero");
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(Object::Produce(SpriteRenderer::GetClassTypeRecord(),
                                                                                SpriteRenderer::GetClassTypeRecord(), 0,
                                                                                kMemBaseObject, kCreateObjectDefault));
        renderer->SetDefaultValues();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        return renderer;
    }
    static Transform* TransformOf(SpriteRenderer* renderer)
    {
        return static_cast<Transform*>(renderer->GetGameObject().GetTransformComponent());
    }
    static void DestroyAll(SpriteRenderer* renderer, std::vector<Sprite*> sprites)
    {
        DestroyObjectImmediate(&renderer->GetGameObject(), true);
        for (Sprite* sprite : sprites)
            DestroyObjectImmediate(sprite, true);
    }

    static inline std::vector<SpriteTilingProperty> s_Tiling;

private:
    RenderingTestWorld m_World;
};

TEST_F(SpriteRendererTest, TheFirstSpriteSetsTheSizeAndASecondKeepsIt)
{
    SpriteRenderer* renderer = NewRenderer();
    Sprite* first = NewSprite(64.0f, 32.0f);
    Sprite* second = NewSprite(16.0f, 16.0f);
    EXPECT_EQ(renderer->GetSize(), Vector2f(1.0f, 1.0f));
    renderer->SetSprite(first->GetInstanceID());
    EXPECT_EQ(renderer->GetSize(), Vector2f(2.0f, 1.0f));
    EXPECT_EQ(renderer->GetSprite(), first);
    EXPECT_TRUE(renderer->GetWasSpriteAssigned());
    renderer->SetSprite(second->GetInstanceID());
    EXPECT_EQ(renderer->GetSprite(), second);
    EXPECT_EQ(renderer->GetSize(), Vector2f(2.0f, 1.0f));
    DestroyAll(renderer, {first, second});
}

// A cleared sprite is no sprite: nothing to draw, the size kept (the properties were read through
// the cleared reference before).
TEST_F(SpriteRendererTest, ClearingTheSpriteLeavesNothingToDraw)
{
    SpriteRenderer* renderer = NewRenderer();
    Sprite* sprite = NewSprite(64.0f, 32.0f);
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetSprite(0);
    EXPECT_EQ(renderer->GetSprite(), nullptr);
    EXPECT_FALSE(renderer->HasSpriteToDraw());
    EXPECT_EQ(renderer->GetSize(), Vector2f(2.0f, 1.0f));
    DestroyAll(renderer, {sprite});
}

TEST_F(SpriteRendererTest, SettingTheColourChangesNothingElse)
{
    SpriteRenderer* renderer = NewRenderer();
    Sprite* sprite = NewSprite(64.0f, 32.0f);
    renderer->SetSprite(sprite->GetInstanceID());
    const size_t messages = s_Tiling.size();
    const AABB bounds = renderer->GetRendererData().m_LocalBounds;
    const SharedGeometry* geometry = &renderer->GetNinePatchRenderData().GetGeometry();
    renderer->SetColor(ColorRGBA(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(renderer->GetColor().g, 0.25f);
    EXPECT_EQ(renderer->GetColor().a, 0.75f);
    EXPECT_EQ(s_Tiling.size(), messages);
    EXPECT_EQ(renderer->GetSize(), Vector2f(2.0f, 1.0f));
    EXPECT_EQ(renderer->GetRendererData().m_LocalBounds.GetExtent(), bounds.GetExtent());
    EXPECT_EQ(&renderer->GetNinePatchRenderData().GetGeometry(), geometry);
    DestroyAll(renderer, {sprite});
}

// A node's sprite record takes the draw values in one call, which must give what the single
// getters give (the record is what the batches are written from), with and without a sprite.
TEST_F(SpriteRendererTest, TheDrawValuesOfANodeAreTheGettersValues)
{
    SpriteRenderer* renderer = NewRenderer();
    Sprite* sprite = NewSprite(64.0f, 32.0f);
    for (const bool withSprite : {false, true})
    {
        renderer->SetSprite(withSprite ? sprite->GetInstanceID() : 0);
        renderer->SetColor(ColorRGBA(0.5f, 0.25f, 1.0f, 0.75f));
        renderer->SetFlipX(withSprite);
        renderer->SetFlipY(!withSprite);
        renderer->SetMaskInteraction(withSprite ? 2 : 1);
        SpriteRenderNodeData data;
        static_cast<const SpriteRenderNodeSource*>(renderer)->GetSpriteDrawValues(data);
        EXPECT_EQ(renderer->GetSpriteColor(), data.color) << withSprite;
        EXPECT_EQ(renderer->GetSpriteFlipX() ? 1 : 0, data.flipX) << withSprite;
        EXPECT_EQ(renderer->GetSpriteFlipY() ? 1 : 0, data.flipY) << withSprite;
        EXPECT_EQ(renderer->GetSpriteMaskInteraction(), data.maskInteraction) << withSprite;
        EXPECT_EQ(renderer->GetSpriteRuntimeID(), data.spriteID) << withSprite;
    }
    DestroyAll(renderer, {sprite});
}

TEST_F(SpriteRendererTest, TwoMaterialsMakeNoNodeAndWarnAtEveryBuild)
{
    SpriteRenderer* renderer = NewRenderer();
    renderer->SetMaterialCount(2);
    RenderNodeQueue queue(kMemRenderer);
    LogRecorder log;
    EXPECT_EQ(renderer->FlattenToRenderNode(queue, 0.0f), -1);
    EXPECT_EQ(renderer->FlattenToRenderNode(queue, 0.0f), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Hero has more than 1 material attached to its SpriteRenderer. Use Debug "
                                        "Inspector to reset the SpriteRenderer's material list.");
    DestroyAll(renderer, {});
}

TEST_F(SpriteRendererTest, WithoutASpriteOnlyTheSimpleModeSendsATilingMessage)
{
    SpriteRenderer* renderer = NewRenderer();
    s_Tiling.clear();
    renderer->SendTilingPropertyChange();
    ASSERT_EQ(s_Tiling.size(), 1u);
    EXPECT_EQ(s_Tiling[0].drawMode, 0);
    EXPECT_EQ(s_Tiling[0].oldSize, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(s_Tiling[0].newSize, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(s_Tiling[0].border, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    renderer->SetDrawMode(kSpriteRendererDrawNinePatch);
    s_Tiling.clear();
    renderer->SendTilingPropertyChange();
    EXPECT_TRUE(s_Tiling.empty());
    DestroyAll(renderer, {});
}

TEST_F(SpriteRendererTest, ADrawModeChangeKeepsTheDrawnSize)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        bool infiniteBounds;
        Vector3f expectedScale;
    };
    // The 64 x 32 sprite is 2 x 1 units: simple bounds have extents (1, 0.5).
    const Case cases[] = {
        {"twice the natural size halves the scale", Vector2f(4.0f, 2.0f), false, Vector3f(0.5f, 0.5f, 1.0f)},
        {"infinite bounds: no rescale", Vector2f(4.0f, 2.0f), true, Vector3f(1.0f, 1.0f, 1.0f)},
        // The nine-patch box of a zero width has no x extent to divide by: x keeps its scale.
        {"zero width keeps the x scale", Vector2f(0.0f, 4.0f), false, Vector3f(1.0f, 0.25f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteRenderer* renderer = NewRenderer();
        Sprite* sprite = NewSprite(64.0f, 32.0f);
        renderer->SetSprite(sprite->GetInstanceID());
        renderer->SetSize(c.size);
        renderer->SetDrawMode(kSpriteRendererDrawSimple);
        if (c.infiniteBounds)
            renderer->GetRendererData().m_LocalBounds.SetCenterAndExtent(Vector3f::zero,
                                                                         Vector3f(INFINITY, INFINITY, INFINITY));
        renderer->SetDrawMode(kSpriteRendererDrawNinePatch);
        EXPECT_EQ(TransformOf(renderer)->GetLocalScale(), c.expectedScale);
        EXPECT_EQ(renderer->GetDrawMode(), kSpriteRendererDrawNinePatch);
        DestroyAll(renderer, {sprite});
    }
}

TEST_F(SpriteRendererTest, ANinePatchRecordInsertedTwiceIsReportedAndListedOnce)
{
    const size_t before = GetNinePatchRenderDataCount();
    SpriteRenderData data;
    InsertNinePatchRenderData(&data);
    LogRecorder log;
    InsertNinePatchRenderData(&data);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Attempt to insert 9Slice RenderData twice");
    EXPECT_EQ(GetNinePatchRenderDataCount(), before + 1);
    RemoveNinePatchRenderData(&data);
    EXPECT_EQ(GetNinePatchRenderDataCount(), before);
}

TEST_F(SpriteRendererTest, EachRendererListsItsOwnNinePatchRecordUntilItGoes)
{
    const size_t before = GetNinePatchRenderDataCount();
    SpriteRenderer* renderer = NewRenderer();
    EXPECT_EQ(GetNinePatchRenderDataCount(), before + 1);
    DestroyAll(renderer, {});
    EXPECT_EQ(GetNinePatchRenderDataCount(), before);
}

size_t DeviceBufferCount(const GfxDevice& device)
{
    size_t count = 0;
    const GfxListLink& head = device.GetBufferListHead();
    for (const GfxListLink* link = head.next; link != nullptr && link != &head; link = link->next)
        ++count;
    return count;
}

// Destroyed objects are cleaned up on the main thread and freed on the batch-delete thread, as the
// player destroys them. The renderers' nine-patch records leave the registry and give their device
// buffers back in the clean-up: the main thread goes on making and deleting buffers of its own while
// the thread frees the renderers destroyed before.
TEST_F(SpriteRendererTest, NinePatchRecordsLeaveInTheCleanUpWhileTheBatchDeleteThreadFreesTheRenderers)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    const size_t records = GetNinePatchRenderDataCount();
    const size_t buffers = DeviceBufferCount(device);
    std::vector<SpriteRenderer*> renderers;
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 24; ++i)
    {
        SpriteRenderer* renderer = NewRenderer();
        Sprite* sprite = NewSprite(32.0f, 32.0f);
        renderer->SetSprite(sprite->GetInstanceID());
        renderer->SetDrawMode(kSpriteRendererDrawNinePatch);
        renderer->SetSize(Vector2f(2.0f, 2.0f));
        ASSERT_TRUE(renderer->PrepareForRendering());
        renderers.push_back(renderer);
        sprites.push_back(sprite);
    }
    EXPECT_EQ(GetNinePatchRenderDataCount(), records + renderers.size());
    ASSERT_GE(DeviceBufferCount(device), buffers + 2 * renderers.size()) << "a vertex and an index buffer each";

    StartBatchDeleteThread();
    GfxBufferDesc desc;
    desc.size = 64;
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        DestroyObjectImmediate(&renderers[i]->GetGameObject(), true);
        DestroyObjectImmediate(sprites[i], true);
        device.DeleteBuffer(device.CreateBuffer(desc, nullptr, 0));
    }
    StopBatchDeleteThread();
    EXPECT_EQ(GetNinePatchRenderDataCount(), records);
    EXPECT_EQ(DeviceBufferCount(device), buffers);
    SetGfxDevice(nullptr);
}

// The nine-patch and tiled meshes are written by a job that holds its own reference on the mesh, so
// a renderer destroyed before its job has run (or while it runs) frees nothing the job still
// writes. With one worker held busy the job is sure to wait until the renderer is gone: the mesh
// (which the test also holds) keeps the job's reference until the job has written every vertex.
// With three workers the job may be running meanwhile, for the thread sanitizer to watch. The
// queue is let run dry before the test ends.
TEST_F(SpriteRendererTest, ARendererDestroyedBeforeItsMeshJobEndsFreesNothingTheJobWritesOnWorkers)
{
    struct Case
    {
        const char* name;
        int workers;
        bool holdTheWorker;
    };
    const Case cases[] = {
        {"the job waits behind a busy worker", 1, true},
        {"the job may be running", 3, false},
    };
    struct Gate
    {
        std::atomic<bool> started{false};
        std::atomic<bool> open{false};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CreateJobSystem("Orvix Job System", "Worker Thread", c.workers);
        Gate gate;
        JobFence held;
        if (c.holdTheWorker)
        {
            ScheduleJob(
                held,
                [](void* userData)
                {
                    Gate& g = *static_cast<Gate*>(userData);
                    g.started.store(true);
                    while (!g.open.load())
                        std::this_thread::yield();
                },
                &gate);
            while (!gate.started.load())
                std::this_thread::yield();
        }
        const size_t before = GetNinePatchRenderDataCount();
        SpriteRenderer* renderer = NewRenderer();
        Sprite* sprite = NewSprite(32.0f, 32.0f);
        renderer->SetSprite(sprite->GetInstanceID());
        renderer->SetDrawMode(kSpriteRendererDrawTiled);
        // 40 x 40 tiles of 1 unit round the centre: 6,400 vertices for the job to write.
        renderer->SetSize(Vector2f(40.0f, 40.0f));
        // Taking a reference only counts (it does not wait for the job).
        SharedGeometry* mesh = const_cast<SpriteRenderData&>(renderer->GetNinePatchRenderData()).AcquireGeometry();
        if (c.holdTheWorker)
        {
            EXPECT_TRUE(renderer->IsNinePatchJobPending());
            EXPECT_EQ(mesh->GetRefCount(), 3) << "the renderer's, the job's and the test's";
        }
        DestroyAll(renderer, {sprite});
        EXPECT_EQ(GetNinePatchRenderDataCount(), before);
        if (c.holdTheWorker)
        {
            EXPECT_EQ(mesh->GetRefCount(), 2) << "the waiting job keeps its own";
            // The class clean-up runs the job still waiting (on this thread: the worker is held), so
            // a queue stopped afterwards drops nothing that holds memory.
            CompleteOrphanedMeshJobs();
            EXPECT_EQ(mesh->GetRefCount(), 1) << "the job ran and let its own go";
        }
        gate.open.store(true);
        GetJobQueue()->Shutdown(JobQueue::kQuitWhenIdle);
        DestroyJobSystem();
        EXPECT_EQ(mesh->GetRefCount(), 1) << "the job let its own go";
        ASSERT_EQ(mesh->m_VertexData.GetVertexCount(), 6400u);
        float lowest = 0.0f, highest = 0.0f;
        StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(mesh->m_VertexData, kShaderChannelVertex);
        for (uint32_t v = 0; v < 6400u; ++v, ++positions)
        {
            lowest = std::min(lowest, positions->x);
            highest = std::max(highest, positions->x);
        }
        EXPECT_EQ(lowest, -20.0f);
        EXPECT_EQ(highest, 20.0f);
        mesh->Release();
    }
}
// A null device that notes the "_MainTex" each property sheet binds, with the number of chunks drawn
// before it: a chunk samples the texture noted last before it was drawn.
class TextureNotingDevice : public GfxDeviceNull
{
public:
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        GfxTextureBinding binding;
        if (properties.GetTexture(GetPropertyNameID("_MainTex"), 0, 0, binding))
            bound.push_back({DrawnCount(), binding.texture});
        GfxDeviceNull::SetShaderPropertiesShared(properties);
    }
    size_t DrawnCount() { return static_cast<DynamicVBOMemory&>(GetDynamicVBO()).GetDrawnChunks().size(); }
    // The texture each drawn chunk samples, and its vertex count.
    std::vector<std::pair<TextureID, uint32_t>> Draws()
    {
        std::vector<std::pair<TextureID, uint32_t>> draws;
        const auto& chunks = static_cast<DynamicVBOMemory&>(GetDynamicVBO()).GetDrawnChunks();
        for (size_t chunk = 0; chunk < chunks.size(); ++chunk)
        {
            TextureID texture = 0;
            for (const auto& [drawnBefore, id] : bound)
                if (drawnBefore <= chunk)
                    texture = id;
            draws.push_back({texture, chunks[chunk].vertexCount});
        }
        return draws;
    }
    std::vector<std::pair<size_t, TextureID>> bound;
};

int ApplySpritePass(PassContext&, const RenderNodePassSelection&, InstancingLayout*)
{
    return (1 << kShaderChannelVertex) | (1 << kShaderChannelTexCoord0);
}

// Sprites of two textures on one material: the digits and the dots of the game once drew with one
// texture, since consecutive sprite nodes of one material joined one dynamic batch that binds its
// first sprite's texture. The nodes go through the batcher as the render loops drive it: a node
// whose property block differs from the pending run's makes the loop apply the pass again (a new
// run). The renderers first draw sprite A and are then given their own, as a game sets them.
TEST_F(SpriteRendererTest, EachDrawBindsTheTextureOfItsSpritesWhenSpritesShareAMaterial)
{
    TextureNotingDevice device;
    SetGfxDevice(&device);
    SetBackendGfxDevice(&device); // which hands out the textures' IDs
    InitializeShaderKeywords();
    Texture2D* textures[2];
    Sprite* sprites[2];
    for (int i = 0; i < 2; ++i)
    {
        textures[i] = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(textures[i]->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        sprites[i] = NewSprite(4.0f, 4.0f);
        MakeSpriteQuad(sprites[i]->GetRenderData());
        sprites[i]->GetRenderData().texture = PPtr<Texture2D>(textures[i]);
    }
    const TextureID a = textures[0]->GetTextureID(), b = textures[1]->GetTextureID();
    ASSERT_NE(a, b);
    struct Case
    {
        const char* name;
        std::vector<int> sprites; // per renderer, in draw order
        std::vector<std::pair<TextureID, uint32_t>> draws;
    };
    const Case cases[] = {
        {"one texture: one batch", {0, 0}, {{a, 8}}},
        {"two textures: a batch each", {0, 1}, {{a, 4}, {b, 4}}},
        {"given the second, then the first again", {1, 1, 0}, {{b, 8}, {a, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRenderer*> renderers;
        RenderNodeQueue queue(kMemRenderer);
        for (int spriteIndex : c.sprites)
        {
            SpriteRenderer* renderer = NewRenderer();
            renderer->SetSprite(sprites[0]->GetInstanceID());
            renderer->SetSprite(sprites[spriteIndex]->GetInstanceID());
            ASSERT_EQ(renderer->FlattenToRenderNode(queue, 0.0f), int32_t(renderers.size()));
            renderers.push_back(renderer);
        }
        static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).ClearDrawnChunks();
        device.bound.clear();
        {
            RenderNodeBatcher batcher(device.GetBuiltinState(), queue, true, false, false);
            PassContext context;
            RenderNodePassSelection selection;
            selection.apply = &ApplySpritePass;
            for (int i = 0; i < queue.GetNodeCount(); ++i)
            {
                const RenderNode& node = queue.GetNode(i);
                const int cause = i == 0 ? 1 : batcher.GetBatchBreakCause(node, node.m_BatchingKey[0]);
                if (cause != 0)
                {
                    batcher.Flush(cause);
                    batcher.ApplyShaderPass(context, selection, 0, node.m_BatchingKey[0], false);
                }
                batcher.Add(uint32_t(i), 0);
            }
            batcher.End();
        }
        EXPECT_EQ(device.Draws(), c.draws);
        queue.Cleanup();
        for (SpriteRenderer* renderer : renderers)
            DestroyAll(renderer, {});
    }
    for (int i = 0; i < 2; ++i)
    {
        DestroyObjectImmediate(sprites[i], true);
        DestroyObjectImmediate(textures[i], true);
    }
    CleanupShaderKeywords();
    SetBackendGfxDevice(nullptr);
    SetGfxDevice(nullptr);
}
} // namespace
