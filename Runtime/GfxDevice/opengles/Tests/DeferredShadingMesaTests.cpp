// The deferred shading path run for real on Mesa through the GLES device: a grey wall facing the
// camera drawn into a G-buffer of four colour targets over the camera's depth and stencil, then a
// directional light (a full-screen quad), a point light around the camera (its sphere drawn inside
// out) and a small point light near the wall (its sphere marked in the stencil first) into the
// light buffer, each reading the albedo from the G-buffer and its colour from the loop's values,
// and the final pass decoding the light buffer into the camera target, compared with a golden. The
// targets are read back at the camera events that follow each stage.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneTargetHooksGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/TestPassStatesGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightVolumeGeometry.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kSize = 64;

// The G-buffer pass of the test: albedo from _Color, the world position packed as p / 10 + 0.5 (the
// scene lies within 5 of the origin), the normal packed as n / 2 + 0.5, and an empty light
// buffer in the low-range encoding (exp2 of minus the light: 1).
const char kGBufferPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
out highp vec3 vs_WORLD;
void main()
{
    vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD = world.xyz;
    gl_Position = orvix_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
in highp vec3 vs_WORLD;
layout(location = 0) out highp vec4 SV_Target0;
layout(location = 1) out highp vec4 SV_Target1;
layout(location = 2) out highp vec4 SV_Target2;
layout(location = 3) out highp vec4 SV_Target3;
void main()
{
    SV_Target0 = _Color;
    SV_Target1 = vec4(vs_WORLD / 10.0 + 0.5, 1.0);
    SV_Target2 = vec4(vec3(0.0, 0.0, -1.0) * 0.5 + 0.5, 1.0);
    SV_Target3 = vec4(1.0);
}
#endif
)";

// Pass 0: every light scales the light buffer where it draws by 1 - albedo x its colour (the loop's
// low-range blend multiplies by the output), the albedo read from the G-buffer's first target and
// the colour from the light's values, both handed to the pass through the loop's global values.
const char kLightPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp vec4 _LightColor;
out highp vec4 SV_Target0;
void main()
{
    vec3 albedo = texture(_CameraGBufferTexture0, gl_FragCoord.xy / 64.0).rgb;
    SV_Target0 = vec4(vec3(1.0) - albedo * _LightColor.rgb, 1.0);
}
#endif
)";

// Pass 1: the light buffer decoded into the camera target at half scale (-log2 of the buffer, / 2);
// pixels no geometry covered (the buffer still at its clear value 0) stay black.
const char kFinalPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _LightBuffer;
in highp vec2 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    vec3 encoded = texture(_LightBuffer, vs_TEXCOORD0).rgb;
    if (encoded.r + encoded.g + encoded.b <= 0.0)
        SV_Target0 = vec4(0.0, 0.0, 0.0, 1.0);
    else
        SV_Target0 = vec4(-0.5 * log2(max(encoded, vec3(1.0 / 255.0))), 1.0);
}
#endif
)";

// The G-buffer writes four targets: the plain state on every one.
SerializedShaderState PassState(float zTest, bool zWrite, const char* lightMode = nullptr)
{
    return TestPassState(zTest, zWrite, lightMode, 1.0f, 0.0f, 0.0f, 4);
}
constexpr float kLessEqual = 4.0f, kAlways = 8.0f;

