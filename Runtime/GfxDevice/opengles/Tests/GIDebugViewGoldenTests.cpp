// The realtime GI debug views drawn for real on Mesa through the GLES device: a texture view with its
// border and a mesh renderer's lightmap UV layout over it, the wire box of renderer bounds, and the
// cases that draw nothing (a texture without texels, a missing colour shader), each leaving the
// device's viewport and matrices as they were. Small shaders stand in for the debug shaders the
// views look up by name. Read back and compared with goldens in Goldens/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GI/Debug/GIDebugViews.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kDebugGoldenSize = 64;

// Mesh vertices at their lightmap UVs: the second set under the baked scale-offset, else the third
// under the realtime one.
const char kDebugUVLayoutShader[] = R"(#version 300 es
#ifdef VERTEX
uniform highp vec4 orvix_DynamicLightmapST;
uniform highp vec4 orvix_LightmapST;
uniform highp mat4 orvix_MatrixVP;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * orvix_LightmapST.xy + orvix_LightmapST.zw
                                     : in_TEXCOORD1 * orvix_DynamicLightmapST.xy + orvix_DynamicLightmapST.zw;
    gl_Position = orvix_MatrixVP * vec4(uv, in_POSITION0.z * 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
out lowp vec4 SV_Target0;
void main() { SV_Target0 = _Color; }
#endif
)";

AuthoredShader DebugShader(const char* name, const char* glsl,
                           std::initializer_list<std::pair<const char*, int>> properties)
{
    AuthoredShader shader;
    shader.name = name;
    for (const auto& entry : properties)
    {
        SerializedProperty property;
        property.m_Name = entry.first;
        property.m_Type = entry.second;
        shader.properties.m_Props.push_back(property);
    }
    AuthoredPass pass;
    pass.state.culling.val = 0.0f;
    pass.glsl = glsl;
    shader.passes.push_back(pass);
    return shader;
}

class DebugScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return kDebugGoldenSize; }
    int32_t GetHeight() const override { return kDebugGoldenSize; }
};

class GIDebugViewGoldenTest : public MesaPassDeviceTest
{
protected:
    void SetUp() override
    {
        // Immediate-mode quads and lines go through the player's dynamic vertex buffer.
        InstallGenericDynamicVBOCreation();
        MesaPassDeviceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        // The built-in texture and colour shaders stand in for the texture view's and the border's.
        AuthoredShader textureView = FindBuiltinTestShader(m_Assets, "Unlit/Texture");
        textureView.name = "Hidden/GIDebug/TextureUV";
        SetScreenManagerFactory([]() -> ScreenManager* { return new DebugScreen(); });
        InitScreenManager();
        s_Shaders[0] = LoadAuthoredTestShader(m_Objects, m_Loaded, textureView);
        s_Shaders[1] = LoadAuthoredTestShader(m_Objects, m_Loaded, FindBuiltinTestShader(m_Assets, "Unlit/Color"));
        s_Shaders[2] = LoadAuthoredTestShader(
            m_Objects, m_Loaded,
            DebugShader("Hidden/GIDebug/UV1sAsPositions", kDebugUVLayoutShader, {{"_Color", 0}, {"_StaticUV1", 2}}));
        for (Shader* shader : s_Shaders)
            ASSERT_TRUE(shader != nullptr && shader->IsSupported());
        s_ColorMissing = false;
        SetGIDebugShaderFinder(&FindTestShader);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            CleanupGIDebugMaterials();
            SetGIDebugShaderFinder(nullptr);
            for (Object* object : m_Made)
                DestroyObjectImmediate(object, true);
            ReleaseScreenManager();
            SetScreenManagerFactory(nullptr);
        }
        MesaPassDeviceTest::TearDown();
    }

    static Shader* FindTestShader(const char* name)
    {
        const char* names[3] = {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"};
        for (int i = 0; i < 3; ++i)
            if (std::string(name) == names[i])
                return i == 1 && s_ColorMissing ? nullptr : s_Shaders[i];
        return nullptr;
    }

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        m_Made.push_back(object);
        return object;
    }
    // 8 x 4 texels: left half red, right half blue, the top row white.
    Texture2D* MakeTexture()
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        uint32_t texels[32];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                texels[y * 8 + x] = y == 3 ? 0xFFFFFFFFu : x < 4 ? 0xFF0000FFu : 0xFFFF0000u; // RGBA bytes
        texture->SetPixels32(0, texels, 32);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    }
    // A renderer of a triangle whose second UV set covers the lower left half of the unit square.
    MeshRenderer* MakeRenderer()
    {
        Mesh* mesh = Make<Mesh>();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const float uv1[6] = {0, 0, 1, 0, 0, 1};
        const int32_t indices[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetUVs(1, uv1, 2, 3);
        mesh->SetTriangles(0, indices, 3);
        MeshRenderer* renderer = Make<MeshRenderer>();
        renderer->SetMeshID(mesh->GetInstanceID());
        renderer->UpdateCachedMeshes();
        renderer->SetMaterialCount(1);
        return renderer;
    }
    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels(size_t(kDebugGoldenSize) * kDebugGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kDebugGoldenSize, kDebugGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        return pixels;
    }
    void ExpectStateKept(const Matrix4x4f& world, const Matrix4x4f& view, const Matrix4x4f& projection)
    {
        EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, kDebugGoldenSize, kDebugGoldenSize));
        EXPECT_EQ(memcmp(m_Device->GetWorldMatrix().m_Data, world.m_Data, sizeof(world.m_Data)), 0);
        EXPECT_EQ(memcmp(m_Device->GetViewMatrix().m_Data, view.m_Data, sizeof(view.m_Data)), 0);
        EXPECT_EQ(memcmp(m_Device->GetProjectionMatrix().m_Data, projection.m_Data, sizeof(projection.m_Data)), 0);
    }

    ShaderObjectTestScope m_Objects{&RegisterTextureClass,  &RegisterTexture2DClass,   &RegisterMaterialClass,
                                    &RegisterMeshClass,     &RegisterComponentClass,   &RegisterBehaviourClass,
                                    &RegisterRendererClass, &RegisterMeshRendererClass};
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Object*> m_Made;
    static inline Shader* s_Shaders[3] = {};
    static inline bool s_ColorMissing = false;
};

