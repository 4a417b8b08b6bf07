// The scene render loop on the null device: which list each node and material goes to, the sort
// distances of the three transparency modes, sorting groups, the record of one object, the loop's
// steps in order on the forward and deferred paths, and the life of the render loop context.
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// What the loop's steps did, in order.
std::vector<std::string> s_Trace;
bool s_FogDuringLeftovers = true;

// A node's material entry. (GeometryPassOrder.h has a record of the same name as the loops' one, so
// this file must not share a batch with its tests: the common helper name keeps them apart.)
RenderNodeMaterial Entry(Shader* shader, int32_t customQueue = -1, Material* material = nullptr)
{
    RenderNodeMaterial entry;
    entry.m_Shader = shader;
    entry.m_Material = material;
    entry.m_CustomRenderQueue = customQueue;
    return entry;
}

class ClearCountingDevice : public GfxDeviceNull
{
public:
    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil) override
    {
        GfxDeviceNull::Clear(clearFlags, color, depth, stencil);
        s_Trace.push_back("clear");
        lastClearColor = color;
    }
    ColorRGBA lastClearColor;
};

class SceneRenderLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        s_Trace.clear();
        StartDrawing(m_Device);
        m_PreviousSteps = SetSceneRenderLoopSteps(SceneRenderLoopSteps());
        m_Camera = NewCameraOnGameObject();
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        m_Context = CreateRenderLoopContext(*m_Camera, m_Shared, m_Camera->GetImageFilterLists());
    }
    void TearDown() override
    {
        ReleaseRenderLoopContext(m_Camera->GetImageFilterLists());
        if (m_Shared != nullptr)
            m_Shared->Release();
        SetSceneRenderLoopSteps(m_PreviousSteps);
        SetManagerInTable(kRenderSettingsSlot, nullptr);
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterGameManagerClasses();
        RegisterRenderSettingsClass();
    }

    static Shader* NewShader(const char* queue = nullptr) { return NewOnePassShader("Test/Scene", queue); }

    // A node at the centre with one entry per (shader, custom queue); the entries live in the test.
    RenderNode& AddNode(const Vector3f& center, std::vector<RenderNodeMaterial> materials)
    {
        m_Materials.push_back(std::move(materials));
        RenderNodeQueue& queue = m_Shared->m_NodeQueue;
        RenderNode& node = queue.GetNode(queue.AddNode());
        node.m_WorldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.m_MaterialCount = int32_t(m_Materials.back().size());
        node.m_Materials = m_Materials.back().data();
        return node;
    }

    ShaderRegistriesTestScope m_Registries;
    ClearCountingDevice m_Device;
    SceneRenderLoopSteps m_PreviousSteps;
    Camera* m_Camera = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    RenderLoopContext* m_Context = nullptr;
    std::vector<std::vector<RenderNodeMaterial>> m_Materials{};
};

std::vector<uint32_t> NodesOf(const dynamic_array<RenderObjectData>& list)
{
    std::vector<uint32_t> nodes;
    for (const RenderObjectData& object : list)
        nodes.push_back(object.nodeIndex);
    return nodes;
}
} // namespace

// Queues up to 2500 are opaque: the material's own queue first, else its shader's.
TEST_F(SceneRenderLoopTest, QueuesUpTo2500AreOpaqueTheOthersTransparent)
{
    Shader* plain = NewShader();                    // queue 2000
    Shader* transparent = NewShader("Transparent"); // queue 3000
    struct Case
    {
        const char* what;
        Shader* shader;
        int32_t customQueue;
        bool opaque;
        int16_t queue;
    } cases[] = {
        {"custom 2500", plain, 2500, true, 2500},
        {"custom 2501", plain, 2501, false, 2501},
        {"the shader's 2000", plain, -1, true, 2000},
        {"the shader's 3000", transparent, -1, false, 3000},
        {"custom 2500 over a transparent shader", transparent, 2500, true, 2500},
    };
    for (const Case& c : cases)
    {
        m_Shared->m_NodeQueue.Cleanup();
        AddNode(Vector3f(0, 0, 5), {Entry(c.shader, c.customQueue)});
        SetupTransparencySort(*m_Context, 0, false);
        BuildRenderObjectLists(*m_Context);
        const dynamic_array<RenderObjectData>& kept =
            c.opaque ? m_Context->m_OpaqueObjects : m_Context->m_TransparentObjects;
        const dynamic_array<RenderObjectData>& other =
            c.opaque ? m_Context->m_TransparentObjects : m_Context->m_OpaqueObjects;
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_TRUE(other.empty()) << c.what;
        EXPECT_EQ(kept[0].renderQueue, c.queue) << c.what;
        EXPECT_EQ(kept[0].shader, c.shader) << c.what;
        EXPECT_EQ(kept[0].subShaderIndex, -1) << c.what;
    }
}

