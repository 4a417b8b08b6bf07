// The renderer interface: its defaults, the sorting-group word, and the render node it fills (the
// copied record, probes and material entries with their counted references).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/Tests/RendererTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// A renderer that is not a component: materials by instance ID, a fixed layer.
class ListRenderer : public BaseRenderer
{
public:
    // The mem-initializer moves from the parameter, which hides the member of the same name, so
    // the body must not read the parameter. An ID of 0 in the list is an empty slot, and an empty
    // list is a renderer without materials.
    explicit ListRenderer(uint32_t type = kRendererTypeMesh, std::vector<int32_t> materials = {})
        : BaseRenderer(type), materials(std::move(materials))
    {
    }
    int32_t AddToRendererRegistry() override { return -1; }
    int32_t GetSceneHandle() const override { return -1; }
    void SetSceneHandle(int32_t) override {}
    // Fixed at 5 so that the copy tests can see the layer arrive in the node's m_Layer.
    int32_t GetLayer() const override { return 5; }
    int32_t GetMaterialCount() const override { return int32_t(materials.size()); }
    // The index is not checked against the list, so callers must stay within 0 to
    // GetMaterialCount() - 1.
    int32_t GetMaterialID(int32_t index) const override { return materials[size_t(index)]; }
    // A value other than 0, so that a node which copied the ID can be told from one that was given
    // none.
    int32_t GetRendererInstanceID() const override { return 4242; }

    std::vector<int32_t> materials;
};

TEST(BaseRendererTest, ConstructionSetsShadowsMotionVectorsAndOccludeeBesideTheType)
{
    for (uint32_t type : {1u, 3u, 6u, 7u, 8u, 12u})
    {
        SCOPED_TRACE(type);
        ListRenderer renderer(type);
        const BaseRendererData& data = renderer.GetRendererData();
        // The type sits in the low bits and the default flags above it. Type 12, for example,
        // gives 0xC | 0x540 | 0x40000 = 0x4054C, and GetRendererType() must get 12 back out of
        // that word.
        EXPECT_EQ(data.m_Flags, type | 0x540u | 0x40000u);
        EXPECT_EQ(renderer.GetRendererType(), type);
        EXPECT_EQ(data.m_SortKey, 0x80008000u);
        // One word holds both parts of the sorting group: the ID in the upper twenty bits, here
        // 0xFFFFF, and the order in the lower twelve, here 0.
        EXPECT_EQ(data.m_SortingGroup, 0xFFFFF000u);
        EXPECT_EQ(data.m_LightmapIndex, 0xFFFF);
        EXPECT_EQ(data.m_DynamicLightmapIndex, 0xFFFF);
        EXPECT_EQ(data.m_LightmapST, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        EXPECT_EQ(data.m_LastLightProbeCell, -1);
        EXPECT_EQ(data.m_StaticBatchSubMeshCount, 0);
        EXPECT_EQ(renderer.GetLastTransformUpdateFrame(), -1);
    }
}

TEST(BaseRendererTest, SortingGroupWordSplitsIntoIDAndTwelveBitOrder)
{
    ListRenderer renderer;
    EXPECT_EQ(renderer.GetSortingGroupCount(), 1);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0xFFFFFu);
    // The order is cut to twelve bits: 0x1234 & 0xFFF = 0x234. The bit that does not fit must be
    // dropped and not spill into the ID above it, so the ID is read again afterwards.
    renderer.SetSortingGroupOrder(0x1234);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0xFFFFFu);
    // Writing the ID must leave the order alone. The word becomes (0x12 << 12) | 0x234 = 0x12234,
    // which is the upper half of the 64-bit sorting data read below, with the sort key as its
    // lower half.
    renderer.SetSortingGroupID(0x12, 0);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0x12u);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    EXPECT_EQ(renderer.GetSortingData(), (uint64_t(0x00012234u) << 32) | 0x80008000u);

    // The way back: the lower 32 bits replace the sort key, and the upper word 0xABCDE001 splits
    // into ID 0xABCDE and order 1.
    renderer.SetSortingData((uint64_t(0xABCDE001u) << 32) | 0x7FFF8000u);
    EXPECT_EQ(renderer.GetRendererData().m_SortKey, 0x7FFF8000u);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0xABCDEu);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 1u);
}

