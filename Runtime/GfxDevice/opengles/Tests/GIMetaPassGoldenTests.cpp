// The realtime GI meta pass drawn for real on Mesa through the GLES device: two mesh renderers placed
// in a system's atlas by their realtime lightmap scale-offsets, drawn with a small meta shader, read
// back (albedo as bytes, emission as half floats), dilated into the gutters and halved; the render
// and the post-processed albedo are compared with goldens in Goldens/, the emission by its values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// The system's output is 8 x 8; the meta pass renders twice that.
constexpr int kMetaOutput = 8;
constexpr int kMetaRender = 2 * kMetaOutput;

// Places each vertex at its second UV set in the atlas and writes the albedo colour or the emission
// colour as the fragment control asks.
const char kMetaShader[] = R"(#version 300 es
#ifdef VERTEX
uniform highp vec4 orvix_DynamicLightmapST;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    highp vec2 atlas = in_TEXCOORD1 * orvix_DynamicLightmapST.xy + orvix_DynamicLightmapST.zw;
    gl_Position = orvix_MatrixVP * vec4(atlas, in_POSITION0.z * 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
uniform highp vec4 orvix_MetaFragmentControl;
out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = orvix_MetaFragmentControl.x > 0.5 ? vec4(_Color.rgb, 1.0) : vec4(_EmissionColor.rgb, 1.0);
}
#endif
)";

AuthoredShader MetaShader()
{
    AuthoredShader shader;
    shader.name = "Test/GIMeta";
    for (const char* name : {"_Color", "_EmissionColor"})
    {
        SerializedProperty property;
        property.m_Name = name;
        property.m_Type = 0; // colour
        property.m_DefValue[3] = 1.0f;
        shader.properties.m_Props.push_back(property);
    }
    AuthoredPass pass;
    pass.state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("Meta");
    pass.state.culling.val = 0.0f;
    pass.glsl = kMetaShader;
    shader.passes.push_back(pass);
    return shader;
}

FastPropertyName MetaPropertyName(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

class GIMetaPassGoldenTest : public MesaRenderTargetDeviceTest
{
protected:
    void SetUp() override
    {
        MesaRenderTargetDeviceTest::SetUp();
        if (IsSkipped())
            return;
        m_Shader = LoadAuthoredTestShader(m_Objects, m_Loaded, MetaShader());
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Quad = m_Objects.Make<Mesh>();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const float uv1[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetVertices(positions, 4);
        m_Quad->SetUVs(1, uv1, 2, 4);
        m_Quad->SetTriangles(0, indices, 6);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            for (MeshRenderer* renderer : m_Renderers)
                DestroyObjectImmediate(renderer, true);
            for (Material* material : m_Materials)
                DestroyObjectImmediate(material, true);
            // Its buffers go back to the device before the device goes.
            DestroyObjectImmediate(m_Quad, true);
        }
        MesaRenderTargetDeviceTest::TearDown();
    }

    // A material of the meta shader; lightmap flags 1 (realtime emissive) where it emits, else the
    // default 4 (black emission). The flags are set through the stored form, the only way in: with an
    // empty name and no keywords they are the word at byte 20 (name 4, shader reference 12, keywords 4).
    Material* MakeMaterial(const ColorRGBA& albedo, const ColorRGBA& emission, bool emissive)
    {
        Material* material = Material::CreateMaterial(m_Shader, 0);
        m_Materials.push_back(material);
        material->SetName("");
        material->SetColor(MetaPropertyName("_Color"), albedo);
        material->SetColor(MetaPropertyName("_EmissionColor"), emission);
        if (emissive)
        {
            ByteArray bytes = WriteObjectBytes(*material);
            uint32_t flags = 0;
            memcpy(&flags, bytes.data() + 20, 4);
            EXPECT_EQ(flags, 4u) << "the stored form's layout moved";
            flags = 1;
            memcpy(bytes.data() + 20, &flags, 4);
            ReadObjectBytes(*material, bytes);
            EXPECT_EQ(material->GetLightmapFlags(), 1u);
        }
        return material;
    }
    MeshRenderer* MakeRenderer(Material* material)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassTypeRecord(),
                                                                            MeshRenderer::GetClassTypeRecord(), 0,
                                                                            kMemBaseObject, kCreateObjectDefault));
        renderer->SetDefaultValues();
        m_Renderers.push_back(renderer);
        renderer->SetMeshID(m_Quad->GetInstanceID());
        renderer->UpdateCachedMeshes();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, material->GetInstanceID());
        return renderer;
    }
    // The two renderers of the scene: red on the left half of the atlas, a green square emitting
    // blue to the upper right with a gutter around it.
    std::vector<GIMetaPassRenderer> Scene()
    {
        MeshRenderer* left = MakeRenderer(MakeMaterial(ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 0, 0, 1), false));
        MeshRenderer* square = MakeRenderer(MakeMaterial(ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 2, 1), true));
        std::vector<GIMetaPassRenderer> list(2);
        list[0].instanceID = left->GetInstanceID();
        list[0].realtimeLightmapST = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
        list[1].instanceID = square->GetInstanceID();
        list[1].realtimeLightmapST = Vector4f(0.25f, 0.25f, 0.625f, 0.5f);
        return list;
    }
    // 8-bit RGBA rows as bytes of the golden image, each texel blown up to a 4 x 4 block.
    static std::vector<uint8_t> Enlarged(const std::vector<uint8_t>& rgba, int size)
    {
        const int scale = 64 / size;
        std::vector<uint8_t> out(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                memcpy(&out[size_t(y * 64 + x) * 4], &rgba[size_t((y / scale) * size + x / scale) * 4], 4);
        return out;
    }
    static std::vector<int> Texel(const std::vector<uint8_t>& rgba, int size, int x, int y)
    {
        const uint8_t* t = &rgba[size_t(y * size + x) * 4];
        return {t[0], t[1], t[2], t[3]};
    }

    ShaderObjectTestScope m_Objects{&RegisterTextureClass,   &RegisterTexture2DClass, &RegisterRenderTextureClass,
                                    &RegisterMaterialClass,  &RegisterMeshClass,      &RegisterComponentClass,
                                    &RegisterBehaviourClass, &RegisterRendererClass,  &RegisterMeshRendererClass};
    std::vector<Material*> m_Materials;
    std::vector<MeshRenderer*> m_Renderers;
    Shader* m_Shader = nullptr;
    Mesh* m_Quad = nullptr;
};

