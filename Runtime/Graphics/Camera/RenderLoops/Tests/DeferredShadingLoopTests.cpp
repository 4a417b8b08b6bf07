// The deferred shading loop on a null device: which objects the G-buffer takes and which go back
// to the forward loop, the stencil value of each G-buffer draw, the layer stencil table, the
// G-buffer's targets and clears, the final pass and the camera events around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/Tests/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
struct Clear
{
    uint32_t flags;
    ColorRGBA color;
    int targets;
};
std::vector<Clear> s_Clears;
// Per G-buffer draw: the node and the stencil reference in force.
std::vector<std::pair<uint32_t, int>> s_Draws;
std::vector<int> s_Events;
int s_StencilRef = -1;
int s_BoundTargets = 0;

class DeferredLoopDevice : public GfxDeviceNull
{
public:
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, uint32_t stencil) override
    {
        s_Clears.push_back({flags, color, s_BoundTargets});
        GfxDeviceNull::Clear(flags, color, depth, stencil);
    }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        s_StencilRef = reference;
        GfxDeviceNull::SetStencilState(state, reference);
    }
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        s_BoundTargets = setup.colorCount;
        GfxDeviceNull::SetRenderTargetsImpl(setup);
    }
};

void DrawSingle(const RenderNodeQueue&, uint32_t node, int, int32_t)
{
    s_Draws.push_back({node, s_StencilRef});
}

void RecordEvent(void*, int32_t kind)
{
    s_Events.push_back(kind);
}

ActiveLights* s_Lights = nullptr;
const ActiveLights* TestLights(const CullResults&)
{
    return s_Lights;
}

class DeferredShadingLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(32, 32);
        s_Clears.clear();
        s_Draws.clear();
        s_Events.clear();
        s_StencilRef = -1;
        s_Lights = &m_Lights;
        DeferredShadingHooks hooks;
        hooks.activeLights = &TestLights;
        m_PreviousHooks = SetDeferredShadingHooks(hooks);
        m_PreviousPassHooks = SetDeferredLightPassHooks(DeferredLightPassHooks());
        ResetDeferredShadingMaterials();

        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        m_Graphics->m_Deferred.m_Shader = MakeDrawableTestShader("Test/Shading", {{{}, {"Always", "Always"}}});
        m_Graphics->m_DeferredReflections.m_Mode = 0;
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                  QualitySettings::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        QualitySetting level;
        level.shadowDistance = 10.0f;
        m_Quality->m_QualitySettings.push_back(level);
        SetManagerInTable(kQualitySettingsSlot, m_Quality);

        // Deferred passes need the device's deferred paths.
        GetGraphicsCaps().shaderCaps |= kShaderCapsDeferredPaths;
        GetGraphicsCaps().hasDeferredShading = true;
        m_Deferred = MakeDrawableTestShader("Test/GBuffer", {{{}, {"Deferred"}}});
        m_Forward = MakeDrawableTestShader("Test/ForwardOnly", {{{}, {"ForwardBase"}}});
        m_Camera = NewCameraOnGameObject();
        m_Camera->SetOpaqueSortMode(2);
        for (int kind : {4, 5, 6, 7, 8, 9})
            m_Camera->AddRenderEventCallback({&RecordEvent, nullptr, kind});
        m_Context.m_Camera = m_Camera;
        m_Context.m_NodeQueue = &m_Queue;
        m_Context.m_WorldToCamera = Matrix4x4f::identity;
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        m_Lights.Clear();
        SetDeferredShadingHooks(m_PreviousHooks);
        SetDeferredLightPassHooks(m_PreviousPassHooks);
        ResetDeferredShadingMaterials();
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        m_Textures.reset();
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        RegisterQualitySettingsClass();
    }

    // A node at view depth z, on the layer, with the lightmap word, drawn by the recorder; one
    // opaque object of the shader.
    RenderNode& AddObject(Shader* shader, float z, int32_t layer = 0, uint32_t lightmap = 0xFFFFFFFFu,
                          uint32_t rendererFlags = 0)
    {
        Material*& material = shader == m_Deferred ? m_DeferredMaterial : m_ForwardMaterial;
        if (material == nullptr)
            material = Material::CreateMaterial(shader, 0);
        m_Slots.emplace_back(new RenderNodeMaterial());
        RenderNodeMaterial& slot = *m_Slots.back();
        slot.m_Material = material;
        slot.m_Shader = shader;
        slot.m_MaterialData = material->AcquireSharedMaterialData();
        RenderNode& node = m_Queue.GetNode(m_Queue.AddNode());
        node.m_Materials = &slot;
        node.m_MaterialCount = 1;
        node.m_WorldBounds = AABB(Vector3f(0, 0, -z), Vector3f(0.5f, 0.5f, 0.5f));
        node.m_Layer = layer;
        node.m_LightmapIndices = lightmap;
        node.m_RendererFlags = rendererFlags;
        node.m_DrawCallback = &DrawSingle;
        RenderObjectData object;
        object.shader = shader;
        object.nodeIndex = uint32_t(m_Queue.GetNodeCount() - 1);
        object.viewDepth = z;
        object.sortKey = uint32_t(m_Objects.size());
        m_Objects.push_back(object);
        return node;
    }
    void Run()
    {
        DeferredPathOutput output;
        DoDeferredShadingLoop(m_Context, m_Objects, m_Results, m_Leftovers, output);
    }
    int StencilOf(uint32_t node) const
    {
        for (const auto& draw : s_Draws)
            if (draw.first == node)
                return draw.second;
        return -1;
    }
    const ShaderTextureProperty* GlobalTexture(const char* name)
    {
        return GetGlobalPassContext()->GetProperties().GetTexture(GetPropertyNameID(name));
    }
    void AddLight(uint32_t cullingMask)
    {
        ActiveLight& light = *m_Lights.lights.emplace_back();
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = kLightPoint;
        light.cullingMask = cullingMask;
        light.visible = 1;
    }

    DeferredLoopDevice m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    DeferredShadingHooks m_PreviousHooks;
    DeferredLightPassHooks m_PreviousPassHooks;
    GraphicsSettings* m_Graphics = nullptr;
    QualitySettings* m_Quality = nullptr;
    Shader* m_Deferred = nullptr;
    Shader* m_Forward = nullptr;
    Material* m_DeferredMaterial = nullptr;
    Material* m_ForwardMaterial = nullptr;
    std::vector<std::unique_ptr<RenderNodeMaterial>> m_Slots;
    Camera* m_Camera = nullptr;
    RenderNodeQueue m_Queue{kMemTempAlloc};
    RenderLoopContext m_Context;
    CullResults m_Results;
    ActiveLights m_Lights;
    dynamic_array<RenderObjectData> m_Objects{kMemTempAlloc};
    dynamic_array<RenderObjectData> m_Leftovers{kMemTempAlloc};
};
} // namespace