// The bound target's pixels at each camera event of the render.
GfxDeviceGLES* s_RecordingDevice = nullptr;
std::map<int, std::vector<uint8_t>> s_AtEvent;
void RecordTargetAtEvent(Camera&, int32_t event, RenderNodeQueue&)
{
    s_RecordingDevice->FinishRendering();
    auto& gl = s_RecordingDevice->GetGLWrapper().gl;
    GLint framebuffer = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
    std::vector<uint8_t>& pixels = s_AtEvent[event];
    pixels.assign(size_t(kSize) * kSize * 4, 0);
    gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

ActiveLights* s_Lights = nullptr;
const ActiveLights* TestLights(const CullResults&)
{
    return s_Lights;
}
Mesh* s_Meshes[kLightVolumeShapeCount] = {};
Mesh* FindVolumeMesh(const char* name)
{
    for (int shape = 0; shape < kLightVolumeShapeCount; ++shape)
        if (std::string(name) == GetLightVolumeShapeName(LightVolumeShape(shape)))
            return s_Meshes[shape];
    return nullptr;
}

class DeferredShadingMesaTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        // Without a name registry of its own every property name reads as the same ID, and a light
        // pass reads the shading material's light textures where it asks for the loop's globals; the
        // built-in value names must be known before any shader is made.
        InitializeBuiltinShaderParamNames();
        m_PropertyNames.emplace();
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        m_OwnTags = !AreShaderTagsInitialized();
        if (m_OwnTags)
            InitShaderTags();
        InstallGenericDynamicVBOCreation();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(3), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        // The GLES device does not offer the deferred paths to cameras (players render forward);
        // the test turns them on to run the deferred loop on Mesa's render targets.
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedShaderCaps = caps.shaderCaps;
        m_SavedDeferred = caps.hasDeferredShading;
        caps.shaderCaps |= kShaderCapsDeferredPaths;
        caps.hasDeferredShading = caps.maxRenderTargets >= 4;
        m_CapsSet = true;
        InitializeGlobalPassState();
        CleanupMeshVertexFormatManager();
        InitializeStaticVertexFormats();
        m_TargetHooks.Install(kSize);

        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        m_Graphics->m_DeferredReflections.m_Mode = 0;
        m_Graphics->m_Deferred.m_Shader = PPtr<Shader>(
            MakeShader("Test/DeferredShading", {},
                       {{PassState(kAlways, false), kLightPass}, {PassState(kAlways, false), kFinalPass}}));
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        ResetDeferredShadingMaterials();

        // No game object: the camera sits at the origin looking along +z, a 60-degree perspective.
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(20.0f);
        m_Target = GetTemporaryRenderTexturePool().GetTemporary(kSize, kSize, 2, 0, 0, 0, 1, 0);
        ASSERT_NE(m_Target, nullptr);
        m_Target->Create();
        m_Camera->SetCurrentTargetTexture(m_Target);
        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);

        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        for (int shape = 0; shape < kLightVolumeShapeCount; ++shape)
        {
            BuildLightVolumeGeometry(LightVolumeShape(shape), positions, triangles);
            Mesh* mesh = m_Objects.Make<Mesh>();
            mesh->SetVertices(positions.data(), positions.size());
            mesh->SetTriangles(0, triangles.data(), triangles.size());
            mesh->RecalculateBounds();
            s_Meshes[shape] = mesh;
        }
        ResetLightVolumeMeshes();
        DeferredLightPassHooks passHooks;
        passHooks.findBuiltinMesh = &FindVolumeMesh;
        m_PreviousPassHooks = SetDeferredLightPassHooks(passHooks);
        DeferredShadingHooks shadingHooks;
        shadingHooks.activeLights = &TestLights;
        m_PreviousShadingHooks = SetDeferredShadingHooks(shadingHooks);
        s_Lights = &m_Lights;
    }
    void TearDown() override
    {
        if (m_TargetHooks.IsInstalled())
        {
            SetDeferredShadingHooks(m_PreviousShadingHooks);
            SetDeferredLightPassHooks(m_PreviousPassHooks);
            ResetLightVolumeMeshes();
            ResetDeferredShadingMaterials();
        }
        m_Lights.Clear();
        s_Lights = nullptr;
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        m_Geometry.reset();
        // The volume meshes' buffers go back to the device before the device goes.
        for (Mesh*& mesh : s_Meshes)
        {
            DestroyObjectImmediate(mesh, true);
            mesh = nullptr;
        }
        if (m_Camera != nullptr)
            DestroyAndFreeObject(m_Camera);
        if (m_Graphics != nullptr)
        {
            SetManagerInTable(kGraphicsSettingsSlot, nullptr);
            DestroyAndFreeObject(m_Graphics);
        }
        m_TargetHooks.Restore();
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        m_Loaded.clear();
        CleanupShaderDefaults();
        if (m_Device != nullptr)
        {
            CleanupGlobalPassState();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
        }
        CleanupMeshVertexFormatManager();
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        if (m_CapsSet)
        {
            GetGraphicsCaps().shaderCaps = m_SavedShaderCaps;
            GetGraphicsCaps().hasDeferredShading = m_SavedDeferred;
        }
        if (m_OwnTags)
            CleanupShaderTags();
        MesaDeviceTest::TearDown();
    }

    Shader* MakeShader(const char* name, const std::vector<std::pair<const char*, const char*>>& tags,
                       const std::vector<std::pair<SerializedShaderState, std::string>>& passes)
    {
        AuthoredShader desc;
        desc.name = name;
        for (const auto& tag : tags)
            desc.tags.tags[GetShaderTagID(tag.first)] = GetShaderTagID(tag.second);
        for (const auto& pass : passes)
            desc.passes.push_back({pass.first, pass.second});
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded, desc);
        EXPECT_NE(shader, nullptr) << name;
        return shader;
    }
    // The same for the GLES 3 platform alone: a pass with several colour outputs has no GLSL ES 1.00
    // form, so the three-platform authoring refuses it.
    Shader* MakeES3OnlyShader(const char* name, const SerializedShaderState& state, const char* text)
    {
        AuthoredShader desc;
        desc.name = name;
        desc.passes.push_back({state, text});
        const AuthoredPlatform& es3 = kAuthoredPlatforms[1];
        SerializedShader parsed;
        parsed.m_Name = name;
        SerializedSubShader& subShader = *parsed.m_SubShaders.emplace_back();
        SerializedPass& pass = *subShader.m_Passes.emplace_back();
        pass.m_State = state;
        pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
        SerializedSubProgram vertex;
        vertex.m_GpuProgramType = es3.vertexType;
        vertex.m_BlobIndex = 0;
        pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(vertex);
        SerializedSubProgram fragment;
        fragment.m_GpuProgramType = es3.fragmentType;
        fragment.m_BlobIndex = 1;
        pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(fragment);
        std::vector<uint8_t> block;
        if (!BuildAuthoredProgramData(desc, es3, block))
            return nullptr;
        Shader* authored = m_Objects.Make<Shader>();
        authored->SetName(name);
        authored->GetParsedForm() = parsed;
        authored->SetAuthoredBlob(MakeSampleBlob({es3.platform}, {block}));
        ByteArray bytes = WriteObjectBytes(*authored);
        Shader* shader = m_Objects.Make<Shader>();
        ReadObjectBytes(*shader, bytes);
        shader->Build();
        shader->PostLoad();
        m_Loaded.push_back(shader);
        return shader;
    }
    ActiveLight& AddLight(int type, const Vector3f& position, float range, const ColorRGBA& color)
    {
        ActiveLight& light = *m_Lights.lights.emplace_back();
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = type;
        light.light->m_Range = range;
        light.light->m_FinalColor = color;
        light.light->m_LocalToWorld.SetTranslate(position);
        light.type = type;
        light.position = position;
        light.range = range;
        light.cullingMask = 0xFFFFFFFFu;
        light.visible = 1;
        light.screenRects[0] = Rectf(0.0f, 0.0f, 0.2f, 0.2f);
        return light;
    }

    // A 0.5 grey wall three units wide at depth 4 drawn by the test's G-buffer pass (the view is 4.6
    // wide there, so its edges show the background).
    Material* MakeWall()
    {
        Shader* gbuffer = MakeES3OnlyShader("Test/GBufferWall", PassState(kLessEqual, true, "Deferred"), kGBufferPass);
        if (gbuffer == nullptr)
            return nullptr;
        Material* wall = Material::CreateMaterial(gbuffer, 0);
        m_Materials.push_back(wall);
        FastPropertyName color;
        color.Init("_Color");
        wall->SetColor(color, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        return wall;
    }
    void AddWallNode(Material* wall)
    {
        m_Shared->m_NodeQueue.Cleanup();
        m_Entries.resize(1);
        TestQuadRenderer renderer{Vector3f(0.0f, 0.0f, 4.0f), 3.0f, wall, false};
        renderer.MakeNode(m_Shared->m_NodeQueue, m_Entries[0], *m_Geometry);
    }
    // The main light, 0.5 grey shining along (0.6, 0, 0.8), and a red point light of range 8 at the
    // camera, whose sphere holds the camera (drawn inside out).
    void AddSunAndLightAroundCamera()
    {
        ActiveLight& sun = AddLight(kLightDirectional, Vector3f::zero, 10.0f, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        Matrix4x4f rotation = Matrix4x4f::identity;
        // Forward axis (0.6, 0, 0.8): the third column of the light's local-to-world.
        rotation[0] = 0.8f;
        rotation[2] = -0.6f;
        rotation[8] = 0.6f;
        rotation[10] = 0.8f;
        sun.light->m_LocalToWorld = rotation;
        m_Lights.hasMainLight = 1;
        ActiveLight& around = AddLight(kLightPoint, Vector3f(0, 0, 0), 8.0f, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        around.intersectsNear = 1;
    }

    // One render of the nodes through the scene loop's deferred path, the targets recorded at the
    // camera events.
    void Render()
    {
        m_Device->BeginFrame();
        ImageFilterLists& holder = m_Camera->GetImageFilterLists();
        CreateRenderLoopContext(*m_Camera, m_Shared, holder);
        RenderTexture::ActivateAsTarget(m_Target);
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        SetCameraMatricesForLoop(*m_Camera, true);
        const SceneRenderLoopSteps previous = GetSceneRenderLoopSteps();
        InstallDeferredShadingStep();
        s_RecordingDevice = m_Device;
        s_AtEvent.clear();
        GetSceneRenderLoopSteps().fireCameraEvent = &RecordTargetAtEvent;
        RenderSceneLoop(holder, kRenderingPathDeferred, m_Results, nullptr, 0);
        SetSceneRenderLoopSteps(previous);
        ReleaseRenderLoopContext(holder);
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("DeferredShadingMesa", "", 0));
    }
    // The pixel's colour at the event within `tolerance` 255ths per channel.
    static void ExpectColor(int event, int x, int y, const Vector3f& rgb, float tolerance = 2.0f)
    {
        ASSERT_EQ(s_AtEvent.count(event), 1u) << "event " << event;
        const std::vector<uint8_t>& pixels = s_AtEvent[event];
        const float expected[3] = {rgb.x, rgb.y, rgb.z};
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixels[size_t((y * kSize + x) * 4 + channel)], expected[channel] * 255.0f, tolerance)
                << "event " << event << " pixel " << x << "," << y << " channel " << channel;
    }

    std::optional<PropertyNameRegistryTestScope> m_PropertyNames;
    ShaderObjectTestScope m_Objects{&RegisterTextureClass,  &RegisterTexture2DClass,     &RegisterRenderTextureClass,
                                    &RegisterMaterialClass, &RegisterComponentClass,     &RegisterBehaviourClass,
                                    &RegisterCameraClass,   &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass,
                                    &RegisterMeshClass};
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    SceneTargetHooksGLES m_TargetHooks;
    DeferredLightPassHooks m_PreviousPassHooks;
    DeferredShadingHooks m_PreviousShadingHooks;
    bool m_OwnTags = false;
    bool m_CapsSet = false;
    uint32_t m_SavedShaderCaps = 0;
    bool m_SavedDeferred = false;
    GraphicsSettings* m_Graphics = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Target = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
    ActiveLights m_Lights;
};
} // namespace