TEST_F(GIDebugViewGoldenTest, TextureViewWithBorderAndUVLayout)
{
    Texture2D* texture = MakeTexture();
    MeshRenderer* renderer = MakeRenderer();
    renderer->GetRendererData().m_LightmapST = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    m_Device->BeginFrame();
    BeginIdentityScene(*m_Device, kDebugGoldenSize);
    const Matrix4x4f world = m_Device->GetWorldMatrix();
    const Matrix4x4f view = m_Device->GetViewMatrix();
    const Matrix4x4f projection = m_Device->GetProjectionMatrix();
    DrawGIDebugTextureView(texture, 0, renderer, kGIDebugAlbedo, 1.0f);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("GIDebugView", "", 0));
    EXPECT_EQ(golden::Compare("gi-debug-texture-view", pixels, kDebugGoldenSize, kDebugGoldenSize), "");
    ExpectStateKept(world, view, projection);
    // An 8 x 4 texture on a 64 x 64 screen is 54 x 27 at (5, 5), inside a white border at (4, 4).
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &pixels[size_t(y * kDebugGoldenSize + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(4, 20), (std::vector<int>{255, 255, 255})) << "border";
    EXPECT_EQ(at(59, 20), (std::vector<int>{255, 255, 255})) << "border";
    EXPECT_EQ(at(60, 20), (std::vector<int>{0, 0, 0})) << "outside";
    // The view's projection has its top at 0, so the texture's last row (white) lies at the viewport's
    // first rows.
    EXPECT_EQ(at(50, 20), (std::vector<int>{0, 0, 255})) << "right half of the texture";
    EXPECT_EQ(at(10, 20), (std::vector<int>{255, 0, 0})) << "left half of the texture";
    EXPECT_EQ(at(50, 8), (std::vector<int>{255, 255, 255})) << "the texture's last row";
    // The UV layout (filled: the device has no wireframe) in the wire colour over the view's middle.
    EXPECT_EQ(at(22, 22), (std::vector<int>{125, 176, 250}));
}

TEST_F(GIDebugViewGoldenTest, BoundsAreAWireBox)
{
    m_Device->BeginFrame();
    BeginIdentityScene(*m_Device, kDebugGoldenSize);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5.0f, 5.0f, 0.0f)); // replaced by identity while the box draws
    m_Device->SetWorldMatrix(world);
    DrawGIDebugBounds(0.0f, 0.0f, 0.0f, 0.5f, 0.25f, 0.5f);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    EXPECT_EQ(golden::Compare("gi-debug-bounds", pixels, kDebugGoldenSize, kDebugGoldenSize), "");
    EXPECT_EQ(memcmp(m_Device->GetWorldMatrix().m_Data, world.m_Data, sizeof(world.m_Data)), 0);
    // Identity projection: x from -0.505 to 0.505 covers pixels 16 ... 48; nothing at the centre.
    const uint8_t* centre = &pixels[size_t(32 * kDebugGoldenSize + 32) * 4];
    EXPECT_EQ(centre[0] + centre[1] + centre[2], 0);
}

TEST_F(GIDebugViewGoldenTest, NothingIsDrawnWithoutTexelsOrColourShader)
{
    Texture2D* empty = Make<Texture2D>();
    Texture2D* texture = MakeTexture();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "no texels" : "no colour shader");
        s_ColorMissing = round == 1;
        CleanupGIDebugMaterials();
        m_Device->BeginFrame();
        BeginIdentityScene(*m_Device, kDebugGoldenSize);
        const Matrix4x4f world = m_Device->GetWorldMatrix();
        const Matrix4x4f view = m_Device->GetViewMatrix();
        const Matrix4x4f projection = m_Device->GetProjectionMatrix();
        const int64_t draws = m_Device->GetFrameStats().draws.drawCalls;
        DrawGIDebugTextureView(round == 0 ? empty : texture, 1, nullptr, kGIDebugIrradiance, round == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(m_Device->GetFrameStats().draws.drawCalls, draws);
        const std::vector<uint8_t> pixels = ReadBack();
        m_Device->EndFrame();
        ExpectStateKept(world, view, projection);
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ(pixels[i] + pixels[i + 1] + pixels[i + 2], 0) << "texel " << i / 4;
    }
}
} // namespace
