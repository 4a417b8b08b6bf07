// Rendering through the GLES device on Mesa, read back and compared with the
// golden PNGs in Goldens/; skipped where EGL cannot make a context.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"

namespace
{
constexpr int kGoldenSize = 64;

class GoldenSceneTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        GfxLogCapture quiet;
        ASSERT_NE(CreateDevice(), nullptr);
    }
    // A GLSL program of both stages reading position and the first texture
    // coordinates and sampling unit 0, made current through the device.
    GlslGpuProgramGLES* UseTexturedProgram(uint32_t& channelMask)
    {
        static const char* const kSource = "#version 300 es\n"
                                           "#ifdef VERTEX\n"
                                           "in vec4 _glesVertex;\n"
                                           "in vec4 _glesMultiTexCoord0;\n"
                                           "out vec2 texcoord;\n"
                                           "void main() { texcoord = _glesMultiTexCoord0.xy; gl_Position = _glesVertex; }\n"
                                           "#endif\n"
                                           "#ifdef FRAGMENT\n"
                                           "uniform sampler2D image;\n"
                                           "in vec2 texcoord;\n"
                                           "out vec4 color;\n"
                                           "void main() { color = texture(image, texcoord); }\n"
                                           "#endif\n";
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Device->CreateGpuProgram(4, kSource, output); // the ES 3.0 program type
        EXPECT_NE(program, nullptr);
        GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(program);
        EXPECT_TRUE(glsl != nullptr && glsl->IsSupported());
        channelMask = uint32_t(output.value);
        GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        m_Device->SetShadersThreadable(stages, nullptr, nullptr);
        return glsl;
    }
    std::vector<uint8_t> ReadBack()
    {
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kGoldenSize) * kGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kGoldenSize, kGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                  pixels.data());
        return pixels;
    }
};

TEST_F(GoldenSceneTest, Clear)
{
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, 0);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    // The golden was written by this device (scripts/update-goldens); what makes
    // it right is the check below against the clear colour itself.
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the colour the clear asked for, as 8-bit unorm.
    const uint8_t expected[4] = {64, 128, 191, 255};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(pixels[(32 * kGoldenSize + 32) * 4 + channel], expected[channel], 1) << channel;
}

TEST_F(GoldenSceneTest, TexturedQuad)
{
    // A 2x2 texture (red, green / blue, white; first row at the bottom) on a quad
    // filling the viewport, drawn as two indexed triangles through DrawBuffers.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID texture = 501;
    m_Device->UploadTexture2D(texture, 2, texels, sizeof(texels), 2, 2, 8, 1, 0, 0);
    const GfxTextureBinding binding = {texture, 2, 0};
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    GLFunctionTable& gl = m_Device->GetGLWrapper().gl;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const float vertices[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc desc;
    desc.size = sizeof(vertices);
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = m_Device->CreateBuffer(desc, vertices, 0);
    desc.size = sizeof(indices);
    desc.target = kGfxBufferTargetIndex;
    GfxBuffer* indexBuffer = m_Device->CreateBuffer(desc, indices, 0);
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
    layout.channels[3] = {0, 12, kVertexFormatFloat32, 2};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    const VertexStreamSource stream{vertexBuffer, 20};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    range.instanceCount = 1;

    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    // The device winds front faces clockwise; the quad is drawn with culling and the depth test off.
    GfxDepthState always;
    always.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    uint32_t channelMask = 0;
    GlslGpuProgramGLES* program = UseTexturedProgram(channelMask);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(channelMask, (1u << 0) | (1u << 3));
    m_Device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, int(channelMask));
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("TexturedQuad", "", 0));

    // The golden was written by this device; the quadrant colours below are what
    // nearest sampling of the four texels must give, independent of it.
    EXPECT_EQ(golden::Compare("textured-quad", pixels, kGoldenSize, kGoldenSize), "");
    const struct
    {
        int x, y;
        uint8_t rgba[4];
    } quadrants[] = {{16, 16, {255, 0, 0, 255}}, {48, 16, {0, 255, 0, 255}}, {16, 48, {0, 0, 255, 255}},
                     {48, 48, {255, 255, 255, 255}}};
    for (const auto& q : quadrants)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(pixels[(q.y * kGoldenSize + q.x) * 4 + channel], q.rgba[channel]) << q.x << "," << q.y;
    EXPECT_EQ(m_Device->GetFrameStats().draws.triangles, 2);

    m_Device->DestroyGpuProgram(program);
    m_Device->DeleteBuffer(vertexBuffer);
    m_Device->DeleteBuffer(indexBuffer);
    m_Device->DeleteTexture(texture);
}
} // namespace

namespace
{
TEST(GoldenImageCompare, ToleratesTwoLevelsPerChannelAndNoMore)
{
    if (golden::UpdateRequested())
        GTEST_SKIP() << "goldens are being rewritten";
    // The clear golden is the uniform colour checked above.
    std::vector<uint8_t> pixels(size_t(kGoldenSize) * kGoldenSize * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 64;
        pixels[i + 1] = 128;
        pixels[i + 2] = 191;
        pixels[i + 3] = 255;
    }
    pixels[(5 * kGoldenSize + 7) * 4 + 1] += 2;
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "");
    pixels[(5 * kGoldenSize + 7) * 4 + 1] += 1;
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "pixel (7, 5) channel 1 is 131, golden 128");
    EXPECT_NE(golden::Compare("clear", pixels, 32, 32), "");
    EXPECT_NE(golden::Compare("no-such-golden", pixels, kGoldenSize, kGoldenSize).find("cannot read"),
              std::string::npos);
}
} // namespace