TEST(BaseRendererTest, NodeCopiesTheRecordAndHoldsThePropertyBlock)
{
    // The test owns the one reference the sheet is created with and gives it back after the loop.
    // The hashes are computed before any node is filled, since each node carries copies of them.
    ShaderPropertySheet* sheet = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    sheet->ComputeHash();
    struct Case
    {
        uint32_t type;
        int32_t instanceID;
    };
    // Intermediate renderers (types above 10) carry no instance ID.
    for (const Case& c : {Case{kRendererTypeMesh, 4242}, Case{10, 4242}, Case{11, 0}})
    {
        SCOPED_TRACE(c.type);
        ListRenderer renderer(c.type);
        BaseRendererData& data = renderer.GetRendererData();
        data.m_WorldMatrix.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
        data.m_WorldBounds = AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f::one);
        data.m_SortKey = 0x7FFF8000u;
        data.m_LightmapIndex = 3;
        // Storing the sheet in the renderer's record takes no reference. The count of 2 expected
        // below is therefore the test's own reference plus the one the node took when it was
        // filled.
        data.m_CustomProperties = sheet;

        RenderNode node;
        // The node starts with stale batching keys so that the checks for 0 below prove that the
        // fill clears them, and does not merely leave a fresh node's values in place.
        node.m_BatchGroupKey = 9;
        node.m_BatchingKey[0] = 7;
        BaseRenderer::InitRenderNode(renderer, node, 0.25f);
        EXPECT_EQ(node.m_WorldMatrix.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(node.m_WorldBounds.GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(node.m_SortKey, 0x7FFF8000u);
        EXPECT_EQ(node.m_SortingGroup, 0xFFFFF000u);
        // Both lightmap indices are packed into one word, the static one in the low half and the
        // dynamic one in the high half: 3 and the default 0xFFFF give 0xFFFF0003.
        EXPECT_EQ(node.m_LightmapIndices, 0xFFFF0003u);
        EXPECT_EQ(node.m_RendererFlags, data.m_Flags);
        EXPECT_EQ(node.m_Layer, 5);
        EXPECT_EQ(node.m_LODFade, 0.25f);
        EXPECT_EQ(node.m_InstanceID, c.instanceID);
        EXPECT_EQ(node.m_Renderer, &renderer);
        EXPECT_EQ(node.m_BatchGroupKey, 0);
        EXPECT_EQ(node.m_BatchingKey[0], 0u);
        EXPECT_EQ(node.m_LightProbeProxyVolumeIndex, 0xFFFF);
        EXPECT_EQ(node.m_ReflectionProbeIndex, 0xFFFF);
        EXPECT_EQ(node.m_CustomProperties, sheet);
        EXPECT_EQ(node.m_CustomPropertiesHash, sheet->GetFullHash());
        EXPECT_EQ(node.m_InstancingPropertiesHash, sheet->GetLayoutHash());
        EXPECT_EQ(sheet->GetRefCount(), 2);
        // This node belongs to no queue, so nothing else returns its reference. Without this call
        // the sheet would keep one reference more per round, and the next round would count 3
        // where it expects 2.
        node.m_CustomProperties->Release();
    }
    sheet->Release();
}

TEST(BaseRendererNodeTest, NodeStartedInRawStorageAndFilledIsTheDefaultNodeFilled)
{
    ListRenderer renderer;
    BaseRendererData& data = renderer.GetRendererData();
    data.m_WorldMatrix.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    data.m_PreviousWorldMatrix.SetTranslate(Vector3f(4.0f, 5.0f, 6.0f));
    data.m_LightmapIndex = 3;
    // The reference result: a default node put through the same fill. The loop below compares its
    // bytes with those of nodes started in dirty storage.
    RenderNode expected = RenderNode();
    BaseRenderer::InitRenderNode(renderer, expected, 0.25f);
    // Whatever the storage held before, every byte of the node must come out as in the default
    // node: a field the start and the fill both leave alone would keep the storage's bytes.
    for (int fill : {0x00, 0xFF, 0xA5})
    {
        SCOPED_TRACE(fill);
        // A plain byte array is only guaranteed an alignment of 1, so the node's alignment has to
        // be asked for before a RenderNode may be placed in it.
        alignas(RenderNode) unsigned char storage[sizeof(RenderNode)];
        std::memset(storage, fill, sizeof(storage));
        // The start must come before the fill, as the two share the work of setting the node's
        // bytes. Three patterns are used because a field left unset could match one by chance: an
        // index expected to be 0xFFFF would look right over 0xFF storage, but not over 0x00 or
        // 0xA5.
        RenderNode* node = BaseRenderer::StartRenderNodeInSlot(storage);
        BaseRenderer::InitRenderNode(renderer, *node, 0.25f);
        EXPECT_EQ(std::memcmp(node, &expected, sizeof(RenderNode)), 0);
    }
}

// Probe lookups that record what node preparation asked for.
struct ProbeRecord
{
    // The hooks are lambdas without captures, so what they answer and record has to live in
    // statics. These outlast a single test, which is why SetUp puts each of them back to its start
    // value.
    static inline uint16_t s_Volume = 0xFFFF;
    static inline int s_Located = 0;
    // -2 means the hook was not called. -1 cannot serve for that, because it is the index the hook
    // is given in the fixed probe case.
    static inline int32_t s_FixedProbe = -2;
};

class BaseRendererProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProbeRecord::s_Volume = 0xFFFF;
        ProbeRecord::s_Located = 0;
        ProbeRecord::s_FixedProbe = -2;
        RendererProbeHooks hooks;
        hooks.getProxyVolumeIndex = [](const BaseRenderer&) { return ProbeRecord::s_Volume; };
        hooks.setFixedProbe = [](RenderNode&, int32_t index) { ProbeRecord::s_FixedProbe = index; };
        hooks.locateInLightProbes = [](RenderNode& node, const Vector3f&, int32_t start)
        {
            ++ProbeRecord::s_Located;
            node.m_ProbeCellIndex = start + 10;
            node.m_ProbeWeights[0] = 1.0f;
            return start + 10;
        };
        // The hooks are global to the process. The previous set is kept so that TearDown can
        // restore it; otherwise later tests would still call these lambdas.
        m_Previous = SetRendererProbeHooks(hooks);
    }
    void TearDown() override { SetRendererProbeHooks(m_Previous); }

    RendererProbeHooks m_Previous;
};

