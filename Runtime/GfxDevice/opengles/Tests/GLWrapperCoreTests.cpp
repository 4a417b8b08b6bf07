// The wrapper core against the recording driver: entry-point loading, extension
// queries, error reports, the capability cache and the full state reset.
#include <gtest/gtest.h>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

namespace
{
// The recorder, the capabilities and the command line are global, so they are reset around each
// test. SetUp installs the lookup but loads nothing, because the tests first choose which names
// and extensions the driver offers.
class RecordingWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        m_GL.SetFunctionLookup(&RecordingGL::Lookup);
    }
    void TearDown() override
    {
        RecordingGL::Get().Reset();
        // One test passes -No-Extensions. Putting plain arguments back here, and not in that test,
        // also covers a test that stops early.
        const char* const noArguments[] = {"test"};
        CommandLine::Initialize(1, noArguments);
    }
    RecordingGL& Rec() { return RecordingGL::Get(); }
    // Loads the table, then forgets the extension queries loading made.
    void Load(int level)
    {
        // Tests that compare the whole log load through this; the others call LoadEntryPoints
        // themselves after changing the recorder.
        m_GL.LoadEntryPoints(level);
        Rec().log.clear();
    }
    GLWrapperGLES m_GL;
};
} // namespace

TEST_F(RecordingWrapperTest, TwelveQueuedErrorsGiveElevenAssertionsThenTheConsoleLine)
{
    m_GL.LoadEntryPoints(kGLContextLevelES30);
    for (int i = 0; i < 12; ++i)
        Rec().errors.push_back(GL_INVALID_ENUM);
    GfxLogCapture log;
    // Each pass takes one error off the queue and reports it. After the eleventh the count is
    // above 10, so the console line is printed and the loop stops, leaving 12 - 11 = 1 error
    // queued.
    EXPECT_FALSE(m_GL.CheckErrors("glTexImage2D", "file.cpp", 7));
    ASSERT_EQ(log.Messages().size(), 11u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message, "glTexImage2D: GL_INVALID_ENUM: enum argument out of range");
    EXPECT_EQ(log.Console(), "GLES: error count exceeds 10, stop reporting errors\n");
    EXPECT_EQ(Rec().errors.size(), 1u);

    log.Clear();
    // The error left over from the first check would otherwise be reported against glClear.
    Rec().errors.clear();
    EXPECT_TRUE(m_GL.CheckErrors("glClear", "", 0));
    Rec().errors = {GL_OUT_OF_MEMORY, 0x1234};
    // A null command name drops the "name: " prefix, and a code without a known text, here 0x1234,
    // becomes "Unknown error".
    EXPECT_FALSE(m_GL.CheckErrors(nullptr, "", 0));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"GL_OUT_OF_MEMORY: Not enough memory left to execute command", "Unknown error"}));
    EXPECT_EQ(log.Console(), "");

    // Without glGetError nothing can be checked.
    Rec().missing.insert("glGetError");
    // Names are looked up while loading, so a change to `missing` takes effect only after another
    // load.
    m_GL.LoadEntryPoints(kGLContextLevelES30);
    Rec().errors = {GL_INVALID_VALUE};
    // The queued GL_INVALID_VALUE goes unseen, so true here means that no error was found, not
    // that none exists.
    EXPECT_TRUE(m_GL.CheckErrors("glClear", "", 0));
}

TEST_F(RecordingWrapperTest, ExtensionsMatchWholeNamesOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    };
    // In the first row the name also occurs as the start of a longer one, so the search has to go
    // on after a partial match. The second and third rows have extra characters behind and in
    // front of the name.
    const Case cases[] = {
        {"GL_OES_texture_3D_x GL_OES_texture_3D", "GL_OES_texture_3D", true},
        {"GL_OES_texture_3D_x", "GL_OES_texture_3D", false},
        {"GL_XGL_OES_texture_3D", "GL_OES_texture_3D", false},
        {"GL_A GL_OES_texture_3D GL_B", "GL_OES_texture_3D", true},
        {"", "GL_OES_texture_3D", false},
    };
    for (const Case& c : cases)
    {
        Rec().strings[GL_EXTENSIONS] = c.list;
        // At the ES 2.0 level the extensions come as one space-separated string, so names have to
        // be matched inside it.
        m_GL.LoadEntryPoints(kGLContextLevelES20);
        EXPECT_EQ(m_GL.QueryExtension(c.name), c.found) << c.list;
    }
    // Other levels compare the indexed names exactly.
    Rec().indexedExtensions = {"GL_EXT_a_longer_name", "GL_EXT_a"};
    m_GL.LoadEntryPoints(kGLContextLevelES30);
    EXPECT_TRUE(m_GL.QueryExtension("GL_EXT_a"));
    // This is the beginning of a listed name, which an exact comparison rejects.
    EXPECT_FALSE(m_GL.QueryExtension("GL_EXT_a_longer"));
    // The joined string puts a space in front of each name, the first included.
    EXPECT_EQ(m_GL.GetExtensionString(), " GL_EXT_a_longer_name GL_EXT_a");

    const char* const arguments[] = {"player", "-No-Extensions"};
    CommandLine::Initialize(2, arguments);
    // Nothing is loaded again after the arguments change, so the switch works on the query itself,
    // even for a name the driver lists.
    EXPECT_FALSE(m_GL.QueryExtension("GL_EXT_a"));
}

