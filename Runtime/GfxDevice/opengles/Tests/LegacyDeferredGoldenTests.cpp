// The light pre-pass path drawn for real on Mesa through the GLES device, with tiny test shaders:
// a base pass that writes the world position of the quads into the normals texture (this test's
// own encoding), a light shader that lights it (point: 1 - d² / r²; directional: N·L with the
// quads' normal (0, 0, -1)) into the light buffer as exp2(-light), multiplied in, and a final pass
// that draws albedo × -log2(light buffer). The camera draws into a 64 × 64 target with a stencil.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/FullScreenQuadGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneTargetHooksGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/TestPassStatesGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/CombineDepthNormals.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/LegacyDeferredLighting.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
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

const char kObjectVertex[] = R"(#version 300 es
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
)";

// The base pass: world x and y mapped from -2..2 to 0..1, blue 1 where an object is.
const std::string kBasePass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision highp float;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main() { SV_Target0 = vec4(vs_WORLD.xy * 0.25 + 0.5, 1.0, 1.0); }
#endif
)";

// The final pass: albedo times the light the buffer holds.
const std::string kFinalPass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp sampler2D _LightBuffer;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main()
{
    vec3 encoded = texture(_LightBuffer, gl_FragCoord.xy / 64.0).rgb;
    SV_Target0 = vec4(_Color.rgb * -log2(max(encoded, vec3(1.0 / 4096.0))), 1.0);
}
#endif
)";

const std::string kForwardPass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
out lowp vec4 SV_Target0;
void main() { SV_Target0 = _Color; }
#endif
)";

// The light: the position back from the normals texture; a point light's 1 - d² / r², or for a
// light without range (directional) N·L. Written as exp2(-light) for the multiplying blend.
const char kLightPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
void main() { gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
out highp vec4 SV_Target0;
void main()
{
    vec4 encoded = texture(_CameraNormalsTexture, gl_FragCoord.xy / 64.0);
    vec2 world = (encoded.xy - 0.5) * 4.0;
    float light;
    if (_LightPos.w == 0.0)
        light = max(0.0, dot(vec3(0.0, 0.0, -1.0), -_LightDir.xyz));
    else
    {
        vec2 d = world - _LightPos.xy;
        float z = 5.0 - _LightPos.z;
        light = clamp(1.0 - (dot(d, d) + z * z) * _LightPos.w, 0.0, 1.0);
    }
    SV_Target0 = vec4(exp2(-_LightColor.rgb * light), 1.0);
}
#endif
)";

