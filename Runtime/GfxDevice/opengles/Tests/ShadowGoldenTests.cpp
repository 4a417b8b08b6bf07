// Shadow maps drawn for real on Mesa through the GLES device: a small caster quad in front of a
// large ground quad, seen by a perspective camera. A directional light's cascaded map (two and four
// cascades) is resolved by the screen-space collector against the camera's depth texture; a spot
// light's map is sampled by a small receiver shader drawing the ground; a point light's cube map is
// read back face by face. The images (white lit, black in shadow; the cube's distances in grey) are
// read back and compared with goldens in Goldens/. Where the shadow falls
// follows from the light alone: the caster's square at depth 6 is thrown onto the ground at depth 12
// along the light's rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/FullScreenQuadGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneTargetHooksGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/TestPassStatesGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapLayout.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapRendering.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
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
constexpr float kCasterDepth = 6.0f;
constexpr float kGroundDepth = 12.0f;

// The caster pass: position through the world matrix and view-projection, its clip depth pushed
// away from the light by the bias's first value (over w, so that a perspective map's far depths,
// packed close together, keep apart). Its colour, the distance to the light over the range, is what
// a point light's cube map keeps; the other maps keep only the depth.
const char kCasterPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp vec4 orvix_LightShadowBias;
in highp vec4 in_POSITION0;
out highp vec3 vs_WORLD;
void main()
{
    vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD = world.xyz;
    gl_Position = orvix_MatrixVP * world;
    gl_Position.z += orvix_LightShadowBias.x / max(gl_Position.w, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(length(vs_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w);
}
#endif
)";

// The ground in a spot light's map: white where lit, black in shadow.
const char kReceiverPass[] = R"(#version 300 es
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
uniform highp sampler2D _MainTex;
uniform highp mat4 orvix_WorldToShadow0;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main()
{
    vec4 coord = orvix_WorldToShadow0 * vec4(vs_WORLD, 1.0);
    float lit = coord.z / coord.w - 0.002 > texture(_MainTex, coord.xy / coord.w).r * 2.0 - 1.0 ? 0.0 : 1.0;
    SV_Target0 = vec4(lit, lit, lit, 1.0);
}
#endif
)";

// The test shaders read depth textures as this device stores them: 0.5 + 0.5 x the depth (0 to 1)
// that the matrices give. The collector is the built-in one the graphics settings name.

constexpr float kLessEqual = 4.0f, kAlways = 8.0f;

// The light's axes from the way it shines.
void SetLightAxes(ShadowLightValues& light, const Vector3f& direction)
{
    light.direction = Normalize(direction);
    light.right = Normalize(Cross(Vector3f(0.0f, 1.0f, 0.0f), light.direction));
    light.up = Cross(light.direction, light.right);
}

class ShadowGoldenTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        // The collector's quad goes through the player's dynamic vertex buffer; the built-in value
        // names must be known before any shader is made, or its built-in values read as 0.
        InstallGenericDynamicVBOCreation();
        InitializeBuiltinShaderParamNames();
        m_PropertyNames.emplace();
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        m_OwnTags = !AreShaderTagsInitialized();
        if (m_OwnTags)
            InitShaderTags();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(3), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
        m_TargetHooks.Install(kSize);

        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);

        // No game object: the camera sits at the origin looking along +z.
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetOrthographic(false);
        m_Camera->SetFieldOfView(60.0f);
        m_Camera->SetNear(0.5f);
        m_Camera->SetFar(30.0f);
        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);

        Shader* caster =
            MakeShader("Test/ShadowCaster", {{TestPassState(kLessEqual, true, "ShadowCaster"), kCasterPass}});
        m_Caster = MakeMaterial(caster);
        m_Receiver =
            MakeMaterial(MakeShader("Test/ShadowReceiver", {{TestPassState(kLessEqual, true), kReceiverPass}}));
        m_Show = MakeMaterial(MakeShader("Test/ShowTexture", {{TestPassState(kAlways, false), kTestShowTexturePass}}));
    }
    void TearDown() override
    {
        if (m_Camera != nullptr)
            m_Camera->ReleaseDepthTextures();
        if (m_Header != nullptr)
            ReleaseShadowMapJob(m_Header);
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
        m_HeaderEntries.clear();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        m_Geometry.reset();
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
        if (m_OwnTags)
            CleanupShaderTags();
        MesaDeviceTest::TearDown();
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
    Material* MakeMaterial(Shader* shader)
    {
        if (shader == nullptr)
            return nullptr;
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }

    // The caster and the ground, both casting: the camera's nodes and the light's.
    std::vector<TestQuadRenderer> SceneQuads() const
    {
        return {{Vector3f(0.0f, 0.0f, kCasterDepth), 2.0f, m_Caster},
                {Vector3f(0.0f, 0.0f, kGroundDepth), 16.0f, m_Caster}};
    }
    static void Fill(RenderNodeQueue& queue, std::vector<RenderNodeMaterial>& entries,
                     const std::vector<TestQuadRenderer>& renderers, QuadGeometry& geometry)
    {
        queue.Cleanup();
        entries.clear();
        entries.resize(renderers.size());
        queue.ReserveNodes(int32_t(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i].MakeNode(queue, entries[i], geometry);
    }

    // The light's set-up record over the scene's casters, as StartShadowMapJob leaves it.
    ShadowMapJobHeader& MakeHeader(int32_t type, int cascades, int32_t format)
    {
        m_Header = EngineNew<ShadowMapJobHeader>(kMemTempJobAlloc);
        ShadowMapJobHeader& header = *m_Header;
        Fill(header.nodes, m_HeaderEntries, SceneQuads(), *m_Geometry);
        ShadowCullData& data = header.cullData;
        const Matrix4x4f worldToCamera = m_Camera->GetWorldToCameraMatrix();
        data.m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();
        data.m_WorldToClip = m_Camera->GetProjectionMatrix() * worldToCamera;
        data.m_WorldToClip.Invert(data.m_ClipToWorld);
        data.m_EyePosition = Vector3f::zero;
        data.m_ViewDirection = Vector3f(0.0f, 0.0f, 1.0f);
        ExtractProjectionPlanes(data.m_WorldToClip, data.m_FrustumPlanes);
        data.m_ProjectionNear = data.m_NearClip = m_Camera->GetNear();
        data.m_ProjectionFar = data.m_FarClip = m_Camera->GetFar();
        data.m_FieldOfView = 60.0f;
        data.m_ShadowDistance = 20.0f;
        header.light.type = type;
        header.light.bias = 0.05f;
        header.light.normalBias = 0.0f;
        header.shadowProjection = kShadowProjectionCloseFit;
        header.nearPlaneOffset = 3.0f;
        header.format = format;
        header.depthKind = 1;
        header.useCascadedShadowMaps = cascades > 1;
        header.receivers = AABB(Vector3f(0.0f, 0.0f, kGroundDepth), Vector3f(8.0f, 8.0f, 0.1f));
        const float split4[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
        header.splits = ComputeShadowSplits(cascades, data.m_NearClip, data.m_ShadowDistance, 1.0f / 3.0f, split4);
        header.width = 512;
        header.height = cascades == 2 ? 256 : 512;
        header.cube = type == kLightPoint;
        return header;
    }

    void BeginRender()
    {
        m_Device->BeginFrame();
        Fill(m_Shared->m_NodeQueue, m_Entries, SceneQuads(), *m_Geometry);
        CreateRenderLoopContext(*m_Camera, m_Shared, m_Camera->GetImageFilterLists());
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
    }
    void EndRender()
    {
        ReleaseRenderLoopContext(m_Camera->GetImageFilterLists());
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ShadowGolden", "", 0));
    }
    std::vector<uint8_t> ReadTarget()
    {
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The texture drawn over the back buffer, read back.
    std::vector<uint8_t> Show(RenderTexture* texture)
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
        return ReadTarget();
    }
    // The ground alone with the receiver shader over the back buffer.
    std::vector<uint8_t> DrawReceiver(RenderTexture* map)
    {
        RenderTexture::ActivateAsTarget(nullptr);
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        m_Device->SetViewport(RectInt(0, 0, kSize, kSize));
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        FastPropertyName spot;
        spot.Init("_MainTex");
        m_Receiver->SetTexture(spot, map);
        EXPECT_NE(m_Receiver->SetPass(0, *GetGlobalPassContext()), -1);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(0.0f, 0.0f, kGroundDepth));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(16.0f, 16.0f, 1.0f));
        m_Device->SetWorldMatrixAndType(world * scale, 0);
        m_Geometry->Draw(m_Geometry->vertices, m_Geometry->indices, 1);
        return ReadTarget();
    }

    // The screen pixel of a point in front of the camera.
    static void PixelOf(const Vector3f& point, int& x, int& y)
    {
        const float t = std::tan(30.0f * 3.14159265f / 180.0f);
        x = int(std::floor((point.x / (point.z * t) * 0.5f + 0.5f) * kSize));
        y = int(std::floor((point.y / (point.z * t) * 0.5f + 0.5f) * kSize));
    }
    static int Red(const std::vector<uint8_t>& pixels, int x, int y) { return pixels[size_t((y * kSize + x) * 4)]; }

    // Shadowed where the caster's centre falls on the ground along the ray from the light; lit at
    // the ground's far corner.
    static void ExpectShadowOfCaster(const std::vector<uint8_t>& pixels, const Vector3f& light)
    {
        const Vector3f toCaster = Vector3f(0.0f, 0.0f, kCasterDepth) - light;
        const Vector3f onGround = light + toCaster * ((kGroundDepth - light.z) / toCaster.z);
        int x = 0, y = 0;
        PixelOf(onGround, x, y);
        EXPECT_LT(Red(pixels, x, y), 40) << "shadow at " << x << "," << y;
        PixelOf(Vector3f(-5.5f, -5.5f, kGroundDepth), x, y);
        EXPECT_GT(Red(pixels, x, y), 215) << "open ground at " << x << "," << y;
    }

    // The maps are drawn as depth textures, which the test shaders (ES 2 has no shadow samplers)
    // read and compare themselves.
    static int32_t MapFormat() { return kShadowFormatDepth; }

    std::optional<PropertyNameRegistryTestScope> m_PropertyNames;
    ShaderObjectTestScope m_Objects{
        &RegisterTextureClass,  &RegisterTexture2DClass,     &RegisterRenderTextureClass,
        &RegisterMaterialClass, &RegisterComponentClass,     &RegisterBehaviourClass,
        &RegisterCameraClass,   &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass};
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::vector<RenderNodeMaterial> m_HeaderEntries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    SceneTargetHooksGLES m_TargetHooks;
    GraphicsSettings* m_Graphics = nullptr;
    bool m_OwnTags = false;
    Camera* m_Camera = nullptr;
    Material* m_Caster = nullptr;
    Material* m_Receiver = nullptr;
    Material* m_Show = nullptr;
    ShadowMapJobHeader* m_Header = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
};
} // namespace