TEST_F(RecordingWrapperTest, FallbacksLoadOnlyWithTheirExtension)
{
    // The core names are taken away and the suffixed ones offered, so a pointer can be filled only
    // through its fallback.
    Rec().missing = {"glBindVertexArray", "glGenVertexArrays", "glDeleteVertexArrays", "glMapBufferRange"};
    Rec().present = {"glBindVertexArrayOES", "glGenVertexArraysOES", "glDeleteVertexArraysOES",
                     "glMapBufferRangeEXT", "glLabelObjectEXT"};
    Rec().strings[GL_EXTENSIONS] = "GL_EXT_map_buffer_range";
    m_GL.LoadEntryPoints(kGLContextLevelES20);
    // The lookup would find glBindVertexArrayOES, but the extension string does not list the
    // vertex array extension, so the pointer stays null.
    EXPECT_EQ(m_GL.gl.glBindVertexArray, nullptr);
    EXPECT_NE(m_GL.gl.glMapBufferRange, nullptr);
    EXPECT_NE(m_GL.gl.glLabelObject, nullptr);

    Rec().strings[GL_EXTENSIONS] = "GL_EXT_map_buffer_range GL_OES_vertex_array_object";
    m_GL.LoadEntryPoints(kGLContextLevelES20);
    EXPECT_NE(m_GL.gl.glBindVertexArray, nullptr);

    // A feature whose entry point is missing stays off and is never called.
    Rec().missing.insert("glLabelObject");
    // The core name and the EXT name both have to be gone before the pointer ends up null.
    Rec().present.erase("glLabelObjectEXT");
    m_GL.LoadEntryPoints(kGLContextLevelES20);
    EXPECT_EQ(m_GL.gl.glLabelObject, nullptr);
    // The capability now claims label support although the pointer is null, so SetObjectLabel has
    // to look at the pointer too.
    GetGraphicsCapsGLES().hasDebugLabel = true;
    Rec().log.clear();
    m_GL.SetObjectLabel(7, 3, "texture");
    EXPECT_TRUE(Rec().log.empty());
}

TEST_F(RecordingWrapperTest, CachedCapabilitiesSkipRepeatedCalls)
{
    Load(kGLContextLevelES30);
    // With caching on, the five calls below leave two commands: the repeated enable and disable of
    // blending (0xBE2) are dropped, and so is the scissor disable.
    m_GL.SetCaching(true);
    m_GL.Enable(kGLBlend);
    m_GL.Enable(kGLBlend);
    m_GL.Disable(kGLScissorTest); // already off in the mask
    m_GL.Disable(kGLBlend);
    m_GL.Disable(kGLBlend);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glEnable(0xBE2)", "glDisable(0xBE2)"}));

    Rec().log.clear();
    // With caching off the disable is sent although blending is already off.
    m_GL.SetCaching(false);
    m_GL.Disable(kGLBlend);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glDisable(0xBE2)"}));
}

TEST_F(RecordingWrapperTest, SetCurrentContextRefusesNoContext)
{
    EXPECT_TRUE(m_GL.SetCurrentContext(42));
    // The refused call returns false and leaves context 42 current.
    EXPECT_FALSE(m_GL.SetCurrentContext(kNoContext));
    EXPECT_EQ(m_GL.GetCurrentContext(), 42u);
}

