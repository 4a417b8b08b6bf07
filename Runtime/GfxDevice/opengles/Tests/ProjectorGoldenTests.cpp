// A projector drawn for real on Mesa through the GLES device: a light grey plane drawn by the
// camera's scene loop, then the projector's render node multiplying a four-colour texture onto
// it, read back and compared with a golden in Goldens/.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderManagerHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/Forward/ProjectorRendering.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kProjectorGoldenSize = 64;

Vector2f ProjectorGoldenScreenSize()
{
    return Vector2f(float(kProjectorGoldenSize), float(kProjectorGoldenSize));
}

// The projected texture through the projector matrix, multiplied into the target; nothing outside
// the projector's frustum or behind it.
const char kProjectedShader[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp mat4 orvix_Projector;
in highp vec4 in_POSITION0;
out highp vec4 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = orvix_Projector * vec4(in_POSITION0.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _ShadowTex;
in highp vec4 vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    if (vs_TEXCOORD0.w <= 0.0)
        discard;
    highp vec2 uv = vs_TEXCOORD0.xy / vs_TEXCOORD0.w;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        discard;
    SV_Target0 = texture(_ShadowTex, uv);
}
#endif
)";

AuthoredShader ProjectedShader()
{
    AuthoredShader shader;
    shader.name = "Test/Projected";
    SerializedProperty texture;
    texture.m_Name = "_ShadowTex";
    texture.m_Type = 4; // texture
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = 2; // 2D
    shader.properties.m_Props.push_back(texture);
    AuthoredPass pass;
    pass.state.culling.val = 0.0f;
    pass.state.zTest.val = 4.0f; // less or equal: the plane's own depth
    pass.state.zWrite.val = 0.0f;
    pass.state.rtBlend[0].srcBlend.val = 2.0f;  // destination colour
    pass.state.rtBlend[0].destBlend.val = 0.0f; // zero
    pass.state.rtBlend[0].srcBlendAlpha.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 1.0f;
    pass.glsl = kProjectedShader;
    shader.passes.push_back(pass);
    return shader;
}

void DrawBothFaces(SerializedShader& form)
{
    form.m_SubShaders[0].m_Passes[0].m_State.culling.val = 0.0f;
}

class ProjectorGoldenFixture : public MesaPassDeviceTest
{
protected:
    void SetUp() override
    {
        MesaPassDeviceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        CameraHooks hooks;
        hooks.screenSize = &ProjectorGoldenScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        m_HooksSet = true;
        CreateRenderManager();
        InstallCameraRenderManagerHooks();

        // No game object: the camera sits at the origin looking along +z, an orthographic view of
        // the square from -1 to 1, as the projector does (its frustum 16 degrees wide).
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        GetRenderManager()->SetCurrentCamera(m_Camera->GetInstanceID(), nullptr);
        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
    }
    void TearDown() override
    {
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
        for (Object* object : m_Owned)
            DestroyObjectImmediate(object, true);
        m_Geometry.reset();
        if (RenderManager* manager = GetRenderManager())
            manager->SetCurrentCamera(0, nullptr);
        DestroyRenderManager();
        if (m_Camera != nullptr)
            DestroyAndFreeObject(m_Camera);
        if (m_HooksSet)
            SetCameraHooks(m_PreviousHooks);
        SetBuiltinShaderLoader(nullptr);
        MesaPassDeviceTest::TearDown();
    }

    // Four quadrants, point sampled: red lower left, green lower right, blue upper left, yellow
    // upper right.
    Texture2D* MakeQuadrantTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        constexpr int kSize = 8;
        EXPECT_TRUE(texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, 1, 0));
        // RGBA32 texels as little-endian words: red in the low byte.
        const uint32_t colors[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
        std::vector<uint32_t> texels(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                texels[size_t(y * kSize + x)] = colors[(y >= kSize / 2 ? 2 : 0) + (x >= kSize / 2 ? 1 : 0)];
        texture->SetPixels32(0, texels.data(), kSize * kSize);
        texture->SetWrapMode(1);
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        m_Owned.push_back(texture);
        return texture;
    }

    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels(size_t(kProjectorGoldenSize) * kProjectorGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kProjectorGoldenSize, kProjectorGoldenSize, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b)
    {
        const uint8_t* p = &pixels[size_t((y * kProjectorGoldenSize + x) * 4)];
        EXPECT_NEAR(p[0], r, 2) << "pixel " << x << "," << y;
        EXPECT_NEAR(p[1], g, 2) << "pixel " << x << "," << y;
        EXPECT_NEAR(p[2], b, 2) << "pixel " << x << "," << y;
    }

    ShaderObjectTestScope m_Objects{&RegisterTextureClass,   &RegisterTexture2DClass, &RegisterMaterialClass,
                                    &RegisterComponentClass, &RegisterBehaviourClass, &RegisterCameraClass,
                                    &RegisterProjectorClass};
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Object*> m_Owned;
    std::vector<RenderNodeMaterial> m_Entries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    CameraHooks m_PreviousHooks;
    bool m_HooksSet = false;
    Camera* m_Camera = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
};
} // namespace

