// GLSL ES 3.00 to 1.00, line by line: the stage of each line is known from the section it sits
// in, which decides what "in" and "out" become.
#include "Runtime/Graphics/Shaders/Authoring/GlslES1Conversion.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

namespace
{
// The shared stage covers all lines outside the two sections: before, between and after them.
enum Stage
{
    kStageShared,
    kStageVertex,
    kStageFragment,
};

// Words of GLSL ES 3.00 with no GLSL ES 1.00 form here; a text using one is refused rather than
// converted into something that compiles but means otherwise.
const char* const kUnconvertibleWords[] = {
    "layout",      "flat",          "centroid",    "smooth",        "uint",           "uvec2",
    "uvec3",       "uvec4",         "samplerCube", "sampler3D",     "sampler2DArray", "sampler2DShadow",
    "isampler2D",  "usampler2D",    "texelFetch",  "textureLod",    "textureSize",    "textureProj",
    "textureGrad", "textureOffset", "gl_VertexID", "gl_InstanceID", "switch",
};

bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool Fail(const char* reason, size_t lineNumber)
{
    ErrorString(
        FormatToTempString("GLSL ES 1.00 conversion failed at line %u: %s", unsigned(lineNumber), reason).c_str());
    return false;
}

// The first word of a line (after white space), or empty.
core::string FirstWord(const core::string& line, size_t& wordStart)
{
    // `wordStart` gets the index of the first character that is not blank even when the word is
    // empty, which lets the caller look for '#' there. For a blank line it equals the line's size.
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    wordStart = i;
    size_t end = i;
    while (end < line.size() && IsIdentifierChar(line[end]))
        ++end;
    return core::string(line.c_str() + i, end - i);
}

// The name a declaration line declares: the last identifier before its ';'.
core::string DeclaredName(const core::string& line)
{
    // Walks backwards from the ';', so qualifiers and precision need no parsing: "out mediump vec4
    // color ;" gives "color". Without a ';' the result is empty, which the caller refuses.
    const size_t semicolon = line.find(';');
    if (semicolon == core::string::npos)
        return core::string();
    size_t end = semicolon;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    size_t start = end;
    while (start > 0 && IsIdentifierChar(line[start - 1]))
        --start;
    return core::string(line.c_str() + start, end - start);
}

// Rewrites the identifiers of one line of code: texture -> texture2D, the fragment output ->
// gl_FragColor. Reports an unconvertible word through `refused`.
core::string RewriteIdentifiers(const core::string& line, const core::string& fragmentOutput, const char*& refused)
{
    core::string out;
    out.reserve(line.size() + 16);
    size_t i = 0;
    while (i < line.size())
    {
        // The rest of the line is a comment and is copied as it stands, so a word such as "switch"
        // in it is neither rewritten nor refused.
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/')
        {
            out.append(line.c_str() + i, line.size() - i);
            break;
        }
        if (!IsIdentifierStart(line[i]))
        {
            out.push_back(line[i++]);
            continue;
        }
        size_t end = i;
        while (end < line.size() && IsIdentifierChar(line[end]))
            ++end;
        const core::string word(line.c_str() + i, end - i);
        // Whole identifiers are compared, so "textureLod" is refused while "myTextureLod" passes.
        // The first word found is kept for the message; the scan still runs to the end of the
        // line.
        for (const char* unconvertible : kUnconvertibleWords)
            if (word == unconvertible && refused == nullptr)
                refused = unconvertible;
        if (word == "texture")
            out.append("texture2D");
        else if (!fragmentOutput.empty() && word == fragmentOutput)
            out.append("gl_FragColor");
        else
            out.append(word);
        i = end;
    }
    return out;
}
} // namespace