TEST_F(RecordingWrapperTest, InvalidateIssuesEveryResetCall)
{
    Load(kGLContextLevelES30);
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // The limits are small to keep the log short. Two units give two sampler resets, and the
    // texture units are walked from high to low, so unit 0 is the active one at the end.
    caps.maxTextureUnits = 2;
    caps.maxVertexAttributes = 2;
    caps.hasSamplerObjects = true;
    caps.hasCopyBuffer = true;
    caps.hasUniformBuffers = true;
    // One binding gives exactly one glBindBufferBase line.
    caps.maxUniformBufferBindings = 1;
    caps.hasVertexArrayObjects = true;
    caps.hasReadDrawFramebuffers = true;
    m_GL.SetCurrentContext(7);
    // The depth test (0xB71) appears twice, first switched off with the other capabilities and
    // then on with the depth state. The attribute arrays come last because their enables belong to
    // the bound vertex array, which therefore has to be generated and bound first.
    m_GL.Invalidate();
    // Golden log: no reference exists beyond the order of the reset steps themselves.
    const std::vector<std::string> expected = {
        "glDisable(0xB71)", "glDisable(0xBE2)", "glDisable(0x809E)", "glDisable(0xB90)", "glDisable(0x8037)",
        "glDisable(0xC11)", "glEnable(0xBD0)", "glDepthMask(0)", "glEnable(0xB71)", "glDepthFunc(0x207)",
        "glColorMask(1, 1, 1, 1)", "glBlendFuncSeparate(1, 0, 1, 0)", "glBlendEquationSeparate(0x8006, 0x8006)",
        "glStencilFuncSeparate(0x404, 0x207, 0, 255)", "glStencilOpSeparate(0x404, 0x1E00, 0x1E00, 0x1E00)",
        "glStencilFuncSeparate(0x405, 0x207, 0, 255)", "glStencilOpSeparate(0x405, 0x1E00, 0x1E00, 0x1E00)",
        "glStencilMask(255)", "glCullFace(0x405)", "glEnable(0xB44)", "glFrontFace(0x900)", "glBindSampler(0, 0)",
        "glBindSampler(1, 0)", "glBindBuffer(0x8892, 0)", "glBindBuffer(0x8893, 0)", "glBindBuffer(0x8F36, 0)",
        "glBindBuffer(0x8F37, 0)", "glBindBufferBase(0x8A11, 0, 0)", "glUseProgram(0)", "glActiveTexture(0x84C1)",
        "glBindTexture(0xDE1, 0)", "glActiveTexture(0x84C0)", "glBindTexture(0xDE1, 0)",
        "glPixelStorei(0xCF2, 0)", "glPixelStorei(0xD05, 1)", "glPixelStorei(0xCF5, 1)",
        "glBindFramebuffer(0x8CA9, 0)", "glBindFramebuffer(0x8CA8, 0)", "glGenVertexArrays(1, ptr)",
        "glBindVertexArray(1)", "glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(1)",
    };
    // The complete log is compared, so an added, dropped or reordered reset call fails the test.
    EXPECT_EQ(Rec().log, expected);
    // This test does not switch caching on itself. After the reset the cached values match what
    // was sent to GL, which is what skipping calls relies on.
    EXPECT_TRUE(m_GL.IsCaching());

    // A second reset on the same context keeps its default vertex array.
    Rec().log.clear();
    m_GL.Invalidate();
    EXPECT_TRUE(Rec().LinesStartingWith("glGenVertexArrays").empty());
}

TEST(VertexDeclarationGLES, OneCopyOfTheLayoutPerLayout)
{
    VertexDeclarationCacheGLES cache;
    VertexChannelsLayout layout;
    // The second value is the offset and the fourth the dimension, as the checks on channel 3
    // show.
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[3] = {1, 12, 2, 4};
    VertexDeclaration* first = cache.GetVertexDeclaration(layout);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetVertexDeclaration(layout), first);
    const VertexChannelsLayout& copy = static_cast<VertexDeclarationGLES*>(first)->GetLayout();
    EXPECT_EQ(copy.channels[3].offset, 12);
    EXPECT_EQ(copy.channels[3].dimension, 4);
    // Only one offset changes, from 12 to 16, and that alone has to give a different declaration.
    layout.channels[3].offset = 16;
    EXPECT_NE(cache.GetVertexDeclaration(layout), first);
    cache.MergePending();
    // The declarations belong to the cache; the test deletes none itself.
    cache.Clear();
}