// The plane 5 units ahead fills the view; the projector at the camera's place, 16 degrees wide,
// covers the middle 0.7 of it on either side (5 tan 8°), where the plane's grey (0.8) takes the
// texture's colours multiplied in: 204 in the channels a quadrant has, 0 in the others. The rest
// of the plane keeps its grey. Drawn either by calling the projector node's render callback after
// the camera's scene loop, or by the scene loop itself with the node behind the renderers' nodes
// and the projector material in the transparent queue, after the plane.
class ProjectorGoldenTest : public ProjectorGoldenFixture
{
protected:
    void ProjectOntoPlane(bool throughCamera);
};

void ProjectorGoldenTest::ProjectOntoPlane(bool throughCamera)
{
    InstallProjectorRendering();
    Shader* plain =
        LoadAuthoredTestShader(m_Objects, m_Loaded, FindBuiltinTestShader(m_Assets, "Unlit/Color"), &DrawBothFaces);
    Shader* projected = LoadAuthoredTestShader(m_Objects, m_Loaded, ProjectedShader());
    ASSERT_TRUE(plain != nullptr && projected != nullptr && projected->IsSupported());
    Material* planeMaterial = Material::CreateMaterial(plain, 0);
    FastPropertyName color;
    color.Init("_Color");
    planeMaterial->SetColor(color, ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f));
    m_Owned.push_back(planeMaterial);
    Material* projectorMaterial = Material::CreateMaterial(projected, 0);
    FastPropertyName shadowTex;
    shadowTex.Init("_ShadowTex");
    projectorMaterial->SetTexture(shadowTex, MakeQuadrantTexture());
    if (throughCamera)
        projectorMaterial->SetCustomRenderQueue(3000);
    m_Owned.push_back(projectorMaterial);

    Projector* projector = static_cast<Projector*>(Object::Produce(
        Projector::GetClassTypeRecord(), Projector::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    projector->SetDefaultValues();
    projector->SetFieldOfView(16.0f);
    projector->SetMaterial(projectorMaterial);
    m_Owned.push_back(projector);

    RenderNodeQueue& queue = m_Shared->m_NodeQueue;
    m_Entries.resize(1);
    queue.ReserveNodes(2);
    TestQuadRenderer plane{Vector3f(0.0f, 0.0f, 5.0f), 2.0f, planeMaterial, false};
    plane.MakeNode(queue, m_Entries[0], *m_Geometry);
    const int32_t slot = queue.AddNode();
    ASSERT_EQ(PrepareProjectorRenderNode(1, slot, projector, queue, queue.GetMainThreadScratch()), 1);
    if (throughCamera)
        queue.SetExtraNodeCount(1);

    m_Device->BeginFrame();
    ImageFilterLists& holder = m_Camera->GetImageFilterLists();
    CreateRenderLoopContext(*m_Camera, m_Shared, holder);
    m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
    SetCameraMatricesForLoop(*m_Camera, true);
    RenderSceneLoop(holder, kRenderingPathForward, m_Results, nullptr, 0);
    if (!throughCamera)
        RenderProjectorNode(queue, uint32_t(slot), GetGlobalPassContext());
    ReleaseRenderLoopContext(holder);
    m_Device->FinishRendering();
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("Projector", "", 0));

    // The texture covers pixels 9.5 to 54.5 either way (0.7027 of the half width of 32).
    ExpectPixel(pixels, 20, 20, 204, 0, 0);   // lower left: red
    ExpectPixel(pixels, 44, 20, 0, 204, 0);   // lower right: green
    ExpectPixel(pixels, 20, 44, 0, 0, 204);   // upper left: blue
    ExpectPixel(pixels, 44, 44, 204, 204, 0); // upper right: yellow
    ExpectPixel(pixels, 4, 32, 204, 204, 204);
    ExpectPixel(pixels, 32, 60, 204, 204, 204);
    EXPECT_EQ(golden::Compare("projector-quadrants", pixels, kProjectorGoldenSize, kProjectorGoldenSize), "");
}

TEST_F(ProjectorGoldenTest, ProjectsItsTextureOntoAPlane)
{
    ProjectOntoPlane(false);
}

TEST_F(ProjectorGoldenTest, ACameraRenderDrawsTheProjectorNode)
{
    ProjectOntoPlane(true);
}
