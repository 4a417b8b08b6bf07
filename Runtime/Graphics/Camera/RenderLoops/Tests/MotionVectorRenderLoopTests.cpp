// The motion vector pass on a null device: when it runs at all (the camera's mode, the built-in
// shader's passes), which objects get records (their motion mode, movement, last position data,
// a motion-vector pass of their own), the per-draw values, the record order, own depth and the
// job split.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// The null device, counting its loop commands and keeping the _ForceNoMotion value of every
// per-draw block it is handed.
class MotionVectorDevice : public GfxDeviceNull
{
public:
    void ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                      const GfxDeviceAsyncCommandArg* arg, const JobFence& fence) override
    {
        executedJobCounts.push_back(count);
        GfxDeviceNull::ExecuteAsync(count, function, scratches, arg, fence);
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        const int index = properties.FindPropertyIndex(GetPropertyNameID("_ForceNoMotion"), kShaderPropFloat);
        if (index >= 0)
            forceNoMotion.push_back(properties.GetFloat(index));
        GfxDeviceNull::SetShaderPropertiesCopied(properties);
    }

    std::vector<int> executedJobCounts;
    std::vector<float> forceNoMotion;
};

std::vector<std::string> s_Draws;

void DrawSingle(const RenderNodeQueue&, uint32_t node, int, int32_t)
{
    s_Draws.push_back("s" + std::to_string(node));
}
void DrawOwn(const RenderNodeQueue&, uint32_t node, int, int32_t)
{
    s_Draws.push_back("own" + std::to_string(node));
}

typedef std::vector<std::string> Draws;

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return m;
}

class MotionVectorRenderLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(16, 16);
        s_Draws.clear();
        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        m_Graphics->m_MotionVectors.m_Shader = MakeShader({"Always", "Always", "Always", "MotionVectors"});
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);

        m_Camera = NewCameraOnGameObject();
        m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureMotionVectors);
        m_Context.m_Camera = m_Camera;
        m_Context.m_NodeQueue = &m_Queue;
        m_Plain = MakeMaterial(MakeShader({"ForwardBase"}));
    }
    void TearDown() override
    {
        m_Scope.reset();
        CleanupMotionVectorMaterial();
        m_Queue.Cleanup();
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        for (Shader* shader : m_Shaders)
            DestroyObjectImmediate(shader, true);
        m_Textures.reset();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
        ClearPendingShaderChanges();
        CleanupShaderDefaults();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
    }

public:
    Shader* MakeShader(std::initializer_list<const char*> lightModes)
    {
        m_Shaders.push_back(MakeDrawableTestShader("Test/MotionVectors", {{{}, lightModes}}));
        return m_Shaders.back();
    }
    Material* MakeMaterial(Shader* shader)
    {
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }
    // An opaque object of the recording type in the motion mode, moved by `moved` along x since
    // the previous frame.
    RenderNode& AddObject(uint32_t mode, float moved, Material* material = nullptr)
    {
        material = material != nullptr ? material : m_Plain;
        const int32_t index = m_Queue.AddNode();
        m_Entries.emplace_back(new RenderNodeMaterial());
        RenderNodeMaterial& slot = *m_Entries.back();
        slot.m_Material = material;
        slot.m_Shader = material->GetShader();
        slot.m_MaterialData = material->AcquireSharedMaterialData();
        RenderNode& node = m_Queue.GetNode(index);
        node.m_Materials = &slot;
        node.m_MaterialCount = 1;
        node.m_DrawCallback = &DrawSingle;
        node.m_AlternativeDrawCallback = &DrawOwn;
        node.m_RendererFlags = mode << kMotionVectorModeShift;
        node.m_WorldMatrix = Translation(moved);
        node.m_PreviousWorldMatrix = Translation(0.0f);
        RenderObjectData object;
        object.shader = material->GetShader();
        object.nodeIndex = uint32_t(index);
        object.renderQueue = 2000;
        m_Context.m_OpaqueObjects.push_back(object);
        return node;
    }
    void Render()
    {
        if (m_Scope == nullptr)
            m_Scope = std::make_unique<CameraTargetScope>(*m_Camera);
        RenderMotionVectors(m_Context, m_Results);
    }

    MotionVectorDevice m_Device;
    ShaderRegistriesTestScope m_Registries;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    GraphicsSettings* m_Graphics = nullptr;
    Camera* m_Camera = nullptr;
    Material* m_Plain = nullptr;
    RenderNodeQueue m_Queue{kMemRenderer};
    RenderLoopContext m_Context;
    CullResults m_Results;
    std::unique_ptr<CameraTargetScope> m_Scope;
    std::vector<std::unique_ptr<RenderNodeMaterial>> m_Entries;
    std::vector<Material*> m_Materials;
    std::vector<Shader*> m_Shaders;
};
} // namespace

