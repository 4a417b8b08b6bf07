// A camera's depth, depth-normals and motion vectors textures drawn for real on Mesa through the
// GLES device, with tiny test shaders: a shadow-caster pass for the depth pass, a "RenderType"
// replacement shader for depth-normals and a motion-vector shader of four passes. The textures
// are shown (the depth and motion ones through a small shader onto the back buffer), read back
// and compared with goldens in Goldens/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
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
#include "Runtime/Graphics/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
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

// The vertex stage every test shader shares: the object's position through its world matrix and
// the view-projection.
const char kObjectVertex[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
)";

// An unlit colour pass, and the caster pass the depth pass draws (it writes depth only; its
// colour goes nowhere in a depth texture).
const std::string kColorPass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
out lowp vec4 SV_Target0;
void main() { SV_Target0 = _Color; }
#endif
)";

// Depth-normals as this test encodes them: a fixed normal code in red and green, the window depth
// in blue.
const std::string kDepthNormalsPass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision highp float;
out highp vec4 SV_Target0;
void main() { SV_Target0 = vec4(0.25, 0.75, gl_FragCoord.z, 1.0); }
#endif
)";

// The camera-motion passes write no motion (the camera stands still); the object pass writes half
// the clip-space move of the object since the previous frame, from its previous matrix. With the
// camera still its previous view-projection is the current one, so the test shader takes the
// device's for both (the device may flip a texture target's rows in its own).
const std::string kCameraMotionPass = std::string(kObjectVertex) + R"(#ifdef FRAGMENT
precision highp float;
out highp vec4 SV_Target0;
void main() { SV_Target0 = vec4(0.0, 0.0, 0.0, 0.0); }
#endif
)";
const char kObjectMotionPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp mat4 _PreviousM;
in highp vec4 in_POSITION0;
out highp vec4 vs_CURRENT;
out highp vec4 vs_PREVIOUS;
void main()
{
    vec4 position = vec4(in_POSITION0.xyz, 1.0);
    vs_CURRENT = orvix_MatrixVP * (orvix_ObjectToWorld * position);
    vs_PREVIOUS = orvix_MatrixVP * (_PreviousM * position);
    gl_Position = vs_CURRENT;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 vs_CURRENT;
in highp vec4 vs_PREVIOUS;
out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4((vs_CURRENT.xy / vs_CURRENT.w - vs_PREVIOUS.xy / vs_PREVIOUS.w) * 0.5, 0.0, 1.0);
}
#endif
)";

// Shows a texture over the whole target: depth as grey (mode 0), motion around mid grey (1), or
// colour as it is (2).
const char kShowTexturePass[] = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
uniform highp float _ShowMode;
in highp vec2 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    vec4 value = texture(_MainTex, vs_TEXCOORD0);
    if (_ShowMode > 1.5)
        SV_Target0 = value;
    else if (_ShowMode > 0.5)
        SV_Target0 = vec4(0.5 + value.xy, 0.0, 1.0);
    else
        SV_Target0 = vec4(value.rrr, 1.0);
}
#endif
)";

constexpr float kLessEqual = 4.0f, kAlways = 8.0f;

