// The forward loop end to end on a null device: which passes become draw items, how the sorted
// items reach a recording renderer type (order and batching), the camera events around the loop,
// and the same draws whether the device splits the items into one job or several.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// The null device with a chosen job split, counting the loop commands it runs.
class ForwardLoopDevice : public GfxDeviceNull
{
public:
    int GetRenderJobCount(int) override { return jobCount; }
    int GetMinItemsPerRenderJob(int) override { return minItemsPerJob; }
    void ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                      const GfxDeviceAsyncCommandArg* arg, const JobFence& fence) override
    {
        executedJobCounts.push_back(count);
        GfxDeviceNull::ExecuteAsync(count, function, scratches, arg, fence);
    }

    int jobCount = 1;
    int minItemsPerJob = 128;
    std::vector<int> executedJobCounts;
};

// The recording renderer type's draws: "s<node>" for a node drawn alone, "b<node>,<node>..." for
// a run drawn with one batch call.
std::vector<std::string> s_Draws;
std::vector<int> s_Events;

void DrawSingle(const RenderNodeQueue&, uint32_t node, int, int32_t)
{
    s_Draws.push_back("s" + std::to_string(node));
}
void DrawBatch(const RenderNodeQueue&, const RenderNodeRun& run, int)
{
    std::string entry = "b";
    for (int i = 0; i < run.count; ++i)
        entry += (i == 0 ? "" : ",") + std::to_string(run.items[i].node);
    s_Draws.push_back(entry);
}
void RecordEvent(void*, int32_t kind)
{
    s_Events.push_back(kind);
}

// Additional per-pixel lights: node index -> count, handed out by the assignment hook.
std::vector<int> s_AddLights;
// Records that are never read, only told apart (real records: the loop binds references to them).
ActiveLight s_LightRecords[4];
std::vector<std::pair<const ActiveLight*, float>> s_LightsSet;

void AssignTestLights(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    const size_t node = size_t(input.objectIndex);
    const int count = node < s_AddLights.size() ? s_AddLights[node] : 0;
    const ActiveLight* lights[4];
    for (int i = 0; i < count; ++i)
        lights[i] = &s_LightRecords[i];
    ForwardLightsBlock* block = AppendForwardLightsBlock(lightData, input.environment->ambient, lights, count, 0);
    if (block != nullptr)
        block->lastAddLightFade = 0.5f;
}
// Objects listed here are reached by no light (the rest by one); with s_NaNFades every block has a
// NaN main-light fade, which compares equal to nothing, itself included.
std::vector<bool> s_Unlit;
bool s_NaNFades = false;
bool IsTestObjectUnlit(const ForwardLightAssignment& input)
{
    return input.objectIndex < s_Unlit.size() && s_Unlit[input.objectIndex];
}
void AssignTestUnlitLights(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    const ActiveLight* lights[1] = {&s_LightRecords[0]};
    ForwardLightsBlock* block =
        AppendForwardLightsBlock(lightData, input.environment->ambient, lights, IsTestObjectUnlit(input) ? 0 : 1, 0);
    if (block != nullptr && s_NaNFades)
        block->mainLightFade = std::numeric_limits<float>::quiet_NaN();
}
void SetTestLight(GfxDevice&, PassContext&, const ActiveLight& light, float fade, bool)
{
    s_LightsSet.push_back({&light, fade});
}

typedef std::vector<std::string> Draws;

class ForwardShaderRenderLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        s_Draws.clear();
        s_Events.clear();
        s_AddLights.clear();
        s_LightsSet.clear();
        s_Unlit.clear();
        s_NaNFades = false;
        m_PreviousHooks = GetForwardLightHooks();
        m_Camera = NewCameraOnGameObject();
        m_Camera->SetOpaqueSortMode(2); // no coarse buckets: nearer first within a material
        for (int kind : {10, 11, 16, 17})
            m_Camera->AddRenderEventCallback({&RecordEvent, nullptr, kind});
        m_Context.m_Camera = m_Camera;
        m_Context.m_NodeQueue = &m_Queue;
        m_Context.m_WorldToCamera = Matrix4x4f::identity;
        m_Results.m_NeedsLighting = true;
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        for (Shader* shader : m_Shaders)
            DestroyObjectImmediate(shader, true);
        SetForwardLightHooks(m_PreviousHooks);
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

    Shader* MakeShader(std::initializer_list<const char*> lightModes)
    {
        Shader* shader = MakeDrawableTestShader("Test/Forward", {{{}, lightModes}});
        m_Shaders.push_back(shader);
        return shader;
    }
    Material* MakeMaterial(Shader* shader)
    {
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }
    // A batchable node of the recording type drawn with the material, and its render object;
    // materialKey is the material's sort identity.
    void AddObject(Material* material, uint32_t materialKey, float sortDistance, int16_t queue = 2000)
    {
        const int32_t index = m_Queue.AddNode();
        m_NodeMaterials.emplace_back(new RenderNodeMaterial());
        RenderNodeMaterial& slot = *m_NodeMaterials.back();
        slot.m_Material = material;
        slot.m_Shader = material->GetShader();
        slot.m_MaterialData = material->AcquireSharedMaterialData();
        RenderNode& node = m_Queue.GetNode(index);
        node.m_Materials = &slot;
        node.m_MaterialCount = 1;
        node.m_DrawCallback = &DrawSingle;
        node.m_BatchDrawCallback = &DrawBatch;
        node.m_BatchingKey[0] = kRenderNodeKeyBatchable;
        RenderObjectData object;
        object.shader = material->GetShader();
        object.sortKey = materialKey << 20;
        object.nodeIndex = uint32_t(index);
        object.renderQueue = queue;
        object.sortDistance = sortDistance;
        m_Objects.push_back(object);
    }
    // Objects get as many additional per-pixel lights as listed for their index.
    static void InstallTestLights(std::vector<int> addLights)
    {
        ForwardLightHooks hooks;
        hooks.assignLights = &AssignTestLights;
        hooks.setAdditionalLight = &SetTestLight;
        SetForwardLightHooks(hooks);
        s_AddLights = std::move(addLights);
    }
    void Render(bool opaque) { DoForwardShaderRenderLoop(m_Context, m_Objects, m_Results, opaque, false, false, 0); }
    // The opaque loop's light-block offset per object; the loop is rendered after, which releases it.
    std::vector<uint32_t> RenderOpaqueTakingLightOffsets()
    {
        JobFence fence;
        ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(m_Context, m_Objects, &m_Results, true, fence);
        if (loop == nullptr)
        {
            ADD_FAILURE() << "no loop";
            return {};
        }
        WaitForJobFence(fence);
        std::vector<uint32_t> offsets(loop->lightOffsets.begin(), loop->lightOffsets.end());
        RenderForwardObjects(*loop, fence, true, false, false, 0);
        return offsets;
    }
    // The opaque loop's draw items as (object, flags), in object order (the sort has put them in
    // draw order); the loop is rendered after, which releases it.
    std::vector<std::pair<uint32_t, uint32_t>> PrepareOpaqueItems()
    {
        JobFence fence;
        ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(m_Context, m_Objects, &m_Results, true, fence);
        std::vector<std::pair<uint32_t, uint32_t>> items;
        EXPECT_NE(nullptr, loop);
        if (loop == nullptr)
            return items;
        WaitForJobFence(fence);
        for (const ForwardDrawItem& item : loop->items)
            items.push_back({item.objectIndex, item.flags});
        std::sort(items.begin(), items.end());
        RenderForwardObjects(*loop, fence, true, false, false, 0);
        return items;
    }

    ForwardLoopDevice m_Device;
    ShaderRegistriesTestScope m_Registries;
    Camera* m_Camera = nullptr;
    RenderNodeQueue m_Queue{kMemRenderer};
    RenderLoopContext m_Context;
    CullResults m_Results;
    dynamic_array<RenderObjectData> m_Objects{kMemTempAlloc};
    std::vector<std::unique_ptr<RenderNodeMaterial>> m_NodeMaterials;
    std::vector<Material*> m_Materials;
    std::vector<Shader*> m_Shaders;
    ForwardLightHooks m_PreviousHooks;
};