TEST_F(BaseRendererProbeTest, UsageDecidesWhichProbesTheNodeIsGiven)
{
    struct Case
    {
        const char* name;
        uint32_t usage;
        uint16_t volume;
        bool fixedProbe;
        uint32_t nodeUsage;
        int located;
        int32_t fixedIndex;
        int32_t lastCell;
    };
    // After the name come the inputs (usage, volume found, fixed probe flag), then the expected
    // node usage, number of lookups, fixed index and last cell. Usage 2 with volume 0xFFFF falls
    // back to 1 in the node, while with volume 3 it stays 2; both still do one lookup. A fixed
    // probe replaces the lookup.
    const Case cases[] = {
        {"proxy volume asked for, none found: blend probes", 2, 0xFFFF, false, 1, 1, -2, 9},
        {"proxy volume found", 2, 3, false, 2, 1, -2, 9},
        {"blend probes", 1, 0xFFFF, false, 1, 1, -2, 9},
        {"off keeps the record zeroed and the cell", 0, 0xFFFF, false, 0, 0, -2, -1},
        {"fixed probe", 1, 0xFFFF, true, 1, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeRecord::s_Volume = c.volume;
        ProbeRecord::s_Located = 0;
        ProbeRecord::s_FixedProbe = -2;
        ListRenderer renderer;
        renderer.SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, c.usage);
        if (c.fixedProbe)
            renderer.GetRendererData().m_Flags |= kRendererFixedLightProbe;
        RenderNode node;
        BaseRenderer::InitRenderNode(renderer, node, 0.0f);
        // The node must be initialised first: this step does the lookup at the node's place, going
        // by the usage, and needs the fields the fill has set.
        BaseRenderer::PrepareRenderNodeTransform(renderer, node);
        EXPECT_EQ((node.m_RendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift, c.nodeUsage);
        EXPECT_EQ(node.m_LightProbeProxyVolumeIndex, c.volume);
        EXPECT_EQ(ProbeRecord::s_Located, c.located);
        EXPECT_EQ(ProbeRecord::s_FixedProbe, c.fixedIndex);
        // The cell the lookup returns is stored in the renderer, so that the next search can start
        // from it. Without a lookup it stays at -1.
        EXPECT_EQ(renderer.GetRendererData().m_LastLightProbeCell, c.lastCell);
        if (c.located == 0)
        {
            EXPECT_EQ(node.m_ProbeWeights[0], 0.0f);
        }
        // The renderer's own usage is not changed by the node's fallback.
        EXPECT_EQ(renderer.GetLightProbeUsage(), c.usage);
    }
}

TEST(BaseRendererNodeTest, DisablingProbesClearsUsageAndIndices)
{
    ListRenderer renderer;
    renderer.SetFlagBits(kRendererReflectionProbeMask, kRendererReflectionProbeShift, 1);
    RenderNode node;
    BaseRenderer::InitRenderNode(renderer, node, 0.0f);
    // The indices are set by hand, as if probes had been found, so that the reset to 0xFFFF can be
    // seen.
    node.m_LightProbeProxyVolumeIndex = 2;
    node.m_ReflectionProbeIndex = 4;
    DisableRenderNodeProbes(node);
    EXPECT_EQ(node.m_RendererFlags & (kRendererReflectionProbeMask | kRendererLightProbeMask), 0u);
    EXPECT_EQ(node.m_LightProbeProxyVolumeIndex, 0xFFFF);
    EXPECT_EQ(node.m_ReflectionProbeIndex, 0xFFFF);
    // Only the two probe fields of the flag word may be cleared; the renderer type shares that
    // word and must survive.
    EXPECT_EQ(node.m_RendererFlags & kRendererTypeBits, uint32_t(kRendererTypeMesh));
}

class BaseRendererMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_Scope.LoadErrorShader(), nullptr);
        m_Shader = m_Scope.MakeShader("Test/Unlit", {}, {MaterialTestScope::Pass("ForwardBase")});
        // Empty slots are filled with the default material, so it has to exist before a test
        // flattens a renderer. The assertion after it stops the test early if it could not be
        // made.
        CreateDefaultMaterial();
        ASSERT_NE(GetDefaultMaterial(), nullptr);
    }
    void TearDown() override { ClearBuiltinMaterials(); }

    // Peeking takes no reference of its own, so the number is exactly what the material and the
    // nodes hold: 1 for a built material that is in no node.
    static int32_t Count(Material& material) { return material.PeekSharedMaterialData()->GetRefCount(); }

    MaterialTestScope m_Scope;
    Shader* m_Shader = nullptr;
};