// The depth-normals combination as this test does it: the normals texture where an object is, the
// clear colour elsewhere.
const char kCombinePass[] = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
void main() { gl_Position = vec4(in_POSITION0.xy * 2.0 - 1.0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraNormalsTexture;
out highp vec4 SV_Target0;
void main()
{
    vec4 normals = texture(_CameraNormalsTexture, gl_FragCoord.xy / 64.0);
    if (normals.b == 0.0)
        discard;
    SV_Target0 = normals;
}
#endif
)";

constexpr float kLessEqual = 4.0f, kAlways = 8.0f;
constexpr float kBlendDstColor = 2.0f, kBlendZero = 0.0f, kBlendOne = 1.0f;

// The light meshes: a cube around the unit sphere for the point light's shapes.
Mesh* s_LightMesh = nullptr;
Mesh* FindTestLightMesh(const char*)
{
    return s_LightMesh;
}

class LegacyDeferredGoldenTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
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
        InitializeGlobalPassState();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        m_TargetHooks.Install(kSize);
        m_PreviousLightPassHooks = GetDeferredLightPassHooks();
        GetDeferredLightPassHooks().findBuiltinMesh = &FindTestLightMesh;
        ResetLightVolumeMeshes();
        m_PreviousSteps = GetSceneRenderLoopSteps();
        InstallLegacyDeferredLightingStep();

        m_OwnRenderManager = GetRenderManager() == nullptr;
        if (m_OwnRenderManager)
            CreateRenderManager();
        m_Graphics = Produce<GraphicsSettings>();
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Quality = Produce<QualitySettings>();
        QualitySetting level;
        level.shadows = 2;
        level.shadowDistance = 40.0f;
        m_Quality->m_QualitySettings.push_back(level);
        SetManagerInTable(kQualitySettingsSlot, m_Quality);

        m_Camera = Produce<Camera>();
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        m_Camera->SetNear(1.0f);
        m_Camera->SetFar(10.0f);
        m_Camera->SetOpaqueSortMode(2);
        m_Target = Produce<RenderTexture>();
        m_Target->SetWidth(kSize);
        m_Target->SetHeight(kSize);
        m_Target->SetDepthFormat(2);
        m_Target->SetColorFormat(0);
        ASSERT_TRUE(m_Target->Create());

        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        m_PrePass = MakeShader("Test/PrePassObject", {{TestPassState(kLessEqual, true, "PrePassBase"), kBasePass},
                                                      {TestPassState(kLessEqual, true, "PrePassFinal"), kFinalPass}});
        m_Forward = MakeShader("Test/ForwardOnly", {{TestPassState(kLessEqual, true, "ForwardBase"), kForwardPass}});
        Shader* light = MakeShader("Test/PrePassLight",
                                   {{TestPassState(kAlways, false, nullptr, kBlendDstColor, kBlendZero), kLightPass},
                                    {TestPassState(kAlways, false, nullptr, kBlendOne, kBlendOne), kLightPass}});
        m_Graphics->m_LegacyDeferred.m_Shader = light;
        Shader* show = MakeShader("Test/ShowTexture", {{TestPassState(kAlways, false), kTestShowTexturePass}});
        m_Show = show != nullptr ? Material::CreateMaterial(show, 0) : nullptr;
        if (m_Show != nullptr)
            m_Materials.push_back(m_Show);

        s_LightMesh = Produce<Mesh>();
        const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        s_LightMesh->SetVertices(corners, 8);
        // Outward faces, counter-clockwise seen from outside.
        const int32_t faces[36] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                   3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        s_LightMesh->SetTriangles(0, faces, 36);

        m_Frame.results = &m_Results;
        m_Frame.lights = &m_Lights;
        m_PreviousFrame = SetForwardLightingFrame(&m_Frame);
    }
    void TearDown() override
    {
        if (m_TargetHooks.IsInstalled())
            SetForwardLightingFrame(m_PreviousFrame);
        m_Lights.Clear();
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        m_Geometry.reset();
        if (s_LightMesh != nullptr)
            DestroyObjectImmediate(s_LightMesh, true);
        s_LightMesh = nullptr;
        if (m_Camera != nullptr)
            DestroyAndFreeObject(m_Camera);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target, true);
        ClearBuiltinMaterials();
        if (m_Mapper != nullptr)
        {
            SetManagerInTable(kScriptMapperSlot, nullptr);
            DestroyAndFreeObject(m_Mapper);
        }
        if (m_Graphics != nullptr)
        {
            SetManagerInTable(kGraphicsSettingsSlot, nullptr);
            SetManagerInTable(kQualitySettingsSlot, nullptr);
            DestroyAndFreeObject(m_Graphics);
            DestroyAndFreeObject(m_Quality);
        }
        if (m_TargetHooks.IsInstalled())
        {
            SetDeferredLightPassHooks(m_PreviousLightPassHooks);
            ResetLightVolumeMeshes();
            SetSceneRenderLoopSteps(m_PreviousSteps);
        }
        m_TargetHooks.Restore();
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        m_Loaded.clear();
        CleanupShaderDefaults();
        if (m_Device != nullptr)
        {
            CleanupMeshVertexFormatManager();
            CleanupGlobalPassState();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
        }
        if (m_OwnRenderManager)
            DestroyRenderManager();
        if (m_OwnTags)
            CleanupShaderTags();
        MesaDeviceTest::TearDown();
    }

    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    Shader* MakeShader(const char* name, const std::vector<std::pair<SerializedShaderState, std::string>>& passes)
    {
        AuthoredShader desc;
        desc.name = name;
        for (const auto& pass : passes)
            desc.passes.push_back({pass.first, pass.second});
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded, desc);
        EXPECT_NE(shader, nullptr) << name;
        return shader;
    }
    Material* MakeMaterial(Shader* shader, const ColorRGBA& color)
    {
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        FastPropertyName name;
        name.Init("_Color");
        material->SetColor(name, color);
        m_Materials.push_back(material);
        return material;
    }
    void MakeNodes(const std::vector<TestQuadRenderer>& renderers)
    {
        m_Shared->m_NodeQueue.Cleanup();
        m_Entries.clear();
        m_Entries.resize(renderers.size());
        m_Shared->m_NodeQueue.ReserveNodes(int32_t(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i].MakeNode(m_Shared->m_NodeQueue, m_Entries[i], *m_Geometry);
    }
    // One grey pre-pass quad of size 1 at depth 5 in the middle of the view.
    bool MakeGreyQuad()
    {
        Material* grey = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        if (grey == nullptr)
            return false;
        MakeNodes({{Vector3f(0.0f, 0.0f, 5.0f), 1.0f, grey}});
        return true;
    }
    SharedLightData* AddLight(int32_t type, const ColorRGBA& color, int32_t bakeType)
    {
        ActiveLight& light = *m_Lights.lights.emplace_back();
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = type;
        light.light->m_FinalColor = color;
        light.light->m_LightInstanceID = int32_t(m_Lights.lights.size());
        light.type = type;
        light.visible = 1;
        light.bakeType = bakeType;
        light.cullingMask = 0xFFFFFFFFu;
        light.screenRects[0] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        return light.light;
    }

    // One render of the nodes through the light pre-pass path (its forward list handed back), as
    // the scene loop calls it; the target's pixels read back.
    // The whole camera render through the scene loop on the light pre-pass path.
    std::vector<uint8_t> RenderScene()
    {
        m_Device->BeginFrame();
        ImageFilterLists& holder = m_Camera->GetImageFilterLists();
        CreateRenderLoopContext(*m_Camera, m_Shared, holder);
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        m_Camera->SetCurrentTargetTexture(m_Target);
        RenderTexture::ActivateAsTarget(m_Target);
        SetCameraMatricesForLoop(*m_Camera, true);
        RenderSceneLoop(holder, kRenderingPathLegacyDeferred, m_Results, nullptr, 0);
        std::vector<uint8_t> pixels = Read(m_Target);
        ReleaseRenderLoopContext(holder);
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("LegacyDeferredGolden", "", 0));
        return pixels;
    }
    std::vector<uint8_t> Render(dynamic_array<RenderObjectData>* forward = nullptr,
                                DeferredPathOutput* result = nullptr)
    {
        m_Device->BeginFrame();
        CreateRenderLoopContext(*m_Camera, m_Shared, m_Camera->GetImageFilterLists());
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        m_Camera->SetCurrentTargetTexture(m_Target);
        m_Camera->SetTargetIsHDR(m_HDR);
        RenderLoopContext& context = *m_Camera->GetImageFilterLists().m_Context;
        SetupTransparencySort(context, 0, false);
        BuildRenderObjectLists(context);
        dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
        DeferredPathOutput output;
        RenderLightPrePass(context, context.m_OpaqueObjects, m_Results, leftovers, output);
        if (forward != nullptr)
            forward->assign(leftovers.begin(), leftovers.end());
        if (result != nullptr)
            *result = output;
        std::vector<uint8_t> pixels = Read(m_Target);
        ReleaseRenderLoopContext(m_Camera->GetImageFilterLists());
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("LegacyDeferredGolden", "", 0));
        return pixels;
    }
    // The texture drawn over the back buffer, read back; a smaller texture is read at its own size
    // from the magnified image (every texel over kSize / size pixels, sampled at their centres).
    std::vector<uint8_t> Read(RenderTexture* texture, int size = kSize)
    {
        RenderTexture::ActivateAsTarget(nullptr);
        m_Device->SetViewport(RectInt(0, 0, kSize, kSize));
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        m_Show->SetTexture(mainTex, texture);
        EXPECT_NE(m_Show->SetPass(0, *GetGlobalPassContext()), -1);
        FullScreenQuadGLES quad(*m_Device, false);
        quad.Draw();
        m_Device->FinishRendering();
        std::vector<uint8_t> screen(size_t(kSize) * kSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
        if (size == kSize)
            return screen;
        const int step = kSize / size;
        std::vector<uint8_t> pixels(size_t(size) * size * 4, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int c = 0; c < 4; ++c)
                    pixels[size_t((y * size + x) * 4 + c)] =
                        screen[size_t(((y * step + step / 2) * kSize + x * step + step / 2) * 4 + c)];
        return pixels;
    }
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, const float (&rgb)[3], int size = kSize)
    {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixels[size_t((y * size + x) * 4 + channel)], rgb[channel] * 255.0f, 2.0)
                << "pixel " << x << "," << y << " channel " << channel;
    }
    static Vector4f BuiltinVector(GfxDevice& device, const char* name)
    {
        int index = -1;
        if (!FindBuiltinVectorParam(name, &index) || index < 0)
            return Vector4f(NAN, NAN, NAN, NAN);
        return device.GetBuiltinState().vectors[index];
    }
    static Vector4f PropertyVector(const char* name)
    {
        const ShaderPropertySheet& sheet = GetGlobalPassContext()->GetProperties();
        const int index = sheet.FindPropertyIndex(GetPropertyNameID(name), kShaderPropVector);
        return index >= 0 ? sheet.GetVector(index) : Vector4f(NAN, NAN, NAN, NAN);
    }

    PropertyNameRegistryTestScope m_PropertyNames;
    ShaderObjectTestScope m_Objects{
        &RegisterTextureClass,         &RegisterTexture2DClass,     &RegisterRenderTextureClass,
        &RegisterMaterialClass,        &RegisterComponentClass,     &RegisterBehaviourClass,
        &RegisterCameraClass,          &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass,
        &RegisterQualitySettingsClass, &RegisterMeshClass,          &RegisterScriptMapperClass};
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    SceneTargetHooksGLES m_TargetHooks;
    DeferredLightPassHooks m_PreviousLightPassHooks;
    SceneRenderLoopSteps m_PreviousSteps;
    bool m_OwnTags = false;
    bool m_OwnRenderManager = false;
    bool m_HDR = false;
    GraphicsSettings* m_Graphics = nullptr;
    QualitySettings* m_Quality = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Target = nullptr;
    Shader* m_PrePass = nullptr;
    Shader* m_Forward = nullptr;
    Material* m_Show = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
    ActiveLights m_Lights;
    ForwardLightingFrame m_Frame;
    const ForwardLightingFrame* m_PreviousFrame = nullptr;
};
} // namespace