TEST_F(ForwardShaderRenderLoopTest, AnEmptyListStillRunsOneJobBetweenTheCameraEvents)
{
    Render(true);
    EXPECT_EQ(std::vector<int>({1}), m_Device.executedJobCounts);
    EXPECT_EQ(std::vector<int>({10, 11}), s_Events);
    EXPECT_TRUE(s_Draws.empty());

    s_Events.clear();
    Render(false);
    EXPECT_EQ(std::vector<int>({1, 1}), m_Device.executedJobCounts);
    EXPECT_EQ(std::vector<int>({16, 17}), s_Events);
}

// Three materials of one shader over eight nodes: each material's nodes are drawn as one batch,
// nearer first, and the chosen sub-shader is written back into the caller's list.
TEST_F(ForwardShaderRenderLoopTest, ObjectsOfAMaterialAreDrawnAsOneBatchInSortOrder)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* materials[] = {MakeMaterial(shader), MakeMaterial(shader), MakeMaterial(shader)};
    // Added out of order: material 2 first, and farther objects before nearer ones.
    AddObject(materials[2], 3, -8.0f);
    AddObject(materials[2], 3, -7.0f);
    for (int i = 0; i < 3; ++i)
        AddObject(materials[1], 2, -6.0f + float(i));
    for (int i = 0; i < 3; ++i)
        AddObject(materials[0], 1, -1.0f - float(i));
    Render(true);
    EXPECT_EQ(Draws({"b5,6,7", "b4,3,2", "b1,0"}), s_Draws);
    for (const RenderObjectData& object : m_Objects)
        EXPECT_EQ(0, object.subShaderIndex);
}

// The same items drawn by one job and by several: the jobs start where the materials change, so
// the trace, batches included, must not change.
TEST_F(ForwardShaderRenderLoopTest, OneJobAndFourJobsDrawTheSame)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* materials[] = {MakeMaterial(shader), MakeMaterial(shader), MakeMaterial(shader)};
    for (int i = 0; i < 8; ++i)
        AddObject(materials[i / 3], uint32_t(i / 3 + 1), -float(i));
    Render(true);
    const Draws oneJob = s_Draws;
    EXPECT_EQ(Draws({"b0,1,2", "b3,4,5", "b6,7"}), oneJob);

    s_Draws.clear();
    m_Device.jobCount = 4;
    m_Device.minItemsPerJob = 2; // 8 items / 4 jobs + 1: three items per job
    for (RenderObjectData& object : m_Objects)
        object.subShaderIndex = -1;
    Render(true);
    EXPECT_EQ(std::vector<int>({1, 3}), m_Device.executedJobCounts);
    EXPECT_EQ(oneJob, s_Draws);
    EXPECT_EQ(1, m_Context.m_RefCount.load()); // every job's reference given back
}

