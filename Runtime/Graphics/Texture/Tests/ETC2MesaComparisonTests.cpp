// Random ETC2 blocks of every mode decoded by us and by Mesa's software GL
// (sampled texel by texel into an RGBA8 target and read back) must agree byte for byte.
#include <gtest/gtest.h>

#define EGL_EGLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture/ETC2Decoder.h"

namespace
{
constexpr GLenum kCompressedRGB8ETC2 = 0x9274;
constexpr GLenum kCompressedRGB8PunchThroughETC2 = 0x9276;
constexpr GLenum kCompressedRGBA8ETC2EAC = 0x9278;

// A surfaceless GLES 3 context on Mesa; empty when none can be had.
class MesaContext
{
public:
    // Each stage that fails stores a reason and returns with m_Ready still false, so the test can
    // skip on a machine without this EGL platform instead of failing.
    MesaContext()
    {
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
        {
            m_Reason = "no surfaceless EGL display";
            // Resetting the handle keeps the destructor from calling eglTerminate on a display
            // that never initialized.
            m_Display = EGL_NO_DISPLAY;
            return;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglBindAPI(EGL_OPENGL_ES_API);
        // The call can succeed and still return zero configs, so the count is tested as well as
        // the result.
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &count) || count == 0)
        {
            // Surfaceless displays may offer no configs; contexts without one are fine there.
            config = EGL_NO_CONFIG_KHR;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        // No surface is needed because drawing goes to a framebuffer object. After a failure here
        // m_Display stays set, so the destructor still terminates it and destroys a context that
        // was created but could not be made current.
        if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
        {
            m_Reason = "no GLES 3 context on the EGL display";
            return;
        }
        m_Ready = true;
    }
    ~MesaContext()
    {
        if (m_Display != EGL_NO_DISPLAY)
        {
            // The context is released first because EGL only marks a current context for deletion
            // and keeps it until it is no longer current.
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_Context != EGL_NO_CONTEXT)
                eglDestroyContext(m_Display, m_Context);
            eglTerminate(m_Display);
        }
    }
    bool Ready() const { return m_Ready; }
    const std::string& Reason() const { return m_Reason; }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    bool m_Ready = false;
    std::string m_Reason;
};

// A compile error is recorded as a test failure but does not stop the caller, which still gets the
// shader name and has to delete it.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

// Uploads the blocks and copies every texel (texelFetch, so no filtering) into an RGBA8 target.
std::vector<uint8_t> DecodeWithMesa(GLenum format, const std::vector<uint8_t>& blocks, int width, int height)
{
    // Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the positions are (-1,-1), (3,-1)
    // and (-1,3): one triangle that covers the whole viewport without a vertex buffer.
    static const char* kVertex = "#version 300 es\n"
                                 "void main() {\n"
                                 "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                                 "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                 "}\n";
    // gl_FragCoord lies at pixel centres, so (5.5, 2.5) truncates to texel (5, 2) and a target
    // pixel reads the texel with its own coordinates.
    static const char* kFragment = "#version 300 es\n"
                                   "precision highp float;\n"
                                   "uniform highp sampler2D image;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n";
    GLuint texture = 0, target = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minification filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and texelFetch would have no defined result.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL rejects the upload unless the byte count matches the dimensions exactly: 128x128 in
    // 8-byte blocks is 32 x 32 x 8 = 8192.
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GLsizei(blocks.size()), blocks.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    const GLuint program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex), fragment = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    // Binding the target replaced the compressed texture on this unit, so it has to be bound again
    // before the draw.
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Rows are width x 4 bytes, a multiple of the default pack alignment of 4, so they arrive
    // without padding.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
    return pixels;
}

// The order matters: kIndividual comes first so that the mode check for alpha formats can start at
// kDifferential, and kModeCount sizes the counters.
enum ColorMode
{
    kIndividual,
    kDifferential,
    kT,
    kH,
    kPlanar,
    kModeCount,
};

// Works out the mode from the block bits alone, independently of the decoder. Bit 1 of byte 3
// selects differential coding; in the punch-through format the same bit means opaque, so
// individual mode does not exist there.
ColorMode ModeOf(const uint8_t* block, bool alphaMode)
{
    const bool diff = (block[3] & 2) != 0;
    if (!alphaMode && !diff)
        return kIndividual;
    auto overflows = [&](int byte)
    {
        // The top five bits are the base and the low three a signed delta from -4 to 3. 0xF9 gives
        // 31 + 1 = 32, which overflows; 0xFF gives 31 - 1 = 30, which does not.
        const int base = block[byte] >> 3, delta = int((block[byte] & 7) ^ 4) - 4;
        return base + delta < 0 || base + delta > 31;
    };
    // The first overflow wins, so a block whose red and blue both overflow is T, not planar.
    return overflows(0) ? kT : overflows(1) ? kH : overflows(2) ? kPlanar : kDifferential;
}

struct Case
{
    const char* name;
    GLenum glFormat;
    size_t blockBytes;
    bool alphaMode;
    bool (*decode)(uint8_t*, const uint8_t*, size_t, int, int, int, int);
};

TEST(ETC2MesaComparison, RandomBlocksOfEveryModeMatchMesa)
{
    MesaContext context;
    if (!context.Ready())
        GTEST_SKIP() << "Mesa comparison needs EGL: " << context.Reason();
    const Case cases[] = {
        {"RGB8", kCompressedRGB8ETC2, 8, false, &DecodeETC2RGBImage},
        {"RGB8A1", kCompressedRGB8PunchThroughETC2, 8, true, &DecodeETC2RGBA1Image},
        {"RGBA8", kCompressedRGBA8ETC2EAC, 16, false, &DecodeETC2RGBA8Image},
    };
    const int width = 128, height = 128;
    for (const Case& c : cases)
    {
        // The fixed seed makes a mismatch repeatable, and reseeding per case keeps the data
        // independent of the order of the cases.
        std::mt19937 rng(1234);
        std::vector<uint8_t> blocks(size_t(width / 4) * (height / 4) * c.blockBytes);
        for (uint8_t& b : blocks)
            b = uint8_t(rng());
        int modes[kModeCount] = {};
        // A 16-byte block stores its 8 alpha bytes first, so the mode bits must be read from the
        // second half.
        const size_t colorOffset = c.blockBytes == 16 ? 8 : 0;
        for (size_t i = 0; i < blocks.size(); i += c.blockBytes)
            ++modes[ModeOf(&blocks[i + colorOffset], c.alphaMode)];
        for (int m = c.alphaMode ? kDifferential : kIndividual; m < kModeCount; ++m)
            ASSERT_GT(modes[m], 0) << c.name << ": the random blocks miss mode " << m;

        std::vector<uint8_t> ours(size_t(width) * height * 4, 0xCD);
        ASSERT_TRUE(c.decode(ours.data(), blocks.data(), blocks.size(), width, height, width, height));
        const std::vector<uint8_t> mesa = DecodeWithMesa(c.glFormat, blocks, width, height);
        // GL reads rows bottom-up from the first uploaded row: row y of both images is the same texel row.
        int mismatches = 0;
        // Stops after ten differing bytes per format, so that a wrong mode does not flood the log.
        for (size_t i = 0; i < ours.size() && mismatches < 10; ++i)
            if (ours[i] != mesa[i])
            {
                ++mismatches;
                ADD_FAILURE() << c.name << ": pixel " << (i / 4) % width << "," << (i / 4) / width << " channel "
                              << i % 4 << " ours " << int(ours[i]) << " Mesa " << int(mesa[i]);
            }
    }
}
} // namespace