// The layer table: the first four layers of the mask get bits 3, 2, 1, 0; a fifth gets none, and
// a light's exclusion bits hold only the bits of layers it leaves out.
TEST(DeferredLayerStencil, FirstFourLayersGetBitsThreeToZero)
{
    const DeferredLayerStencilTable table =
        BuildLayerStencilTable((1u << 1) | (1u << 4) | (1u << 8) | (1u << 9) | (1u << 20));
    EXPECT_EQ(table.count, 4);
    EXPECT_EQ(table.stencilBit[1], 3);
    EXPECT_EQ(table.stencilBit[4], 2);
    EXPECT_EQ(table.stencilBit[8], 1);
    EXPECT_EQ(table.stencilBit[9], 0);
    EXPECT_EQ(table.stencilBit[20], -1);
    EXPECT_EQ(table.stencilBit[0], -1);
    EXPECT_EQ(GetLightStencilExclusionBits(0xFFFFFFFFu, table), 0u);
    EXPECT_EQ(GetLightStencilExclusionBits(~((1u << 4) | (1u << 20)), table), 1u << 2);
    const uint32_t masks[] = {~(1u << 3), 0u, ~(1u << 5)};
    EXPECT_EQ(CollectUnlitLayers(masks, 3), (1u << 3) | (1u << 5));
    EXPECT_EQ(CollectUnlitLayers(masks, 0), 0u);
}

TEST(DeferredLayerStencil, ShadowMaskModeByRenderTargets)
{
    EXPECT_EQ(GetDeferredShadowMaskMode(false, 8), 0);
    EXPECT_EQ(GetDeferredShadowMaskMode(true, 5), 1);
    EXPECT_EQ(GetDeferredShadowMaskMode(true, 4), 2);
}

// The stencil differences that force a new pass: bit 0x20 cause 8, bits 0-3 cause 9.
TEST(DeferredLayerStencil, StencilDifferencesBreakTheBatch)
{
    DeferredDrawState a, b;
    a.stencil = 0x80;
    b.stencil = 0x80;
    EXPECT_EQ(CompareDeferredState(a, b), 0);
    b.stencil = 0xA0;
    EXPECT_EQ(CompareDeferredState(a, b), 8);
    b.stencil = 0x84;
    EXPECT_EQ(CompareDeferredState(a, b), 9);
    b.stencil = 0xC0;
    EXPECT_EQ(CompareDeferredState(a, b), 1);
    b.lightmapIndices = 3;
    EXPECT_EQ(CompareDeferredState(a, b), 15);
    b.state = 1u << 15;
    EXPECT_EQ(CompareDeferredState(a, b), 5);
}

