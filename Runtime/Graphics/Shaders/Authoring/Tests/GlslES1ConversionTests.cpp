// The GLSL ES 3.00 -> 1.00 conversion: what each stage's inputs and outputs become, and the
// texts it refuses. Expected texts follow the GLSL ES 1.00 language (attribute/varying,
// texture2D, gl_FragColor).
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/Authoring/GlslES1Conversion.h"

namespace
{
// Runs the converter over small texts and compares its output and its log. The first test expects
// exact converted texts and a silent log; the second expects a refusal with one message that
// carries the reason. Both are tables, so a new rule of the converter is covered by adding a row,
// and the source or description streamed with a failure tells which row broke.
TEST(GlslES1Conversion, RewritesEachStageByItsSection)
{
    struct Case
    {
        const char* what;
        const char* source;
        const char* expected;
    };
    // The stage section decides what a declaration becomes: "in" turns into attribute in the
    // vertex section and varying in the fragment section, and "out" into varying in the vertex
    // section. The fragment output's declaration line disappears altogether, because gl_FragColor
    // is built into GLSL ES 1.00, and the uses of its name are replaced.
    const Case cases[] = {
        {"version line", "#version 300 es\n", "#version 100\n"},
        {"vertex inputs and outputs",
         "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n  out lowp vec4 vs_COLOR0;\n#endif\n",
         "#version 100\n#ifdef VERTEX\nattribute highp vec4 in_POSITION0;\n  varying lowp vec4 vs_COLOR0;\n#endif\n"},
        {"fragment input and the output's uses",
         "#version 300 es\n#ifdef FRAGMENT\nin lowp vec4 c;\nout lowp vec4 SV_Target0;\n"
         "void main() { SV_Target0 = c; SV_Target0.a = 1.0; }\n#endif",
         "#version 100\n#ifdef FRAGMENT\nvarying lowp vec4 c;\n"
         "void main() { gl_FragColor = c; gl_FragColor.a = 1.0; }\n#endif"},
        {"texture calls, whole words only",
         "#version 300 es\n#ifdef FRAGMENT\nout vec4 o;\nvoid main() { vec4 texture_a = texture(t, uv); o = "
         "texture(t,uv)+texture_a; }\n#endif\n",
         "#version 100\n#ifdef FRAGMENT\nvoid main() { vec4 texture_a = texture2D(t, uv); gl_FragColor = "
         "texture2D(t,uv)+texture_a; }\n#endif\n"},
        {"nested conditionals keep the stage",
         "#version 300 es\n#ifdef VERTEX\n#if defined(X)\nin vec4 a;\n#endif\nout vec4 b;\n#endif\n"
         "#ifdef FRAGMENT\nin vec4 b;\n#endif\n",
         "#version 100\n#ifdef VERTEX\n#if defined(X)\nattribute vec4 a;\n#endif\nvarying vec4 b;\n#endif\n"
         "#ifdef FRAGMENT\nvarying vec4 b;\n#endif\n"},
        {"the output name is replaced in the fragment stage only",
         "#version 300 es\n#ifdef VERTEX\nfloat o;\n#endif\n#ifdef FRAGMENT\nout vec4 o;\nvoid "
         "main(){o=vec4(0.0);}\n#endif\n",
         "#version 100\n#ifdef VERTEX\nfloat o;\n#endif\n#ifdef FRAGMENT\nvoid "
         "main(){gl_FragColor=vec4(0.0);}\n#endif\n"},
        {"comments are left alone", "#version 300 es\n// texture() in\nfloat x; // texture\n",
         "#version 100\n// texture() in\nfloat x; // texture\n"},
    };
    for (const Case& c : cases)
    {
        core::string converted;
        GfxLogCapture log;
        EXPECT_TRUE(ConvertGlslES3ToES1(core::string(c.source), converted)) << c.what;
        // Whole texts are compared, so indentation, line ends and even a missing final newline
        // must come through unchanged.
        EXPECT_STREQ(converted.c_str(), c.expected) << c.what;
        EXPECT_TRUE(log.Messages().empty()) << c.what;
    }
}

TEST(GlslES1Conversion, RefusesWhatES1CannotSay)
{
    struct Case
    {
        const char* source;
        const char* reason;
    };
    const Case cases[] = {
        {"void main(){}\n", "line 1: expected \"#version 300 es\""},
        {"#version 310 es\n", "line 1: expected \"#version 300 es\""},
        {"\n#version 300 es\n", "line 2: expected \"#version 300 es\""},
        {"#version 300 es\nin vec4 a;\n", "line 2: stage inputs and outputs belong inside a stage section"},
        {"#version 300 es\n#ifdef FRAGMENT\nout vec4 a;\nout vec4 b;\n#endif\n",
         "line 4: more than one fragment output"},
        {"#version 300 es\n#ifdef FRAGMENT\nout vec4 a[2];\n#endif\n", "line 3: the fragment output must be one plain"},
        {"#version 300 es\n#ifdef FRAGMENT\nlayout(location = 0) out vec4 a;\n#endif\n",
         "\"layout\" has no GLSL ES 1.00"},
        {"#version 300 es\nuniform samplerCube c;\n", "\"samplerCube\" has no GLSL ES 1.00"},
        {"#version 300 es\n#ifdef VERTEX\nflat out int i;\n#endif\n", "\"flat\" has no GLSL ES 1.00"},
        {"#version 300 es\n#ifdef FRAGMENT\nvoid main(){ textureLod(t, uv, 0.0); }\n#endif\n", "\"textureLod\""},
    };
    for (const Case& c : cases)
    {
        core::string converted;
        GfxLogCapture log;
        EXPECT_FALSE(ConvertGlslES3ToES1(core::string(c.source), converted)) << c.source;
        // A refused text logs exactly one message. The assertion also guards the indexing of the
        // first message below.
        ASSERT_EQ(log.Messages().size(), 1u) << c.source;
        EXPECT_NE(log.Messages()[0].find("GLSL ES 1.00 conversion failed at "), std::string::npos) << log.Messages()[0];
        // Reasons are matched as substrings, so a row may give just the part that matters, such as
        // the quoted word.
        EXPECT_NE(log.Messages()[0].find(c.reason), std::string::npos) << log.Messages()[0];
    }
}
} // namespace
