// Rendering through the GLES device on Mesa, read back and compared with the
// golden PNGs in Goldens/; skipped where EGL cannot make a context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/FullScreenQuadGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr int kGoldenSize = 64;

class GoldenSceneTest : public MesaDeviceTest
{
protected:
    // Program and stereo buffer names resolve through the registry; it exists before the device.
    PropertyNameRegistryTestScope m_PropertyNames;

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
        static const char* const kSource =
            "#version 300 es\n"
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
    // A program passing position and vertex colour through, current on the device.
    GlslGpuProgramGLES* UseColorProgram()
    {
        static const char* const kSource = "#version 300 es\n"
                                           "#ifdef VERTEX\n"
                                           "in vec4 _glesVertex;\n"
                                           "in vec4 _glesColor;\n"
                                           "out vec4 vertexColor;\n"
                                           "void main() { vertexColor = _glesColor; gl_Position = _glesVertex; }\n"
                                           "#endif\n"
                                           "#ifdef FRAGMENT\n"
                                           "in vec4 vertexColor;\n"
                                           "out vec4 color;\n"
                                           "void main() { color = vertexColor; }\n"
                                           "#endif\n";
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Device->CreateGpuProgram(4, kSource, output);
        GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        m_Device->SetShadersThreadable(stages, nullptr, nullptr);
        return dynamic_cast<GlslGpuProgramGLES*>(program);
    }
    // A rectangle in clip space at depth z, one colour, drawn through DrawBuffers
    // (position and colour channels).
    void DrawColorQuad(float x0, float y0, float x1, float y1, float z, const float rgba[4])
    {
        float vertices[4 * 7];
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}; // strip order
        for (int i = 0; i < 4; ++i)
        {
            float* v = vertices + i * 7;
            v[0] = corners[i][0];
            v[1] = corners[i][1];
            v[2] = z;
            for (int c = 0; c < 4; ++c)
                v[3 + c] = rgba[c];
        }
        GfxBufferDesc desc;
        desc.size = sizeof(vertices);
        desc.target = kGfxBufferTargetVertex;
        GfxBuffer* buffer = m_Device->CreateBuffer(desc, vertices, 0);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
        layout.channels[2] = {0, 12, kVertexFormatFloat32, 4};
        const VertexStreamSource stream{buffer, 28};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        range.instanceCount = 1;
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout),
                              (1 << 0) | (1 << 2));
        m_Device->DeleteBuffer(buffer);
    }
    void SetDepth(uint8_t function, bool write)
    {
        GfxDepthState depth;
        depth.depthFunc = function;
        depth.depthWrite = write ? 1 : 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    }
    // A frame on the black-cleared target (colour, depth and stencil), no culling, the colour
    // program in use (null when it did not link).
    GlslGpuProgramGLES* BeginClearedColorFrame()
    {
        m_Device->BeginFrame();
        m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        SetNoCulling();
        return UseColorProgram();
    }
    void SetNoCulling()
    {
        GfxRasterState noCull;
        noCull.cullMode = 0;
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    }
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, const uint8_t (&rgba)[4])
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixels[(y * kGoldenSize + x) * 4 + channel], rgba[channel], 1)
                << "(" << x << ", " << y << ") channel " << channel;
    }
    // Makes a colour surface the only target, the viewport its given size.
    void UseColorTarget(RenderSurfaceHandle surface, int size)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = surface;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        m_Device->SetRenderTargetsImpl(setup);
        m_Device->SetViewport(RectInt(0, 0, size, size));
    }
    // Makes a 32x32 colour surface the target and clears its left half blue, its right half red.
    void ClearBlueLeftRedRight(RenderSurfaceHandle surface)
    {
        UseColorTarget(surface, 32);
        m_Device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
        m_Device->SetScissorRect(RectInt(0, 0, 16, 32));
        m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
        m_Device->DisableScissor();
    }
    static void ExpectBlueLeftRedRight(const std::vector<uint8_t>& pixels)
    {
        ExpectPixel(pixels, 16, 32, {0, 0, 255, 255});
        ExpectPixel(pixels, 48, 32, {255, 0, 0, 255});
    }
    // Draws a quad over the whole back buffer sampling the texture (nearest) on
    // unit 0, inside a frame the caller began, and reads the result back.
    std::vector<uint8_t> DrawTexturedQuad(TextureID texture)
    {
        const GfxTextureBinding binding = {texture, 2, 0};
        m_Device->SetTextures(kShaderFragment, 1, &binding);
        GLFunctionTable& gl = m_Device->GetGLWrapper().gl;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        FullScreenQuadGLES quad(*m_Device, false);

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
        EXPECT_NE(program, nullptr);
        EXPECT_EQ(channelMask, (1u << 0) | (1u << 3));
        quad.Draw();
        std::vector<uint8_t> pixels = ReadBack();
        m_Device->DestroyGpuProgram(program);
        return pixels;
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
    // filling the viewport, drawn as two indexed triangles through DrawBuffers;
    // once as RGBA8 and once as RGB8 on a driver said not to sample RGB8, so the
    // upload converts it to RGBA8 through the image blitter.
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const struct
    {
        const char* name;
        const uint8_t* texels;
        size_t size;
        int format;
    } cases[] = {{"RGBA8", rgba, sizeof(rgba), 8}, {"RGB8 converted", rgb, sizeof(rgb), 7}};
    uint32_t& rgb8Usage = GetGraphicsCapsGLES().formatUsage[7];
    const uint32_t savedUsage = rgb8Usage;
    rgb8Usage &= ~uint32_t(kGraphicsFormatUsageSample);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxLogCapture log;
        const TextureID texture = 501;
        m_Device->UploadTexture2D(texture, 2, c.texels, c.size, 2, 2, c.format, 1, 0, 0);
        EXPECT_FALSE(log.Contains("Image conversion needs the image blitter"));
        m_Device->GetFrameStats().ResetAll();
        m_Device->BeginFrame();
        const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
        EXPECT_EQ(m_Device->GetFrameStats().draws.triangles, 2);
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("TexturedQuad", "", 0));

        // The golden was written by this device; the quadrant colours below are what
        // nearest sampling of the four texels must give, independent of it.
        EXPECT_EQ(golden::Compare("textured-quad", pixels, kGoldenSize, kGoldenSize), "");
        const struct
        {
            int x, y;
            uint8_t rgba[4];
        } quadrants[] = {{16, 16, {255, 0, 0, 255}},
                         {48, 16, {0, 255, 0, 255}},
                         {16, 48, {0, 0, 255, 255}},
                         {48, 48, {255, 255, 255, 255}}};
        for (const auto& q : quadrants)
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(pixels[(q.y * kGoldenSize + q.x) * 4 + channel], q.rgba[channel]) << q.x << "," << q.y;
        m_Device->DeleteTexture(texture);
    }
    rgb8Usage = savedUsage;
}

