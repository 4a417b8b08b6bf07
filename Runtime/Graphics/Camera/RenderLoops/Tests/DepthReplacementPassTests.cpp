// The depth and replacement passes on a null device: which materials get items (queue limit,
// shadows-only renderers, shadow-caster passes, replacement tags), the sort key's layout, the job
// split and its ranges, sub-mesh indices past a static batch, and the draws that reach a recording
// renderer type.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Introsort.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"

namespace
{
// The null device with a chosen job count, keeping each job's range.
class DepthPassDevice : public GfxDeviceNull
{
public:
    int GetRenderJobCount(int) override { return jobCount; }
    void ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                      const GfxDeviceAsyncCommandArg* arg, const JobFence& fence) override
    {
        executedJobCounts.push_back(count);
        ranges.clear();
        for (int i = 0; i < count; ++i)
        {
            const auto* scratch = static_cast<const DepthOrReplacementPassScratch*>(scratches[i]);
            ranges.push_back({scratch->firstItem, scratch->itemCount});
        }
        GfxDeviceNull::ExecuteAsync(count, function, scratches, arg, fence);
    }

    int jobCount = 1;
    std::vector<int> executedJobCounts;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

// "s<node>:<sub-mesh>" for a node drawn alone, "b<node>,<node>..." for a batch.
std::vector<std::string> s_Draws;

void DrawSingle(const RenderNodeQueue&, uint32_t node, int, int32_t subMesh)
{
    s_Draws.push_back("s" + std::to_string(node) + ":" + std::to_string(subMesh));
}
void DrawBatch(const RenderNodeQueue&, const RenderNodeRun& run, int)
{
    std::string entry = "b";
    for (int i = 0; i < run.count; ++i)
        entry += (i == 0 ? "" : ",") + std::to_string(run.items[i].node);
    s_Draws.push_back(entry);
}

typedef std::vector<std::string> Draws;

class DepthReplacementPassTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        s_Draws.clear();
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
    }
    void TearDown() override
    {
        m_Shared->Release();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        for (Shader* shader : m_Shaders)
            DestroyObjectImmediate(shader, true);
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
        ClearPendingShaderChanges();
        CleanupShaderDefaults();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterNamedObjectClass();
        RegisterShaderClass();
        RegisterMaterialClass();
    }

    Shader* MakeShader(const std::vector<DrawableTestSubShader>& subShaders)
    {
        m_Shaders.push_back(MakeDrawableTestShader("Test/Depth", subShaders));
        return m_Shaders.back();
    }
    Shader* CasterShader() { return MakeShader({{{{"RenderType", "Opaque"}}, {"ForwardBase", "ShadowCaster"}}}); }
    Material* MakeMaterial(Shader* shader)
    {
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }
    // A batchable node of the recording type with the materials (custom queues -1 unless given).
    RenderNode& AddNode(std::vector<Material*> materials, std::vector<int32_t> queues = {})
    {
        RenderNodeQueue& queue = m_Shared->m_NodeQueue;
        const int32_t index = queue.AddNode();
        m_Entries.emplace_back(new RenderNodeMaterial[materials.size()]);
        for (size_t i = 0; i < materials.size(); ++i)
        {
            RenderNodeMaterial& slot = m_Entries.back()[i];
            slot.m_Material = materials[i];
            slot.m_Shader = materials[i]->GetShader();
            slot.m_MaterialData = materials[i]->AcquireSharedMaterialData();
            slot.m_CustomRenderQueue = i < queues.size() ? queues[i] : -1;
        }
        RenderNode& node = queue.GetNode(index);
        node.m_Materials = m_Entries.back().get();
        node.m_MaterialCount = int32_t(materials.size());
        node.m_DrawCallback = &DrawSingle;
        node.m_BatchDrawCallback = &DrawBatch;
        node.m_BatchingKey[0] = kRenderNodeKeyBatchable;
        node.m_RendererFlags = 1u << 6; // casts shadows
        return node;
    }
    std::vector<DepthPassItem> DepthItems(const ReplacementShaderInfo& replacement = {})
    {
        std::vector<DepthPassItem> items;
        if (DepthPass* pass = PrepareDepthPass(*m_Shared, replacement, 0, *GetGlobalPassContext(), nullptr))
        {
            items.assign(pass->items.begin(), pass->items.end());
            pass->Release();
        }
        return items;
    }
    std::vector<ReplacementPassItem> ReplacementItems(const ReplacementShaderInfo& replacement)
    {
        std::vector<ReplacementPassItem> items;
        if (ReplacementPass* pass = PrepareReplacementPass(*m_Shared, replacement, *GetGlobalPassContext(), nullptr))
        {
            items.assign(pass->items.begin(), pass->items.end());
            pass->Release();
        }
        return items;
    }

    DepthPassDevice m_Device;
    ShaderRegistriesTestScope m_Registries;
    CullResultsSharedData* m_Shared = nullptr;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Entries;
    std::vector<Material*> m_Materials;
    std::vector<Shader*> m_Shaders;
};
} // namespace