// The camera's mode needs both bits, the setting must be on with a shader of at least three
// passes, and the device must render format 13; else nothing runs and the camera's current
// view-projection stays.
TEST_F(MotionVectorRenderLoopTest, RunsOnlyWithDepthAndMotionVectorsAndAUsableShader)
{
    AddObject(kMotionVectorPerObject, 1.0f);
    GetGraphicsCaps().usesOpenGLClipSpace = true; // the device takes the projection as it is
    const Matrix4x4f untouched = Translation(42.0f);
    struct Case
    {
        const char* what;
        void (*setUp)(MotionVectorRenderLoopTest&);
        bool runs;
    } cases[] = {
        {"depth only", [](MotionVectorRenderLoopTest& t) { t.m_Camera->SetDepthTextureMode(1); }, false},
        {"depth-normals and motion vectors",
         [](MotionVectorRenderLoopTest& t) { t.m_Camera->SetDepthTextureMode(2 | 4 | 1); }, true},
        {"setting off", [](MotionVectorRenderLoopTest& t) { t.m_Graphics->m_MotionVectors.m_Mode = 0; }, false},
        {"a 2-pass shader",
         [](MotionVectorRenderLoopTest& t) {
             t.m_Graphics->m_MotionVectors.m_Shader = t.MakeShader({"Always", "MotionVectors"});
         },
         false},
        {"no format 13", [](MotionVectorRenderLoopTest&) { GetGraphicsCaps().supportsRenderTextureFormat[13] = 0; },
         false},
        {"no motion-vector pass",
         [](MotionVectorRenderLoopTest& t) {
             t.m_Graphics->m_MotionVectors.m_Shader = t.MakeShader({"Always", "Always", "Always"});
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shader* shader = m_Graphics->m_MotionVectors.m_Shader;
        m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureMotionVectors);
        c.setUp(*this);
        m_Camera->SetCurrentViewProjection(untouched);
        m_Device.executedJobCounts.clear();
        Render();
        EXPECT_EQ(m_Device.executedJobCounts.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(SameMatrix(m_Camera->GetCurrentViewProjection(), untouched), !c.runs);
        m_Graphics->m_MotionVectors.m_Shader = shader;
        m_Graphics->m_MotionVectors.m_Mode = 1;
        EnableRenderTextures();
        GetGraphicsCaps().usesOpenGLClipSpace = true;
    }
    // Asking for motion vectors alone gets the depth texture too, so the pass runs.
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureMotionVectors);
    m_Device.executedJobCounts.clear();
    Render();
    EXPECT_EQ(m_Device.executedJobCounts.size(), 1u);
    // The non-jittered view-projection becomes the camera's current one.
    EXPECT_TRUE(SameMatrix(m_Camera->GetCurrentViewProjection(),
                           m_Camera->GetMotionVectorProjection() * m_Camera->GetWorldToCameraMatrix()));
}

// Which objects draw their own motion: mode 0 never; a static mode-1 renderer (within 0.00001)
// not; one that moved, one in mode 2 (with _ForceNoMotion 1), one with last position data (drawn
// through its own method) and one whose shader has a motion-vector pass do.
TEST_F(MotionVectorRenderLoopTest, RecordsForObjectsThatMoveOrAsk)
{
    Material* ownPass = MakeMaterial(MakeShader({"ForwardBase", "MotionVectors"}));
    AddObject(kMotionVectorCameraOnly, 1.0f);                                                // 0: moves, but mode 0
    AddObject(kMotionVectorPerObject, 0.0f);                                                 // 1: static
    AddObject(kMotionVectorPerObject, 0.00001f);                                             // 2: within the tolerance
    AddObject(kMotionVectorPerObject, 0.001f);                                               // 3: moved
    AddObject(kMotionVectorForceNoMotion, 0.0f);                                             // 4: static, mode 2
    AddObject(kMotionVectorPerObject, 0.0f).m_RendererFlags |= kMotionVectorHasLastPosition; // 5
    AddObject(kMotionVectorPerObject, 0.0f, ownPass);                                        // 6: its own pass
    AddObject(kMotionVectorCameraOnly, 0.0f, ownPass); // 7: its own pass, but mode 0
    Render();
    EXPECT_EQ(s_Draws, Draws({"s3", "s4", "own5", "s6"}));
    EXPECT_EQ(m_Device.forceNoMotion, std::vector<float>({0.0f, 1.0f, 0.0f, 0.0f}));

    struct Case
    {
        uint32_t flags;
        float moved;
        bool ownPass, record;
    } cases[] = {
        {0u << kMotionVectorModeShift, 5.0f, true, false},
        {0u << kMotionVectorModeShift | kMotionVectorHasLastPosition, 5.0f, false, false},
        {1u << kMotionVectorModeShift, 0.00001f, false, false},
        {1u << kMotionVectorModeShift, -0.00002f, false, true},
        {2u << kMotionVectorModeShift, 0.0f, false, true},
        {1u << kMotionVectorModeShift, 0.0f, true, true},
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        node.m_RendererFlags = c.flags;
        node.m_WorldMatrix = Translation(c.moved);
        node.m_PreviousWorldMatrix = Translation(0.0f);
        EXPECT_EQ(NeedsMotionVectorRecord(node, c.ownPass), c.record) << c.flags << " moved " << c.moved;
    }
}

// Back buffer or an anti-aliased target: the motion vectors texture gets a depth buffer of its
// own (and the camera motion pass 2); a plain target lends its depth (pass 1), the texture has none.
TEST_F(MotionVectorRenderLoopTest, OwnDepthForTheBackBufferAndAntiAliasedTargets)
{
    AddObject(kMotionVectorPerObject, 1.0f);
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                                        RenderTexture::GetClassTypeRecord(), 0,
                                                                        kMemBaseObject, kCreateObjectDefault));
    struct Case
    {
        int samples; // 0: the back buffer
        bool ownDepth;
    } cases[] = {{0, true}, {1, false}, {2, true}, {4, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.samples);
        RenderTexture* current = nullptr;
        if (c.samples > 0)
        {
            RenderTextureDesc desc;
            desc.width = desc.height = 16;
            desc.antiAliasing = c.samples;
            target->SetDesc(desc);
            current = target;
        }
        EXPECT_EQ(MotionVectorsNeedOwnDepth(current), c.ownDepth);
        m_Scope = std::make_unique<CameraTargetScope>(*m_Camera); // a frame's fresh built-in textures
        m_Camera->SetCurrentTargetTexture(current);
        RenderMotionVectors(m_Context, m_Results);
        RenderTexture* texture =
            GetCurrentCameraStack()->GetTemporaryBuiltin(kMotionVectorBuiltinTexture, -1, -1, 0, 0, 0, 1, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDesc().colorFormat, int(kMotionVectorTextureFormat));
        EXPECT_EQ(texture->GetDesc().depthFormat, c.ownDepth ? 2 : 0);
        m_Scope.reset();
    }
    DestroyObjectImmediate(target, true);
}

