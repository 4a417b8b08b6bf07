// Shadow maps drawn for real on Mesa through the GLES device: a small caster quad in front of a
// large ground quad, seen by a perspective camera. A spot light's map is drawn from its set-up
// record and sampled by a small receiver shader drawing the ground; the image (white lit, black in
// shadow) is read back and compared with a golden in Goldens/. Where the shadow falls follows from
// the light's position alone: the caster's square at depth 6 is thrown onto the ground at depth 12
// along the rays from the light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapLayout.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapRendering.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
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
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kSize = 64;
constexpr float kCasterDepth = 6.0f;
constexpr float kGroundDepth = 12.0f;

// The caster pass: position through the world matrix and view-projection, pushed away from the
// light by the bias's first value; only its depth counts.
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
    gl_Position.z += orvix_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vs_WORLD, 1.0);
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
uniform highp mat4 _SpotMatrix;
in highp vec3 vs_WORLD;
out highp vec4 SV_Target0;
void main()
{
    vec4 coord = _SpotMatrix * vec4(vs_WORLD, 1.0);
    float lit = coord.z / coord.w - 0.002 > texture(_MainTex, coord.xy / coord.w).r ? 0.0 : 1.0;
    SV_Target0 = vec4(lit, lit, lit, 1.0);
}
#endif
)";

SerializedShaderState PassState(float zTest, bool zWrite, const char* lightMode = nullptr)
{
    SerializedShaderState state;
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(1.0f);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(0.0f);
    state.rtBlend[0].srcBlendAlpha = SerializedShaderFloatValue(1.0f);
    state.rtBlend[0].destBlendAlpha = SerializedShaderFloatValue(0.0f);
    state.rtBlend[0].colMask = SerializedShaderFloatValue(15.0f);
    state.zTest = SerializedShaderFloatValue(zTest);
    state.zWrite = SerializedShaderFloatValue(zWrite ? 1.0f : 0.0f);
    state.culling = SerializedShaderFloatValue(0.0f);
    if (lightMode != nullptr)
        state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(lightMode);
    return state;
}
constexpr float kLessEqual = 4.0f;

Vector2f ScreenSize()
{
    return Vector2f(float(kSize), float(kSize));
}
bool CameraPixelSize(int& width, int& height)
{
    width = height = kSize;
    return true;
}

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
        TemporaryRenderTexturePool::Create();
        m_PreviousTextureHooks = GetTextureHooks();
        GetTextureHooks().currentCameraPixelSize = &CameraPixelSize;
        CameraHooks hooks;
        hooks.screenSize = &ScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        m_HooksSet = true;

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

        Shader* caster = MakeShader("Test/ShadowCaster", {{PassState(kLessEqual, true, "ShadowCaster"), kCasterPass}});
        m_Caster = MakeMaterial(caster);
        m_Receiver = MakeMaterial(MakeShader("Test/ShadowReceiver", {{PassState(kLessEqual, true), kReceiverPass}}));
    }
    void TearDown() override
    {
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
        if (m_HooksSet)
        {
            SetCameraHooks(m_PreviousHooks);
            GetTextureHooks() = m_PreviousTextureHooks;
            GetTemporaryRenderTexturePool().DestroyAll();
            TemporaryRenderTexturePool::Destroy();
        }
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
        return {{Vector3f(0.0f, 0.0f, kCasterDepth), 2.0f, m_Caster}, {Vector3f(0.0f, 0.0f, kGroundDepth), 16.0f, m_Caster}};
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

    ShaderObjectTestScope m_Objects{
        &RegisterTextureClass,  &RegisterTexture2DClass,     &RegisterRenderTextureClass,
        &RegisterMaterialClass, &RegisterComponentClass,     &RegisterBehaviourClass,
        &RegisterCameraClass};
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::vector<RenderNodeMaterial> m_HeaderEntries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    CameraHooks m_PreviousHooks;
    TextureHooks m_PreviousTextureHooks;
    bool m_HooksSet = false;
    bool m_OwnTags = false;
    Camera* m_Camera = nullptr;
    Material* m_Caster = nullptr;
    Material* m_Receiver = nullptr;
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
    // The map's matrix reaches the receiver as a material value: this device's programs get no
    // built-in shadow matrices.
    FastPropertyName spotMatrix;
    spotMatrix.Init("_SpotMatrix");
    m_Receiver->SetMatrix(spotMatrix, header.atlasMatrices[0]);
    const std::vector<uint8_t> pixels = DrawReceiver(map);
    GetTemporaryRenderTexturePool().Release(map);
    EndRender();

    ExpectShadowOfCaster(pixels, position);
    EXPECT_EQ(golden::Compare("shadow-spot", pixels, kSize, kSize), "");
}