// Geometry up to and including queue 2500 gets depth; the custom queue of a material wins over
// its shader's, and a shader without a shadow-caster pass gives no item.
TEST_F(DepthReplacementPassTest, OnlyQueuesUpTo2500WithACasterPassGetDepthItems)
{
    Material* caster = MakeMaterial(CasterShader());
    Material* noCaster = MakeMaterial(MakeShader({{{}, {"ForwardBase"}}}));
    AddNode({caster, caster, caster, noCaster}, {2500, 2501, -1, -1});
    const std::vector<DepthPassItem> items = DepthItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].materialIndex, 0u); // 2500
    EXPECT_EQ(items[1].materialIndex, 2u); // the shader's 2000
    EXPECT_EQ(items[0].shader, caster->GetShader());
}

// Shadows-only renderers draw into shadow maps only: not into the depth texture, but the
// replacement pass draws every node.
TEST_F(DepthReplacementPassTest, ShadowsOnlyRenderersGetNoDepthItemButAreDrawnByReplacement)
{
    Material* material = MakeMaterial(CasterShader());
    AddNode({material});
    AddNode({material}).m_RendererFlags = 3u << 6;
    const std::vector<DepthPassItem> depth = DepthItems();
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ(depth[0].nodeIndex, 0u);

    Shader* replacement = MakeShader({{{{"RenderType", "Opaque"}}, {"Always"}}});
    RenderSceneShaderReplacement(*m_Shared, replacement, "RenderType", *GetGlobalPassContext());
    EXPECT_EQ(s_Draws, Draws({"s0:0", "s1:0"}));
}