// Base passes of every object come before the add passes; only an object with additional
// per-pixel lights gets an add item, drawn alone once per light with the last light's fade.
TEST_F(ForwardShaderRenderLoopTest, AddPassesOnlyForObjectsWithAdditionalLights)
{
    InstallTestLights({0, 2, 0});
    Shader* shader = MakeShader({"ForwardBase", "ForwardAdd"});
    Material* material = MakeMaterial(shader);
    for (int i = 0; i < 3; ++i)
        AddObject(material, 1, -float(i));

    JobFence fence;
    ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(m_Context, m_Objects, &m_Results, true, fence);
    ASSERT_NE(nullptr, loop);
    WaitForJobFence(fence);
    std::vector<std::pair<uint32_t, uint32_t>> items; // object, flags above the pass index
    for (const ForwardDrawItem& item : loop->items)
        items.push_back({item.objectIndex, item.flags & ~uint32_t(kForwardItemPassIndexMask)});
    const uint32_t base = uint32_t(kPassLightModeForwardBase) << kForwardItemLightModeShift;
    const uint32_t add = uint32_t(kPassLightModeForwardAdd) << kForwardItemLightModeShift;
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0, base | kForwardItemFirstPass},
        {1, base | kForwardItemFirstPass | kForwardItemMultiPass},
        {2, base | kForwardItemFirstPass},
        {1, add | kForwardItemMultiPass},
    };
    EXPECT_EQ(expected, items);

    RenderForwardObjects(*loop, fence, true, false, false, 0);
    // Object 1's lights differ from its neighbours', so the base passes do not batch across it.
    EXPECT_EQ(Draws({"s0", "s1", "s2", "s1", "s1"}), s_Draws);
    ASSERT_EQ(2u, s_LightsSet.size());
    EXPECT_EQ(&s_LightRecords[0], s_LightsSet[0].first);
    EXPECT_FLOAT_EQ(1.0f, s_LightsSet[0].second);
    EXPECT_FLOAT_EQ(0.5f, s_LightsSet[1].second);
}

// Objects reached by no light share one block per lighting flags (here lightmapped or not), with
// other objects between them; blocks that are not equal to themselves (a NaN fade) are not shared.
// Sharing changes no draw: unlit objects of the same flags batch as they did with blocks of their
// own, and NaN fades still break every batch.
TEST_F(ForwardShaderRenderLoopTest, ObjectsReachedByNoLightShareOneBlockPerLightingFlags)
{
    ForwardLightHooks hooks;
    hooks.assignLights = &AssignTestUnlitLights;
    hooks.reachedByNoLight = &IsTestObjectUnlit;
    SetForwardLightHooks(hooks);
    //        object: 0     1     2      3     4     5 (lightmapped: 1 and 4)
    s_Unlit = {true, true, false, true, true, true};
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    for (int i = 0; i < 6; ++i)
        AddObject(material, 1, -float(i));
    m_Queue.GetNode(1).m_LightmapIndices = 0;
    m_Queue.GetNode(4).m_LightmapIndices = 0;

    for (const bool nanFades : {false, true})
    {
        s_NaNFades = nanFades;
        s_Draws.clear();
        const std::vector<uint32_t> offsets = RenderOpaqueTakingLightOffsets();
        ASSERT_EQ(6u, offsets.size());
        const std::vector<std::pair<int, int>> pairs = {{0, 3}, {0, 5}, {1, 4}, {0, 1}, {0, 2}, {2, 3}};
        for (const auto& [a, b] : pairs)
        {
            const bool sameFlags = (a == 1 || a == 4) == (b == 1 || b == 4);
            const bool shared = !nanFades && sameFlags && s_Unlit[size_t(a)] && s_Unlit[size_t(b)];
            EXPECT_EQ(shared, offsets[size_t(a)] == offsets[size_t(b)]) << a << "," << b << ", NaN " << nanFades;
        }
        // The lightmapped objects first, then nearer first; the lit object 2 breaks the unlit run.
        const Draws expected =
            nanFades ? Draws({"s1", "s4", "s0", "s2", "s3", "s5"}) : Draws({"b1,4", "s0", "s2", "b3,5"});
        EXPECT_EQ(expected, s_Draws) << "NaN " << nanFades;
    }
}

// A frame in which no light reaches any object says so once: the loop asks no object, and gives
// them the shared block as it does when each says so itself.
int s_ObjectsAsked = 0;
bool s_FrameReachesNoObject = false;
TEST_F(ForwardShaderRenderLoopTest, AFrameReachingNoObjectIsAskedOnceInsteadOfEachObject)
{
    ForwardLightHooks hooks;
    hooks.assignLights = &AssignTestUnlitLights;
    hooks.reachedByNoLight = [](const ForwardLightAssignment& input)
    {
        ++s_ObjectsAsked;
        return IsTestObjectUnlit(input);
    };
    hooks.reachesNoObject = [](const CullResults*) { return s_FrameReachesNoObject; };
    SetForwardLightHooks(hooks);
    s_Unlit = {true, true, true, true};
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    for (int i = 0; i < 4; ++i)
        AddObject(material, 1, -float(i));

    for (const bool frameAnswers : {false, true})
    {
        s_FrameReachesNoObject = frameAnswers;
        s_ObjectsAsked = 0;
        s_Draws.clear();
        const std::vector<uint32_t> offsets = RenderOpaqueTakingLightOffsets();
        EXPECT_EQ(frameAnswers ? 0 : 4, s_ObjectsAsked) << "frame answers " << frameAnswers;
        ASSERT_EQ(4u, offsets.size());
        for (uint32_t offset : offsets)
            EXPECT_EQ(offsets[0], offset) << "frame answers " << frameAnswers;
        EXPECT_EQ(Draws({"b0,1,2,3"}), s_Draws) << "frame answers " << frameAnswers;
    }
}

// Neighbours of one material get the passes their own lighting allows: in a vertex-lit loop an
// object without a lightmap takes the Vertex pass and a lightmapped one the VertexLM pass (both
// besides Always), in turn along the list.
TEST_F(ForwardShaderRenderLoopTest, NeighboursOfAMaterialGetThePassesOfTheirOwnLighting)
{
    m_Results.m_NeedsLighting = false; // vertex-lit
    Material* material = MakeMaterial(MakeShader({"Always", "Vertex", "VertexLM"}));
    for (int i = 0; i < 4; ++i)
    {
        AddObject(material, 1, -float(i));
        m_Queue.GetNode(i).m_LightmapIndices = i % 2 == 1 ? 0u : 0xFFFFu;
    }
    const std::vector<std::pair<uint32_t, uint32_t>> items = PrepareOpaqueItems();
    const uint32_t always = uint32_t(kPassLightModeAlways) << kForwardItemLightModeShift;
    const uint32_t vertex = uint32_t(kPassLightModeVertex) << kForwardItemLightModeShift | 1u;
    const uint32_t lightmap = uint32_t(kPassLightModeVertexLM) << kForwardItemLightModeShift | 2u;
    const uint32_t both = kForwardItemMultiPass, baked = kForwardItemBakedLit;
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0, vertex | both},           {0, always | kForwardItemFirstPass | both},
        {1, lightmap | both | baked}, {1, always | kForwardItemFirstPass | both | baked},
        {2, vertex | both},           {2, always | kForwardItemFirstPass | both},
        {3, lightmap | both | baked}, {3, always | kForwardItemFirstPass | both | baked},
    };
    EXPECT_EQ(expected, items);
}

