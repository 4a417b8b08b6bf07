// GLSL programs of the GLES device: the source edits made before compiling and
// the program built from a multi-stage text on the scripted driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"

namespace
{
// Checks the edits made to GLSL text before compiling and the program object built from one text
// that holds several stages. The edit tests pass plain strings to free functions and need no
// device. The program tests run on a recording driver: its integer table answers status queries,
// its hook copies the shader sources, and its log shows the GL calls made. They change the shared
// graphics caps before building, because the outcome of a build depends on them, and delete the
// programs they get.
TEST(GlslSourceEdits, InjectionPointFollowsTheLeadingDirectivesAndComments)
{
    struct Case
    {
        const char* text;
        const char* expected; // the text with "#define ORVIX_ADRENO_ES3 1\n" inserted
    };
    const Case cases[] = {
        {"void main(){}", "#define ORVIX_ADRENO_ES3 1\nvoid main(){}"},
        {"#version 300 es\nvoid main(){}", "#version 300 es\n#define ORVIX_ADRENO_ES3 1\nvoid main(){}"},
        {"#version 300 es\n// note\n#extension GL_X : enable\n\nvoid main(){}",
         "#version 300 es\n// note\n#extension GL_X : enable\n\n#define ORVIX_ADRENO_ES3 1\nvoid main(){}"},
        {"/* a\nb */ #version 300 es\nint x;", "/* a\nb */ #version 300 es\n#define ORVIX_ADRENO_ES3 1\nint x;"},
        // A block comment opened on a preprocessor line runs past its end.
        {"#version 300 es /* x\n#y */\nint x;", "#version 300 es /* x\n#y */\n#define ORVIX_ADRENO_ES3 1\nint x;"},
        {"#version 300 es", "#version 300 es#define ORVIX_ADRENO_ES3 1\n"},
    };
    for (const Case& c : cases)
    {
        // The insertion works in place, so the case's text is copied and the literal stays
        // available for the failure message.
        core::string text(c.text);
        InsertAdrenoDefine(text);
        EXPECT_STREQ(text.c_str(), c.expected) << c.text;
    }
}

TEST(GlslSourceEdits, PrecisionIsAddedOnlyWhereMissing)
{
    // The flag picks what is added, highp for true and mediump for false. A precision already in
    // the text wins: this one stays mediump although the flag asks for highp.
    core::string withPrecision("#version 300 es\nprecision mediump float;\nvoid main(){}");
    EnsureFragmentPrecision(withPrecision, true);
    EXPECT_STREQ(withPrecision.c_str(), "#version 300 es\nprecision mediump float;\nvoid main(){}");

    // The statement goes behind the extension line and the comment, not straight after the version
    // line, because GLSL ES wants extension directives before ordinary code.
    core::string without("#version 300 es\n#extension GL_X : enable\n// c\nvoid main(){}");
    EnsureFragmentPrecision(without, true);
    EXPECT_STREQ(without.c_str(), "#version 300 es\n#extension GL_X : enable\n// c\nprecision highp float;\nvoid main(){}");
    // With no leading directives the insertion point is the very start of the text.
    core::string medium("void main(){}");
    EnsureFragmentPrecision(medium, false);
    EXPECT_STREQ(medium.c_str(), "precision mediump float;\nvoid main(){}");
}

TEST(GlslSourceEdits, ExternalImageLineClipDistancesAndTrim)
{
    // The extension line goes but its line break stays, so an empty line is left and the lines
    // after it keep their numbers.
    core::string text("#version 100\n#extension GL_OES_EGL_image_external : require\nvoid main(){}");
    RemoveExternalImageExtensionLine(text);
    EXPECT_STREQ(text.c_str(), "#version 100\n\nvoid main(){}");
    // Here the line ends with the text instead of a line break, and the removal has to stop there.
    core::string last("#extension GL_OES_EGL_image_external : require");
    RemoveExternalImageExtensionLine(last);
    EXPECT_STREQ(last.c_str(), "");

    // The numbers behind the name are values to combine, not bit positions: 1 and 6 give 7,
    // whereas bits 1 and 6 would give 66.
    EXPECT_EQ(ReadClipDistanceMask(core::string("a HLSLcc_ClipDistances_1 b HLSLcc_ClipDistances_6;")), 7u);
    EXPECT_EQ(ReadClipDistanceMask(core::string("none")), 0u);
    EXPECT_STREQ(TrimGlsl(core::string(" \n\tx y\n \t")).c_str(), "x y");
    EXPECT_STREQ(TrimGlsl(core::string(" \n")).c_str(), "");
}

class GlslProgramTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        InitDeviceWithEmptyLog();
        // The driver compiles nothing, so success is scripted: these are the answers to the
        // compile and link status queries, and a zero would read as failure.
        Rec().integers[GL_COMPILE_STATUS] = 1;
        Rec().integers[GL_LINK_STATUS] = 1;
        // The third argument of glShaderSource points to an array of strings. The hook takes its
        // first entry, which is enough while the source is passed as one string, and copies it
        // because the pointer need not outlive the call.
        Rec().hook = [this](const RecordingGL::Call& call, uint64_t&) {
            if (std::string(call.name) == "glShaderSource")
                m_Sources.push_back(*reinterpret_cast<const char* const*>(uintptr_t(call.args[2])));
            return false;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is dropped before the base class tears down and
        // can't run on a dead object.
        Rec().hook = nullptr;
        RecordingDeviceTest::TearDown();
    }
    // The caller owns the returned program and must delete it. The output value is zeroed first so
    // that channels reported by an earlier build don't mix into this one.
    GlslGpuProgramGLES* Build(const char* source)
    {
        m_Output.value = 0;
        return new GlslGpuProgramGLES(m_Device->GetGLWrapper(), source, "Test/Shader", m_Output);
    }
    CreateGpuProgramOutput m_Output;
    std::vector<std::string> m_Sources; // as compiled, vertex first
};