// A renderer that only casts shadows (both shadow-casting bits) is in neither list; the other modes
// are drawn. Every material of a node makes its own record, in material order.
TEST_F(SceneRenderLoopTest, ShadowsOnlyNodesAreInNeitherList)
{
    Shader* shader = NewShader();
    for (uint32_t mode = 0; mode < 4; ++mode)
    {
        RenderNode& node = AddNode(Vector3f(0, 0, 5), {Entry(shader, 2000), Entry(shader, 3000)});
        node.m_RendererFlags = 1u | (mode << 6);
    }
    SetupTransparencySort(*m_Context, 0, false);
    BuildRenderObjectLists(*m_Context);
    EXPECT_EQ(NodesOf(m_Context->m_OpaqueObjects), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(NodesOf(m_Context->m_TransparentObjects), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m_Context->m_TransparentObjects[0].materialIndex, 1);
}

// Sort mode 0 (what the graphics settings answer while none are loaded) follows the projection.
TEST_F(SceneRenderLoopTest, SortModeZeroFollowsTheProjection)
{
    ASSERT_TRUE(m_Camera->GetUseGraphicsSettingsSort());
    m_Camera->SetOrthographic(true);
    SetupTransparencySort(*m_Context, 0, false);
    EXPECT_EQ(m_Context->m_TransparencySortMode, kTransparencySortOrthographic);
    m_Camera->SetOrthographic(false);
    SetupTransparencySort(*m_Context, 3, true);
    EXPECT_EQ(m_Context->m_TransparencySortMode, kTransparencySortPerspective);
    EXPECT_EQ(m_Context->m_CallerOptions, 3);
    EXPECT_EQ(m_Context->m_HasReplacementShader, 1);
}

// The distances of the three modes, from the formulas of the loop (perspective: minus the squared
// distance, the offset added to the distance first; orthographic: view z minus the offset; custom
// axis: minus the projection on the axis, the offset added to its square root).
TEST_F(SceneRenderLoopTest, SortDistancesOfTheThreeModes)
{
    Matrix4x4f view;
    view.SetIdentity();
    view[14] = 5.0f; // view z = world z + 5
    struct Case
    {
        const char* what;
        int32_t mode;
        Vector3f center;
        float offset;
        float distance, viewZ;
    } cases[] = {
        {"perspective, distance 3", 1, Vector3f(0, 3, 0), 0.0f, -9.0f, 5.0f},
        {"perspective, offset 1 at distance 3", 1, Vector3f(0, 3, 0), 1.0f, -16.0f, 5.0f},
        {"perspective, offset -4 at distance 3 goes behind", 1, Vector3f(3, 0, 0), -4.0f, 1.0f, 5.0f},
        {"orthographic", 2, Vector3f(7, 7, 2), 0.0f, 7.0f, 7.0f},
        {"orthographic, offset 1.5", 2, Vector3f(7, 7, 2), 1.5f, 5.5f, 7.0f},
        {"custom axis", 3, Vector3f(1, 2, 4), 0.0f, -4.0f, 9.0f},
        {"custom axis, offset 1", 3, Vector3f(1, 2, 4), 1.0f, -9.0f, 9.0f},
        {"custom axis, offset 1 behind the origin", 3, Vector3f(1, 2, -4), 1.0f, -1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        m_Context->m_WorldToCamera = view;
        m_Context->m_CameraPosition = Vector3f::zero;
        m_Context->m_TransparencySortAxis = Vector3f(0, 0, 1);
        m_Context->m_TransparencySortMode = c.mode;
        float distance = 0.0f, viewZ = 0.0f;
        ComputeTransparencySortDistance(*m_Context, c.center, c.offset, distance, viewZ);
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
        EXPECT_FLOAT_EQ(viewZ, c.viewZ) << c.what;
    }
    // Any other mode leaves both outputs alone.
    m_Context->m_TransparencySortMode = 7;
    float distance = 42.0f, viewZ = 43.0f;
    ComputeTransparencySortDistance(*m_Context, Vector3f(1, 2, 3), 1.0f, distance, viewZ);
    EXPECT_EQ(distance, 42.0f);
    EXPECT_EQ(viewZ, 43.0f);
}

// A node in a sorting group sorts by the group's bounds and sorting key; an ID past the table or
// "no group" (0xFFFFF) keeps the node's own.
TEST_F(SceneRenderLoopTest, ASortingGroupLendsItsBoundsAndKey)
{
    Shader* shader = NewShader();
    m_Shared->m_SortingGroups.push_back({Vector3f(0, 0, 1), Vector3f(1, 1, 1), 0x11110000u});
    m_Shared->m_SortingGroups.push_back({Vector3f(0, 0, 10), Vector3f(1, 1, 1), 0x22220000u});
    const uint32_t words[] = {(1u << 12) | 5u, (2u << 12) | 6u, 0xFFFFF000u};
    for (uint32_t word : words)
    {
        RenderNode& node = AddNode(Vector3f(0, 0, 3), {Entry(shader, 3000)});
        node.m_SortKey = 0x80008000u;
        node.m_SortingGroup = word;
    }
    SetupTransparencySort(*m_Context, 0, false);
    m_Context->m_TransparencySortMode = kTransparencySortPerspective;
    m_Context->m_CameraPosition = Vector3f::zero;
    BuildRenderObjectLists(*m_Context);
    const dynamic_array<RenderObjectData>& list = m_Context->m_TransparentObjects;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(list[0].sortDistance, -100.0f);
    EXPECT_EQ(list[0].sortingKey, 0x22220000u);
    EXPECT_EQ(list[0].sortingGroupWord, words[0]);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(list[i].sortDistance, -9.0f) << i;
        EXPECT_EQ(list[i].sortingKey, 0x80008000u) << i;
        EXPECT_EQ(list[i].sortingGroupWord, words[i]) << i;
    }
}

// With a replacement shader each material draws with the replacement's first sub-shader whose
// replacement tag has the material's value (its own override first, else its shader's active
// sub-shader's), in that sub-shader's queue; a material without a match is left out. A tag of 0
// takes the replacement's first sub-shader for every material.
TEST_F(SceneRenderLoopTest, AReplacementShaderDrawsTheSubShaderOfTheMaterialsTag)
{
    Shader* replacement = NewTaggedShader(
        "Test/Replacement", {{{"RenderType", "Opaque"}}, {{"RenderType", "Transparent"}, {"Queue", "Transparent"}}});
    Shader* transparent = NewTaggedShader("Test/T", {{{"RenderType", "Transparent"}}});
    Shader* opaque = NewTaggedShader("Test/O", {{{"RenderType", "Opaque"}}});
    Shader* other = NewTaggedShader("Test/Other", {{{"RenderType", "Other"}}});
    Shader* untagged = NewShader();
    RenderNodeMaterial overridden = Entry(other);
    overridden.m_MaterialData = SharedMaterialData::Create(kMemTempJobAlloc); // the node releases it
    overridden.m_MaterialData->SetOverrideTag(GetShaderTagID("RenderType").id, GetShaderTagID("Opaque").id);
    AddNode(Vector3f(0, 0, 5), {Entry(transparent), Entry(opaque), Entry(other), Entry(untagged), overridden});

    struct Case
    {
        int32_t tagID;
        std::vector<uint16_t> opaqueMaterials, transparentMaterials;
        std::vector<int16_t> opaqueSubShaders;
    } cases[] = {
        {GetShaderTagID("RenderType").id, {1, 4}, {0}, {0, 0}},
        {0, {0, 1, 2, 3, 4}, {}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        m_Context->m_Replacement = ReplacementShaderInfo{replacement, c.tagID};
        SetupTransparencySort(*m_Context, 0, true);
        BuildRenderObjectLists(*m_Context);
        std::vector<uint16_t> opaqueMaterials, transparentMaterials;
        std::vector<int16_t> opaqueSubShaders;
        for (const RenderObjectData& object : m_Context->m_OpaqueObjects)
        {
            opaqueMaterials.push_back(object.materialIndex);
            opaqueSubShaders.push_back(object.subShaderIndex);
            EXPECT_EQ(object.shader, replacement);
            EXPECT_EQ(object.renderQueue, 2000);
        }
        for (const RenderObjectData& object : m_Context->m_TransparentObjects)
        {
            transparentMaterials.push_back(object.materialIndex);
            EXPECT_EQ(object.subShaderIndex, 1);
            EXPECT_EQ(object.renderQueue, 3000);
        }
        EXPECT_EQ(opaqueMaterials, c.opaqueMaterials) << c.tagID;
        EXPECT_EQ(opaqueSubShaders, c.opaqueSubShaders) << c.tagID;
        EXPECT_EQ(transparentMaterials, c.transparentMaterials) << c.tagID;
    }
}

// With workers the nodes are split into jobs; the lists are the same as without.
TEST_F(SceneRenderLoopTest, TheListsAreTheSameOnAnyNumberOfWorkers)
{
    Shader* opaque = NewShader();
    Shader* transparent = NewShader("Transparent");
    for (int i = 0; i < 5000; ++i)
    {
        RenderNode& node = AddNode(Vector3f(float(i % 50), float(i / 50), 10.0f),
                                   {Entry(i % 3 == 0 ? transparent : opaque), Entry(opaque, 2000 + i % 1000)});
        node.m_RendererFlags = (i % 11 == 0) ? 0xC0u : 0x40u;
    }
    SetupTransparencySort(*m_Context, 0, false);
    auto listsOn = [&](int workers)
    {
        JobWorkersTestScope jobs(workers);
        BuildRenderObjectLists(*m_Context);
        std::vector<uint32_t> nodes = NodesOf(m_Context->m_OpaqueObjects);
        nodes.push_back(0xFFFFFFFFu);
        for (uint32_t node : NodesOf(m_Context->m_TransparentObjects))
            nodes.push_back(node);
        return nodes;
    };
    const std::vector<uint32_t> alone = listsOn(0);
    EXPECT_EQ(alone.size(), 5000u - 455u + 5000u - 455u + 1u);
    EXPECT_EQ(listsOn(1), alone);
    EXPECT_EQ(listsOn(4), alone);
}

// One record's fields: the sub-mesh of each material (clamped to a static batch's count), the group
// word, the sort key of material and property hash, and the view depth.
TEST_F(SceneRenderLoopTest, RecordFieldsOfEachMaterial)
{
    Shader* shader = NewShader();
    Material* material = Material::CreateMaterial(shader, 0);
    RenderNode& batched = AddNode(Vector3f(0, 0, 4), {Entry(shader, 2000, material), Entry(shader, 2000, material),
                                                      Entry(shader, 2000, material)});
    batched.m_SubMeshStart = 4;
    batched.m_SubMeshCount = 2;
    batched.m_BatchGroupKey = 0x12;
    batched.m_CustomPropertiesHash = 0xABC12345u;
    RenderNode& single = AddNode(Vector3f(0, 0, 4), {Entry(shader, 2000), Entry(nullptr, 2000), Entry(shader, 2000)});
    single.m_SubMeshStart = 1;
    SetupTransparencySort(*m_Context, 0, false);
    BuildRenderObjectLists(*m_Context);
    // The loop takes the camera's own matrix; the view depth is minus its z.
    const Matrix4x4f& m = m_Context->m_WorldToCamera;
    const float z = m[10] * 4.0f + m[14];
    const dynamic_array<RenderObjectData>& list = m_Context->m_OpaqueObjects;
    // The empty slot (no shader) draws nothing.
    ASSERT_EQ(list.size(), 5u);
    const uint16_t subMeshes[] = {4, 5, 5, 1, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].subMeshIndex, subMeshes[i]) << i;
    EXPECT_EQ(list[1].groupWord, (0x12u << 16) | 5u);
    EXPECT_EQ(list[0].sortKey, (uint32_t(material->GetInstanceID()) << 20) + 0x12345u);
    EXPECT_EQ(list[3].sortKey, 0u);
    EXPECT_EQ(list[4].materialIndex, 2);
    EXPECT_FLOAT_EQ(list[0].viewDepth, -z);
    DestroyObjectImmediate(material, true);
}

// The forward path: the opaque objects clear the camera by its flags (the background colour), then
// motion vectors, the opaque image effects between events 12 and 13, and the transparent objects'
// depth textures, without deferred textures.
TEST_F(SceneRenderLoopTest, ForwardPathRunsItsStepsInOrder)
{
    SceneRenderLoopSteps steps;
    steps.motionVectors = [](RenderLoopContext&, CullResults&) { s_Trace.push_back("motion vectors"); };
    steps.fireCameraEvent = [](Camera&, int32_t event, RenderNodeQueue& queue)
    {
        EXPECT_EQ(queue.GetNodeCount(), 0);
        s_Trace.push_back("event " + std::to_string(event));
    };
    steps.depthTexturesForForwardObjects = [](RenderLoopContext&, dynamic_array<RenderObjectData>&, CullResults&, bool,
                                              RenderTexture* depth, RenderTexture* depthNormals, uint32_t options,
                                              bool fromDeferred)
    {
        EXPECT_EQ(depth, nullptr);
        EXPECT_EQ(depthNormals, nullptr);
        s_Trace.push_back("depth textures " + std::to_string(options) + (fromDeferred ? " deferred" : ""));
    };
    steps.hasHalos = [](const CullResults&) { return true; };
    steps.renderHalos = [](CullResults&, const Matrix4x4f&) { s_Trace.push_back("halos"); };
    SetSceneRenderLoopSteps(steps);
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    m_Device.SetWireframe(true);

    CullResults results;
    RenderSceneLoop(m_Camera->GetImageFilterLists(), kRenderingPathForward, results, nullptr, 0);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"clear", "motion vectors", "halos", "event 12", "event 13",
                                                 "depth textures 0"}));
    EXPECT_EQ(m_Device.lastClearColor, m_Camera->GetBackgroundColor());
    EXPECT_TRUE(m_Device.GetWireframe());
    // The device ends with the jittered projection and the camera's view.
    const Matrix4x4f& projection = m_Device.GetProjectionMatrix();
    const Matrix4x4f& expected = m_Camera->GetProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], expected[i]) << i;
}