// Objects whose materials take turns get the passes of their own material, however many materials
// there are: in a vertex-lit loop the materials of odd index have their Vertex pass turned off, so
// their objects draw the Always pass alone where the others draw both. Two materials in turn, and
// more materials than the loop keeps the passes of; two rounds over the materials each time.
TEST_F(ForwardShaderRenderLoopTest, ObjectsOfMaterialsInTurnGetThePassesOfTheirOwnMaterial)
{
    const uint32_t always = uint32_t(kPassLightModeAlways) << kForwardItemLightModeShift;
    const uint32_t vertex = uint32_t(kPassLightModeVertex) << kForwardItemLightModeShift | 1u;
    for (const int materialCount : {2, 300})
    {
        SCOPED_TRACE(materialCount);
        m_Results.m_NeedsLighting = false; // vertex-lit
        Shader* shader = MakeShader({"Always", "Vertex"});
        std::vector<Material*> materials;
        for (int m = 0; m < materialCount; ++m)
        {
            materials.push_back(MakeMaterial(shader));
            if (m % 2 == 1)
                materials.back()->SetShaderPassEnabled("Vertex", false);
        }
        m_Objects.clear();
        for (int round = 0; round < 2; ++round)
            for (int m = 0; m < materialCount; ++m)
                AddObject(materials[size_t(m)], uint32_t(m + 1), -1.0f);
        const std::vector<std::pair<uint32_t, uint32_t>> items = PrepareOpaqueItems();
        std::vector<std::pair<uint32_t, uint32_t>> expected;
        for (uint32_t object = 0; object < uint32_t(2 * materialCount); ++object)
        {
            if (object % 2 == 1)
            {
                expected.push_back({object, always | kForwardItemFirstPass});
                continue;
            }
            expected.push_back({object, vertex | kForwardItemMultiPass});
            expected.push_back({object, always | kForwardItemFirstPass | kForwardItemMultiPass});
        }
        EXPECT_EQ(expected, items);
        m_Queue.Cleanup();
    }
}

// A transparent list goes back to front, and an object's add pass follows its base pass at once;
// the add draws are the same as in an opaque list.
TEST_F(ForwardShaderRenderLoopTest, TransparentObjectsGetTheirAddPassesBackToFront)
{
    InstallTestLights({0, 2, 0});
    Material* material = MakeMaterial(MakeShader({"ForwardBase", "ForwardAdd"}));
    for (int i = 0; i < 3; ++i)
        AddObject(material, 1, -float(i), 3000);
    Render(false);
    EXPECT_EQ(Draws({"s2", "s1", "s1", "s1", "s0"}), s_Draws);
    EXPECT_EQ(2u, s_LightsSet.size());
    EXPECT_EQ(std::vector<int>({16, 17}), s_Events);
}

// Without light culling the loop takes vertex-lit sub-shaders only: a shader with none draws nothing.
TEST_F(ForwardShaderRenderLoopTest, AShaderWithoutAUsableSubShaderDrawsNothing)
{
    m_Results.m_NeedsLighting = false;
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    AddObject(material, 1, -1.0f);
    Render(true);
    EXPECT_TRUE(s_Draws.empty());
    EXPECT_EQ(-1, m_Objects[0].subShaderIndex);
    EXPECT_EQ(std::vector<int>({10, 11}), s_Events);
}

// Callback nodes behind the renderers' nodes draw themselves at their render queue: before the
// first object of a higher queue, the rest at the end of the loop's queue range (up to 2500 for
// an opaque loop, 4999 for a transparent one), and not at all for a caller that allows none.
std::vector<int32_t> s_CallbackQueues; // by node index

void DrawCallbackNode(const RenderNodeQueue&, uint32_t node, void* context)
{
    EXPECT_NE(nullptr, context);
    s_Draws.push_back("c" + std::to_string(node));
}
int32_t CallbackNodeQueue(const RenderNodeQueue&, uint32_t node)
{
    return node < s_CallbackQueues.size() ? s_CallbackQueues[node] : 0;
}

// Probe lighting in queue order: the first and the last object take the loop's ambient (their passes
// read no lights block), the one between its own block's coefficients. Each is drawn alone, with its
// own values: the ambient set again after the middle object's, though the first object found it
// already in place.
SphericalHarmonicsL2 s_MiddleCoefficients;
std::vector<Vector4f> s_FirstSHVectors;

void AssignMiddleCoefficients(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    AppendForwardLightsBlock(lightData, input.objectIndex == 1 ? s_MiddleCoefficients : input.environment->ambient,
                             nullptr, 0, 0);
}