// Records per job: records / workers + 1, at least 128 (1000 on 4 workers: 251 each; 100 on 4:
// one job takes all).
TEST_F(MotionVectorRenderLoopTest, RecordsPerJob)
{
    EXPECT_EQ(MotionVectorRecordsPerJob(1000, 4), 251u);
    EXPECT_EQ(MotionVectorRecordsPerJob(100, 4), 128u);
    EXPECT_EQ(MotionVectorRecordsPerJob(0, 0), 128u);
    EXPECT_EQ(MotionVectorRecordsPerJob(1000, 1), 1001u);
}

// Sorting key, queue, distance bucket, then group word and distance larger first, then the
// object index.
TEST_F(MotionVectorRenderLoopTest, RecordOrder)
{
    MotionVectorRenderLoop loop(m_Context);
    auto add = [&](uint32_t sortingKey, int16_t queue, float distance, uint32_t group)
    {
        RenderObjectData object;
        object.sortingKey = sortingKey;
        object.renderQueue = queue;
        object.sortDistance = distance;
        object.groupWord = group;
        loop.objects.push_back(object);
        MotionVectorRecord record;
        record.objectIndex = uint32_t(loop.objects.size() - 1);
        loop.records.push_back(record);
    };
    add(2, 2000, 1.0f, 0);  // 0: later sorting key
    add(1, 2450, 1.0f, 0);  // 1: later queue
    add(1, 2000, 1.0f, 1);  // 2: larger group word first
    add(1, 2000, 1.0f, 0);  // 3
    add(1, 2000, 1.5f, 0);  // 4: same bucket as 1.0, larger distance first
    add(1, 2000, 1.0f, 0);  // 5: tie with 3, by index
    add(1, 2000, 64.0f, 0); // 6: a later bucket
    SortMotionVectorRecords(loop);
    std::vector<uint32_t> order;
    for (const MotionVectorRecord& record : loop.records)
        order.push_back(record.objectIndex);
    EXPECT_EQ(order, std::vector<uint32_t>({2, 4, 3, 5, 6, 1, 0}));
}