TEST_F(BaseRendererMaterialTest, EntriesHoldEachMaterialsDataAndAnEmptySlotGetsTheDefault)
{
    Material* material = m_Scope.Create(m_Shader);
    material->SetCustomRenderQueue(3000);
    // One real material and one empty slot (ID 0), to see both kinds of entry side by side in one
    // node.
    ListRenderer renderer(kRendererTypeMesh, {material->GetInstanceID(), 0});
    RenderNodeQueue queue(kMemTempAlloc);
    const int32_t index = renderer.FlattenToRenderNode(queue, 0.0f);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(index);
    ASSERT_EQ(node.m_MaterialCount, 2);
    ASSERT_NE(node.m_Materials, nullptr);
    EXPECT_EQ(node.m_Materials[0].m_Material, material);
    EXPECT_EQ(node.m_Materials[0].m_MaterialData, material->PeekSharedMaterialData());
    EXPECT_EQ(node.m_Materials[0].m_CustomRenderQueue, 3000);
    EXPECT_EQ(node.m_Materials[1].m_Material, GetDefaultMaterial());
    EXPECT_EQ(node.m_Materials[1].m_MaterialData, GetDefaultMaterial()->PeekSharedMaterialData());
    EXPECT_EQ(node.m_Materials[1].m_CustomRenderQueue, -1);
    EXPECT_EQ(node.m_CustomData, nullptr);
    EXPECT_EQ(node.m_RenderCallback, nullptr);
    // One reference is the material's own and one is the node's entry. The queue owns the node
    // here, so clearing the queue returns it, unlike the loose nodes of other tests, which release
    // their entries themselves.
    EXPECT_EQ(Count(*material), 2);

    // Clearing the queue drops the references the node held.
    queue.ClearKeepingStorage();
    EXPECT_EQ(Count(*material), 1);
    EXPECT_EQ(Count(*GetDefaultMaterial()), 1);
}