TEST_F(ForwardShaderRenderLoopTest, ProbeLightingFollowsEachObjectInTurn)
{
    s_MiddleCoefficients.SetZero();
    s_MiddleCoefficients.GetCoefficient(0, 0) = 0.5f;
    s_MiddleCoefficients.GetCoefficient(1, 3) = 0.25f;
    s_FirstSHVectors.clear();
    ForwardLightHooks hooks;
    hooks.assignLights = &AssignMiddleCoefficients;
    SetForwardLightHooks(hooks);
    Material* unlit = MakeMaterial(MakeShader({"Always"}));
    Material* lit = MakeMaterial(MakeShader({"ForwardBase"}));
    AddObject(unlit, 1, -1.0f, 2000);
    AddObject(lit, 2, -1.0f, 2001);
    AddObject(unlit, 1, -1.0f, 2002);
    for (int i = 0; i < 3; ++i)
    {
        RenderNode& node = m_Queue.GetNode(i);
        node.m_BatchingKey[0] = 0; // drawn alone: the draw sees the values set for it
        node.m_DrawCallback = [](const RenderNodeQueue&, uint32_t, int, int32_t)
        { s_FirstSHVectors.push_back(GetGfxDevice().GetBuiltinState().vectors[kBuiltinVecSHAr]); };
    }
    Render(true);
    Vector4f middle[SphericalHarmonicsL2::kShaderConstantCount];
    s_MiddleCoefficients.GetShaderConstants(middle);
    ASSERT_EQ(s_FirstSHVectors.size(), 3u);
    EXPECT_EQ(s_FirstSHVectors[1], middle[0]);
    EXPECT_NE(s_FirstSHVectors[0], middle[0]);
    EXPECT_EQ(s_FirstSHVectors[2], s_FirstSHVectors[0]);
}

class ForwardLoopQueueCallbackTest : public ForwardShaderRenderLoopTest
{
protected:
    void SetUp() override
    {
        ForwardShaderRenderLoopTest::SetUp();
        ASSERT_TRUE(SetQueueCallbackRenderQueue(&DrawCallbackNode, &CallbackNodeQueue));
        s_CallbackQueues.clear();
    }
    void TearDown() override
    {
        SetQueueCallbackRenderQueue(&DrawCallbackNode, nullptr);
        ForwardShaderRenderLoopTest::TearDown();
    }
    // After the objects' nodes: callback nodes at these queues, in this order.
    void AddCallbackNodes(std::initializer_list<int32_t> queues, uint32_t kind = kForwardQueueCallbackKind)
    {
        for (int32_t queue : queues)
        {
            const int32_t index = m_Queue.AddNode();
            RenderNode& node = m_Queue.GetNode(index);
            node.m_RenderCallback = &DrawCallbackNode;
            node.m_Flags = kind;
            s_CallbackQueues.resize(size_t(index) + 1, 0);
            s_CallbackQueues[size_t(index)] = queue;
        }
        m_Queue.SetExtraNodeCount(m_Queue.GetExtraNodeCount() + int32_t(queues.size()));
    }
};

TEST_F(ForwardLoopQueueCallbackTest, CallbackNodesDrawAtTheirRenderQueue)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* first = MakeMaterial(shader);
    Material* second = MakeMaterial(shader);
    AddObject(first, 1, -1.0f, 2000);
    AddObject(first, 1, -2.0f, 2000);
    AddObject(second, 2, -1.0f, 2450);
    // Nodes 3 to 7, given out of queue order: 2500 (3), 1000 (4), 3000 (5), 2000 (6), 2450 (7).
    AddCallbackNodes({2500, 1000, 3000, 2000, 2450});

    Render(true);
    // 1000 and 2000 before the first objects (queue 2000), 2450 before the one of queue 2450,
    // 2500 at the end; 3000 lies beyond the opaque range.
    EXPECT_EQ(Draws({"c4", "c6", "b0,1", "c7", "s2", "c3"}), s_Draws);

    // An empty transparent list still draws the callbacks of its range.
    s_Draws.clear();
    dynamic_array<RenderObjectData> none(kMemTempAlloc);
    DoForwardShaderRenderLoop(m_Context, none, m_Results, false, false, false, 0);
    EXPECT_EQ(Draws({"c5"}), s_Draws);
}

TEST_F(ForwardLoopQueueCallbackTest, NoCallbacksForOtherCallersOrKinds)
{
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    AddObject(material, 1, -1.0f, 2000);
    AddCallbackNodes({1000});
    AddCallbackNodes({1500}, 2); // another kind: not the forward loop's to draw

    m_Context.m_CallerOptions = 1;
    Render(true);
    EXPECT_EQ(Draws({"s0"}), s_Draws);

    s_Draws.clear();
    m_Context.m_CallerOptions = 0;
    m_Objects[0].subShaderIndex = -1;
    Render(true);
    EXPECT_EQ(Draws({"c1", "s0"}), s_Draws);
}

// Jobs that start past a queue change pick up the callbacks where the earlier items left them:
// each callback draws once, in the same place as with one job.
TEST_F(ForwardLoopQueueCallbackTest, SeveralJobsDrawEachCallbackOnceInTheSamePlace)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* materials[] = {MakeMaterial(shader), MakeMaterial(shader), MakeMaterial(shader)};
    for (int i = 0; i < 8; ++i)
        AddObject(materials[i / 3], uint32_t(i / 3 + 1), -float(i), int16_t(2000 + 100 * (i / 3)));
    AddCallbackNodes({2050, 2100, 2150, 2250, 2400});
    Render(true);
    const Draws oneJob = s_Draws;
    EXPECT_EQ(Draws({"b0,1,2", "c8", "c9", "b3,4,5", "c10", "b6,7", "c11", "c12"}), oneJob);

    s_Draws.clear();
    m_Device.jobCount = 4;
    m_Device.minItemsPerJob = 2;
    for (RenderObjectData& object : m_Objects)
        object.subShaderIndex = -1;
    Render(true);
    EXPECT_EQ(std::vector<int>({1, 3}), m_Device.executedJobCounts);
    EXPECT_EQ(oneJob, s_Draws);
}