TEST_F(GoldenSceneTest, RenderToTexture)
{
    // A 32x32 render texture cleared blue on its left half and red on its right,
    // then drawn over the whole back buffer.
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle surface = m_Device->CreateRenderColorSurface(texture, 32, 32, 1, 1, 2, 0, 0);
    ASSERT_NE(surface, nullptr);
    m_Device->BeginFrame();
    ClearBlueLeftRedRight(surface);
    m_Device->EndFrame();

    m_Device->BeginFrame();
    const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("RenderToTexture", "", 0));
    EXPECT_EQ(golden::Compare("render-to-texture", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the halves the two clears made.
    ExpectBlueLeftRedRight(pixels);
    m_Device->DestroyRenderSurface(surface);
    EXPECT_EQ(GetBackendTextureMap().Get(texture), nullptr); // the last user took the texture with it
}

TEST_F(GoldenSceneTest, MultisampledResolve)
{
    // A 4x multisampled 32x32 renderbuffer cleared blue on its left half and red
    // on its right, resolved into a texture that is then drawn over the back buffer.
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(0, 32, 32, 4, 1, 2, 0, 0);
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle resolved = m_Device->CreateRenderColorSurface(texture, 32, 32, 1, 1, 2, 0, 0);
    ASSERT_TRUE(multisampled != nullptr && resolved != nullptr);
    ASSERT_NE(static_cast<RenderSurfaceGLES*>(multisampled)->renderbuffer, 0u);
    EXPECT_EQ(multisampled->samples, 4);
    m_Device->BeginFrame();
    ClearBlueLeftRedRight(multisampled);
    m_Device->ResolveColorSurface(multisampled, resolved);
    m_Device->EndFrame();

    m_Device->BeginFrame();
    const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("MultisampledResolve", "", 0));
    EXPECT_EQ(golden::Compare("msaa-resolve", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the halves the two clears made.
    ExpectBlueLeftRedRight(pixels);
    m_Device->DestroyRenderSurface(multisampled);
    m_Device->DestroyRenderSurface(resolved);
}

TEST_F(GoldenSceneTest, Grab)
{
    // A 16x16 rectangle from (12, 8) of a 32x32 target, blue left of x 16 and
    // red from it, grabbed into a 16x16 render texture that is then drawn over
    // the back buffer: its first quarter blue, the rest red.
    const TextureID sourceTexture = m_Device->CreateTextureID();
    RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(sourceTexture, 32, 32, 1, 1, 2, 0, 0);
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle grabbed = m_Device->CreateRenderColorSurface(texture, 16, 16, 1, 1, 2, 0, 0);
    ASSERT_TRUE(source != nullptr && grabbed != nullptr);
    m_Device->BeginFrame();
    ClearBlueLeftRedRight(source);
    // The texture source is drawn into the texture, which leaves the caller's
    // viewport and scissor as they were.
    m_Device->SetScissorRect(RectInt(1, 2, 3, 4));
    EXPECT_TRUE(m_Device->GrabIntoRenderTexture(grabbed, 0, 0, 12, 8, 16, 16));
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, 32, 32));
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_EQ(m_Device->GetScissorRect(), RectInt(1, 2, 3, 4));
    m_Device->DisableScissor();
    m_Device->EndFrame();

    m_Device->BeginFrame();
    const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("Grab", "", 0));
    EXPECT_EQ(golden::Compare("grab", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: four source columns of blue, twelve of red.
    ExpectPixel(pixels, 8, 32, {0, 0, 255, 255});
    ExpectPixel(pixels, 24, 32, {255, 0, 0, 255});
    ExpectPixel(pixels, 56, 32, {255, 0, 0, 255});
    m_Device->DestroyRenderSurface(source);
    m_Device->DestroyRenderSurface(grabbed);
}

TEST_F(GoldenSceneTest, GrabsFromFloatSourcesAreDrawnIntoTheTexture)
{
    // Half and full float targets cannot be copied into an 8-bit texture; the
    // grab draws them instead, converting: the same picture as the plain grab.
    EXPECT_EQ(m_Device->GetGrabBlitter(), nullptr);
    for (const int sourceFormat : {2, 11}) // the half and full float render-texture formats
    {
        RenderSurfaceHandle source =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 32, 32, 1, 1, 2, sourceFormat, 0);
        const TextureID texture = m_Device->CreateTextureID();
        RenderSurfaceHandle grabbed = m_Device->CreateRenderColorSurface(texture, 16, 16, 1, 1, 2, 0, 0);
        ASSERT_TRUE(source != nullptr && grabbed != nullptr);
        m_Device->BeginFrame();
        ClearBlueLeftRedRight(source);
        // The float source is first resolved into the texture's format by a
        // blit, which a scissor left on by the caller must not cut.
        m_Device->SetScissorRect(RectInt(1, 2, 3, 4));
        EXPECT_TRUE(m_Device->GrabIntoRenderTexture(grabbed, 0, 0, 12, 8, 16, 16)) << sourceFormat;
        EXPECT_TRUE(m_Device->IsScissorEnabled());
        EXPECT_EQ(m_Device->GetScissorRect(), RectInt(1, 2, 3, 4));
        m_Device->DisableScissor();
        m_Device->EndFrame();
        ASSERT_NE(m_Device->GetGrabBlitter(), nullptr);

        m_Device->BeginFrame();
        const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("FloatGrab", "", 0));
        ExpectPixel(pixels, 8, 32, {0, 0, 255, 255});
        ExpectPixel(pixels, 24, 32, {255, 0, 0, 255});
        ExpectPixel(pixels, 56, 32, {255, 0, 0, 255});
        m_Device->DestroyRenderSurface(source);
        m_Device->DestroyRenderSurface(grabbed);
    }
}

