// The realtime GI environment captured for real on Mesa through the GLES device: a six-pass skybox,
// each pass a colour of its own, drawn into the cube face by face (pass 2 into +X, pass 0 into +Z and
// so on), read back as floats and converted into the linear cube.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Inputs/GIDeviceEnvironmentFaces.h"
#include "Runtime/GI/Inputs/GIEnvironment.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Pass p of the sky writes (p / 5, 1 - p / 5, 0.5, 1).
float SkyPassRed(int pass)
{
    return float(pass) / 5.0f;
}

// Builds one source holding both stages, split by the VERTEX and FRAGMENT defines. The fragment
// colour is a constant and does not depend on direction, so any texel of a face tells which pass
// drew it.
std::string SkyPassShader(int pass)
{
    // std::to_string prints six decimals, so pass 2 becomes the literals 0.400000 and 0.600000.
    // The rounding is far below the 2e-3 tolerance of the test.
    const std::string red = std::to_string(SkyPassRed(pass));
    const std::string green = std::to_string(1.0f - SkyPassRed(pass));
    return "#version 300 es\n#ifdef VERTEX\nuniform highp mat4 orvix_MatrixVP;\nuniform highp mat4 "
           "orvix_ObjectToWorld;\nin highp vec4 in_POSITION0;\nvoid main()\n{\n    gl_Position = orvix_MatrixVP * "
           "(orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));\n}\n#endif\n#ifdef FRAGMENT\nprecision highp "
           "float;\nout highp vec4 SV_Target0;\nvoid main()\n{\n    SV_Target0 = vec4(" +
           red + ", " + green + ", 0.5, 1.0);\n}\n#endif\n";
}

class GIEnvironmentCaptureGoldenTest : public MesaRenderTargetDeviceTest
{
protected:
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The skybox buffers and the materials must go while the device still exists, so this
            // runs before the base class tears down. The null check covers a run that got no
            // device.
            ReleaseSkyboxBuffers();
            for (Material* material : m_Materials)
                DestroyObjectImmediate(material, true);
        }
        MesaRenderTargetDeviceTest::TearDown();
    }
    // Returns null when the shader could not be loaded, which the caller has to check. EXPECT is
    // used because gtest's ASSERT macros only work in functions returning void; an unsupported
    // shader is therefore recorded as a failure but still gets a material.
    Material* SixPassSky()
    {
        AuthoredShader sky;
        sky.name = "Test/SixPassSky";
        for (int pass = 0; pass < 6; ++pass)
        {
            AuthoredPass authored;
            authored.state.culling.val = 0.0f;
            authored.glsl = SkyPassShader(pass);
            sky.passes.push_back(authored);
        }
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded, sky);
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    ShaderObjectTestScope m_Objects{&RegisterTextureClass, &RegisterTexture2DClass, &RegisterRenderTextureClass,
                                    &RegisterMaterialClass};
    // Each material made by SixPassSky is listed here so that TearDown can destroy it.
    std::vector<Material*> m_Materials;
};

TEST_F(GIEnvironmentCaptureGoldenTest, ASixPassSkyboxFillsEachFaceWithItsPass)
{
    Material* sky = SixPassSky();
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->GetPassCount(), 6);
    GIEnvironmentInputs inputs;
    inputs.ambientMode = kGIAmbientSkybox;
    inputs.skyboxMaterial = sky;
    inputs.ambientIntensity = 1.0f;
    constexpr int32_t size = 8;
    // No expected channel is negative, so a texel that the capture leaves unwritten keeps -1 and
    // fails the comparison.
    std::vector<GIEnvironmentTexel> cube(size_t(6) * size * size, GIEnvironmentTexel{-1, -1, -1, -1});
    GIDeviceEnvironmentFaces faces;
    // A copy taken before the capture, which draws into 8 x 8 faces, to compare with the viewport
    // afterwards.
    const RectInt viewport = m_Device->GetViewport();
    ASSERT_TRUE(RenderGIEnvironment(inputs, size, cube.data(), &faces));
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("GIEnvironmentCapture", "", 0));
    EXPECT_EQ(m_Device->GetViewport(), viewport) << "the device's state is given back";
    EXPECT_FALSE(faces.Linearize()) << "a half-float target in an unset colour space";
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // The expectation reads the pass order from the table in GIDeviceEnvironmentFaces, so this
        // loop alone would accept a wrong order; the two literal checks after it pin the order for
        // +X and +Z.
        const int pass = GIDeviceEnvironmentFaces::kFacePasses[face];
        // Not linearised: each channel through linear-to-gamma and back, which gives the value again.
        const float red = GammaToLinearSpaceForDecode(LinearToGammaSpace(SkyPassRed(pass)));
        const float green = GammaToLinearSpaceForDecode(LinearToGammaSpace(1.0f - SkyPassRed(pass)));
        // For size 8 these are texels 0, 36 and 63: both extreme corners and texel (4, 4).
        for (int texel : {0, size * size / 2 + size / 2, size * size - 1})
        {
            // Faces lie one after another, 64 texels each, so face 4 starts at index 256.
            const GIEnvironmentTexel& t = cube[size_t(face) * size * size + size_t(texel)];
            EXPECT_NEAR(t.r, red, 2e-3f) << texel;
            EXPECT_NEAR(t.g, green, 2e-3f) << texel;
            EXPECT_NEAR(t.b, 0.5f, 2e-3f) << texel;
            EXPECT_EQ(t.a, 1.0f);
        }
    }
    // +X took pass 2 and +Z pass 0.
    EXPECT_NEAR(cube[0].r, 0.4f, 2e-3f);
    // Pass 0 has no red, and the expected 0 still differs from the -1 fill.
    EXPECT_NEAR(cube[size_t(4) * size * size].r, 0.0f, 2e-3f);
}
} // namespace