TEST_F(GIMetaPassGoldenTest, AlbedoLandsInTheAtlasAndDilationFillsTheGutters)
{
    const std::vector<GIMetaPassRenderer> list = Scene();
    GIMetaPassSettings settings;
    std::vector<uint8_t> render(size_t(kMetaRender) * kMetaRender * 4, 0xEE);
    const Matrix4x4f worldBefore = m_Device->GetWorldMatrix();
    ASSERT_TRUE(RenderGIAlbedo(kMetaRender, kMetaRender, list.data(), list.size(), render.data(), 1, 1, kGIMetaAlbedo,
                               false, nullptr, settings));
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("GIMetaPass", "", 0));
    EXPECT_EQ(golden::Compare("gi-meta-albedo-render", Enlarged(render, kMetaRender), 64, 64), "");
    // What the placement gives, independent of the golden: red over x < 8, green over x 10 ... 13 and
    // y 8 ... 11 (offset 0.625 and 0.5 of 16, a quarter wide), nothing in between.
    EXPECT_EQ(Texel(render, kMetaRender, 3, 3), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(render, kMetaRender, 11, 9), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Texel(render, kMetaRender, 9, 9), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Texel(render, kMetaRender, 14, 2), (std::vector<int>{0, 0, 0, 0}));

    std::vector<uint8_t> output(size_t(kMetaOutput) * kMetaOutput * 4, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(kMetaRender, kMetaRender, list.data(), list.size(), output.data(), 1, 1, kGIMetaAlbedo,
                               true, nullptr, settings));
    EXPECT_EQ(golden::Compare("gi-meta-albedo-output", Enlarged(output, kMetaOutput), 64, 64), "");
    // The gutter column 9 of the render took the green square's colour by dilation, so output texel
    // (4, 4) of render texels 8 ... 9 holds half the alpha of green (column 8 took red from 7).
    EXPECT_EQ(Texel(output, kMetaOutput, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(output, kMetaOutput, 5, 5), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Texel(output, kMetaOutput, 7, 0), (std::vector<int>{0, 0, 0, 0})) << "far from every chart";
    // The device's matrices are given back.
    EXPECT_EQ(memcmp(m_Device->GetWorldMatrix().m_Data, worldBefore.m_Data, sizeof(worldBefore.m_Data)), 0);
}

TEST_F(GIMetaPassGoldenTest, EmissionDrawsOnlyEmissiveMaterials)
{
    const std::vector<GIMetaPassRenderer> list = Scene();
    GIMetaPassSettings settings;
    std::vector<uint16_t> render(size_t(kMetaRender) * kMetaRender * 4, 0xFFFF);
    ASSERT_TRUE(RenderGIEmission(kMetaRender, kMetaRender, list.data(), list.size(), render.data(), 1, 1,
                                 kGIMetaEmission, false, nullptr, settings));
    auto at = [&](int x, int y, int c) { return HalfToFloat(render[size_t(y * kMetaRender + x) * 4 + size_t(c)]); };
    // The square emits (0, 0, 2), kept above 1 in the half-float target; the red one has black
    // emission flags and is not drawn at all.
    EXPECT_EQ(at(11, 9, 2), 2.0f);
    EXPECT_EQ(at(11, 9, 3), 1.0f);
    EXPECT_EQ(at(3, 3, 3), 0.0f);
    EXPECT_EQ(at(3, 3, 0), 0.0f);

    std::vector<uint16_t> output(size_t(kMetaOutput) * kMetaOutput * 4, 0xFFFF);
    ASSERT_TRUE(RenderGIEmission(kMetaRender, kMetaRender, list.data(), list.size(), output.data(), 1, 1,
                                 kGIMetaEmission, true, nullptr, settings));
    EXPECT_EQ(HalfToFloat(output[size_t(5 * kMetaOutput + 5) * 4 + 2]), 2.0f);
    EXPECT_EQ(HalfToFloat(output[size_t(0) * 4 + 3]), 0.0f);
}

TEST_F(GIMetaPassGoldenTest, AnEmptyListGivesAClearedImage)
{
    GIMetaPassSettings settings;
    std::vector<uint8_t> output(size_t(kMetaOutput) * kMetaOutput * 4, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(kMetaRender, kMetaRender, nullptr, 0, output.data(), 1, 1, kGIMetaAlbedo, true, nullptr,
                               settings));
    EXPECT_EQ(output, std::vector<uint8_t>(output.size(), 0));
}
} // namespace