// A spot light behind the camera's shoulder: its single view's map sampled by the ground.
TEST_F(ShadowGoldenTest, SpotLightMap)
{
    ASSERT_NE(m_Receiver, nullptr);
    BeginRender();
    ShadowMapJobHeader& header = MakeHeader(kLightSpot, 1, MapFormat());
    const Vector3f position(-1.5f, -1.0f, 1.0f);
    SetLightAxes(header.light, Vector3f(0.0f, 0.0f, kGroundDepth) - position);
    header.light.position = position;
    header.light.range = 30.0f;
    header.light.spotAngle = 90.0f;
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        lightToWorld.Get(row, 0) = header.light.right[row];
        lightToWorld.Get(row, 1) = header.light.up[row];
        lightToWorld.Get(row, 2) = header.light.direction[row];
        lightToWorld.Get(row, 3) = position[row];
    }
    lightToWorld.InvertAffine(header.light.worldToLocal);
    ComputeShadowCascades(header);
    RenderTexture* map = RenderShadowMap(header, *GetGlobalPassContext(), 0);
    ASSERT_NE(map, nullptr);
    WriteBuiltinMatrix(*m_Device, "orvix_WorldToShadow0", header.atlasMatrices[0]);
    const std::vector<uint8_t> pixels = DrawReceiver(map);
    GetTemporaryRenderTexturePool().Release(map);
    EndRender();

    ExpectShadowOfCaster(pixels, position);
    EXPECT_EQ(golden::Compare("shadow-spot", pixels, kSize, kSize), "");
}