class DepthPassGoldenTest : public MesaDeviceTest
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
        m_TargetHooks.Install(kSize);

        m_OwnRenderManager = GetRenderManager() == nullptr;
        if (m_OwnRenderManager)
            CreateRenderManager();
        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);

        // No game object: the camera sits at the origin looking along +z, an orthographic view of
        // the square from -1 to 1, depths 1 to 10.
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        m_Camera->SetNear(1.0f);
        m_Camera->SetFar(10.0f);
        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        m_Show = MakeMaterial(MakeShader("Test/ShowTexture", {}, {{TestPassState(kAlways, false), kShowTexturePass}}));
    }
    void TearDown() override
    {
        if (m_Camera != nullptr)
            m_Camera->ReleaseDepthTextures();
        CleanupMotionVectorMaterial();
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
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
        if (m_OwnRenderManager)
            DestroyRenderManager();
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
    Material* MakeMaterial(Shader* shader)
    {
        if (shader == nullptr)
            return nullptr;
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }
    // An opaque material with a caster pass, tagged for the depth-normals replacement.
    Material* CasterMaterial(const char* renderType = "Opaque")
    {
        Shader* shader = MakeShader("Test/Caster", {{"RenderType", renderType}},
                                    {{TestPassState(kLessEqual, true, "ForwardBase"), kColorPass},
                                     {TestPassState(kLessEqual, true, "ShadowCaster"), kColorPass}});
        return MakeMaterial(shader);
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

    // The render's start as the camera makes it: its context over the nodes and its state.
    void BeginRender()
    {
        m_Device->BeginFrame();
        CreateRenderLoopContext(*m_Camera, m_Shared, m_Camera->GetImageFilterLists());
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
    }
    void EndRender()
    {
        ReleaseRenderLoopContext(m_Camera->GetImageFilterLists());
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("DepthPassGolden", "", 0));
    }
    std::vector<uint8_t> ReadTarget()
    {
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The texture drawn over the back buffer by the show shader, read back.
    enum ShowMode
    {
        kShowDepth,
        kShowMotion,
        kShowColor,
    };
    std::vector<uint8_t> Show(RenderTexture* texture, ShowMode mode)
    {
        RenderTexture::ActivateAsTarget(nullptr);
        m_Device->SetViewport(RectInt(0, 0, kSize, kSize));
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        FastPropertyName mainTex, showMode;
        mainTex.Init("_MainTex");
        showMode.Init("_ShowMode");
        m_Show->SetTexture(mainTex, texture);
        m_Show->SetFloat(showMode, float(mode));
        EXPECT_NE(m_Show->SetPass(0, *GetGlobalPassContext()), -1);
        FullScreenQuadGLES quad(*m_Device, false);
        quad.Draw();
        return ReadTarget();
    }
    static int Red(const std::vector<uint8_t>& pixels, int x, int y) { return pixels[size_t((y * kSize + x) * 4)]; }
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, const uint8_t (&rgb)[3])
    {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixels[size_t((y * kSize + x) * 4 + channel)], rgb[channel], 2.0)
                << "pixel " << x << "," << y << " channel " << channel;
    }

    ShaderObjectTestScope m_Objects{
        &RegisterTextureClass,  &RegisterTexture2DClass,     &RegisterRenderTextureClass,
        &RegisterMaterialClass, &RegisterComponentClass,     &RegisterBehaviourClass,
        &RegisterCameraClass,   &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass};
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    SceneTargetHooksGLES m_TargetHooks;
    bool m_OwnTags = false;
    bool m_OwnRenderManager = false;
    GraphicsSettings* m_Graphics = nullptr;
    Camera* m_Camera = nullptr;
    Material* m_Show = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
};
} // namespace

// Three caster quads at depths 2, 5 and 8 in the depth texture, nearer ones over farther ones; the
// texture cleared to depth 1 elsewhere. An orthographic view's window depth is (z - 1) / 9.
TEST_F(DepthPassGoldenTest, DepthTexture)
{
    Material* caster = CasterMaterial();
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(m_Show, nullptr);
    // Pixel x covers X from x / 32 - 1.
    MakeNodes({
        {Vector3f(0.3f, 0.3f, 8.0f), 1.0f, caster},
        {Vector3f(-0.3f, -0.3f, 2.0f), 1.0f, caster},
        {Vector3f(0.0f, 0.0f, 5.0f), 1.0f, caster},
    });
    BeginRender();
    m_Camera->RenderDepthTexture(m_Results, *GetGlobalPassContext(), 0);
    RenderTexture* depth = m_Camera->GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    const std::vector<uint8_t> pixels = Show(depth, kShowDepth);
    EndRender();

    // How view depth maps to the texture is the device's; an orthographic view's is affine, so the
    // nearer quads are darker and equal steps in z are equal steps in the texture.
    const int z2 = Red(pixels, 14, 14); // z 2 over z 5
    const int z5 = Red(pixels, 45, 45); // z 5 over z 8
    const int z8 = Red(pixels, 56, 56); // z 8 alone
    EXPECT_LT(z2, z5);
    EXPECT_LT(z5, z8);
    EXPECT_NEAR(z5 - z2, z8 - z5, 2);
    ExpectPixel(pixels, 2, 60, {255, 255, 255}); // nothing: the clear's depth 1
    EXPECT_EQ(golden::Compare("depth-texture", pixels, kSize, kSize), "");
}