TEST_F(GoldenSceneTest, GrabsFromAMultisampledTargetResolveFirst)
{
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(0, 32, 32, 4, 1, 2, 0, 0);
    const TextureID wholeTexture = m_Device->CreateTextureID();
    RenderSurfaceHandle whole = m_Device->CreateRenderColorSurface(wholeTexture, 32, 32, 1, 1, 2, 0, 0);
    const TextureID partTexture = m_Device->CreateTextureID();
    RenderSurfaceHandle part = m_Device->CreateRenderColorSurface(partTexture, 16, 16, 1, 1, 2, 0, 0);
    ASSERT_TRUE(multisampled != nullptr && whole != nullptr && part != nullptr);
    m_Device->BeginFrame();
    ClearBlueLeftRedRight(multisampled);
    // The whole target in the same format resolves straight into the texture;
    // a part goes through a temporary resolved surface, which is freed after.
    const size_t texturesBefore = GetBackendTextureMap().Size();
    EXPECT_TRUE(m_Device->GrabIntoRenderTexture(whole, 0, 0, 0, 0, 32, 32));
    EXPECT_TRUE(m_Device->GrabIntoRenderTexture(part, 0, 0, 8, 0, 16, 16));
    EXPECT_EQ(GetBackendTextureMap().Size(), texturesBefore);
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("MultisampledGrab", "", 0));

    m_Device->BeginFrame();
    std::vector<uint8_t> pixels = DrawTexturedQuad(wholeTexture);
    m_Device->EndFrame();
    ExpectBlueLeftRedRight(pixels);
    m_Device->BeginFrame();
    pixels = DrawTexturedQuad(partTexture);
    m_Device->EndFrame();
    ExpectBlueLeftRedRight(pixels);
    m_Device->DestroyRenderSurface(multisampled);
    m_Device->DestroyRenderSurface(whole);
    m_Device->DestroyRenderSurface(part);
}