TEST_F(BaseRendererMaterialTest, NoMaterialsGiveNoEntries)
{
    ListRenderer renderer;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNode node;
    // Having no materials counts as success in both variants: the count is 0 and the entry pointer
    // stays null, so there is nothing to release.
    EXPECT_TRUE(BaseRenderer::AddMaterialsToNode(renderer, queue.GetMainThreadScratch(), node));
    EXPECT_EQ(node.m_MaterialCount, 0);
    EXPECT_EQ(node.m_Materials, nullptr);
    EXPECT_TRUE(BaseRenderer::AddMaterialsToNodeChecked(renderer, queue.GetMainThreadScratch(), node));
    EXPECT_EQ(node.m_Materials, nullptr);
}

TEST_F(BaseRendererMaterialTest, JobVariantFailsOnDataItMayNotBuildAndReturnsTheReferencesItTook)
{
    Material* built = m_Scope.Create(m_Shader);
    Material* stale = m_Scope.Create(m_Shader);
    stale->InvalidateProperties();
    // Makes sure of the precondition: after the invalidation the shared data cannot be had without
    // building it, which is what the job variant must refuse to do.
    ASSERT_EQ(stale->TryAcquireSharedMaterialData(), nullptr);
    // Job threads take the default material only once the main thread has found it built.
    {
        ListRenderer withEmptySlot(kRendererTypeMesh, {0});
        RenderNodeQueue queue(kMemTempAlloc);
        RenderNode node;
        ASSERT_TRUE(BaseRenderer::AddMaterialsToNode(withEmptySlot, queue.GetMainThreadScratch(), node));
        node.m_Materials[0].m_MaterialData->Release();
    }
    // The counts are taken only after the block above has used the default material and released
    // it, so every later difference comes from the cases themselves.
    const int32_t builtCount = Count(*built);
    const int32_t defaultCount = Count(*GetDefaultMaterial());

    struct Case
    {
        const char* name;
        std::vector<int32_t> materials;
        bool succeeds;
    };
    // In the failing cases the bad slot comes last. By then references to the built material and
    // to the default one have already been taken, and the fill has to give both back before it
    // reports failure.
    const Case cases[] = {
        {"unbuilt shared data", {built->GetInstanceID(), 0, stale->GetInstanceID()}, false},
        {"a material not in memory", {built->GetInstanceID(), 0, 987654}, false},
        {"built data and an empty slot", {built->GetInstanceID(), 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ListRenderer renderer(kRendererTypeMesh, c.materials);
        RenderNodeQueue queue(kMemTempAlloc);
        RenderNode node;
        EXPECT_EQ(BaseRenderer::AddMaterialsToNodeChecked(renderer, queue.GetMainThreadScratch(), node), c.succeeds);
        if (c.succeeds)
        {
            ASSERT_EQ(node.m_MaterialCount, 2);
            EXPECT_EQ(node.m_Materials[1].m_MaterialData, GetDefaultMaterial()->PeekSharedMaterialData());
            EXPECT_EQ(node.m_Materials[1].m_CustomRenderQueue, -1);
            // Each filled slot holds one reference, and the built material fills one slot here.
            // The loop below returns them, so that the counts after either outcome equal those at
            // the start.
            EXPECT_EQ(Count(*built), builtCount + 1);
            for (int i = 0; i < node.m_MaterialCount; ++i)
                node.m_Materials[i].m_MaterialData->Release();
        }
        else
        {
            EXPECT_EQ(node.m_MaterialCount, 0);
            EXPECT_EQ(node.m_Materials, nullptr);
        }
        EXPECT_EQ(Count(*built), builtCount);
        EXPECT_EQ(Count(*GetDefaultMaterial()), defaultCount);
    }
    // The main-thread variant builds what the job variant may not.
    ListRenderer renderer(kRendererTypeMesh, {stale->GetInstanceID()});
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNode node;
    // The same material that made the job variant fail succeeds here, as the main thread may build
    // its data. Afterwards the entry points at the newly built data.
    EXPECT_TRUE(BaseRenderer::AddMaterialsToNode(renderer, queue.GetMainThreadScratch(), node));
    ASSERT_EQ(node.m_MaterialCount, 1);
    EXPECT_EQ(node.m_Materials[0].m_MaterialData, stale->PeekSharedMaterialData());
    node.m_Materials[0].m_MaterialData->Release();
}

// A fill's record comes with its material entries: right after them in the scratch, or alone when
// the renderer has no materials; a job fill that finds a material not built fails whole.
TEST_F(BaseRendererMaterialTest, APayloadIsTakenRightAfterTheEntries)
{
    Material* material = m_Scope.Create(m_Shader);
    Material* stale = m_Scope.Create(m_Shader);
    stale->InvalidateProperties();
    struct Case
    {
        const char* name;
        std::vector<int32_t> materials;
        bool checked;
        bool succeeds;
    };
    const Case cases[] = {
        {"no materials", {}, false, true},
        {"no materials, job fill", {}, true, true},
        {"two slots", {material->GetInstanceID(), 0}, false, true},
        {"two slots, job fill", {material->GetInstanceID(), material->GetInstanceID()}, true, true},
        {"a slot not built, job fill", {material->GetInstanceID(), stale->GetInstanceID()}, true, false},
    };
    const int32_t kPayloadBytes = 24;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ListRenderer renderer(kRendererTypeMesh, c.materials);
        RenderNodeQueue queue(kMemTempAlloc);
        PagedList& scratch = queue.GetMainThreadScratch();
        // Measured before the fill, so that the space taken by entries and payload together can be
        // worked out as a difference.
        const int32_t usedBefore = scratch.GetUsed();
        RenderNode node;
        void* payload = &node;
        // Asks for a number of bytes and names the pointer that is to receive their address. The
        // fill takes them together with the entries, in the same call.
        const RenderNodePayload wanted = {kPayloadBytes, &payload};
        const bool made = c.checked ? BaseRenderer::AddMaterialsToNodeChecked(renderer, scratch, node, nullptr, wanted)
                                    : BaseRenderer::AddMaterialsToNode(renderer, scratch, node, wanted);
        ASSERT_EQ(made, c.succeeds);
        // A failed fill leaves no entries and no references, so there is nothing to check or
        // release for it.
        if (!c.succeeds)
            continue;
        ASSERT_NE(payload, nullptr);
        ASSERT_EQ(node.m_MaterialCount, int32_t(c.materials.size()));
        if (node.m_MaterialCount > 0)
        {
            // The payload starts one past the last entry. With two slots that is the address of
            // m_Materials[2], with no gap between the two.
            EXPECT_EQ(payload, static_cast<void*>(node.m_Materials + node.m_MaterialCount));
        }
        const int32_t entryBytes = node.m_MaterialCount * int32_t(sizeof(RenderNodeMaterial));
        // The used size must grow by exactly the entries plus 24 bytes, so by 24 alone when there
        // are no materials.
        EXPECT_EQ(scratch.GetUsed() - usedBefore, entryBytes + kPayloadBytes);
        for (int32_t i = 0; i < node.m_MaterialCount; ++i)
            node.m_Materials[i].m_MaterialData->Release();
    }
}

// One lookup carried through consecutive job fills, as an extraction job carries it: every slot
// still gets its own material, and a material found before is still refused while it is not built.
TEST_F(BaseRendererMaterialTest, JobFillsSharingALookupGetEachSlotsOwnMaterial)
{
    Material* first = m_Scope.Create(m_Shader);
    Material* second = m_Scope.Create(m_Shader);
    Material* stale = m_Scope.Create(m_Shader);
    stale->InvalidateProperties();
    ASSERT_EQ(stale->TryAcquireSharedMaterialData(), nullptr);
    const int32_t firstCount = Count(*first);
    const int32_t secondCount = Count(*second);

    struct Fill
    {
        const char* name;
        std::vector<Material*> slots; // null: an ID no object has
        bool succeeds;
    };
    // The order matters, because each fill starts with what the one before it left in the lookup.
    // A hit is followed by another material, a miss by a material found earlier, and the last fill
    // asks again for the unbuilt one, which must be refused though it was found before.
    const Fill fills[] = {
        {"the first material", {first}, true},
        {"another material after it", {second}, true},
        {"the one found last, then the other", {second, first}, true},
        {"a found material beside one not built", {first, stale}, false},
        {"an ID that finds nothing", {nullptr}, false},
        {"the material found before the miss", {first, first}, true},
        {"the unbuilt one once it was found", {stale}, false},
    };
    // Declared outside the loop so that it lives through all fills, while the renderer, queue and
    // node are new each time.
    BaseRenderer::CheckedMaterialLookup lookup;
    for (const Fill& fill : fills)
    {
        SCOPED_TRACE(fill.name);
        std::vector<int32_t> ids;
        // 987654 stands for an ID that finds no object. It differs from 0, which would be an empty
        // slot and get the default material.
        for (Material* material : fill.slots)
            ids.push_back(material != nullptr ? material->GetInstanceID() : 987654);
        ListRenderer renderer(kRendererTypeMesh, ids);
        RenderNodeQueue queue(kMemTempAlloc);
        RenderNode node;
        EXPECT_EQ(BaseRenderer::AddMaterialsToNodeChecked(renderer, queue.GetMainThreadScratch(), node, &lookup),
                  fill.succeeds);
        if (!fill.succeeds)
        {
            EXPECT_EQ(node.m_MaterialCount, 0);
            EXPECT_EQ(node.m_Materials, nullptr);
        }
        else
        {
            ASSERT_EQ(node.m_MaterialCount, int32_t(fill.slots.size()));
            for (int32_t i = 0; i < node.m_MaterialCount; ++i)
            {
                EXPECT_EQ(node.m_Materials[i].m_Material, fill.slots[size_t(i)]);
                EXPECT_EQ(node.m_Materials[i].m_MaterialData, fill.slots[size_t(i)]->PeekSharedMaterialData());
                node.m_Materials[i].m_MaterialData->Release();
            }
        }
        // Whatever the outcome, no reference is left behind.
        EXPECT_EQ(Count(*first), firstCount);
        EXPECT_EQ(Count(*second), secondCount);
    }
}

TEST_F(BaseRendererMaterialTest, LongMaterialListsGetAPageOfTheirOwn)
{
    Material* material = m_Scope.Create(m_Shader);
    // Enough entries to fill about two default pages, so the list cannot fit in one ordinary page
    // and the scratch must supply a larger block.
    const int32_t count = 2 * PagedList::kDefaultPageSize / int32_t(sizeof(RenderNodeMaterial));
    ListRenderer renderer(kRendererTypeMesh, std::vector<int32_t>(size_t(count), material->GetInstanceID()));
    RenderNodeQueue queue(kMemTempAlloc);
    ASSERT_EQ(renderer.FlattenToRenderNode(queue, 0.0f), 0);
    const RenderNode& node = queue.GetNode(0);
    ASSERT_EQ(node.m_MaterialCount, count);
    EXPECT_EQ(node.m_Materials[count - 1].m_Material, material);
    // One reference is taken per slot and not per different material, so the same material in
    // every slot is counted count times, plus its own reference.
    EXPECT_EQ(Count(*material), count + 1);
    queue.ClearKeepingStorage();
    EXPECT_EQ(Count(*material), 1);
}

} // namespace

