// Capability detection and the translation tables on scripted drivers, and on
// Mesa where EGL can make a context.
#include <gtest/gtest.h>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
// Runs capability detection against RecordingGL instead of a real driver. A test scripts
// extensions or limits first, then calls Detect and reads the shared caps. Those caps, the
// recorder and the command line outlive a single test, so they are reset around each one.
class ScriptedDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        // The wrapper finds its GL functions through this lookup, so it must be set before Detect
        // calls Init.
        m_GL.SetFunctionLookup(&RecordingGL::Lookup);
    }
    void TearDown() override
    {
        RecordingGL::Get().Reset();
        // The -force-clamped test changes the command line for the whole process; parsing an empty
        // one here keeps that switch from reaching later tests.
        const char* const noArguments[] = {"test"};
        CommandLine::Initialize(1, noArguments);
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    // A driver of the given version and renderer; returns the level in force.
    int Detect(int requested, const char* version, int major, int minor, const char* renderer = "Scripted")
    {
        // Only the keys written below are replaced on each call, so a test's own value for one of
        // them is lost. The extension list and other keys, such as GL_MAX_TEXTURE_SIZE, survive
        // from before the call and from one Detect to the next.
        RecordingGL& gl = RecordingGL::Get();
        gl.strings[GL_VENDOR] = "Acme";
        gl.strings[GL_RENDERER] = renderer;
        gl.strings[GL_VERSION] = version;
        gl.integers[GL_MAJOR_VERSION] = major;
        gl.integers[GL_MINOR_VERSION] = minor;
        gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 48;
        gl.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
        gl.integers[GL_MAX_COLOR_ATTACHMENTS] = 0;
        gl.integers[GL_MAX_SAMPLES] = 4;
        GfxLogCapture quiet;
        int level = requested;
        // Init takes the level by reference and lowers it to what the driver can give: a request
        // for ES 3.1 AEP on a 3.0 driver comes back as ES 3.0.
        m_GL.Init(level);
        return level;
    }
    GLWrapperGLES m_GL;
};
} // namespace

TEST_F(ScriptedDriverTest, VersionStringsAndLevels)
{
    EXPECT_EQ(Detect(kGLContextLevelES30, "OpenGL ES 3.0 V@1.2 b7", 3, 0), kGLContextLevelES30);
    // A reference to the shared caps, not a copy, so the reads after the second Detect see the new
    // detection.
    const GraphicsCapsGLES& g = GetGraphicsCapsGLES();
    EXPECT_EQ(g.driverESMajorVersion, 3);
    EXPECT_EQ(GetGraphicsCaps().driverVersionString, "V@1.2 b7");
    EXPECT_EQ(g.fullVersionString, "OpenGL ES 3.0 V@1.2 b7");

    // A desktop version string has no "OpenGL ES" prefix: the ES major version becomes 0, the
    // driver version reads "n/a" and the full string gains "OpenGL " in front.
    Detect(kGLContextLevelGL33, "3.3.0 Acme 390", 3, 3);
    EXPECT_EQ(GetGraphicsCaps().driverVersionString, "n/a");
    EXPECT_EQ(g.driverESMajorVersion, 0);
    EXPECT_EQ(g.fullVersionString, "OpenGL 3.3.0 Acme 390");

    struct Case
    {
        int requested, major, minor, expected;
    };
    // A request above the driver is lowered and one below it is kept, as with ES 3.0 on a 3.2
    // driver. Desktop GL has a floor: 3.1 still gives the GL 3.2 level.
    const Case cases[] = {
        {kGLContextLevelES31AEP, 3, 0, kGLContextLevelES30}, {kGLContextLevelES30, 3, 2, kGLContextLevelES30},
        {kGLContextLevelGL45, 4, 1, kGLContextLevelGL41},    {kGLContextLevelGL45, 3, 1, kGLContextLevelGL32},
        {kGLContextLevelES31, 2, 0, kGLContextLevelES20},
    };
    for (const Case& c : cases)
    {
        // The version string is the same for every case, desktop ones included, so the differing
        // results come from the major and minor integers.
        EXPECT_EQ(Detect(c.requested, "OpenGL ES 3.2", c.major, c.minor), c.expected) << c.requested;
        // The level stored in the caps has to agree with the one handed back through Init's
        // reference.
        EXPECT_EQ(GetGraphicsCapsGLES().level, c.expected);
    }
}