// Each line is either a directive, which moves the stage, or code, which is rewritten for the
// current stage. On failure `converted` holds the lines done so far and must not be used.
bool ConvertGlslES3ToES1(const core::string& source, core::string& converted)
{
    converted.clear();
    Stage stage = kStageShared;
    int depth = 0; // #if nesting inside the current stage section
    bool sawVersion = false;
    core::string fragmentOutput;
    size_t lineNumber = 0;
    size_t position = 0;
    while (position < source.size())
    {
        size_t end = source.find('\n', position);
        const bool lastLine = end == core::string::npos;
        if (lastLine)
            end = source.size();
        const core::string line(source.c_str() + position, end - position);
        // For a last line without a newline this steps past the size and ends the loop. The
        // newline is put back only where the source had one.
        position = end + 1;
        ++lineNumber;

        size_t wordStart = 0;
        const core::string word = FirstWord(line, wordStart);
        core::string result;
        if (wordStart < line.size() && line[wordStart] == '#')
        {
            size_t directiveStart = 0;
            // The directive is read from the text after '#', so blanks between '#' and its name
            // are accepted.
            const core::string rest(line.c_str() + wordStart + 1, line.size() - wordStart - 1);
            const core::string directive = FirstWord(rest, directiveStart);
            if (directive == "version")
            {
                if (sawVersion || lineNumber != 1 || rest.find("300 es") == core::string::npos)
                    return Fail("expected \"#version 300 es\" as the first line", lineNumber);
                sawVersion = true;
                result = "#version 100";
            }
            else
            {
                // A section opens only from the shared stage; inside one, an "#ifdef" merely
                // nests. The 5 below is the length of "ifdef", which leaves the tested name as the
                // first word.
                if (directive == "ifdef" && stage == kStageShared)
                {
                    size_t nameStart = 0;
                    const core::string name = FirstWord(
                        core::string(rest.c_str() + directiveStart + 5, rest.size() - directiveStart - 5), nameStart);
                    if (name == "VERTEX")
                        stage = kStageVertex;
                    else if (name == "FRAGMENT")
                        stage = kStageFragment;
                    // Starts at 0 because the block below counts this same "#ifdef" as level 1.
                    // With "#ifdef VERTEX", "#if", "#endif", "#endif" the depth runs 1, 2, 1, 0,
                    // and the last one returns to the shared stage.
                    if (stage != kStageShared)
                        depth = 0;
                }
                if (stage != kStageShared)
                {
                    if (directive == "if" || directive == "ifdef" || directive == "ifndef")
                        ++depth;
                    else if (directive == "endif" && --depth == 0)
                        stage = kStageShared;
                }
                result = line;
            }
        }
        else
        {
            if (!sawVersion && !word.empty())
                return Fail("expected \"#version 300 es\" as the first line", lineNumber);
            core::string body = line;
            // Only a line's first word counts, so "in" and "out" on function parameters later in a
            // line stay untouched.
            if (word == "in" || word == "out")
            {
                if (stage == kStageShared)
                    return Fail("stage inputs and outputs belong inside a stage section", lineNumber);
                const char* replacement = nullptr;
                if (stage == kStageVertex)
                    replacement = word == "in" ? "attribute" : "varying";
                else if (word == "in")
                    replacement = "varying";
                else
                {
                    // GLSL ES 1.00 writes its one colour output to gl_FragColor.
                    if (!fragmentOutput.empty())
                        return Fail("more than one fragment output", lineNumber);
                    // The declaration is dropped, since gl_FragColor is built in, and its name is
                    // kept for rewriting the lines that follow. No empty line replaces it, so
                    // later lines move up by one in the converted text.
                    fragmentOutput = DeclaredName(line);
                    if (fragmentOutput.empty() || line.find('[') != core::string::npos)
                        return Fail("the fragment output must be one plain variable", lineNumber);
                    if (lastLine)
                        break;
                    continue;
                }
                // Only the qualifier is exchanged; indentation and the rest stay. In the fragment
                // section "  in vec2 uv;" becomes "  varying vec2 uv;", and in the vertex section
                // "  attribute vec2 uv;".
                body = core::string(line.c_str(), wordStart);
                body.append(replacement);
                body.append(line.c_str() + wordStart + word.size());
            }
            const char* refused = nullptr;
            // Outside the fragment section an empty name is passed, so a vertex or shared variable
            // that happens to have the output's name is not turned into gl_FragColor.
            result = RewriteIdentifiers(body, stage == kStageFragment ? fragmentOutput : core::string(), refused);
            if (refused != nullptr)
                return Fail(FormatToTempString("\"%s\" has no GLSL ES 1.00 form", refused).c_str(), lineNumber);
        }
        converted.append(result);
        if (!lastLine)
            converted.push_back('\n');
    }
    // Reached without a version by an empty text, or by one holding just blank lines, comments and
    // other directives, none of which fail inside the loop.
    if (!sawVersion)
        return Fail("expected \"#version 300 es\" as the first line", 1);
    return true;
}