namespace
{
// Renderer components without game objects, beside materials and shaders.
class RendererMaterialInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_Scope.LoadErrorShader(), nullptr);
        m_Shader = m_Scope.MakeShader("Test/Unlit", {}, {MaterialTestScope::Pass("ForwardBase")});
        m_Renderer = static_cast<TestRenderer*>(Object::Produce(TestRenderer::GetClassTypeRecord(),
                                                                TestRenderer::GetClassTypeRecord(), 0, kMemBaseObject,
                                                                kCreateObjectDefault));
    }
    void TearDown() override
    {
        // Copies made by GetMaterialInstance are not known to the scope, so they are handed to it
        // here. This has to happen before the renderer is destroyed, since their IDs are read from
        // its slots. Empty slots fail the cast and are skipped, and the name "Shared" marks the
        // material the scope created itself.
        for (int32_t i = 0; i < m_Renderer->GetMaterialCount(); ++i)
            if (Material* material = dynamic_object_cast<Material>(Object::IDToPointer(m_Renderer->GetMaterialID(i))))
                if (material->GetName() != std::string("Shared"))
                    m_Scope.Track(material);
        m_Scope.Destroy(m_Renderer);
        ClearBuiltinMaterials();
    }

    // The classes are registered from base to derived: component, renderer, then the test renderer
    // that SetUp produces.
    MaterialTestScope m_Scope{&RegisterComponentClass, &RegisterRendererClass, &RegisterTestRendererClass};
    Shader* m_Shader = nullptr;
    TestRenderer* m_Renderer = nullptr;
};