// The loop gives each object the blend of the reflection probes around it, from the camera's copy
// of the culled probes.
class ForwardLoopReflectionProbeTest : public ForwardShaderRenderLoopTest
{
protected:
    void SetUp() override
    {
        ForwardShaderRenderLoopTest::SetUp();
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        m_Shared->m_HasReflectionProbes = true;
        ReflectionProbeCullResults& probes = m_Shared->m_ReflectionProbes;
        // Probe 0 spans x from -10 to -0.5, probe 1 from -0.5 to 10; both 20 high and deep.
        const Vector3f centers[2] = {Vector3f(-5.25f, 0.0f, 0.0f), Vector3f(4.75f, 0.0f, 0.0f)};
        const float halfWidths[2] = {4.75f, 5.25f};
        for (int p = 0; p < 2; ++p)
        {
            probes.bounds.push_back({centers[p], Vector3f(halfWidths[p], 10.0f, 10.0f)});
            ProbeCullData data;
            data.textureID = 100 + p;
            data.decodeValues = Vector4f(float(p + 1), 1.0f, 0.0f, 0.0f);
            data.localToWorld.SetTranslate(centers[p]);
            data.importance = 1;
            probes.data.push_back(data);
        }
        for (ProbeBlendEntry& entry : probes.defaultBlend.entries)
        {
            entry.extents = Vector3f(1e30f, 1e30f, 1e30f);
            entry.textureID = 7;
            entry.decodeValues = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
        }
        m_Context.m_SharedData = m_Shared;
    }
    void TearDown() override
    {
        m_Context.m_SharedData = nullptr;
        m_Shared->Release();
        ForwardShaderRenderLoopTest::TearDown();
    }
    const Vector4f& Vector(int index) { return m_Device.GetBuiltinState().vectors[index]; }
    int32_t Cubemap(int index) { return m_Device.GetBuiltinState().textures[index].texture; }

    CullResultsSharedData* m_Shared = nullptr;
};

TEST_F(ForwardLoopReflectionProbeTest, AnObjectBetweenTwoProbesGetsTheirBlend)
{
    // The renderer's box: the unit cube about the origin (volume 8). It overlaps probe 0 over
    // x -1 to -0.5 (volume 2) and probe 1 over -0.5 to 1 (volume 6): equal importance, so the
    // larger overlap first; neither box holds the other, so the weight is 6 / (6 + 2).
    const struct
    {
        const char* what;
        uint32_t usage;
        uint16_t anchor;
        int32_t firstCubemap;
        int32_t secondCubemap;
        float weight;
        float firstDecode;
    } cases[] = {
        {"blended", kReflectionProbeUsageBlendProbes, 0xFFFF, 101, 100, 0.75f, 2.0f},
        {"anchored to probe 0", kReflectionProbeUsageBlendProbes, 0, 100, 7, 1.0f, 1.0f},
        {"probes off: the default", kReflectionProbeUsageOff, 0xFFFF, 7, 7, 0.0f, 0.5f},
    };
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    AddObject(material, 1, -1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderNode& node = m_Queue.GetNode(0);
        node.m_WorldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        node.m_RendererFlags = c.usage << 14;
        node.m_ReflectionProbeIndex = c.anchor;
        m_Objects[0].subShaderIndex = -1;
        s_Draws.clear();
        Render(true);
        EXPECT_EQ(Draws({"s0"}), s_Draws);
        EXPECT_EQ(c.firstCubemap, Cubemap(kBuiltinTexSpecCube0));
        EXPECT_EQ(c.secondCubemap, Cubemap(kBuiltinTexSpecCube1));
        // The weight rides in the first box minimum's w.
        EXPECT_FLOAT_EQ(c.weight, Vector(kBuiltinVecSpecCube0HDR + 2).w);
        EXPECT_FLOAT_EQ(c.firstDecode, Vector(kBuiltinVecSpecCube0HDR).x);
    }
}