TEST_F(GlslProgramTest, AttributeNamesTakeLocationsInTableOrder)
{
    const char* source = "#version 300 es\n"
                         "#ifdef VERTEX\nin vec4 in_POSITION0; in vec4 _glesVertex; in vec4 _glesMultiTexCoord1;\n"
                         "void main(){}\n#endif\n"
                         "#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    GlslGpuProgramGLES* program = Build(source);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_TRUE(program->IsLinked());
    std::vector<std::string> bound;
    // Cutting after the first comma drops the program name and keeps the location, so the
    // comparison doesn't depend on which name the driver handed out.
    for (const std::string& line : Rec().LinesStartingWith("glBindAttribLocation"))
        bound.push_back(line.substr(line.find(", ") + 2));
    // Both position names match and take locations 0 and 1; the channel is reported once.
    EXPECT_EQ(bound, (std::vector<std::string>{"0, ptr)", "1, ptr)", "2, ptr)"}));
    // Three attributes give two bits: both position names share bit 0 and _glesMultiTexCoord1 sets
    // bit 4, together 17.
    EXPECT_EQ(m_Output.value, (1 << 0) | (1 << 4));
    // Each stage gets the shared header and its own section (from the line break
    // after the stage name) only; the fragment
    // text had no precision, so the ES context adds one after "#version".
    EXPECT_EQ(CountCalls("glCreateShader(0x8B31)"), 1u);
    EXPECT_EQ(CountCalls("glCreateShader(0x8B30)"), 1u);
    // The line break before each #endif is trimmed away, so both texts end at the closing brace.
    EXPECT_EQ(m_Sources, (std::vector<std::string>{
                             "#version 300 es\n\nin vec4 in_POSITION0; in vec4 _glesVertex; in vec4 _glesMultiTexCoord1;\n"
                             "void main(){}",
                             "#version 300 es\n\nprecision highp float;\nvoid main(){}"}));
    EXPECT_TRUE(program->HasStage(kShaderVertex));
    // Stage 3 is geometry, for which this text has no section.
    EXPECT_FALSE(program->HasStage(3));
    delete program;
    EXPECT_EQ(CountCalls("glDeleteProgram"), 1u);
}

TEST_F(GlslProgramTest, FailuresLeaveTheProgramUnsupported)
{
    struct Case
    {
        const char* what;
        const char* source;
        int maxAttributes;
        // Null where the case has no message of its own to look for; the general note is then the
        // sole log check.
        const char* message;
    };
    const Case cases[] = {
        {"vertex textures", "#ifdef VERTEX\nuniform sampler2D t; void main(){ texture2D(t, vec2(0)); }\n#endif\n"
                            "#ifdef FRAGMENT\nvoid main(){}\n#endif\n",
         16, "GLES20: vprog textures are used, but not supported."},
        {"attributes", "#ifdef VERTEX\nin vec4 _glesVertex; in vec4 _glesNormal;\nvoid main(){}\n#endif\n"
                       "#ifdef FRAGMENT\nvoid main(){}\n#endif\n",
         1, "Shader uses too many vertex attributes for this platform (max is 1)"},
        {"geometry", "#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef GEOMETRY\nvoid main(){}\n#endif\n"
                     "#ifdef FRAGMENT\nvoid main(){}\n#endif\n",
         16, nullptr},
    };
    for (const Case& c : cases)
    {
        // Set again for each case so that each text breaks one limit: a texture read in the vertex
        // stage, two attributes where one is allowed, or a geometry section without geometry
        // support.
        GetGraphicsCapsGLES().hasVertexTextures = false;
        GetGraphicsCapsGLES().maxVertexAttributes = c.maxAttributes;
        GetGraphicsCaps().shaderCaps &= ~0x1000u; // no geometry stages
        // A fresh capture per case keeps a message from an earlier case from satisfying this one.
        GfxLogCapture log;
        GlslGpuProgramGLES* program = Build(c.source);
        EXPECT_FALSE(program->IsSupported()) << c.what;
        // No GL program survives: 0, or the invalid name the wrapper leaves after deleting.
        EXPECT_TRUE(program->GetProgram() == 0u || program->GetProgram() == kInvalidGLName) << c.what;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.what;
        }
        EXPECT_TRUE(log.Contains("Note: Creation of internal variant of shader 'Test/Shader' failed.")) << c.what;
        delete program;
    }
    // The vertex-texture case made no vertex shader at all.
    GfxLogCapture quiet;
    // The caps still forbid vertex textures after the loop. Clearing the log limits the count
    // below to this one build.
    Rec().log.clear();
    delete Build(cases[0].source);
    EXPECT_EQ(CountCalls("glCreateShader(0x8B31)"), 0u);
}