// The deferred shading path leaves what it cannot draw to the forward loop, with fog off for those
// objects and their depth textures and back on afterwards; a path without its loop draws forward.
TEST_F(SceneRenderLoopTest, DeferredLeftoversDrawWithFogOffAndPathsWithoutTheirLoopDrawForward)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetClassTypeRecord(),
                                                                            RenderSettings::GetClassTypeRecord(), 0,
                                                                            kMemBaseObject, kCreateObjectDefault));
    SetManagerInTable(kRenderSettingsSlot, settings);
    settings->m_Fog = true;
    Shader* shader = NewShader();
    AddNode(Vector3f(0, 0, 5), {Entry(shader, 2000)});

    SceneRenderLoopSteps steps;
    steps.depthTexturesForForwardObjects = [](RenderLoopContext&, dynamic_array<RenderObjectData>& objects,
                                              CullResults&, bool whole, RenderTexture*, RenderTexture*,
                                              uint32_t options, bool fromDeferred)
    {
        if (fromDeferred)
        {
            EXPECT_TRUE(whole);
            EXPECT_EQ(options, 1u);
            EXPECT_EQ(objects.size(), 1u);
            s_FogDuringLeftovers = GetRenderSettings()->m_Fog;
        }
        s_Trace.push_back(fromDeferred ? "leftover depth textures" : "depth textures");
    };
    SetSceneRenderLoopSteps(steps);
    struct Case
    {
        int32_t path;
        bool withLoop;
        std::vector<std::string> trace;
        bool fogDuringLeftovers;
    } cases[] = {
        {kRenderingPathDeferred, true, {"deferred", "leftover depth textures", "depth textures"}, false},
        {kRenderingPathLegacyDeferred, true, {"deferred", "leftover depth textures", "depth textures"}, true},
        {kRenderingPathDeferred, false, {"clear", "depth textures"}, true},
        {kRenderingPathVertexLit, false, {"clear", "depth textures"}, true},
    };
    for (const Case& c : cases)
    {
        DeferredOpaqueLoop* loop = nullptr;
        if (c.withLoop)
            loop = [](RenderLoopContext&, dynamic_array<RenderObjectData>& opaque, CullResults&,
                      dynamic_array<RenderObjectData>& leftovers, DeferredPathOutput& output)
            {
                s_Trace.push_back("deferred");
                for (const RenderObjectData& object : opaque)
                    leftovers.push_back(object);
                output.depthTargetWhole = true;
            };
        GetSceneRenderLoopSteps().deferredShading = loop;
        GetSceneRenderLoopSteps().legacyDeferredLighting = loop;
        s_Trace.clear();
        s_FogDuringLeftovers = true;
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        CullResults results;
        RenderSceneLoop(m_Camera->GetImageFilterLists(), c.path, results, nullptr, 0);
        EXPECT_EQ(s_Trace, c.trace) << c.path;
        EXPECT_EQ(s_FogDuringLeftovers, c.fogDuringLeftovers) << c.path;
        EXPECT_TRUE(settings->m_Fog) << c.path;
    }
    SetManagerInTable(kRenderSettingsSlot, nullptr);
    DestroyObjectImmediate(settings, true);
}