// A replacement tag of 0 or less takes the replacement's first sub-shader for every material; a
// real tag matches the material's value, and a material without one is not drawn.
TEST_F(DepthReplacementPassTest, ReplacementSubShaderByTag)
{
    Material* opaque = MakeMaterial(CasterShader());
    Material* untagged = MakeMaterial(MakeShader({{{}, {"ForwardBase"}}}));
    AddNode({opaque, untagged});
    Shader* replacement =
        MakeShader({{{{"RenderType", "Transparent"}}, {"Always"}}, {{{"RenderType", "Opaque"}}, {"Always", "Always"}}});
    struct Case
    {
        const char* what;
        int32_t tagID;
        std::vector<std::pair<uint32_t, uint32_t>> expected; // material index, sub-shader
    } cases[] = {
        {"no tag", 0, {{0, 0}, {1, 0}}},
        {"negative tag", -1, {{0, 0}, {1, 0}}},
        {"RenderType", GetShaderTagID("RenderType").id, {{0, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReplacementShaderInfo info;
        info.shader = replacement;
        info.tagID = c.tagID;
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const ReplacementPassItem& item : ReplacementItems(info))
            got.push_back({item.materialIndex, item.subShaderIndex});
        EXPECT_EQ(got, c.expected);
    }
    // Drawn: every pass of the chosen sub-shader, the node alone each time.
    RenderSceneShaderReplacement(*m_Shared, replacement, "RenderType", *GetGlobalPassContext());
    EXPECT_EQ(s_Draws, Draws({"s0:0", "s0:0"}));
}

// From the top bit down: sub-shader (8 bits), static batch group (14 bits, all ones when not
// statically batched), the top 10 bits of the view depth's pattern, material bits 1-8, the low
// 8 bits of the first sub-mesh, the low 16 bits of the batch group key. The expected words are
// assembled by hand from that layout.
TEST_F(DepthReplacementPassTest, SortKeyLayout)
{
    RenderNode node;
    node.m_BatchGroupKey = 0x12345;
    node.m_SubMeshStart = 0x1AB;
    node.m_SubMeshCount = 1;
    // -2.0f is 0xC0000000: its top ten bits are 0x300.
    EXPECT_EQ(MakeDepthPassSortKey(3, node, -2.0f, 0x1FE),
              0x03ull << 56 | 0x2345ull << 42 | 0x300ull << 32 | 0xFFull << 24 | 0xABull << 16 | 0x2345ull);
    node.m_SubMeshCount = 0;
    // 1.5f is 0x3FC00000: 0x0FF; material 0x3 keeps bit 1 only.
    EXPECT_EQ(MakeDepthPassSortKey(0x1FF, node, 1.5f, 0x3),
              0xFFull << 56 | 0x3FFFull << 42 | 0x0FFull << 32 | 0x01ull << 24 | 0xABull << 16 | 0x2345ull);
}

// Items in key order, ties by material index; replacement items by sorting layer first.
TEST_F(DepthReplacementPassTest, ItemOrders)
{
    std::vector<DepthPassItem> depth = {
        {5, 0, 0, nullptr, 2}, {5, 1, 0, nullptr, 1}, {1, 2, 0, nullptr, 9}, {5, 3, 0, nullptr, 0}};
    SortDepthPassItems(depth.data(), depth.size());
    std::vector<uint32_t> nodes;
    for (const DepthPassItem& item : depth)
        nodes.push_back(item.nodeIndex);
    EXPECT_EQ(nodes, std::vector<uint32_t>({2, 3, 1, 0}));

    // Many items with few distinct keys and materials (negative ones too): the order of std::sort
    // under the same comparison.
    std::mt19937 random(5);
    std::vector<DepthPassItem> many;
    for (uint32_t i = 0; i < 5000; ++i)
        many.push_back({uint64_t(random() % 7) << 40, i, 0, nullptr, uint32_t(int32_t(random() % 9) - 4)});
    std::vector<DepthPassItem> expected = many;
    std::sort(expected.begin(), expected.end(), &DepthPassItemLess);
    dynamic_array<DepthPassItem> array(kMemTempAlloc);
    array.assign(many.data(), many.data() + many.size());
    SortDepthPassItems(many.data(), many.size());
    SortDepthPassItems(array);
    ASSERT_EQ(array.size(), many.size());
    for (size_t i = 0; i < many.size(); ++i)
    {
        ASSERT_EQ(many[i].sortKey, expected[i].sortKey) << i;
        ASSERT_EQ(many[i].materialIndex, expected[i].materialIndex) << i;
        ASSERT_EQ(array[i].sortKey, expected[i].sortKey) << i;
        ASSERT_EQ(array[i].materialIndex, expected[i].materialIndex) << i;
    }

    std::vector<ReplacementPassItem> replacement = {
        {1, 0, 0, nullptr, 0, 0.0f, 0x80018000u, 0, 0},
        {2, 1, 0, nullptr, 0, 0.0f, 0x80008000u, 0, 1},
        {1, 2, 0, nullptr, 0, 0.0f, 0x80008000u, 0, 0},
        {2, 3, 0, nullptr, 0, 0.0f, 0x80008000u, 0, 7},
    };
    SortReplacementPassItems(replacement.data(), replacement.size());
    nodes.clear();
    for (const ReplacementPassItem& item : replacement)
        nodes.push_back(item.nodeIndex);
    EXPECT_EQ(nodes, std::vector<uint32_t>({2, 3, 1, 0})); // UI draw order 7 before 1
}

// The depth items' sort against two references over inputs full of ties: the introsort under the
// same comparison (the order the passes were specified with) for the key and material sequence,
// and std::stable_sort for the whole order, since items equal in key and material keep the order
// they were built in (node order). Sizes around the insertion-sort limit and the 256-bucket passes.
TEST_F(DepthReplacementPassTest, DepthItemSortAgreesWithTheIntrosortAndKeepsTiesInBuildOrder)
{
    enum Shape
    {
        kFewKeys,   // a handful of keys spread over several key bytes, materials 0-2
        kSceneLike, // the pass's mix: 4,000-odd keys, mostly material 0
        kNegativeMaterials,
        kAllEqual,
        kAscending,
        kDescending,
        kOnlyMaterialsDiffer,
        kDistinct,
    };
    struct Case
    {
        const char* name;
        Shape shape;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {"few keys", kFewKeys, {2, 3, 30, 31, 32, 33, 64, 65, 300, 5000}},
        {"scene-like", kSceneLike, {31, 32, 1000, 20000}},
        {"negative materials", kNegativeMaterials, {31, 32, 257, 4000}},
        {"all equal", kAllEqual, {31, 32, 3000}},
        {"ascending", kAscending, {32, 3000}},
        {"descending", kDescending, {31, 32, 3000}},
        {"only materials differ", kOnlyMaterialsDiffer, {31, 32, 3000}},
        {"distinct", kDistinct, {32, 3000}},
    };
    std::mt19937_64 random(67);
    for (const Case& c : cases)
        for (size_t size : c.sizes)
            for (int round = 0; round < 4; ++round)
            {
                std::vector<DepthPassItem> input(size);
                for (size_t i = 0; i < size; ++i)
                {
                    uint64_t key = 0;
                    int32_t material = 0;
                    switch (c.shape)
                    {
                    case kFewKeys:
                        key = (random() % 3) << 56 | (random() % 2) << 32 | (random() % 2) << 8;
                        material = int32_t(random() % 3);
                        break;
                    case kSceneLike:
                        key = 0x3FFFull << 42 | (0x200 + random() % 20) << 32 | (random() % 200) << 24;
                        material = random() % 10 == 0 ? 1 : 0;
                        break;
                    case kNegativeMaterials:
                        key = random() % 5;
                        material = int32_t(random() % 7) - 3;
                        break;
                    case kAllEqual:
                        key = 0x0102030405060708ull;
                        break;
                    case kAscending:
                        key = i / 3;
                        break;
                    case kDescending:
                        key = uint64_t(size - i) << 40;
                        break;
                    case kOnlyMaterialsDiffer:
                        key = 7;
                        material = int32_t(random() % 300) - 150;
                        break;
                    case kDistinct:
                        key = random();
                        material = int32_t(random());
                        break;
                    }
                    input[i] = {key, uint32_t(i), 0, nullptr, uint32_t(material)};
                }
                std::vector<DepthPassItem> introsorted = input;
                Introsort(introsorted.data(), introsorted.size(), &DepthPassItemLess);
                std::vector<DepthPassItem> stable = input;
                std::stable_sort(stable.begin(), stable.end(), &DepthPassItemLess);

                std::vector<DepthPassItem> sorted = input;
                SortDepthPassItems(sorted.data(), sorted.size());
                dynamic_array<DepthPassItem> array(kMemTempJobAlloc);
                array.assign(input.data(), input.data() + input.size());
                SortDepthPassItems(array);
                ASSERT_EQ(size, array.size());
                for (size_t i = 0; i < size; ++i)
                {
                    ASSERT_EQ(introsorted[i].sortKey, sorted[i].sortKey) << c.name << " " << size << " at " << i;
                    ASSERT_EQ(introsorted[i].materialIndex, sorted[i].materialIndex)
                        << c.name << " " << size << " at " << i;
                    ASSERT_EQ(stable[i].nodeIndex, sorted[i].nodeIndex) << c.name << " " << size << " at " << i;
                    ASSERT_EQ(stable[i].nodeIndex, array[i].nodeIndex) << c.name << " " << size << " at " << i;
                }
            }
}

// One job per 256 items up to the device's count: 300 items at 4 give 2 jobs, 100 give 1; job i
// starts at i * (items / jobs) and the last one takes the rest.
TEST_F(DepthReplacementPassTest, JobSplit)
{
    struct Case
    {
        int items, device, jobs;
    } cases[] = {{300, 4, 2}, {100, 4, 1}, {0, 4, 1}, {1024, 4, 4}, {5000, 4, 4}, {300, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeDepthPassJobCount(c.items, c.device), c.jobs) << c.items << " items";

    Material* material = MakeMaterial(CasterShader());
    for (int i = 0; i < 301; ++i)
        AddNode({material});
    m_Device.jobCount = 4;
    RenderSceneDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext());
    ASSERT_EQ(m_Device.executedJobCounts, std::vector<int>({2}));
    EXPECT_EQ(m_Device.ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 150}, {150, 151}}));
    EXPECT_EQ(m_Shared->GetRefCount(), 1); // the pass gave its reference back
}