TEST_F(GoldenSceneTest, CopyingTheBackBufferKeepsTheActiveTarget)
{
    // The back buffer cleared green; a render texture stays the target while
    // its rectangle is copied from the back buffer.
    RenderSurfaceHandle active = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 32, 32, 1, 1, 2, 0, 0);
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle copy = m_Device->CreateRenderColorSurface(texture, 16, 16, 1, 1, 2, 0, 0);
    // A depth surface passed along is left alone, without a complaint.
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 16, 16, 1, 1, 2, 1, 0);
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    ClearBlueLeftRedRight(active);
    {
        GfxLogCapture log;
        m_Device->CopyBackbufferToRenderSurface(copy, depth, 4, 4, 16, 16);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    }
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), active);
    m_Device->EndFrame();
    m_Device->BeginFrame();
    const std::vector<uint8_t> pixels = DrawTexturedQuad(texture);
    m_Device->EndFrame();
    ExpectPixel(pixels, 8, 8, {0, 255, 0, 255});
    ExpectPixel(pixels, 56, 56, {0, 255, 0, 255});
    m_Device->DestroyRenderSurface(active);
    m_Device->DestroyRenderSurface(copy);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(GoldenSceneTest, GrabsOutsideTheTargetOrTheTextureCopyNothing)
{
    RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 32, 32, 1, 1, 2, 0, 0);
    RenderSurfaceHandle grabbed =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    m_Device->BeginFrame();
    ClearBlueLeftRedRight(source);
    EXPECT_FALSE(m_Device->GrabIntoRenderTexture(nullptr, 0, 0, 0, 0, 4, 4));
    EXPECT_FALSE(m_Device->GrabIntoRenderTexture(&m_Device->Framebuffers().GetBackBufferColor(), 0, 0, 0, 0, 4, 4));
    const struct
    {
        int x, y, width, height;
    } refused[] = {{20, 0, 16, 16}, {0, 0, 17, 16}, {-1, 0, 4, 4}, {0, 0, 0, 4}, {0, 30, 4, 4}};
    for (const auto& r : refused)
    {
        GfxLogCapture log;
        EXPECT_FALSE(m_Device->GrabIntoRenderTexture(grabbed, 0, 0, r.x, r.y, r.width, r.height)) << r.x << "," << r.y;
        EXPECT_TRUE(log.Contains("GrabIntoRenderTexture: the rectangle lies outside"));
    }
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(source);
    m_Device->DestroyRenderSurface(grabbed);
}

TEST_F(GoldenSceneTest, ResolvingWhatCannotBeResolvedWarns)
{
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 1, 0);
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    GfxLogCapture log;
    m_Device->ResolveColorSurface(depth, color);
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving non-color surfaces."));
    // A texture source has no multisampled renderbuffer to resolve.
    m_Device->ResolveColorSurface(color, color);
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving NULL buffers."));
    m_Device->DestroyRenderSurface(depth);
    m_Device->DestroyRenderSurface(color);
}