// Two objects, one in each probe's box, each drawn with its own probe.
TEST_F(ForwardLoopReflectionProbeTest, EachObjectDrawsWithItsOwnProbes)
{
    static std::vector<int32_t> s_Cubemaps;
    s_Cubemaps.clear();
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    AddObject(material, 1, -1.0f);
    AddObject(material, 1, -2.0f);
    for (int i = 0; i < 2; ++i)
    {
        RenderNode& node = m_Queue.GetNode(i);
        node.m_WorldBounds = AABB(Vector3f(i == 0 ? -5.0f : 5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        node.m_RendererFlags = kReflectionProbeUsageBlendProbes << 14;
        node.m_DrawCallback = [](const RenderNodeQueue&, uint32_t, int, int32_t)
        { s_Cubemaps.push_back(GetGfxDevice().GetBuiltinState().textures[kBuiltinTexSpecCube0].texture); };
    }
    Render(true);
    // Different probe values break the batch: each node drawn alone with its probe.
    EXPECT_EQ(std::vector<int32_t>({100, 101}), s_Cubemaps);
}

// The default blend twice (the second object finds it in place), a probe's, then the default again:
// each object draws with its own, the default set again after the probe's.
TEST_F(ForwardLoopReflectionProbeTest, TheDefaultBlendReturnsAfterAProbesBlend)
{
    static std::vector<int32_t> s_Cubemaps;
    s_Cubemaps.clear();
    Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    for (int i = 0; i < 4; ++i)
    {
        AddObject(material, 1, -1.0f - float(i));
        RenderNode& node = m_Queue.GetNode(i);
        node.m_WorldBounds = AABB(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        node.m_RendererFlags = (i == 2 ? kReflectionProbeUsageBlendProbes : kReflectionProbeUsageOff) << 14;
        node.m_BatchingKey[0] = 0; // drawn alone: the draw sees the values set for it
        node.m_DrawCallback = [](const RenderNodeQueue&, uint32_t, int, int32_t)
        { s_Cubemaps.push_back(GetGfxDevice().GetBuiltinState().textures[kBuiltinTexSpecCube0].texture); };
    }
    Render(true);
    EXPECT_EQ(std::vector<int32_t>({7, 7, 101, 7}), s_Cubemaps);
}

class ForwardPassFilterTest : public ::testing::Test
{
protected:
    RuntimePass* Pass(const char* lightMode, uint8_t flags = 0)
    {
        RuntimePass* pass = RuntimePass::Create(RuntimePass::kKindNormal);
        pass->GetTags()[GetBuiltinShaderTags().lightMode] = GetShaderTagID(lightMode);
        if ((flags & RuntimePass::kFlagSoftVegetation) != 0)
            pass->GetTags()[GetBuiltinShaderTags().requireOptions] = GetShaderTagID("SoftVegetation");
        pass->Classify();
        m_Passes.push_back(pass);
        return pass;
    }
    void TearDown() override
    {
        for (RuntimePass* pass : m_Passes)
            pass->Release();
    }
    ShaderRegistriesTestScope m_Registries;
    std::vector<RuntimePass*> m_Passes;
};

TEST_F(ForwardPassFilterTest, LightModesByObjectKind)
{
    struct Case
    {
        const char* lightMode;
        bool lightmapped, rgbm, vertexLit, additionalLights;
        bool usable; // from the loop's pass filter rules
    };
    const Case cases[] = {
        {"Always", false, false, false, false, true},        {"ForwardBase", false, false, false, false, true},
        {"ForwardAdd", false, false, false, false, false},   {"ForwardAdd", false, false, false, true, true},
        {"Vertex", false, false, false, false, false},       {"Deferred", false, false, false, true, false},
        {"ShadowCaster", false, false, false, false, false}, {"Always", false, false, true, false, true},
        {"Vertex", false, false, true, false, true},         {"Vertex", true, false, true, false, false},
        {"VertexLM", true, false, true, false, true},        {"VertexLM", true, true, true, false, false},
        {"VertexLM", false, false, true, false, false},      {"VertexLMRGBM", true, true, true, false, true},
        {"VertexLMRGBM", true, false, true, false, false},   {"ForwardBase", false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        const RuntimePass& pass = *Pass(c.lightMode);
        EXPECT_EQ(c.usable,
                  IsForwardPassUsable(true, pass, c.lightmapped, c.rgbm, c.vertexLit, c.additionalLights, nullptr))
            << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " vertex-lit " << c.vertexLit
            << " lights " << c.additionalLights;
    }
}

TEST_F(ForwardPassFilterTest, PassesNeedingSoftVegetationOnlyWithIt)
{
    const RuntimePass& pass = *Pass("ForwardBase", RuntimePass::kFlagSoftVegetation);
    ASSERT_NE(0, pass.GetFlags() & RuntimePass::kFlagSoftVegetation);
    EXPECT_TRUE(IsForwardPassUsable(true, pass, false, false, false, false, nullptr));
    EXPECT_FALSE(IsForwardPassUsable(false, pass, false, false, false, false, nullptr));
    EXPECT_TRUE(IsForwardPassUsable(false, *Pass("ForwardBase"), false, false, false, false, nullptr));
}

TEST_F(ForwardPassFilterTest, DisabledPassesOfTheMaterialAreRefused)
{
    SharedMaterialData material(kMemTempAlloc);
    const RuntimePass& base = *Pass("ForwardBase");
    EXPECT_TRUE(IsForwardPassUsable(true, base, false, false, false, false, &material));
    material.disabledPasses.push_back(GetShaderTagID("FORWARDBASE").id);
    EXPECT_FALSE(IsForwardPassUsable(true, base, false, false, false, false, &material));
}

namespace
{
// Every object's main light: one directional light casting hard shadows.
ActiveLight* s_ShadowLight = nullptr;
int s_ShadowMapsRendered = 0;
std::vector<int> s_ShadowKeywordsAtDraw;

void AssignShadowedMainLight(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    ForwardLightsBlock* block = AppendForwardLightsBlock(lightData, input.environment->ambient, nullptr, 0, 0);
    if (block != nullptr)
        block->mainLight = s_ShadowLight;
}
void* CullEveryCaster(RenderLoopContext&, const ActiveLight&, const AABB&)
{
    return &s_ShadowMapsRendered;
}
RenderTexture* s_ShadowMap = nullptr;
RenderTexture* CountShadowMap(RenderLoopContext&, const ActiveLight&, void*, CachedShadowMap&)
{
    ++s_ShadowMapsRendered;
    return s_ShadowMap;
}

class ForwardLoopShadowTest : public ForwardShaderRenderLoopTest
{
protected:
    void RegisterExtraClasses() override
    {
        ForwardShaderRenderLoopTest::RegisterExtraClasses();
        RegisterGameManagerClasses();
        RegisterQualitySettingsClass();
        RegisterTextureClass();
        RegisterRenderTextureClass();
    }
    void SetUp() override
    {
        ForwardShaderRenderLoopTest::SetUp();
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                  QualitySettings::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        QualitySetting level;
        level.shadows = 1;
        level.shadowDistance = 40.0f;
        m_Quality->m_QualitySettings.push_back(level);
        SetManagerInTable(kQualitySettingsSlot, m_Quality);
        m_Light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        m_Light.light->m_Type = kLightDirectional;
        m_Light.light->m_Shadows.m_Type = 1;
        m_Light.type = kLightDirectional;
        s_ShadowLight = &m_Light;
        s_ShadowMapsRendered = 0;
        ForwardLightHooks lights;
        lights.assignLights = &AssignShadowedMainLight;
        SetForwardLightHooks(lights);
        ForwardShadowHooks shadows;
        shadows.cullShadowCasters = &CullEveryCaster;
        shadows.renderShadowMap = &CountShadowMap;
        m_PreviousShadowHooks = SetForwardShadowHooks(shadows);
    }
    void TearDown() override
    {
        SetForwardShadowHooks(m_PreviousShadowHooks);
        s_ShadowMap = nullptr;
        GetTemporaryRenderTexturePool().Clear();
        if (m_Map != nullptr)
            DestroyObjectImmediate(m_Map, true);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        DestroyObjectImmediate(m_Quality, true);
        ForwardShaderRenderLoopTest::TearDown();
    }
    // The prepared loop's shadow entries for the objects, opaque or transparent.
    ForwardShaderRenderLoop* Prepare(bool opaque)
    {
        JobFence fence;
        ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(m_Context, m_Objects, &m_Results, opaque, fence);
        WaitForJobFence(fence);
        return loop;
    }

    // A 256 x 128 map handed out as a temporary, as the lighting side's would be.
    RenderTexture* MakeShadowMap()
    {
        m_Map = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                            RenderTexture::GetClassTypeRecord(), 0, kMemBaseObject,
                                                            kCreateObjectDefault));
        m_Map->SetDefaultValues();
        m_Map->SetWidth(256);
        m_Map->SetHeight(128);
        GetTemporaryRenderTexturePool().MarkInUse(*m_Map, m_Map->GetDesc());
        return m_Map;
    }

    QualitySettings* m_Quality = nullptr;
    RenderTexture* m_Map = nullptr;
    ActiveLight m_Light;
    ForwardShadowHooks m_PreviousShadowHooks;
};
} // namespace

// Receivers of a shadow-casting main light: an opaque call collects the light as its main shadow
// light and renders its map before drawing; a transparent call collects nothing and renders no map.
TEST_F(ForwardLoopShadowTest, ATransparentCallHasNoEntriesAndRendersNoShadowMaps)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* material = MakeMaterial(shader);
    for (int i = 0; i < 3; ++i)
    {
        AddObject(material, 1, -float(i), 3000);
        m_Queue.GetNode(i).m_RendererFlags |= kRendererReceiveShadows;
    }
    ForwardShaderRenderLoop* transparent = Prepare(false);
    ASSERT_NE(nullptr, transparent);
    EXPECT_FALSE(transparent->shadows.HasShadowedLights());
    EXPECT_EQ(nullptr, transparent->mainShadowLight);
    m_Device.ReleaseAsyncCommandArg(transparent);
    Render(false);
    EXPECT_EQ(0, s_ShadowMapsRendered);

    ForwardShaderRenderLoop* opaque = Prepare(true);
    ASSERT_NE(nullptr, opaque);
    EXPECT_EQ(&m_Light, opaque->mainShadowLight);
    EXPECT_TRUE(opaque->shadows.main.HasReceivers());
    m_Device.ReleaseAsyncCommandArg(opaque);
    Render(true);
    EXPECT_EQ(1, s_ShadowMapsRendered);

    // Nodes that do not receive shadows collect none.
    for (int i = 0; i < 3; ++i)
        m_Queue.GetNode(i).m_RendererFlags &= ~kRendererReceiveShadows;
    ForwardShaderRenderLoop* unshadowed = Prepare(true);
    EXPECT_FALSE(unshadowed->shadows.HasShadowedLights());
    m_Device.ReleaseAsyncCommandArg(unshadowed);
}

// With a map, the jobs set the main light's shadow values for receiving nodes (here the texel
// offsets of the 256 x 128 map); the map, kept by no cache, goes back to the pool at the end.
TEST_F(ForwardLoopShadowTest, ReceiversDrawWithTheirLightsShadowValues)
{
    Shader* shader = MakeShader({"ForwardBase"});
    Material* material = MakeMaterial(shader);
    AddObject(material, 1, -1.0f);
    m_Queue.GetNode(0).m_RendererFlags |= kRendererReceiveShadows;
    s_ShadowMap = MakeShadowMap();
    m_Device.GetBuiltinState().vectors[50] = Vector4f(0, 0, 0, 0);
    Render(true);
    EXPECT_EQ(1, s_ShadowMapsRendered);
    EXPECT_EQ(Vector4f(0.5f / 256.0f, 0.5f / 128.0f, 0, 0), m_Device.GetBuiltinState().vectors[50]); // _ShadowOffsets3
    EXPECT_FALSE(GetTemporaryRenderTexturePool().IsInUse(m_Map->GetInstanceID()));
    EXPECT_EQ(Draws({"s0"}), s_Draws);
}

TEST(ForwardDrawStateTest, CausesInTheirOrder)
{
    char records[3];
    const SharedMaterialData* m0 = reinterpret_cast<const SharedMaterialData*>(&records[0]);
    const SharedMaterialData* m1 = reinterpret_cast<const SharedMaterialData*>(&records[1]);
    const RuntimePass* p0 = reinterpret_cast<const RuntimePass*>(&records[2]);
    ForwardLightsBlock lights;
    ForwardLightsBlock nearlyTheSame;
    nearlyTheSame.mainLightFade = 5e-7f;
    ForwardLightsBlock otherFade;
    otherFade.mainLightFade = 1e-5f;
    const ForwardDrawState reference{m0, p0, 3, 7, &lights};
    struct Case
    {
        const char* name;
        ForwardDrawState other;
        int cause; // from the loop's comparison order
    };
    const Case cases[] = {
        {"equal", {m0, p0, 3, 7, &lights}, 0},
        {"fades within 1e-6", {m0, p0, 3, 7, &nearlyTheSame}, 0},
        {"material first", {m1, nullptr, 3 | kForwardStateFlipped, 8, nullptr}, 3},
        {"pass", {m0, nullptr, 3 | kForwardStateFlipped, 7, &lights}, 4},
        {"winding", {m0, p0, 3 | kForwardStateFlipped | kForwardStateShadowReceiver, 8, &lights}, 5},
        {"shadow receiving", {m0, p0, 3 | kForwardStateShadowReceiver | kForwardStateLODFade, 8, &lights}, 6},
        {"another state bit", {m0, p0, 4, 8, &lights}, 1},
        {"lightmap indices", {m0, p0, 3, 8, nullptr}, 15},
        {"absent lights", {m0, p0, 3, 7, nullptr}, 7},
        {"lights differ", {m0, p0, 3, 7, &otherFade}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cause, CompareForwardState(reference, c.other)) << c.name;
}
} // namespace