// Without a visible light the final pass reads a 16 x 16 "Fake Light Buffer", cleared white in
// LDR and black in HDR.
TEST_F(LegacyDeferredGoldenTest, NoVisibleLightGivesSixteenPixelFakeLightBuffer)
{
    struct Case
    {
        bool hdr;
        float texel;
    } cases[] = {{false, 1.0f}, {true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hdr ? "HDR" : "LDR");
        ASSERT_TRUE(MakeGreyQuad());
        m_HDR = c.hdr;
        CameraTargetScope scope(*m_Camera);
        Render();
        RenderTexture* buffer =
            GetCurrentCameraStack()->GetTemporaryBuiltin(kPrePassLightBufferBuiltin, -1, -1, 0, 0, 0, 1, 0);
        ASSERT_NE(buffer, nullptr);
        EXPECT_STREQ(buffer->GetName(), "Fake Light Buffer");
        EXPECT_EQ(buffer->GetDataWidth(), int(kPrePassFakeLightBufferSize));
        EXPECT_EQ(buffer->GetDataHeight(), int(kPrePassFakeLightBufferSize));
        const std::vector<uint8_t> texels = Read(buffer, kPrePassFakeLightBufferSize);
        ExpectPixel(texels, 8, 8, {c.texel, c.texel, c.texel}, kPrePassFakeLightBufferSize);
    }
}