// A static batch of two sub-meshes with three materials: the third material draws the batch's
// last sub-mesh. Materials of one shader with equal state batch; the sub-mesh follows each item.
TEST_F(DepthReplacementPassTest, MaterialsPastAStaticBatchDrawItsLastSubMesh)
{
    EXPECT_EQ(DepthPassSubMeshIndex(RenderNode(), 2), 2);
    RenderNode batched;
    batched.m_SubMeshStart = 10;
    batched.m_SubMeshCount = 2;
    EXPECT_EQ(DepthPassSubMeshIndex(batched, 0), 10);
    EXPECT_EQ(DepthPassSubMeshIndex(batched, 1), 11);
    EXPECT_EQ(DepthPassSubMeshIndex(batched, 2), 11);

    Shader* shader = CasterShader();
    Material* materials[] = {MakeMaterial(shader), MakeMaterial(shader), MakeMaterial(shader)};
    RenderNode& node = AddNode({materials[0], materials[1], materials[2]});
    node.m_SubMeshStart = 4;
    node.m_SubMeshCount = 2;
    node.m_BatchingKey[0] = 0; // drawn alone: the trace shows each sub-mesh
    RenderSceneDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext());
    std::vector<std::string> sorted = s_Draws;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Draws({"s0:4", "s0:5", "s0:5"}));
}