TEST_F(ScriptedDriverTest, VendorFlagsFollowTheRendererString)
{
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0, "Mali-G78");
    const GraphicsCapsGLES& g = GetGraphicsCapsGLES();
    EXPECT_FALSE(g.isPowerVR);
    EXPECT_TRUE(g.isMali);
    EXPECT_TRUE(g.isPowerVROrMali);
    EXPECT_TRUE(g.buffersKeepOwnTarget);
    // The clear path's don't-care treatment does not depend on the vendor.
    EXPECT_TRUE(g.clearsAsDontCare);

    // Detection runs again over the caps left by the Mali case, so this also shows that the
    // combined PowerVR-or-Mali flag is cleared and not just set.
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0, "Acme GPU");
    EXPECT_FALSE(g.isPowerVR);
    EXPECT_FALSE(g.isPowerVROrMali);
    EXPECT_TRUE(g.clearsAsDontCare);
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0, "PowerVR Rogue GE8320");
    EXPECT_TRUE(g.isPowerVR);
}

TEST_F(ScriptedDriverTest, LimitsAreBounded)
{
    RecordingGL::Get().integers[GL_MAX_COLOR_ATTACHMENTS] = 0;
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
    const GraphicsCapsGLES& g = GetGraphicsCapsGLES();
    // Detect scripts 16 vertex attributes, 48 texture units, no colour attachments and 4 samples.
    // They arrive as 15, 32, 1 and 4: the first two are capped, render targets never fall below
    // one, and the sample count passes through.
    EXPECT_EQ(g.maxVertexAttributes, 15);
    EXPECT_EQ(g.maxTextureUnits, 32);
    EXPECT_EQ(g.maxRenderTargets, 1);
    EXPECT_EQ(g.maxSamples, 4);
    // At the ES 3.0 level the list holds the single program type 4, and the engine-side query must
    // give the same answer.
    EXPECT_EQ(g.programTypeCount, 1);
    EXPECT_EQ(g.programTypes[0], 4);
    EXPECT_TRUE(GetGraphicsCaps().SupportsGpuProgramType(4));
}

// Render textures are held to the smaller of the renderbuffer and texture limits the driver gives.
TEST_F(ScriptedDriverTest, SizeLimitsReachTheEngineCaps)
{
    const struct
    {
        // The first two cases make each limit the smaller one in turn, 4096 from the texture and
        // 2048 from the renderbuffer; the third has them equal.
        int textureSize, renderbufferSize, expectedRenderTexture;
    } cases[] = {{4096, 8192, 4096}, {8192, 2048, 2048}, {16384, 16384, 16384}};
    for (const auto& c : cases)
    {
        RecordingGL::Get().integers[GL_MAX_TEXTURE_SIZE] = c.textureSize;
        RecordingGL::Get().integers[GL_MAX_RENDERBUFFER_SIZE] = c.renderbufferSize;
        // Half the texture size, so that a mix-up of the cube and 2D limits would show.
        RecordingGL::Get().integers[GL_MAX_CUBE_MAP_TEXTURE_SIZE] = c.textureSize / 2;
        Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.maxTextureSize, c.textureSize);
        EXPECT_EQ(caps.maxCubeMapSize, c.textureSize / 2);
        EXPECT_EQ(caps.maxRenderTextureSize, c.expectedRenderTexture);
    }
}