// A property sheet with no properties: preparing values from it only binds the
// program's constant buffers.
class EmptySheet : public GpuProgramPropertySource
{
public:
    int GetValues(int, GpuValueKind, void*, int) const override { return 0; }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    bool GetBuffer(int, uint32_t&) const override { return false; }
};

TEST_F(GoldenSceneTest, SideBySideStereo)
{
    // One quad over the whole target, drawn once per eye into each eye's half;
    // the shader colours it by the eye index buffer the device binds per eye.
    static const char* const kSource = "#version 300 es\n"
                                       "#ifdef VERTEX\n"
                                       "in vec4 _glesVertex;\n"
                                       "in vec4 _glesColor;\n"
                                       "void main() { gl_Position = _glesVertex + _glesColor * 0.0; }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "layout(std140) uniform OrvixStereoEyeIndex { int eyeIndex; };\n"
                                       "out vec4 color;\n"
                                       "void main() { color = eyeIndex == 0 ? vec4(1, 0, 0, 1) : vec4(0, 0, 1, 1); }\n"
                                       "#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = m_Device->CreateGpuProgram(4, kSource, output);
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    SetNoCulling();
    SetDepth(8, false);
    m_Device->SetShadersThreadable(stages, nullptr, nullptr);
    EmptySheet sheet;
    m_Device->UpdateShaderParameters(&sheet);
    m_Device->SetStereoViewport(0, RectInt(0, 0, kGoldenSize / 2, kGoldenSize));
    m_Device->SetStereoViewport(1, RectInt(kGoldenSize / 2, 0, kGoldenSize / 2, kGoldenSize));
    m_Device->SetSinglePassStereo(1);
    const float white[4] = {1, 1, 1, 1};
    DrawColorQuad(-1, -1, 1, 1, 0, white);
    m_Device->SetSinglePassStereo(0);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("SideBySideStereo", "", 0));
    EXPECT_EQ(golden::Compare("side-by-side-stereo", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the left eye's half red, the right eye's blue.
    ExpectPixel(pixels, 16, 32, {255, 0, 0, 255});
    ExpectPixel(pixels, 48, 32, {0, 0, 255, 255});
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GoldenSceneTest, BlitRectRestoresTheScissor)
{
    // With the scissor on the left half, the 2x2 texture is blitted into the
    // bottom-right quadrant (outside the scissor), then a green clear follows:
    // the blit ignores the scissor and the clear is held to it again.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, 2, texels, sizeof(texels), 2, 2, 8, 1, 0, 0);
    const GfxTextureBinding binding = {texture, 2, 0};
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    GLFunctionTable& gl = m_Device->GetGLWrapper().gl;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    BackBufferBlitterGLES blitter;
    ASSERT_TRUE(blitter.Create(*m_Device, true, false));

    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    SetNoCulling();
    SetDepth(8, false);
    m_Device->SetScissorRect(RectInt(0, 0, kGoldenSize / 2, kGoldenSize));
    blitter.BlitRect(*m_Device, 2, 2, texture, 0, 0, 2, 2, RectInt(32, 0, 32, 32));
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    m_Device->DisableScissor();
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    blitter.Destroy();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("BlitRectScissor", "", 0));
    EXPECT_EQ(golden::Compare("blit-rect-scissor", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the scissored clear, each texel's square and the untouched corner.
    ExpectPixel(pixels, 16, 16, {0, 255, 0, 255});
    ExpectPixel(pixels, 16, 48, {0, 255, 0, 255});
    ExpectPixel(pixels, 40, 8, {255, 0, 0, 255});
    ExpectPixel(pixels, 56, 8, {0, 255, 0, 255});
    ExpectPixel(pixels, 40, 24, {0, 0, 255, 255});
    ExpectPixel(pixels, 56, 24, {255, 255, 255, 255});
    ExpectPixel(pixels, 48, 48, {0, 0, 0, 255});
    m_Device->DeleteTexture(texture);
}

TEST_F(GoldenSceneTest, Blend)
{
    // Opaque red on the left half of a blue clear, then green at alpha 0.5 over
    // the middle with source-alpha blending.
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    SetNoCulling();
    SetDepth(8, false);
    GlslGpuProgramGLES* program = UseColorProgram();
    ASSERT_NE(program, nullptr);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 0.5f};
    DrawColorQuad(-1, -1, 0, 1, 0, red);
    GfxBlendState blend;
    for (auto& target : blend.renderTargetBlend)
    {
        target[1] = 5;  // source alpha
        target[2] = 10; // one minus source alpha
        target[3] = 1;
        target[4] = 0;
        target[7] = 15;
    }
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    DrawColorQuad(-0.5f, -1, 0.5f, 1, 0, green);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    m_Device->DestroyGpuProgram(program);

    // The golden was written by this device; the pixels checked below hold without it.
    EXPECT_EQ(golden::Compare("blend", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: c = a * green + (1 - a) * destination, a = 0.5;
    // alpha takes the source's (factors one and zero).
    ExpectPixel(pixels, 8, 32, {255, 0, 0, 255});
    ExpectPixel(pixels, 24, 32, {128, 128, 0, 128});
    ExpectPixel(pixels, 40, 32, {0, 128, 128, 128});
    ExpectPixel(pixels, 56, 32, {0, 0, 255, 255});
}

TEST_F(GoldenSceneTest, DepthAndStencil)
{
    // Red on the left half at depth 0.75 marks stencil 1; green over everything
    // at depth 0.9 with less-or-equal stays behind the red; blue over the bottom
    // half only where the stencil holds 1.
    GlslGpuProgramGLES* program = BeginClearedColorFrame();
    ASSERT_NE(program, nullptr);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};

    GfxStencilState mark;
    mark.stencilEnable = 1;
    mark.front[0] = mark.back[0] = 8; // always
    mark.front[1] = mark.back[1] = 2; // replace on pass
    m_Device->SetStencilState(m_Device->CreateStencilState(mark), 1);
    SetDepth(4, true);
    DrawColorQuad(-1, -1, 0, 1, 0.5f, red);

    GfxStencilState off;
    m_Device->SetStencilState(m_Device->CreateStencilState(off), 0);
    DrawColorQuad(-1, -1, 1, 1, 0.8f, green);

    GfxStencilState equal;
    equal.stencilEnable = 1;
    equal.front[0] = equal.back[0] = 3; // equal
    m_Device->SetStencilState(m_Device->CreateStencilState(equal), 1);
    SetDepth(8, false);
    DrawColorQuad(-1, -1, 1, 0, 0, blue);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    m_Device->DestroyGpuProgram(program);

    // The golden was written by this device; the pixels checked below hold without it.
    EXPECT_EQ(golden::Compare("depth-stencil", pixels, kGoldenSize, kGoldenSize), "");
    ExpectPixel(pixels, 16, 48, {255, 0, 0, 255}); // top left: red, nearer than the green
    ExpectPixel(pixels, 16, 16, {0, 0, 255, 255}); // bottom left: stencil 1
    ExpectPixel(pixels, 48, 48, {0, 255, 0, 255}); // right: green, stencil 0 keeps the blue out
    ExpectPixel(pixels, 48, 16, {0, 255, 0, 255});
}

TEST_F(GoldenSceneTest, AStencilOnlyClearAfterAMaskedDrawClearsTheMark)
{
    // Red on the left half marks stencil 1; then, with or without a stencil-only clear to 0,
    // blue over everything where the stencil holds 0. The device leaves out stencil-only clears
    // it knows to be redundant; after the marking draw this one is not.
    struct Case
    {
        bool clear;
        uint8_t left[4];
    } const cases[] = {
        {true, {0, 0, 255, 255}},
        {false, {255, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        GlslGpuProgramGLES* program = BeginClearedColorFrame();
        ASSERT_NE(program, nullptr);
        const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
        SetDepth(8, false);
        GfxStencilState mark;
        mark.stencilEnable = 1;
        mark.front[1] = mark.back[1] = 2; // replace on pass
        m_Device->SetStencilState(m_Device->CreateStencilState(mark), 1);
        DrawColorQuad(-1, -1, 0, 1, 0.5f, red);
        if (c.clear)
            m_Device->Clear(kGfxClearStencil, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        GfxStencilState equal;
        equal.stencilEnable = 1;
        equal.front[0] = equal.back[0] = 3; // equal
        m_Device->SetStencilState(m_Device->CreateStencilState(equal), 0);
        DrawColorQuad(-1, -1, 1, 1, 0.5f, blue);
        const std::vector<uint8_t> pixels = ReadBack();
        m_Device->EndFrame();
        m_Device->DestroyGpuProgram(program);
        ExpectPixel(pixels, 16, 32, c.left);
        ExpectPixel(pixels, 48, 32, {0, 0, 255, 255});
    }
}

TEST_F(GoldenSceneTest, ReadbackConvertsIntoTheImagesFormat)
{
    // One opaque orange pixel (255, 128, 0) read into images of other formats:
    // the expected bytes are that colour written in each format's own layout.
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{1.0f, 128.0f / 255.0f, 0, 1}, 1.0f, 0);
    struct Case
    {
        int format;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {kTexFormatARGB32, {255, 255, 128, 0}},
        {kTexFormatRGB24, {255, 128, 0}},
        {kTexFormatBGRA32, {0, 128, 255, 255}},
        {kTexFormatR8, {255}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes(c.bytes.size(), 0xEE);
        ImageReference image;
        image.width = 1;
        image.height = 1;
        image.rowBytes = int(bytes.size());
        image.format = c.format;
        image.data = bytes.data();
        EXPECT_TRUE(m_Device->ReadbackImage(3, 3, 1, 1, image)) << c.format;
        EXPECT_EQ(bytes, c.bytes) << c.format;
    }
    m_Device->EndFrame();

    // A half-float target (0.25, 0.5, 1, 1): into float RGBA straight, into
    // 8-bit RGBA through a conversion.
    RenderSurfaceHandle half = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, 2, 2, 0);
    ASSERT_NE(half, nullptr);
    m_Device->BeginFrame();
    UseColorTarget(half, 8);
    m_Device->Clear(kGfxClearColor, ColorRGBA{0.25f, 0.5f, 1.0f, 1.0f}, 1.0f, 0);
    float floats[4] = {};
    ImageReference floatImage;
    floatImage.width = floatImage.height = 1;
    floatImage.rowBytes = 16;
    floatImage.format = kTexFormatRGBAFloat;
    floatImage.data = reinterpret_cast<uint8_t*>(floats);
    EXPECT_TRUE(m_Device->ReadbackImage(2, 2, 1, 1, floatImage));
    EXPECT_EQ(std::vector<float>(floats, floats + 4), (std::vector<float>{0.25f, 0.5f, 1.0f, 1.0f}));
    // Float ARGB keeps its own order: alpha first.
    floatImage.format = kTexFormatARGBFloat;
    EXPECT_TRUE(m_Device->ReadbackImage(2, 2, 1, 1, floatImage));
    EXPECT_EQ(std::vector<float>(floats, floats + 4), (std::vector<float>{1.0f, 0.25f, 0.5f, 1.0f}));
    uint8_t bytes[4] = {};
    ImageReference byteImage;
    byteImage.width = byteImage.height = 1;
    byteImage.rowBytes = 4;
    byteImage.format = kTexFormatRGBA32;
    byteImage.data = bytes;
    EXPECT_TRUE(m_Device->ReadbackImage(2, 2, 1, 1, byteImage));
    const uint8_t expected[4] = {64, 128, 255, 255};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(bytes[channel], expected[channel], 1) << channel;

    // A 4x multisampled target is resolved before it is read.
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(0, 8, 8, 4, 1, 2, 0, 0);
    ASSERT_NE(multisampled, nullptr);
    UseColorTarget(multisampled, 8);
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 1, 0, 1}, 1.0f, 0);
    EXPECT_TRUE(m_Device->ReadbackImage(2, 2, 1, 1, byteImage));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ReadbackConversions", "", 0));
    m_Device->DestroyRenderSurface(half);
    m_Device->DestroyRenderSurface(multisampled);
}

TEST_F(GoldenSceneTest, ReadbackImageReadsTheRectangleAndRefusesWhatDoesNotFit)
{
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    m_Device->SetScissorRect(RectInt(8, 8, 4, 4));
    m_Device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
    m_Device->DisableScissor();

    // Two by two from (7, 8) into rows of 12 bytes: column 7 is outside the red
    // square, column 8 inside; the row padding is left alone.
    std::vector<uint8_t> bytes(24, 0xEE);
    ImageReference image;
    image.width = 2;
    image.height = 2;
    image.rowBytes = 12;
    image.format = kTexFormatRGBA32;
    image.data = bytes.data();
    ASSERT_TRUE(m_Device->ReadbackImage(7, 8, 2, 2, image));
    const std::vector<uint8_t> expected = {0, 0, 0, 255, 255, 0, 0, 255, 0xEE, 0xEE, 0xEE, 0xEE,
                                           0, 0, 0, 255, 255, 0, 0, 255, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(bytes, expected);

    struct Case
    {
        const char* what;
        int left, bottom, width, height;
        int imageWidth, imageHeight, rowBytes, format;
        bool data;
    };
    const Case refused[] = {
        {"negative left", -1, 0, 2, 2, 2, 2, 8, kTexFormatRGBA32, true},
        {"empty", 0, 0, 0, 2, 2, 2, 8, kTexFormatRGBA32, true},
        {"past the right edge", kGoldenSize - 1, 0, 2, 2, 2, 2, 8, kTexFormatRGBA32, true},
        {"past the top edge", 0, kGoldenSize - 1, 2, 2, 2, 2, 8, kTexFormatRGBA32, true},
        {"image too narrow", 0, 0, 2, 2, 1, 2, 8, kTexFormatRGBA32, true},
        {"image too short", 0, 0, 2, 2, 2, 1, 8, kTexFormatRGBA32, true},
        {"rows too short", 0, 0, 2, 2, 2, 2, 4, kTexFormatRGBA32, true},
        {"no pixels", 0, 0, 2, 2, 2, 2, 8, kTexFormatRGBA32, false},
        {"rows too short for floats", 0, 0, 2, 2, 2, 2, 16, kTexFormatRGBAFloat, true},
        {"compressed image", 0, 0, 4, 4, 4, 4, 8, kTexFormatDXT1, true},
    };
    for (const Case& c : refused)
    {
        std::vector<uint8_t> untouched(64, 0xEE);
        ImageReference target;
        target.width = c.imageWidth;
        target.height = c.imageHeight;
        target.rowBytes = c.rowBytes;
        target.format = c.format;
        target.data = c.data ? untouched.data() : nullptr;
        GfxLogCapture log;
        EXPECT_FALSE(m_Device->ReadbackImage(c.left, c.bottom, c.width, c.height, target)) << c.what;
        EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE)) << c.what;
        EXPECT_EQ(log.Messages().size(), 1u) << c.what;
    }
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("Readback", "", 0));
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

// A buffer shorter or longer than the size it claims is refused with its size, whether the
// golden is compared or rewritten (a rewrite would otherwise read past a short buffer's end).
TEST(GoldenImageCompare, RefusesABufferOfAnotherSizeThanItsWidthAndHeight)
{
    const size_t exact = size_t(kGoldenSize) * kGoldenSize * 4;
    struct Case
    {
        size_t size;
        const char* says;
    } cases[] = {
        {0, "the pixels hold 0 bytes, 64 x 64 RGBA is 16384"},
        {exact - 4, "the pixels hold 16380 bytes, 64 x 64 RGBA is 16384"},
        {exact - 1, "the pixels hold 16383 bytes, 64 x 64 RGBA is 16384"},
        {exact + 1, "the pixels hold 16385 bytes, 64 x 64 RGBA is 16384"},
        {exact * 2, "the pixels hold 32768 bytes, 64 x 64 RGBA is 16384"},
    };
    const bool updating = golden::UpdateRequested();
    for (const Case& c : cases)
    {
        // The clear golden's own colour, so only the size can be wrong.
        std::vector<uint8_t> pixels(c.size);
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        {
            pixels[i] = 64;
            pixels[i + 1] = 128;
            pixels[i + 2] = 191;
            pixels[i + 3] = 255;
        }
        if (!updating)
        {
            EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), c.says) << c.size;
        }
        // In a rewrite, under a name of its own so that a faulty write cannot touch a real golden.
        setenv("ENGINE_UPDATE_GOLDENS", "1", 1);
        EXPECT_EQ(golden::Compare("size-check-never-written", pixels, kGoldenSize, kGoldenSize), c.says) << c.size;
        const bool written = std::remove(golden::PathOf("size-check-never-written").c_str()) == 0;
        EXPECT_FALSE(written) << c.size;
        if (!updating)
            unsetenv("ENGINE_UPDATE_GOLDENS");
    }
}
} // namespace