// The context holds the shared render data; another holder (an async command) keeps both after the
// camera's release, and the last release frees them.
TEST_F(SceneRenderLoopTest, TheLastReleaseFreesTheContextAndItsSharedData)
{
    ImageFilterLists& holder = m_Camera->GetImageFilterLists();
    EXPECT_EQ(holder.m_Context, m_Context);
    EXPECT_EQ(m_Context->m_Holder, &holder);
    EXPECT_EQ(m_Context->m_NodeQueue, &m_Shared->m_NodeQueue);
    EXPECT_EQ(m_Shared->GetRefCount(), 2);
    RetainRenderLoopContext(*m_Context);
    ReleaseRenderLoopContext(holder);
    EXPECT_EQ(holder.m_Context, nullptr);
    EXPECT_EQ(m_Shared->GetRefCount(), 2);
    ReleaseRenderLoopContext(m_Context);
    EXPECT_EQ(m_Shared->GetRefCount(), 1);
    // A new context replaces one the holder still has.
    CreateRenderLoopContext(*m_Camera, m_Shared, holder);
    RenderLoopContext* second = CreateRenderLoopContext(*m_Camera, m_Shared, holder);
    EXPECT_EQ(holder.m_Context, second);
    EXPECT_EQ(m_Shared->GetRefCount(), 2);
}