// Every G-buffer object carries 0x80; 0x40 without lightmap or probe lighting; 0x20 beyond the
// shadow distance (10 here); the layer's bit when the layer is partly lit. Each object is drawn
// once, in the G-buffer or handed back.
TEST_F(DeferredShadingLoopTest, StencilValuesOfGBufferObjects)
{
    AddLight(~(1u << 5));                        // layer 5 is not lit by every light
    AddObject(m_Deferred, 5.0f);                 // 0: near, no lightmap
    AddObject(m_Deferred, 50.0f);                // 1: beyond the shadow distance
    AddObject(m_Deferred, 5.0f, 0, 0xFFFF0002u); // 2: lightmapped
    AddObject(m_Deferred, 5.0f, 5);              // 3: partly lit layer
    AddObject(m_Forward, 5.0f);                  // 4: no deferred sub-shader
    Run();
    EXPECT_EQ(StencilOf(0), 0x80 | 0x40);
    EXPECT_EQ(StencilOf(1), 0x80 | 0x40 | 0x20);
    EXPECT_EQ(StencilOf(2), 0x80);
    EXPECT_EQ(StencilOf(3), 0x80 | 0x40 | 0x08);
    EXPECT_EQ(StencilOf(4), -1);
    ASSERT_EQ(m_Leftovers.size(), 1u);
    EXPECT_EQ(m_Leftovers[0].nodeIndex, 4u);
    EXPECT_EQ(s_Draws.size() + m_Leftovers.size(), m_Objects.size());
}

// Five partly lit layers in use: the fifth gets no bit and its objects are lit by every light.
TEST_F(DeferredShadingLoopTest, FifthPartlyLitLayerGetsNoStencilBit)
{
    AddLight(0xFFFFFFFFu & ~0x3Eu); // layers 1 to 5 unlit by this light
    for (int layer = 1; layer <= 5; ++layer)
        AddObject(m_Deferred, 5.0f, layer);
    Run();
    EXPECT_EQ(StencilOf(0), 0xC0 | 0x8);
    EXPECT_EQ(StencilOf(3), 0xC0 | 0x1);
    EXPECT_EQ(StencilOf(4), 0xC0);
}