// Consecutive nodes of one material and caster pass only join the batcher's run.
// A canvas batch's node keeps the low 16 bits of its draw order; its replacement items take them,
// unsigned, and of nodes level in sorting layer and key the larger draw order is drawn first.
TEST_F(DepthReplacementPassTest, ReplacementItemsTakeTheNodesUIDrawOrder)
{
    Material* material = MakeMaterial(CasterShader());
    const uint16_t orders[] = {1, 0x8001, 7};
    for (const uint16_t order : orders)
        AddNode({material}).m_SortingValue = int16_t(order);
    Shader* replacement = MakeShader({{{}, {"Always"}}});
    ReplacementShaderInfo info;
    info.shader = replacement;
    std::vector<uint32_t> got;
    for (const ReplacementPassItem& item : ReplacementItems(info))
        got.push_back(item.uiDrawOrder);
    EXPECT_EQ(got, std::vector<uint32_t>({1, 0x8001, 7}));
    RenderSceneShaderReplacement(*m_Shared, replacement, "", *GetGlobalPassContext());
    EXPECT_EQ(s_Draws, Draws({"s1:0", "s2:0", "s0:0"}));
}

TEST_F(DepthReplacementPassTest, EqualDrawStatesBatch)
{
    Material* material = MakeMaterial(CasterShader());
    for (int i = 0; i < 3; ++i)
        AddNode({material});
    RenderSceneDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext());
    EXPECT_EQ(s_Draws, Draws({"b0,1,2"}));
}

TEST_F(DepthReplacementPassTest, DrawStateComparisonCauses)
{
    int materialA = 0, materialB = 0, passA = 0, passB = 0;
    const auto* ma = reinterpret_cast<const SharedMaterialData*>(&materialA);
    const auto* mb = reinterpret_cast<const SharedMaterialData*>(&materialB);
    const auto* pa = reinterpret_cast<const RuntimePass*>(&passA);
    const auto* pb = reinterpret_cast<const RuntimePass*>(&passB);
    struct Case
    {
        DepthDrawState a, b;
        int cause;
    } cases[] = {
        {{ma, pa, 1}, {ma, pa, 1}, 0},        {{ma, pa, 1}, {mb, pa, 1}, 3},
        {{ma, pa, 1}, {ma, pb, 1}, 4},        {{ma, pa, 1u << 15}, {ma, pa, 0}, 5},
        {{ma, pa, 1u << 18}, {ma, pa, 0}, 6}, {{ma, pa, 1u << 16}, {ma, pa, 0}, 1},
        {{ma, pa, 2}, {ma, pa, 1}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDepthDrawState(c.a, c.b), c.cause);
}

// Nothing to draw, nothing made: no pass object and no device command.
TEST_F(DepthReplacementPassTest, EmptyQueueOrListMakesNoPass)
{
    EXPECT_EQ(PrepareDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext(), nullptr), nullptr);
    dynamic_array<RenderObjectData> empty(kMemTempAlloc);
    RenderObjectListDepthPass(empty, *m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext());
    RenderSceneDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext());
    EXPECT_TRUE(m_Device.executedJobCounts.empty());
}

// A list pass takes the listed materials only, with the depth each entry carries.
TEST_F(DepthReplacementPassTest, ObjectListDepthPassUsesTheListedEntries)
{
    Material* material = MakeMaterial(CasterShader());
    AddNode({material, material});
    AddNode({material});
    dynamic_array<RenderObjectData> list(kMemTempAlloc);
    RenderObjectData object;
    object.nodeIndex = 0;
    object.materialIndex = 1;
    object.viewDepth = 2.0f; // the key holds -2
    list.push_back(object);
    DepthPass* pass = PrepareDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext(), &list);
    ASSERT_NE(pass, nullptr);
    ASSERT_EQ(pass->items.size(), 1u);
    EXPECT_EQ(pass->items[0].materialIndex, 1u);
    EXPECT_EQ((pass->items[0].sortKey >> 32) & 0x3FFu, 0x300u);
    pass->Release();
}