// A directional light's cascades through the screen-space collector: the map drawn per cascade, the
// camera's depth texture, the cascade values handed to the shaders as the loop does, and the
// collector resolving the map against the depth into a white texture with the caster's shadow in
// black: the caster at depth 6 throws its square onto the ground at depth 12, shifted by 6 times the
// light direction's x and y over its z.
TEST_F(ShadowGoldenTest, DirectionalCascadesThroughTheScreenSpaceCollector)
{
    std::vector<BuiltinShaderAsset> assets;
    ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), assets));
    Shader* collector = LoadAuthoredTestShader(m_Objects, m_Loaded,
                                               FindBuiltinTestShader(assets, "Hidden/Internal-ScreenSpaceShadows"));
    ASSERT_NE(collector, nullptr);
    m_Graphics->GetBuiltinShaderSettings(3)->m_Shader = collector;
    m_Graphics->GetBuiltinShaderSettings(3)->m_Mode = 1;
    const Vector3f direction = Normalize(Vector3f(0.4f, 0.3f, 1.0f));
    for (int cascades : {2, 4})
    {
        SCOPED_TRACE(testing::Message() << cascades << " cascades");
        BeginRender();
        PassContext& pass = *GetGlobalPassContext();
        m_Camera->RenderDepthTexture(m_Results, pass, 0);
        ASSERT_NE(m_Camera->GetDepthTexture(), nullptr);

        ShadowMapJobHeader& header = MakeHeader(kLightDirectional, cascades, MapFormat());
        SetLightAxes(header.light, direction);
        ComputeShadowCascades(header);
        ASSERT_EQ(header.parts.size(), 2u);
        for (int n = 0; n < cascades; ++n)
            EXPECT_TRUE(header.cascades[n].valid) << n;
        RenderTexture* map = RenderShadowMap(header, pass, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetDataHeight(), cascades == 2 ? 256 : 512);

        // The values the loop hands the collector, and the camera's own.
        m_Camera->SetupRenderState(pass, Camera::kRenderFlagSetViewport);
        WriteBuiltinMatrix(*m_Device, "orvix_WorldToShadow0", header.atlasMatrices[0]);
        SetCascadedShadowShaderParams(*m_Device, header.atlasMatrices, header.splits.cascadeCount,
                                      header.splits.distances, header.splitSpheres, pass);
        RenderTexture* screen = RenderScreenSpaceShadows(*m_Camera, map, 1, 0, pass, 0);
        ASSERT_NE(screen, nullptr);
        const std::vector<uint8_t> pixels = Show(screen);
        GetTemporaryRenderTexturePool().Release(screen);
        ReleaseShadowMapJob(m_Header);
        m_Header = nullptr;
        EndRender();

        int x = 0, y = 0;
        const Vector3f onGround =
            Vector3f(0.0f, 0.0f, kCasterDepth) + direction * ((kGroundDepth - kCasterDepth) / direction.z);
        PixelOf(onGround, x, y);
        EXPECT_LT(Red(pixels, x, y), 40) << "shadow at " << x << "," << y;
        EXPECT_GT(Red(pixels, 32, 32), 215) << "the caster itself";
        PixelOf(Vector3f(-5.5f, -5.5f, kGroundDepth), x, y);
        EXPECT_GT(Red(pixels, x, y), 215) << "open ground at " << x << "," << y;
        EXPECT_EQ(
            golden::Compare(cascades == 2 ? "shadow-directional-two-cascades" : "shadow-directional-four-cascades",
                            pixels, kSize, kSize),
            "");
    }
}

