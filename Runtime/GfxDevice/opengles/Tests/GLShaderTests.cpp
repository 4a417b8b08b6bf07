// GLSL compile and link reports, and the back-buffer blitter, on Mesa and on the
// recording driver.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaContext.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"

namespace
{
// The texture map is handed this record by address and ReadTestRecord casts the pointer back, so
// both sides have to agree on this type.
struct TestTextureRecord
{
    GLuint name;
    GLenum target;
};

// The null device stands for the GLES device's state objects (it sends no GL).
GfxDevice* MakeDevice()
{
    GfxDevice* device = CreateGfxDeviceNull();
    SetGfxDevice(device);
    // One device sits behind both hooks, so FreeDevice has to clear both.
    SetBackendGfxDevice(device);
    return device;
}

// Closes every test that called MakeDevice, so that the hooks do not carry this test's device into
// the next one.
void FreeDevice()
{
    DestroyGfxDevice();
    ResetGfxDeviceHooks();
}

// The cast is unchecked: whatever is registered while this reader is installed must be a
// TestTextureRecord.
bool ReadTestRecord(const void* record, GLuint& name, GLenum& target)
{
    const TestTextureRecord* texture = static_cast<const TestTextureRecord*>(record);
    name = texture->name;
    target = texture->target;
    return true;
}

using GLShaderTest = MesaContextTest;
} // namespace

TEST_F(GLShaderTest, FailedCompilePrintsSourceStageAndLog)
{
    const char* source = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = undefinedName; }\n";
    // Stage 4 is the fragment stage and stage 0, used further down, the vertex stage. The
    // undeclared identifier is the only thing wrong with the source.
    GLuint shader = m_GL.CreateShader(4, source);
    GfxLogCapture log;
    EXPECT_FALSE(m_GL.CheckShader(shader));
    EXPECT_EQ(shader, kInvalidGLName);
    const std::string& console = log.Console();
    const std::string head = "-------- Shader compilation failed\n";
    ASSERT_EQ(console.compare(0, head.size(), head), 0) << console;
    // The position of this line splits the console text: the shader source is expected before it
    // and the driver's log after it.
    const size_t failed = console.find("-------- failed compiling:\nfragment evaluation shader");
    ASSERT_NE(failed, std::string::npos) << console;
    EXPECT_NE(console.find("undefinedName; }"), std::string::npos);
    EXPECT_LT(console.find("undefinedName; }"), failed);
    EXPECT_NE(console.find("undefinedName", failed), std::string::npos) << "the driver's log names the error";
    // The whole report goes to the console, so no message may be captured as well.
    EXPECT_TRUE(log.Messages().empty());

    GLuint good = m_GL.CreateShader(0, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n");
    EXPECT_TRUE(m_GL.CheckShader(good));
    m_GL.DeleteShader(good);
}

TEST_F(GLShaderTest, DebugLabelsRoundTripWhereTheDriverHasThem)
{
    GLuint texture = m_GL.CreateTexture(GL_TEXTURE_2D, 8, 1, 4, 4, 1);
    m_GL.SetObjectLabel(7, texture, "atlas");
    // Neither start value is a valid answer. Without label support GetObjectLabel still has to
    // write an empty string and a length of 0, or these values would show through.
    char label[32] = "unchanged";
    int length = -1;
    m_GL.GetObjectLabel(7, texture, sizeof(label), &length, label);
    if (GetGraphicsCapsGLES().hasDebugLabel)
    {
        EXPECT_STREQ(label, "atlas");
        // The length leaves out the terminator: "atlas" gives 5.
        EXPECT_EQ(length, 5);
    }
    else
    {
        EXPECT_STREQ(label, "");
        EXPECT_EQ(length, 0);
    }
    EXPECT_TRUE(m_GL.CheckErrors("labels", "", 0));
    m_GL.DeleteTexture(texture);
}

// Both shaders compile on their own. The link fails because the fragment shader reads `other`,
// which the vertex shader does not write.
TEST_F(GLShaderTest, FailedLinkOfTheCurrentProgramLeavesNoProgramBound)
{
    GLuint vertex = m_GL.CreateShader(0, "#version 300 es\nout vec2 v;\nvoid main() { v = vec2(1.0); gl_Position = vec4(0.0); }\n");
    GLuint fragment = m_GL.CreateShader(
        4, "#version 300 es\nprecision mediump float;\nin vec3 other;\nout vec4 c;\nvoid main() { c = vec4(other, 1.0); }\n");
    ASSERT_TRUE(m_GL.CheckShader(vertex));
    ASSERT_TRUE(m_GL.CheckShader(fragment));
    GLuint program = m_GL.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    m_GL.UseProgram(program);
    m_GL.LinkProgram(program);
    GfxLogCapture log;
    EXPECT_FALSE(m_GL.CheckProgram(program));
    EXPECT_EQ(program, kInvalidGLName);
    // The wrapper's answer and the driver's are read separately, so a remembered name that
    // disagrees with GL shows up.
    EXPECT_EQ(m_GL.GetCurrentProgram(), 0u);
    EXPECT_EQ(m_GL.GetInteger(GL_CURRENT_PROGRAM), 0);
    ASSERT_EQ(log.Messages().size(), 1u);
    // Only the 26 characters of the fixed prefix are compared; the text behind them comes from the
    // driver.
    EXPECT_EQ(log.Messages()[0].compare(0, 26, "-------- GLSL link error: "), 0);
    m_GL.DeleteShader(vertex);
    m_GL.DeleteShader(fragment);
}