// A 0.5 grey wall three units wide at depth 4 (the view is 4.6 wide there, so its edges show the
// background); a directional light, a point light around the camera and a small point light whose
// sphere reaches the wall only around (1, 1).
TEST_F(DeferredShadingMesaTest, WallThroughGBufferAndLightsOnlyWhereGeometryIs)
{
    if (GetGraphicsCaps().maxRenderTargets < 4)
        GTEST_SKIP() << "fewer than four render targets";
    Material* wall = MakeWall();
    ASSERT_NE(wall, nullptr);
    AddSunAndLightAroundCamera();
    ActiveLight& spot = AddLight(kLightPoint, Vector3f(1.0f, 1.0f, 3.5f), 1.5f, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    spot.screenRects[0] = Rectf(0.6f, 0.6f, 0.2f, 0.2f);

    AddWallNode(wall);

    Render();
    // After the G-buffer (event 5) its first target holds the wall's albedo where the wall is.
    const Vector3f black(0.0f, 0.0f, 0.0f);
    ExpectColor(5, 32, 32, Vector3f(0.5f, 0.5f, 0.5f));
    ExpectColor(5, 50, 50, Vector3f(0.5f, 0.5f, 0.5f));
    ExpectColor(5, 3, 3, black);
    // After the lights (event 7) the light buffer, 1 on the wall from the G-buffer pass, was scaled
    // by 1 - 0.5 x the colour of each light that reached the pixel (the test shaders' arithmetic,
    // no outside reference), and by none where no geometry marked the stencil: the sun by 0.75, the
    // red light by (0.5, 1, 1), the green one by (1, 0.5, 1).
    const Vector3f allThree(0.375f, 0.375f, 0.75f);
    const Vector3f sunAndRed(0.375f, 0.75f, 0.75f);
    ExpectColor(7, 46, 46, allThree); // the small light's sphere reaches the wall here
    ExpectColor(7, 16, 16, sunAndRed);
    ExpectColor(7, 20, 44, sunAndRed);
    ExpectColor(7, 3, 3, black);
    // After the final pass (event 9) the camera target holds -log2 / 2 of the light buffer it read
    // through the loop's "_LightBuffer": 0.375 -> 0.7075, 0.75 -> 0.2075. The 8-bit buffer's
    // rounding moves the decoded value by up to 3 255ths.
    EXPECT_EQ(s_AtEvent.count(8), 1u);
    ASSERT_EQ(s_AtEvent.count(9), 1u);
    auto decoded = [](const Vector3f& buffer)
    { return Vector3f(-0.5f * std::log2(buffer.x), -0.5f * std::log2(buffer.y), -0.5f * std::log2(buffer.z)); };
    ExpectColor(9, 46, 46, decoded(allThree), 3.0f);
    ExpectColor(9, 16, 16, decoded(sunAndRed), 3.0f);
    ExpectColor(9, 3, 3, black);
    EXPECT_EQ(golden::Compare("deferred-wall-three-lights", s_AtEvent[9], kSize, kSize), "");
}

// The built-in shading shader the graphics settings name, over the same wall: Lambert light from the
// G-buffer's albedo and normal, the position brought back from the camera depth. A directional light
// of 0.5 grey shining along (0.6, 0, 0.8) meets the wall's normal (0, 0, -1) at cos = 0.8: 0.5 x 0.5
// x 0.8 = 0.2. A red point light of range 8 at the camera reaches the wall's middle (distance 4)
// head on with 1 - 4^2 / 8^2 = 0.75 of its light: 0.5 x 0.75 = 0.375 more red. The final pass turns
// the low-range light buffer back into those sums; the light buffer's 8-bit steps cost up to 3.
TEST_F(DeferredShadingMesaTest, BuiltinShadingLightsTheWallByItsNormalAndDistance)
{
    if (GetGraphicsCaps().maxRenderTargets < 4)
        GTEST_SKIP() << "fewer than four render targets";
    std::vector<BuiltinShaderAsset> assets;
    ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), assets));
    Shader* shading =
        LoadAuthoredTestShader(m_Objects, m_Loaded, FindBuiltinTestShader(assets, "Hidden/Internal-DeferredShading"));
    ASSERT_NE(shading, nullptr);
    m_Graphics->m_Deferred.m_Shader = PPtr<Shader>(shading);
    ResetDeferredShadingMaterials();

    Material* wall = MakeWall();
    ASSERT_NE(wall, nullptr);
    AddSunAndLightAroundCamera();
    AddWallNode(wall);

    Render();
    ASSERT_EQ(s_AtEvent.count(9), 1u);
    const std::vector<uint8_t>& final = s_AtEvent[9];
    const size_t middle = size_t((32 * kSize + 32) * 4);
    EXPECT_NEAR(final[middle + 0], (0.2 + 0.375) * 255.0, 3.0);
    EXPECT_NEAR(final[middle + 1], 0.2 * 255.0, 3.0);
    EXPECT_NEAR(final[middle + 2], 0.2 * 255.0, 3.0);
    // Where no geometry is, the final pass leaves the camera's clear colour.
    ExpectColor(9, 3, 3, Vector3f(0.0f, 0.0f, 0.0f));
}