// A point light between the camera and the caster: its cube map, in the first float format the
// device renders, read back face by face (+X, -X, +Y in one row, -Y, +Z, -Z in the other) as grey
// levels of the stored distance over the range. The +Z face, which looks along +z, holds the
// caster at its distance from the light and the ground farther away.
TEST_F(ShadowGoldenTest, PointLightCubeMap)
{
    constexpr int kFace = 32;
    const int32_t format = ChooseShadowMapFormat(kLightPoint, GetShadowMapJobSettings());
    ASSERT_GE(format, 0) << "no float format renders";
    RecordProperty("format", format);
    BeginRender();
    ShadowMapJobHeader& header = MakeHeader(kLightPoint, 1, format);
    header.width = header.height = kFace;
    const Vector3f position(1.0f, 0.8f, 2.0f);
    const float range = 30.0f;
    header.light.position = position;
    header.light.range = range;
    ComputeShadowCascades(header);
    RenderTexture* map = RenderShadowMap(header, *GetGlobalPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDesc().dimension, kRTDimensionCube);

    std::vector<uint8_t> image(size_t(3 * kFace) * (2 * kFace) * 4, 0);
    std::vector<float> texels(size_t(kFace) * kFace, 0.0f);
    std::vector<float> faceZ(size_t(kFace) * kFace, 0.0f);
    GLFunctionTable& gl = m_Device->GetGLWrapper().gl;
    for (int face = 0; face < 6; ++face)
    {
        // The face bound now rather than at the next draw, then read through the same framebuffer.
        RenderTexture::ActivateAsTarget(map, 0, face, 0);
        m_Device->Framebuffers().ApplyPendingActions();
        m_Device->FinishRendering();
        GLint drawn = 0;
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
        gl.glReadPixels(0, 0, kFace, kFace, GL_RED, GL_FLOAT, texels.data());
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        const int column = face % 3, row = face < 3 ? 1 : 0;
        for (int y = 0; y < kFace; ++y)
            for (int x = 0; x < kFace; ++x)
            {
                const float value = texels[size_t(y * kFace + x)];
                if (face == 4)
                    faceZ[size_t(y * kFace + x)] = value;
                const uint8_t grey = uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
                uint8_t* out = &image[size_t(((row * kFace + y) * 3 * kFace + column * kFace + x) * 4)];
                out[0] = out[1] = out[2] = grey;
                out[3] = 255;
            }
    }
    RenderTexture::ActivateAsTarget(nullptr);
    GetTemporaryRenderTexturePool().Release(map);
    EndRender();

    // What the +Z face holds where a point shows in it, through that face's view and projection.
    const Matrix4x4f faceViewProjection = header.faceProjections[4] * header.faceViews[4];
    auto storedAt = [&](const Vector3f& point)
    {
        Vector3f clip;
        EXPECT_TRUE(faceViewProjection.PerspectiveMultiplyPoint3(point, clip));
        const int x = std::clamp(int(std::floor((clip.x * 0.5f + 0.5f) * kFace)), 0, kFace - 1);
        const int y = std::clamp(int(std::floor((clip.y * 0.5f + 0.5f) * kFace)), 0, kFace - 1);
        return faceZ[size_t(y * kFace + x)];
    };
    const Vector3f casterCentre(0.0f, 0.0f, kCasterDepth);
    EXPECT_NEAR(storedAt(casterCentre), Magnitude(casterCentre - position) / range, 0.01f);
    const Vector3f ground(4.0f, 4.0f, kGroundDepth); // seen past the caster's edge
    EXPECT_NEAR(storedAt(ground), Magnitude(ground - position) / range, 0.01f);
    EXPECT_EQ(golden::Compare("shadow-point-cube", image, 3 * kFace, 2 * kFace), "");
}