TEST_F(GlslProgramTest, TheVertexStageProgramBecomesCurrent)
{
    GlslGpuProgramGLES* program = Build("#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n");
    // The slots are indexed by shader type, and the whole program sits in the vertex slot with the
    // others null.
    GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
    // Reflection made the program current; forget that so the switch shows.
    m_Device->InvalidateState();
    Rec().log.clear();
    m_Device->SetShadersThreadable(stages, nullptr, nullptr);
    EXPECT_EQ(Rec().LinesStartingWith("glUseProgram"),
              (std::vector<std::string>{"glUseProgram(" + std::to_string(program->GetProgram()) + ")"}));
    // The fragment stage counts as active although its slot was null, because the linked program
    // in the vertex slot contains it.
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(m_Device->IsShaderActive(ShaderType(3)));
    // Destroying the current program leaves none.
    m_Device->DestroyGpuProgram(nullptr);
    EXPECT_EQ(m_Device->GetCurrentProgram(), program);
    delete program;
    GpuProgram* none[6] = {};
    m_Device->SetShadersThreadable(none, nullptr, nullptr);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex));
}

TEST_F(GlslProgramTest, GeometryStageTopologyMismatchIsReportedOnceAndDrawn)
{
    GetGraphicsCaps().shaderCaps |= 0x1000; // geometry stages
    // Scripted before the build, since the program reads its input primitive while it is being
    // made; the GL value is then translated to the engine's own primitive type.
    Rec().integers[0x8917] = GL_TRIANGLES;  // the linked program's geometry input
    GlslGpuProgramGLES* program = Build("#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef GEOMETRY\nvoid main(){}\n#endif\n"
                                        "#ifdef FRAGMENT\nvoid main(){}\n#endif\n");
    ASSERT_TRUE(program->HasGeometry());
    EXPECT_EQ(program->GetGeometryInputPrimitive(), int(kPrimitiveTriangles));
    GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
    m_Device->SetShadersThreadable(stages, nullptr, nullptr);
    EXPECT_TRUE(m_Device->IsShaderActive(ShaderType(3)));

    VertexChannelsLayout layout;
    layout.channels[0].dimension = 3;
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    // Started after the build and the shader switch, so it holds messages from the draws alone.
    GfxLogCapture log;
    Rec().log.clear();
    DrawBuffersRange range;
    range.vertexCount = 3;
    range.instanceCount = 1;
    m_Device->DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, 0); // triangles: as expected
    EXPECT_TRUE(log.Messages().empty());
    range.topology = kPrimitiveLines;
    range.vertexCount = 2;
    // The same mismatch is drawn twice to show that the second draw adds no second message.
    m_Device->DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, 0);
    m_Device->DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, 0);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("The given primitive topology does not match with the topology expected by the "
                                     "geometry shader"),
              std::string::npos);
    // One matching and two mismatching draws all reach the driver: the mismatch is reported but
    // does not drop the draw.
    EXPECT_EQ(CountCalls("glDrawArrays"), 3u);
    GpuProgram* none[6] = {};
    // The program is unbound before it is deleted, so the device isn't left with a dead current
    // program.
    m_Device->SetShadersThreadable(none, nullptr, nullptr);
    delete program;
}

TEST_F(GlslProgramTest, UnsupportedGeometryInputFailsTheProgram)
{
    GetGraphicsCaps().shaderCaps |= 0x1000;
    // Compile and link still report success, so the failure comes from the input primitive alone.
    Rec().integers[0x8917] = 0x000A; // lines with adjacency
    GfxLogCapture log;
    GlslGpuProgramGLES* program = Build("#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef GEOMETRY\nvoid main(){}\n#endif\n"
                                        "#ifdef FRAGMENT\nvoid main(){}\n#endif\n");
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(log.Contains("GLSL shader program has a geometry shader with unsupported primitive input type"));
    delete program;
}
} // namespace