// The depth-normals texture: quads whose material has the "RenderType" value of the replacement's
// sub-shader draw its pass (depth-tested among themselves); a "Transparent" one is not drawn and
// the clear colour (0.5, 0.5, 1, 1) stays.
TEST_F(DepthPassGoldenTest, DepthNormalsTexture)
{
    Material* opaque = CasterMaterial("Opaque");
    Material* transparent = CasterMaterial("Transparent");
    Shader* depthNormals = MakeShader("Test/DepthNormals", {{"RenderType", "Opaque"}},
                                      {{TestPassState(kLessEqual, true), kDepthNormalsPass}});
    ASSERT_NE(depthNormals, nullptr);
    ASSERT_NE(transparent, nullptr);
    m_Graphics->m_DepthNormals.m_Shader = depthNormals;
    MakeNodes({
        {Vector3f(0.3f, 0.3f, 8.0f), 1.0f, opaque},
        {Vector3f(-0.3f, -0.3f, 2.0f), 1.0f, opaque},
        {Vector3f(-0.5f, 0.5f, 1.5f), 0.8f, transparent},
    });
    BeginRender();
    m_Camera->RenderDepthNormalsTexture(m_Results, *GetGlobalPassContext(), 0);
    RenderTexture* texture = m_Camera->GetDepthNormalsTexture();
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> pixels = Show(texture, kShowColor);
    EndRender();

    // The test shader's code in red and green; the depths in blue as the device maps them, nearer
    // less.
    ExpectPixel(pixels, 14, 14, {64, 191, pixels[size_t((14 * kSize + 14) * 4 + 2)]}); // z 2
    ExpectPixel(pixels, 56, 56, {64, 191, pixels[size_t((56 * kSize + 56) * 4 + 2)]}); // z 8
    EXPECT_LT(pixels[size_t((14 * kSize + 14) * 4 + 2)], pixels[size_t((56 * kSize + 56) * 4 + 2)]);
    ExpectPixel(pixels, 8, 56, {128, 128, 255}); // the transparent quad: not drawn
    ExpectPixel(pixels, 60, 4, {128, 128, 255}); // nothing
    EXPECT_EQ(golden::Compare("depth-normals-texture", pixels, kSize, kSize), "");
}

// Motion vectors of quads that moved since the previous frame, from x -0.25 and from x 0 to 0.25:
// half their clip-space move (0.25 and 0.125) in red over the still camera's zero motion; a still
// quad gets no record and shows none. The camera draws to the back buffer: the texture has its
// own depth and the camera motion is pass 2.
TEST_F(DepthPassGoldenTest, MotionVectorsOfMovedQuads)
{
    Material* caster = CasterMaterial();
    Shader* motion = MakeShader("Test/MotionVectors", {},
                                {{TestPassState(kAlways, false), kCameraMotionPass},
                                 {TestPassState(kAlways, false), kCameraMotionPass},
                                 {TestPassState(kAlways, false), kCameraMotionPass},
                                 {TestPassState(kAlways, false, "MotionVectors"), kObjectMotionPass}});
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[kMotionVectorTextureFormat] != 0);
    m_Graphics->m_MotionVectors.m_Shader = motion;
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureMotionVectors);
    MakeNodes({
        {Vector3f(0.25f, 0.5f, 5.0f), 0.5f, caster},
        {Vector3f(0.25f, -0.5f, 5.0f), 0.5f, caster},
        {Vector3f(-0.5f, 0.0f, 5.0f), 0.5f, caster},
    });
    RenderNodeQueue& queue = m_Shared->m_NodeQueue;
    const float moves[3] = {0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        Matrix4x4f previous = queue.GetNode(i).m_WorldMatrix;
        previous[12] -= moves[i];
        queue.GetNode(i).m_PreviousWorldMatrix = previous;
    }

    CameraTargetScope scope(*m_Camera);
    BeginRender();
    RenderLoopContext& context = *m_Camera->GetImageFilterLists().m_Context;
    SetupTransparencySort(context, 0, false);
    BuildRenderObjectLists(context);
    RenderMotionVectors(context, m_Results);
    RenderTexture* texture = GetCurrentCameraStack()->GetTemporaryBuiltin(kMotionVectorBuiltinTexture, -1, -1, 2,
                                                                          kMotionVectorTextureFormat, 0, 1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDesc().colorFormat, int(kMotionVectorTextureFormat));
    const std::vector<uint8_t> pixels = Show(texture, kShowMotion);
    EndRender();

    ExpectPixel(pixels, 40, 48, {191, 128, 0}); // moved by 0.5
    ExpectPixel(pixels, 40, 16, {159, 128, 0}); // moved by 0.25
    ExpectPixel(pixels, 16, 32, {128, 128, 0}); // still
    ExpectPixel(pixels, 60, 60, {128, 128, 0}); // the camera's own motion: none
    EXPECT_EQ(golden::Compare("motion-vectors-moved-quads", pixels, kSize, kSize), "");
}