// A quad whose shader has no pre-pass sub-shader is handed back for forward rendering and is not
// in the normals texture; the pre-pass quad is, with its world position in this test's encoding.
// The OpenGL ES 3 device hands back a copy of the depth as the path's depth texture.
TEST_F(LegacyDeferredGoldenTest, ObjectWithoutPrePassSubShaderGoesForward)
{
    Material* prepass = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    Material* forward = MakeMaterial(m_Forward, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_NE(forward, nullptr);
    // Pixel x covers X from x / 32 - 1.
    MakeNodes({{Vector3f(-0.5f, 0.0f, 5.0f), 0.8f, prepass}, {Vector3f(0.5f, 0.0f, 5.0f), 0.8f, forward}});
    CameraTargetScope scope(*m_Camera);
    dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
    DeferredPathOutput output;
    Render(&leftovers, &output);
    ASSERT_EQ(leftovers.size(), 1u);
    // The depth the base pass drew, copied for the forward objects' depth textures and the lights.
    ASSERT_NE(output.depthTexture, nullptr);
    EXPECT_STREQ(output.depthTexture->GetName(), "Deferred Depth");
    EXPECT_TRUE(output.depthTargetWhole);
    // How view depth maps to the texture is the device's: the pre-pass quad nearer than the clear's
    // 1, which stays where the forward quad is, as the base pass left it.
    const std::vector<uint8_t> depth = Read(output.depthTexture);
    EXPECT_LT(depth[size_t((32 * kSize + 16) * 4)], 250);
    EXPECT_NEAR(depth[size_t((32 * kSize + 48) * 4)], 255.0f, 2.0f);
    EXPECT_EQ(leftovers[0].nodeIndex, 1u);
    RenderTexture* normals =
        GetCurrentCameraStack()->GetTemporaryBuiltin(kPrePassNormalsBuiltin, -1, -1, 0, 0, 0, 1, 0);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(normals->GetName(), "Deferred NormalsSpec");
    const std::vector<uint8_t> texels = Read(normals);
    // Pixel 16 is at X -0.484, pixel 48 at 0.516; both at Y 0.016 (mapped: X / 4 + 0.5).
    ExpectPixel(texels, 16, 32, {0.379f, 0.504f, 1.0f});
    ExpectPixel(texels, 48, 32, {0.0f, 0.0f, 0.0f}); // the forward quad: cleared
}

// The values a light pass reads: a directional light is drawn as a quad (_LightAsQuad 1) and a
// spot light with a shadow map of 1024 x 512 texels gets offsets of half a texel, -0.5 / 1024 and
// -0.5 / 512 first. The map comes from the shadow hooks, as the lighting side renders it.
RenderTexture* s_ShadowMap = nullptr;
int s_CullingToken = 0;
void* CullTestCasters(RenderLoopContext&, const ActiveLight&, const AABB&)
{
    return &s_CullingToken;
}
RenderTexture* RenderTestShadowMap(RenderLoopContext&, const ActiveLight&, void*, CachedShadowMap&)
{
    s_ShadowMap = GetTemporaryRenderTexturePool().GetTemporary(1024, 512, 2, 1, 0, 1, 0, 1, 0);
    return s_ShadowMap;
}

TEST_F(LegacyDeferredGoldenTest, LightValuesOfDirectionalAndShadowedSpotLights)
{
    ASSERT_TRUE(MakeGreyQuad());
    AddLight(kLightDirectional, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    m_Lights.hasMainLight = 1;
    {
        CameraTargetScope scope(*m_Camera);
        Render();
    }
    EXPECT_EQ(PropertyVector("_LightAsQuad").x, 1.0f);

    m_Lights.Clear();
    SharedLightData* spot = AddLight(kLightSpot, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    spot->m_Shadows.m_Type = 1;
    m_Lights.lights[0].range = 20.0f;
    m_Lights.lights[0].position = Vector3f(0.0f, 0.0f, 0.0f);
    ForwardShadowHooks shadows;
    shadows.cullShadowCasters = &CullTestCasters;
    shadows.renderShadowMap = &RenderTestShadowMap;
    const ForwardShadowHooks previous = SetForwardShadowHooks(shadows);
    s_ShadowMap = nullptr;
    {
        CameraTargetScope scope(*m_Camera);
        Render();
    }
    SetForwardShadowHooks(previous);
    ASSERT_NE(s_ShadowMap, nullptr);
    const Vector4f offsets = BuiltinVector(*m_Device, "_ShadowOffsets0");
    EXPECT_EQ(offsets.x, -0.00048828125f);
    EXPECT_EQ(offsets.y, -0.0009765625f);
    EXPECT_EQ(offsets.z, 0.0f);
    EXPECT_EQ(offsets.w, 0.0f);
    EXPECT_EQ(PropertyVector("_LightAsQuad").x, 0.0f); // a spot light within the clip range: its pyramid
}

// A white point light at (0.25, 0, 4.5), range 1.5, mixed (one pass, read mask 192) over a grey
// quad filling the view: drawn as its volume mesh. Light 1 - d² / r² at the quad's depth 5: at
// the point under the light 1 - 0.25 / 2.25 = 0.889; beyond the range none.
TEST_F(LegacyDeferredGoldenTest, PointLightGolden)
{
    Material* grey = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_NE(grey, nullptr);
    MakeNodes({{Vector3f(0.0f, 0.0f, 5.0f), 2.0f, grey}});
    AddLight(kLightPoint, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1);
    ActiveLight& light = m_Lights.lights[0];
    light.position = Vector3f(0.25f, 0.0f, 4.5f);
    light.range = 1.5f;
    light.light->m_Range = 1.5f;
    CameraTargetScope scope(*m_Camera);
    const std::vector<uint8_t> pixels = Render();
    // Pixel (40, 32) is at (0.266, 0.016): d² = 0.00026 + 0.25.
    const float under = 0.5f * (1.0f - (0.25026f) / 2.25f);
    ExpectPixel(pixels, 40, 32, {under, under, under});
    // Pixel (2, 60) is at (-0.92, 0.89): d² = 1.37 + 0.79 + 0.25 > 2.25.
    ExpectPixel(pixels, 2, 60, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(golden::Compare("legacy-deferred-point-light", pixels, kSize, kSize), "");
}

// A baked directional light (two passes) along (0.6, 0, 0.8) over a quad without lightmap (left)
// and a lightmapped one (right): the first pass lights the one, the second the other, so each is
// lit once with N·L = 0.8 (twice would show 1.6). Colour (1, 0.5, 0.25), albedo 0.5.
TEST_F(LegacyDeferredGoldenTest, DirectionalLightLightsEachPixelOnceGolden)
{
    Material* grey = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_NE(grey, nullptr);
    MakeNodes({{Vector3f(-0.5f, 0.0f, 5.0f), 0.9f, grey}, {Vector3f(0.5f, 0.0f, 5.0f), 0.9f, grey}});
    m_Shared->m_NodeQueue.GetNode(1).m_LightmapIndices = 0xFFFF0000u; // static lightmap 0
    SharedLightData* sun = AddLight(kLightDirectional, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), 2);
    Matrix4x4f rotation = Matrix4x4f::identity;
    // Columns: x (0.8, 0, -0.6), y (0, 1, 0), z (0.6, 0, 0.8).
    rotation[0] = 0.8f;
    rotation[2] = -0.6f;
    rotation[8] = 0.6f;
    rotation[10] = 0.8f;
    sun->m_LocalToWorld = rotation;
    m_Lights.hasMainLight = 1;
    CameraTargetScope scope(*m_Camera);
    const std::vector<uint8_t> pixels = Render();

    const float lit[3] = {0.5f * 0.8f, 0.5f * 0.4f, 0.5f * 0.2f};
    ExpectPixel(pixels, 16, 32, lit);
    ExpectPixel(pixels, 48, 32, lit);
    ExpectPixel(pixels, 32, 60, {0.0f, 0.0f, 0.0f}); // between and above the quads: background
    EXPECT_EQ(golden::Compare("legacy-deferred-directional-light", pixels, kSize, kSize), "");
}

// The camera events of the path in order: 4 and 5 around the base pass, 6 and 7 around the lights,
// 8 and 9 around the final pass. A light shader of one pass is refused with the settings' message:
// the material made before stays and lights as before; with none made yet the lights are skipped
// with their events.
std::vector<int32_t> s_Events;
void RecordCameraEvent(Camera&, int32_t event, RenderNodeQueue&)
{
    s_Events.push_back(event);
}

TEST_F(LegacyDeferredGoldenTest, CameraEventsAroundThePassesAndNoLightingWithoutItsMaterial)
{
    ASSERT_TRUE(MakeGreyQuad());
    AddLight(kLightDirectional, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    m_Lights.hasMainLight = 1;
    GetSceneRenderLoopSteps().fireCameraEvent = &RecordCameraEvent;
    const std::vector<int32_t> all = {4, 5, 6, 7, 8, 9}, withoutLights = {4, 5, 8, 9};
    s_Events.clear();
    {
        CameraTargetScope scope(*m_Camera);
        Render();
    }
    EXPECT_EQ(s_Events, all);

    m_Graphics->m_LegacyDeferred.m_Shader = MakeShader(
        "Test/OnePassLight", {{TestPassState(kAlways, false, nullptr, kBlendDstColor, kBlendZero), kLightPass}});
    for (bool forgotten : {false, true})
    {
        SCOPED_TRACE(forgotten ? "no material made yet" : "the earlier material");
        if (forgotten)
            ForgetPrePassLightingMaterial();
        s_Events.clear();
        GfxLogCapture log;
        {
            CameraTargetScope scope(*m_Camera);
            Render();
        }
        EXPECT_TRUE(log.Contains("This custom render path shader needs to have at least 2 passes."));
        EXPECT_EQ(s_Events, forgotten ? withoutLights : all);
    }
}

// A point light whose volume lies within the clip range marks the pixels inside its volume first
// and lights only those: a quad behind the volume (depth 8, the volume ends at 6) stays dark,
// although this test's light shader, which takes every quad to be at depth 5, would light it.
// Without the stencil-write shader nothing is marked and the light draws over both quads.
TEST_F(LegacyDeferredGoldenTest, PointLightInsideTheClipRangeLightsOnlyWithinItsVolume)
{
    Material* grey = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    Shader* stencilWrite =
        MakeShader("Hidden/Internal-StencilWrite", {{TestPassState(kLessEqual, false), kForwardPass}});
    ASSERT_NE(stencilWrite, nullptr);
    ASSERT_NE(grey, nullptr);
    MakeNodes({{Vector3f(-0.5f, 0.0f, 5.0f), 0.8f, grey}, {Vector3f(0.5f, 0.0f, 8.0f), 0.8f, grey}});
    AddLight(kLightPoint, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    ActiveLight& light = m_Lights.lights[0];
    light.position = Vector3f(0.0f, 0.0f, 4.5f);
    light.range = 1.5f;
    // Pixel 16 is at X -0.484, pixel 48 at 0.516, both at Y 0.016: d² at depth 5 is 0.4845 and
    // 0.5166, so 1 - d² / 2.25 = 0.7847 and 0.7704.
    const float nearLit = 0.5f * 0.7847f, farLit = 0.5f * 0.7704f;
    struct Case
    {
        const char* what;
        bool shader;
        float far;
    } cases[] = {{"without the stencil-write shader", false, farLit}, {"with it", true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearBuiltinMaterials();
        if (c.shader)
        {
            m_Mapper = Produce<ScriptMapper>();
            m_Mapper->AddShader(PPtr<Shader>(stencilWrite), "Hidden/Internal-StencilWrite");
            SetManagerInTable(kScriptMapperSlot, m_Mapper);
        }
        CameraTargetScope scope(*m_Camera);
        const std::vector<uint8_t> pixels = Render();
        ExpectPixel(pixels, 16, 32, {nearLit, nearLit, nearLit});
        ExpectPixel(pixels, 48, 32, {c.far, c.far, c.far});
    }
}

// Through the scene loop, as a camera of the path renders: its step draws the pre-pass quad lit
// (a directional light along the view, N·L 1: albedo 0.5) and the forward loop then draws the quad
// it handed back, in its own colour.
TEST_F(LegacyDeferredGoldenTest, SceneLoopDrawsThePathAndThenItsForwardObjects)
{
    Material* prepass = MakeMaterial(m_PrePass, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    Material* forward = MakeMaterial(m_Forward, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_NE(forward, nullptr);
    MakeNodes({{Vector3f(-0.5f, 0.0f, 5.0f), 0.8f, prepass}, {Vector3f(0.5f, 0.0f, 5.0f), 0.8f, forward}});
    AddLight(kLightDirectional, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    m_Lights.hasMainLight = 1;
    m_Results.m_NeedsLighting = true; // the forward loop takes the forward pass, not a vertex-lit one
    CameraTargetScope scope(*m_Camera);
    const std::vector<uint8_t> pixels = RenderScene();
    ExpectPixel(pixels, 16, 32, {0.5f, 0.5f, 0.5f});
    ExpectPixel(pixels, 48, 32, {0.0f, 1.0f, 0.0f});
    ExpectPixel(pixels, 32, 60, {0.0f, 0.0f, 0.0f});
}

// With the DepthNormals bit of the camera's depth-texture mode the path combines its depth and
// normals with the built-in combine shader into "Camera DepthNormals", cleared to (0.5, 0.5, 1, 1)
// first; without the shader there is none.
TEST_F(LegacyDeferredGoldenTest, DepthNormalsBitCombinesDepthAndNormals)
{
    ASSERT_TRUE(MakeGreyQuad());
    Shader* combine =
        MakeShader("Hidden/Internal-CombineDepthNormals", {{TestPassState(kAlways, false), kCombinePass}});
    ASSERT_NE(combine, nullptr);
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepthNormals);
    for (bool withShader : {false, true})
    {
        SCOPED_TRACE(withShader ? "with the combine shader" : "without it");
        ForgetCombineDepthNormalsMaterial();
        if (withShader)
        {
            m_Mapper = Produce<ScriptMapper>();
            m_Mapper->AddShader(PPtr<Shader>(combine), "Hidden/Internal-CombineDepthNormals");
            SetManagerInTable(kScriptMapperSlot, m_Mapper);
        }
        CameraTargetScope scope(*m_Camera);
        DeferredPathOutput output;
        Render(nullptr, &output);
        if (!withShader)
        {
            EXPECT_EQ(output.depthNormalsTexture, nullptr);
            continue;
        }
        ASSERT_NE(output.depthNormalsTexture, nullptr);
        EXPECT_STREQ(output.depthNormalsTexture->GetName(), "Camera DepthNormals");
        const std::vector<uint8_t> texels = Read(output.depthNormalsTexture);
        ExpectPixel(texels, 32, 32, {0.504f, 0.504f, 1.0f}); // the quad's world position, as encoded
        ExpectPixel(texels, 2, 60, {0.5f, 0.5f, 1.0f});      // the clear
    }
    ForgetCombineDepthNormalsMaterial();
}