TEST_F(ScriptedDriverTest, BlendCapabilitiesFollowTheLevel)
{
    // Min and max are core from OpenGL ES 3.0, blend states per draw buffer from OpenGL 4.0 on;
    // blend equations never express logic operations.
    struct Case
    {
        int level;
        const char* version;
        int major, minor;
        bool separate;
    };
    const Case cases[] = {
        {kGLContextLevelES30, "OpenGL ES 3.0", 3, 0, false},
        {kGLContextLevelGL41, "4.1.0 Acme", 4, 1, true},
    };
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& c : cases)
    {
        // The flags below belong to a level, so the case stops here if detection settled on
        // another one.
        ASSERT_EQ(Detect(c.level, c.version, c.major, c.minor), c.level);
        EXPECT_EQ(caps.hasSeparateRenderTargetBlend, c.separate) << c.version;
        EXPECT_TRUE(caps.hasBlendMinMax) << c.version;
        EXPECT_FALSE(caps.hasBlendLogicOps) << c.version;
    }
}

TEST_F(ScriptedDriverTest, ForceClampedIgnoresOptionalCompressionExtensions)
{
    const char* const arguments[] = {"player", "-force-clamped"};
    CommandLine::Initialize(2, arguments);
    RecordingGL::Get().indexedExtensions = {"GL_KHR_texture_compression_astc_ldr", "GL_IMG_texture_compression_pvrtc",
                                            "GL_AMD_compressed_ATC_texture", "GL_EXT_debug_label"};
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
    const GraphicsCapsGLES& g = GetGraphicsCapsGLES();
    EXPECT_TRUE(g.forceClamped);
    // These formats depend on the optional extensions scripted above. Clamping must leave them
    // with no usage bits at all, although the driver lists the extensions.
    for (int format : {128, 139, 108, 114, 115, 116})
        EXPECT_EQ(g.formatUsage[format], 0u) << format;
    // This range, with ETC2 RGB8 at 119, needs no optional extension on ES 3.0 and so stays
    // sampleable. Comparing the whole word also shows that no other usage bit is set.
    for (int format = 118; format <= 127; ++format)
        EXPECT_EQ(g.formatUsage[format], uint32_t(kGraphicsFormatUsageSample)) << format;
    // The switch drops compression formats only; an unrelated extension from the same list is
    // still detected.
    EXPECT_TRUE(g.hasDebugLabel);

    // Unclamped, the same driver offers them.
    const char* const noArguments[] = {"player"};
    // The scripted extensions are still in place, so the command line is the only difference from
    // the first detection.
    CommandLine::Initialize(1, noArguments);
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
    EXPECT_EQ(g.formatUsage[128], uint32_t(kGraphicsFormatUsageSample));
    EXPECT_EQ(g.formatUsage[108], uint32_t(kGraphicsFormatUsageSample));
    EXPECT_EQ(g.formatUsage[115], uint32_t(kGraphicsFormatUsageSample));
}