// Shadow-mask mode 2 (under five render targets) sends every object with a lightmap word other
// than 0xFFFF forward; mode 1 keeps them and adds target 4, cleared to white before the others.
TEST_F(DeferredShadingLoopTest, ShadowMaskModes)
{
    m_Results.m_ShadowMask = true;
    AddObject(m_Deferred, 5.0f, 0, 0xFFFF0001u);
    AddObject(m_Deferred, 5.0f);
    GetGraphicsCaps().maxRenderTargets = 4;
    Run();
    ASSERT_EQ(m_Leftovers.size(), 1u);
    EXPECT_EQ(m_Leftovers[0].nodeIndex, 0u);
    ASSERT_EQ(s_Draws.size(), 1u);
    for (const Clear& clear : s_Clears)
        EXPECT_NE(clear.color.r, 1.0f) << "no shadow-mask target in mode 2";

    m_Leftovers.clear();
    s_Draws.clear();
    s_Clears.clear();
    GetGraphicsCaps().maxRenderTargets = 8;
    Run();
    EXPECT_TRUE(m_Leftovers.empty());
    EXPECT_EQ(s_Draws.size(), 2u);
    ASSERT_GE(s_Clears.size(), 2u);
    EXPECT_EQ(s_Clears[0].color, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(s_Clears[0].targets, 1);
    EXPECT_EQ(s_Clears[1].color, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(s_Clears[1].targets, 4);
    EXPECT_NE(GlobalTexture("_CameraGBufferTexture4"), nullptr);
}

// With a mixed main light, lightmapped objects go forward too.
TEST_F(DeferredShadingLoopTest, MixedMainLightSendsLightmappedObjectsForward)
{
    AddLight(0xFFFFFFFFu);
    m_Lights.hasMainLight = 1;
    m_Lights.lights[0].light->m_Type = kLightDirectional;
    m_Lights.lights[0].bakingOutput.m_LightmappingMask = kLightBakeMixedBit;
    AddObject(m_Deferred, 5.0f, 0, 0xFFFF0001u, kRendererReceiveShadows);
    AddObject(m_Deferred, 5.0f);
    Run();
    ASSERT_EQ(m_Leftovers.size(), 1u);
    EXPECT_EQ(m_Leftovers[0].nodeIndex, 0u);
    EXPECT_EQ(s_Draws.size(), 1u);
}

// Clear flags 4 (nothing): the G-buffer is cleared in colour only, the depth kept; otherwise colour,
// depth and stencil. The G-buffer events 4 and 5 come before the lights, 8 and 9 last.
TEST_F(DeferredShadingLoopTest, ClearFlagsAndEvents)
{
    AddObject(m_Deferred, 5.0f);
    for (int clearFlags : {2, 4})
    {
        SCOPED_TRACE(clearFlags);
        s_Clears.clear();
        s_Events.clear();
        m_Camera->SetClearFlags(clearFlags);
        Run();
        ASSERT_FALSE(s_Clears.empty());
        const uint32_t expected =
            clearFlags == 4 ? kClearTargetColor : kClearTargetColor | kClearTargetDepth | kClearTargetStencil;
        EXPECT_EQ(s_Clears[0].flags, expected);
        EXPECT_EQ(s_Clears[0].targets, 4);
        EXPECT_EQ(s_Events, (std::vector<int>{4, 5, 6, 7, 8, 9}));
    }
}

// An HDR camera target is the light buffer: no target 3 of its own, not cleared with the G-buffer,
// no final pass ("_LightBuffer" never bound), and events 8 and 9 still fire.
TEST_F(DeferredShadingLoopTest, HDRTargetBecomesTheLightBuffer)
{
    RenderTexture* target = GetTemporaryRenderTexturePool().GetTemporary(32, 32, 24, 2, 0, 1, 1, 0);
    ASSERT_NE(target, nullptr);
    target->Create();
    m_Camera->SetCurrentTargetTexture(target);
    m_Camera->SetTargetIsHDR(true);
    AddObject(m_Deferred, 5.0f);
    Run();
    const ShaderTextureProperty* lightBuffer = GlobalTexture("_CameraGBufferTexture3");
    ASSERT_NE(lightBuffer, nullptr);
    EXPECT_EQ(lightBuffer->textureID, target->GetTextureID());
    EXPECT_EQ(GlobalTexture("_LightBuffer"), nullptr);
    EXPECT_EQ(s_Events, (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // The G-buffer clear binds targets 0 to 2 only.
    bool clearedThree = false;
    for (const Clear& clear : s_Clears)
        clearedThree = clearedThree || clear.targets == 3;
    EXPECT_TRUE(clearedThree);
    m_Camera->SetCurrentTargetTexture(nullptr);
    GetTemporaryRenderTexturePool().Release(target);

    // A low-range target gets its final pass from target 3.
    m_Camera->SetTargetIsHDR(false);
    s_Events.clear();
    Run();
    EXPECT_NE(GlobalTexture("_LightBuffer"), nullptr);
    EXPECT_EQ(s_Events, (std::vector<int>{4, 5, 6, 7, 8, 9}));
}

// Without a deferred shading material of two passes nothing is drawn and nothing handed back.
TEST_F(DeferredShadingLoopTest, NoShadingMaterialDrawsNothing)
{
    m_Graphics->m_Deferred.m_Shader = MakeDrawableTestShader("Test/OnePassShading", {{{}, {"Always"}}});
    AddObject(m_Deferred, 5.0f);
    AddObject(m_Forward, 5.0f);
    Run();
    EXPECT_TRUE(s_Draws.empty());
    EXPECT_TRUE(m_Leftovers.empty());
    EXPECT_TRUE(s_Events.empty());
    EXPECT_TRUE(s_Clears.empty());
}

// The scene loop's deferred path runs this loop once it is installed.
TEST_F(DeferredShadingLoopTest, InstalledAsTheSceneLoopStep)
{
    const SceneRenderLoopSteps previous = SetSceneRenderLoopSteps(SceneRenderLoopSteps());
    InstallDeferredShadingStep();
    EXPECT_EQ(GetSceneRenderLoopSteps().deferredShading, &DoDeferredShadingLoop);
    RemoveDeferredShadingStep();
    EXPECT_EQ(GetSceneRenderLoopSteps().deferredShading, nullptr);
    SetSceneRenderLoopSteps(previous);
}

// With a reflections shader of two passes the reflection events come between the G-buffer's and
// the lights': 4, 5, 21, 22, 6, 7, 8, 9.
TEST_F(DeferredShadingLoopTest, ReflectionEventsComeBetweenTheGBufferAndTheLights)
{
    m_Graphics->m_DeferredReflections.m_Mode = 1;
    m_Graphics->m_DeferredReflections.m_Shader =
        MakeDrawableTestShader("Test/Reflections", {{{}, {"Always", "Always"}}});
    for (int kind : {21, 22})
        m_Camera->AddRenderEventCallback({&RecordEvent, nullptr, kind});
    AddObject(m_Deferred, 5.0f);
    Run();
    EXPECT_EQ(s_Events, (std::vector<int>{4, 5, 21, 22, 6, 7, 8, 9}));
}