TEST_F(GLShaderTest, BlitterCopiesATextureOntoTheDefaultFramebuffer)
{
    GfxDevice* device = MakeDevice();
    BackBufferBlitterGLES blitter;
    ASSERT_TRUE(blitter.Create(*device, true, false));
    EXPECT_NE(blitter.GetVertexBuffer(), 0u);

    uint8_t pixels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
    {
        // Red runs from 0 to 240 and green from 255 down to 15, so no two texels are equal and a
        // flipped or shifted copy fails the comparison.
        pixels[i * 4 + 0] = uint8_t(i * 16);
        pixels[i * 4 + 1] = uint8_t(255 - i * 16);
        pixels[i * 4 + 2] = 40;
        // Full alpha reads back as 255 whether the shader copies alpha or writes 1.0.
        pixels[i * 4 + 3] = 255;
    }
    TestTextureRecord record = {m_GL.CreateTexture(GL_TEXTURE_2D, 8, 1, 4, 4, 1), GL_TEXTURE_2D};
    m_GL.UploadTexture(record.name, GL_TEXTURE_2D, 0, 8, 0, 4, 4, 1, sizeof(pixels), pixels);
    // The blitter is given only the id 77. The map turns it into the record and the reader turns
    // the record into a GL name and target. The record is a local, so its entry is removed before
    // the test ends.
    GetBackendTextureMap().Set(77, &record);
    SetGLTextureRecordReader(&ReadTestRecord);
    // The viewport has the texture's size, which puts one texel on each pixel.
    m_GL.gl.glViewport(0, 0, 4, 4);
    m_GL.SetCullMode(0); // what the blitter's raster state does on the GLES device
    blitter.Blit(*device, 77);
    uint8_t result[sizeof(pixels)] = {};
    // A row is 4 * 4 = 16 bytes, so pack alignment adds no padding and the result can be compared
    // with the upload as one block.
    m_GL.gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, result);
    EXPECT_EQ(std::memcmp(result, pixels, sizeof(pixels)), 0);
    EXPECT_TRUE(m_GL.CheckErrors("Blit", "", 0));

    SetGLTextureRecordReader(nullptr);
    GetBackendTextureMap().Remove(77);
    DestroyBackendTextureMap();
    m_GL.DeleteTexture(record.name);
    blitter.Destroy();
    EXPECT_EQ(blitter.GetProgram(), 0u);
    FreeDevice();
}

// Uses no fixture, so the recorder, the capabilities, the wrapper and the device are set up and
// taken down by hand.
TEST(BackBufferBlitter, FailedCompileLeavesNoProgramNoBuffersAndDrawsNothing)
{
    RecordingGL& rec = RecordingGL::Get();
    rec.Reset();
    ResetGraphicsCapsGLES();
    GetGraphicsCapsGLES().level = kGLContextLevelES30;
    // The recorder answers status queries from this table: 0 makes each compile fail, and the log
    // length of 0 selects the message for a missing log.
    rec.integers[GL_COMPILE_STATUS] = 0;
    rec.integers[GL_INFO_LOG_LENGTH] = 0;
    GLWrapperGLES gl;
    gl.SetFunctionLookup(&RecordingGL::Lookup);
    gl.LoadEntryPoints(kGLContextLevelES30);
    SetCurrentGLWrapper(&gl);
    GfxDevice* device = MakeDevice();
    BackBufferBlitterGLES blitter;
    {
        GfxLogCapture log;
        EXPECT_FALSE(blitter.Create(*device, false, false));
        // Two messages mean that the second shader is still checked after the first one has
        // failed.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"GLSL compilation failed, no infolog provided",
                                                            "GLSL compilation failed, no infolog provided"}));
    }
    EXPECT_EQ(blitter.GetProgram(), 0u);
    EXPECT_TRUE(rec.LinesStartingWith("glGenBuffers").empty());
    EXPECT_TRUE(rec.LinesStartingWith("glCreateProgram").empty());
    int record = 0;
    // With an entry under id 5, an unknown texture cannot be the reason that nothing is drawn.
    GetBackendTextureMap().Set(5, &record);
    rec.log.clear();
    blitter.Blit(*device, 5);
    blitter.BlitRect(*device, 8, 8, 5, 0, 0, 4, 4, RectInt(0, 0, 4, 4));
    EXPECT_TRUE(rec.LinesStartingWith("glDraw").empty());
    DestroyBackendTextureMap();
    // The wrapper is a local of this test, so the global pointer has to let go of it before it is
    // destroyed.
    SetCurrentGLWrapper(nullptr);
    FreeDevice();
    // Drops the failing compile status, which later tests on the shared recorder would otherwise
    // inherit.
    rec.Reset();
}

TEST(BackBufferBlitter, SourcesFollowTheContextLevel)
{
    char vertex[1024], fragment[1536];
    BackBufferBlitterGLES::BuildSources(kGLContextLevelES20, false, false, vertex, sizeof(vertex), fragment,
                                        sizeof(fragment));
    // The ES 2.0 source starts with a line break where the other levels have their #version line.
    EXPECT_EQ(vertex[0], '\n');
    EXPECT_NE(std::strstr(fragment, "FRAG_COLOR = vec4(c.rgb, 1.0);"), nullptr);
    BackBufferBlitterGLES::BuildSources(kGLContextLevelES30, true, true, vertex, sizeof(vertex), fragment,
                                        sizeof(fragment));
    EXPECT_EQ(std::strncmp(vertex, "#version 300 es\n", 16), 0);
    EXPECT_NE(std::strstr(fragment, "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"), nullptr);
    BackBufferBlitterGLES::BuildSources(kGLContextLevelGL41, false, true, vertex, sizeof(vertex), fragment,
                                        sizeof(fragment));
    // A GL 4.1 context still gets GLSL 150 sources.
    EXPECT_EQ(std::strncmp(fragment, "#version 150\n", 13), 0);
}