TEST_F(ScriptedDriverTest, SupportBytesFollowTheUsageOfEachFormatsGraphicsFormat)
{
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    struct TextureCase
    {
        int textureFormat;
        uint8_t supported;
    };
    // RGBA32, ETC2, EAC and ETC1 sample on every ES 3 context; PVRTC, ASTC and
    // DXT need extensions this driver lacks; 0 and the crunched formats have no
    // graphics format of their own.
    const TextureCase textures[] = {{4, 1}, {47, 1}, {41, 1}, {34, 1}, {30, 0}, {48, 0}, {10, 0}, {0, 0}};
    for (const TextureCase& c : textures)
        EXPECT_EQ(caps.supportsTextureFormat[c.textureFormat], c.supported) << c.textureFormat;

    struct RenderCase
    {
        int renderTextureFormat;
        uint8_t renders, blends;
    };
    // ARGB32 (graphics 8), depth (143), half RGBA (48: needs a colour-buffer
    // extension on ES 3.0), RG 32-bit integer (42: renders, never blends),
    // the video format (145).
    const RenderCase renderCases[] = {{0, 1, 1}, {1, 1, 1}, {2, 0, 0}, {18, 1, 0}, {21, 0, 0}};
    // Rendering and blending are checked apart because a format can have the first without the
    // second: index 18 expects 1 and 0.
    for (const RenderCase& c : renderCases)
    {
        EXPECT_EQ(caps.supportsRenderTextureFormat[c.renderTextureFormat], c.renders) << c.renderTextureFormat;
        EXPECT_EQ(caps.supportsBlendingOnRenderTextureFormat[c.renderTextureFormat], c.blends) << c.renderTextureFormat;
    }

    // With the float colour-buffer extension, half RGBA at index 2 goes from neither rendering nor
    // blending to both.
    RecordingGL::Get().indexedExtensions = {"GL_EXT_color_buffer_float"};
    Detect(kGLContextLevelES30, "OpenGL ES 3.0", 3, 0);
    EXPECT_EQ(caps.supportsRenderTextureFormat[2], 1);
    EXPECT_EQ(caps.supportsBlendingOnRenderTextureFormat[2], 1);
}

TEST(GLTranslation, RowsFollowLevelAndCapabilities)
{
    // No driver or context is involved: the caps are filled in by hand, and the rows depend only
    // on them and the level passed to Init.
    GLTranslationGLES table;
    GraphicsCapsGLES caps;
    caps.hasSRGBReadWrite = true;
    table.Init(caps, kGLContextLevelES20);
    // Captures the table by reference, so the same helper reads the new rows after the second
    // Init. The fields come in the order internal format, format, type, storage flag.
    auto row = [&table](int index)
    {
        const GLFormatDesc& d = table.GetFormat(index);
        return std::vector<uint32_t>{d.internalFormat, d.format, d.type, d.allowsStorage};
    };
    // OpenGL ES 2.0 wants the internal format to equal the format, hence the unsized GL_SRGB twice
    // and no immutable storage.
    EXPECT_EQ(row(3), (std::vector<uint32_t>{GL_SRGB, GL_SRGB, GL_UNSIGNED_BYTE, 0}));
    // The OES half-float enum has a different value from the core GL_HALF_FLOAT, so the row has to
    // switch between them with the level.
    EXPECT_EQ(row(45)[2], uint32_t(GL_HALF_FLOAT_OES));
    EXPECT_EQ(row(61), (std::vector<uint32_t>{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0}));
    EXPECT_EQ(row(66)[0], uint32_t(GL_BGRA_EXT));
    EXPECT_EQ(row(66)[1], uint32_t(GL_BGRA_EXT));
    EXPECT_EQ(row(117)[0], uint32_t(GL_ETC1_RGB8_OES));

    caps.hasTextureStorage = true;
    caps.hasTextureSwizzle = true;
    // Init on the same table rebuilds its rows. Sized formats replace the unsized ones, and
    // alpha-only row 61 turns into GL_R8 with GL_RED, which relies on texture swizzle to be read
    // as alpha.
    table.Init(caps, kGLContextLevelES30);
    EXPECT_EQ(row(3), (std::vector<uint32_t>{GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 1}));
    EXPECT_EQ(row(61), (std::vector<uint32_t>{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1}));
    EXPECT_EQ(row(45)[2], uint32_t(GL_HALF_FLOAT));
    // ETC2 decoders also read ETC1 data, so the ETC1 row can use the core ETC2 format here.
    EXPECT_EQ(row(117)[0], uint32_t(GL_COMPRESSED_RGB8_ETC2));
    // A vertex format is one 64-bit word with the GL type and a flag combined; the flag tells
    // integer attributes from normalized ones.
    EXPECT_EQ(table.GetVertexFormat(11), uint64_t(GL_UNSIGNED_INT) | kGLVertexFormatInteger);
    EXPECT_EQ(table.GetVertexFormat(2), uint64_t(GL_UNSIGNED_BYTE) | kGLVertexFormatNormalized);

    EXPECT_EQ(table.GetTextureDimension(GL_TEXTURE_CUBE_MAP), 4);
    // -1 means that no dimension is known for the target. Registering the external target under
    // dimension 2 makes the lookup work both ways and adds it as candidate 1.
    EXPECT_EQ(table.GetTextureDimension(GL_TEXTURE_EXTERNAL_OES), -1);
    EXPECT_EQ(table.GetCandidateTargetCount(2), 1);
    table.RegisterExtraTarget(GL_TEXTURE_EXTERNAL_OES, 2);
    EXPECT_EQ(table.GetTextureDimension(GL_TEXTURE_EXTERNAL_OES), 2);
    EXPECT_EQ(table.GetCandidateTarget(2, 1), GLenum(GL_TEXTURE_EXTERNAL_OES));
    // A shadow sampler has the dimension of its plain counterpart, 4 for cubes, and a uniform type
    // that is no sampler gives -1.
    EXPECT_EQ(table.GetSamplerDimension(GL_SAMPLER_CUBE_SHADOW), 4);
    EXPECT_EQ(table.GetSamplerDimension(GL_FLOAT_VEC4), -1);

    struct Pair
    {
        GLenum gl;
        int format;
    };
    // The mapping is not one to one: ETC1 and ETC2 RGB8 both give 119, so a graphics format cannot
    // always be turned back into the GL enum it came from.
    const Pair pairs[] = {{GL_RGBA8, 8},
                          {GL_SRGB8_ALPHA8, 4},
                          {GL_COMPRESSED_SIGNED_RED_RGTC1, 8},
                          {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 139},
                          {GL_COMPRESSED_RGB8_ETC2, 119},
                          {GL_ETC1_RGB8_OES, 119},
                          {GL_DEPTH24_STENCIL8, 89}};
    for (const Pair& p : pairs)
        EXPECT_EQ(GetGraphicsFormatFromGL(p.gl), p.format) << std::hex << p.gl;
}