// A camera's render makes the context before its loop and releases it with the frame's resources;
// the final image effects run after the loop, between camera events 18 and 19, and their result is
// the camera's target until the render ends.
TEST_F(SceneRenderLoopTest, ACameraRenderReleasesItsContext)
{
    SceneRenderLoopSteps steps;
    steps.fireCameraEvent = [](Camera&, int32_t event, RenderNodeQueue&)
    { s_Trace.push_back("event " + std::to_string(event)); };
    steps.runFinalImageFilters = [](ImageFilterLists& holder)
    {
        EXPECT_NE(holder.m_Context, nullptr);
        s_Trace.push_back("final effects");
        return holder.m_Camera->GetCurrentTargetTexture();
    };
    SetSceneRenderLoopSteps(steps);
    ReleaseRenderLoopContext(m_Camera->GetImageFilterLists());
    m_Shared->Release();
    m_Shared = nullptr;
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    PassContext* passContext = GetGlobalPassContext();
    ASSERT_NE(passContext, nullptr);
    CullResults* results = CreateCameraCullResults();
    m_Camera->Cull(*results);
    ASSERT_TRUE(results->m_IsValid);
    m_Camera->Render(*results, *passContext, 0, Camera::DefaultPerformRenderFunction::Instance());
    EXPECT_EQ(m_Camera->GetImageFilterLists().m_Context, nullptr);
    EXPECT_EQ(s_Trace,
              (std::vector<std::string>{"clear", "event 12", "event 13", "event 18", "final effects", "event 19"}));
    DestroyCameraCullResults(results);
}
