// Where a pass's textures come from when a material draws on Mesa through the GLES device: the
// material's own texture, a texture set among the global values of the pass context (also with the
// material holding other texture properties, as the deferred shading material holds its light
// textures), and the material's over a global one of the same name. A declared property the material
// leaves empty takes the built-in texture its shader names as default, even over a global one; an
// empty property without a usable default gives way to the global one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/FullScreenQuadGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kSize = 16;
// Stored property kind 4 is a texture; texture dimension 2 is 2D.
constexpr int kPropertyTexture = 4;
constexpr int kTextureDimension2D = 2;

// The quad's texture coordinates sample "_MainTex" over the whole target.
const char kSamplePass[] = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = vec4(in_POSITION0.xyz, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = texture(_MainTex, vs_TEXCOORD0);
}
#endif
)";

SerializedShaderState OpaqueState()
{
    SerializedShaderState state;
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(1.0f);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(0.0f);
    state.rtBlend[0].srcBlendAlpha = SerializedShaderFloatValue(1.0f);
    state.rtBlend[0].destBlendAlpha = SerializedShaderFloatValue(0.0f);
    state.rtBlend[0].colMask = SerializedShaderFloatValue(15.0f);
    state.zTest = SerializedShaderFloatValue(8.0f);
    state.zWrite = SerializedShaderFloatValue(0.0f);
    state.culling = SerializedShaderFloatValue(0.0f);
    return state;
}

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

enum class Solid
{
    kNone,
    kEmpty, // the property set to no texture
    kGreen,
    kRed,
};

class PassTextureSourcesMesaTest : public MesaPassDeviceTest
{
protected:
    void SetUp() override
    {
        MesaPassDeviceTest::SetUp();
        if (IsSkipped())
            return;
        InitializeBuiltinTextures();
        m_Green = MakeSolid(0xFF00FF00u);
        m_Red = MakeSolid(0xFF0000FFu);
    }
    void TearDown() override
    {
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        for (Texture2D* texture : {m_Green, m_Red})
            if (texture != nullptr)
                DestroyObjectImmediate(texture, true);
        if (!IsSkipped())
            CleanupBuiltinTextures();
        MesaPassDeviceTest::TearDown();
    }

    // A 2x2 texture of one colour (RGBA bytes, little-endian), uploaded.
    Texture2D* MakeSolid(uint32_t rgba)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1, 0));
        const uint32_t texels[4] = {rgba, rgba, rgba, rgba};
        texture->SetPixels32(0, texels, 4);
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        return texture;
    }
    Texture2D* TextureOf(Solid solid) const
    {
        return solid == Solid::kGreen ? m_Green : (solid == Solid::kRed ? m_Red : nullptr);
    }

    // The sampling shader, with "_MainTex" declared as a property defaulting to "white" or not.
    Material* MakeMaterial(bool declared)
    {
        AuthoredShader desc;
        desc.name = declared ? "Test/SampleDeclared" : "Test/SampleUndeclared";
        if (declared)
        {
            SerializedProperty property;
            property.m_Name = "_MainTex";
            property.m_Description = "Texture";
            property.m_Type = kPropertyTexture;
            property.m_DefTexture.m_DefaultName = "white";
            property.m_DefTexture.m_TexDim = kTextureDimension2D;
            desc.properties.m_Props.push_back(property);
        }
        desc.passes.push_back({OpaqueState(), kSamplePass});
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded, desc);
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    // The material's first pass over the whole target; the centre pixel drawn.
    std::vector<uint8_t> Draw(Material& material)
    {
        m_Device->BeginFrame();
        BeginIdentityScene(*m_Device, kSize);
        EXPECT_NE(material.SetPass(0, *GetGlobalPassContext()) & 1, 0) << "position is read";
        FullScreenQuadGLES quad(*m_Device, true);
        quad.Draw();
        m_Device->FinishRendering();
        std::vector<uint8_t> pixel(4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        m_Device->EndFrame();
        return pixel;
    }

    // The built-in textures take every texture kind.
    ShaderObjectTestScope m_Objects{&RegisterTextureClass,        &RegisterTexture2DClass, &RegisterCubemapClass,
                                    &RegisterTexture2DArrayClass, &RegisterTexture3DClass, &RegisterCubemapArrayClass,
                                    &RegisterMaterialClass};
    std::vector<Material*> m_Materials;
    Texture2D* m_Green = nullptr;
    Texture2D* m_Red = nullptr;
};
} // namespace

TEST_F(PassTextureSourcesMesaTest, TextureComesFromTheMaterialOrTheGlobalValues)
{
    struct Case
    {
        const char* what;
        bool declared;           // the shader declares "_MainTex" with the default "white"
        Solid material;          // the material's "_MainTex"
        Solid global;            // the pass context's "_MainTex"
        bool otherEmptyTextures; // the material holds other texture properties, left empty
        uint32_t expected;       // the centre pixel, RGBA bytes little-endian
    };
    const Case kCases[] = {
        {"the material's own", false, Solid::kGreen, Solid::kNone, false, 0xFF00FF00u},
        {"a global one", false, Solid::kNone, Solid::kGreen, false, 0xFF00FF00u},
        {"a global one beside the material's empty light textures", false, Solid::kNone, Solid::kGreen, true,
         0xFF00FF00u},
        {"the material's over a global one of the name", false, Solid::kGreen, Solid::kRed, false, 0xFF00FF00u},
        {"a declared property's own", true, Solid::kGreen, Solid::kNone, false, 0xFF00FF00u},
        {"a declared property left empty: its default, white", true, Solid::kNone, Solid::kNone, false, 0xFFFFFFFFu},
        {"a declared property set to none: its default, white", true, Solid::kEmpty, Solid::kNone, false, 0xFFFFFFFFu},
        {"a declared property left empty: its default over a global one", true, Solid::kNone, Solid::kGreen, false,
         0xFFFFFFFFu},
        {"an empty property without default: the global one", false, Solid::kEmpty, Solid::kGreen, false, 0xFF00FF00u},
    };
    FastTexturePropertyName mainTex(GetPropertyNameID("_MainTex"));
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.what);
        Material* material = MakeMaterial(test.declared);
        ASSERT_NE(material, nullptr);
        if (test.otherEmptyTextures)
        {
            material->SetTexture(Name("_LightTexture0"), nullptr);
            material->SetTexture(Name("_LightTextureB0"), nullptr);
        }
        if (test.material != Solid::kNone)
            material->SetTexture(Name("_MainTex"), TextureOf(test.material));
        ShaderPropertySheet& globals = GetGlobalPassContext()->GetProperties();
        globals.SetTexture(mainTex, TextureOf(test.global));

        const std::vector<uint8_t> pixel = Draw(*material);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixel[channel], (test.expected >> (8 * channel)) & 0xFFu, 1) << "channel " << channel;
    }
}