TEST_F(RendererMaterialInstanceTest, SlotPastTheListGrowsItWithACopyOfTheDefaultMaterial)
{
    Material* shared = m_Scope.Create(m_Shader);
    shared->SetName("Shared");
    m_Renderer->SetMaterialCount(1);
    m_Renderer->SetMaterialID(0, shared->GetInstanceID());

    // The list has one entry, so asking for slot 2 grows it to three. Slot 0 keeps the shared
    // material, slot 1 is left empty with ID 0, and only slot 2 receives a new material.
    Material* instance = m_Renderer->GetMaterialInstance(2, true);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(m_Renderer->GetMaterialCount(), 3);
    EXPECT_EQ(m_Renderer->GetMaterialID(0), shared->GetInstanceID());
    EXPECT_EQ(m_Renderer->GetMaterialID(1), 0);
    EXPECT_EQ(m_Renderer->GetMaterialID(2), instance->GetInstanceID());
    EXPECT_NE(instance, shared);

    // A slot that already holds this renderer's copy hands it back unchanged.
    EXPECT_EQ(m_Renderer->GetMaterialInstance(2, true), instance);
    // Slot 0 still holds the shared material, so the first request makes a copy and puts its ID in
    // the slot. The second request finds that copy and returns it, so repeated calls do not pile
    // up materials.
    Material* copy = m_Renderer->GetMaterialInstance(0, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(m_Renderer->GetMaterialID(0), copy->GetInstanceID());
    EXPECT_EQ(m_Renderer->GetMaterialInstance(0, true), copy);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3);
    // A negative index yields null.
    EXPECT_EQ(m_Renderer->GetMaterialInstance(-1, true), nullptr);
}
} // namespace
