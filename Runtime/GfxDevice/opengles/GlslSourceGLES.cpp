// GLSL source edits of the GLES device.
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <cctype>
#include <cstring>

// Stops at the first character of real code, so inserted text lands after a leading #version and
// any #extension lines, which GLSL wants ahead of other code. Returns the text's size if nothing
// else follows.
size_t FindGlslInjectionPoint(const core::string& text)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++i;
        else if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            while (i < n && text[i] != '\n')
                ++i;
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            // An unterminated comment swallows the rest, so the scan ends at n.
            const size_t end = text.find("*/", i + 2);
            i = end == core::string::npos ? n : end + 2;
        }
        else if (c == '#')
        {
            // A block comment opened inside a preprocessor line runs on past the line's end.
            while (i < n && text[i] != '\n')
            {
                if (text[i] == '/' && i + 1 < n && text[i + 1] == '*')
                {
                    const size_t end = text.find("*/", i + 2);
                    i = end == core::string::npos ? n : end + 2;
                    // Retests the loop condition, because the comment may end right at the
                    // newline; falling through to ++i would step over that newline and treat the
                    // next line as part of the directive.
                    continue;
                }
                ++i;
            }
        }
        else
            break;
    }
    return i;
}

void InsertAdrenoDefine(core::string& text)
{
    // Directives in the leading block come before the define and so cannot see it.
    text.insert(FindGlslInjectionPoint(text), "#define ORVIX_ADRENO_ES3 1\n");
}

void RemoveExternalImageExtensionLine(core::string& text)
{
    const size_t name = text.find("GL_OES_EGL_image_external");
    if (name == core::string::npos)
        return;
    // Searches backwards from the name to reach the start of the directive that holds it.
    const size_t start = text.rfind("#extension", name);
    if (start == core::string::npos)
        return;
    const size_t end = text.find('\n', start);
    // The newline stays, so the lines below keep their numbers in compile logs.
    text.erase(start, end == core::string::npos ? core::string::npos : end - start);
}

void EnsureFragmentPrecision(core::string& text, bool highp)
{
    // A declaration anywhere in the text counts, so a second call adds nothing.
    if (text.find("precision highp float") != core::string::npos ||
        text.find("precision mediump float") != core::string::npos)
        return;
    text.insert(FindGlslInjectionPoint(text), highp ? "precision highp float;\n" : "precision mediump float;\n");
}

uint32_t ReadClipDistanceMask(const core::string& text)
{
    static const char kName[] = "HLSLcc_ClipDistances_";
    uint32_t mask = 0;
    for (size_t at = text.find(kName); at != core::string::npos; at = text.find(kName, at + 1))
    {
        // sizeof counts the terminating zero, hence the minus one.
        size_t i = at + sizeof(kName) - 1;
        uint32_t value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            value = value * 10 + uint32_t(text[i++] - '0');
        // Names ending in 3 and 4 give 3 | 4 = 7; a name without digits adds 0.
        mask |= value;
    }
    return mask;
}

core::string TrimGlsl(const core::string& text)
{
    auto trimmed = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    size_t first = 0, end = text.size();
    while (first < end && trimmed(text[first]))
        ++first;
    // Stopping at first makes a text of nothing but white space come out empty.
    while (end > first && trimmed(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}