TEST(GLMesa, LlvmpipeGivesTheRequestedLevelAndNoVendorFlag)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3);
    // A machine without a usable EGL context skips the test and does not fail it.
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
    {
        // The inner scope destroys the wrapper while its context is still current, before the
        // context is unbound and deleted below.
        GLWrapperGLES gl;
        // Asks for the highest ES level; Init would lower it if the driver could not give it, so
        // finding it unchanged shows that Mesa supports it.
        int level = kGLContextLevelES31AEP;
        GfxLogCapture quiet;
        gl.Init(level);
        const GraphicsCapsGLES& g = GetGraphicsCapsGLES();
        EXPECT_EQ(level, kGLContextLevelES31AEP);
        EXPECT_FALSE(g.isVideoCore || g.isPowerVR || g.isMali || g.isAdreno || g.isTegra || g.isIntel || g.isNVIDIA ||
                     g.isAMD || g.isVivante);
        // Ties the test to Mesa's software rasterizer; on a hardware driver this check and the
        // vendor flags above could fail.
        EXPECT_NE(GetGraphicsCaps().rendererString.find("llvmpipe"), core::string::npos);
        EXPECT_TRUE(g.hasTextureStorage);
        // Detection probes the driver with many queries, and none of them may leave a GL error
        // pending.
        EXPECT_TRUE(gl.CheckErrors("Init", "", 0));
        // Extension functions reach the process only through EGL.
        EXPECT_NE(LookupGLFunction("glGetString"), nullptr);
        EXPECT_NE(LookupGLFunction("glLabelObjectEXT"), nullptr);
    }
    // The context is made non-current before it is deleted, and the shared caps are cleared so
    // that later tests do not see Mesa's values.
    EAGLContext::SetCurrentContext(nullptr);
    delete context;
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
}
