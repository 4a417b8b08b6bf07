// "#ifdef" section extraction for sources that hold several shader stages.
#include "Runtime/GfxDevice/ShaderSourceSections.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Cuts named "#ifdef" sections out of a shader source by plain text search, without evaluating any
// condition. The vertex stage text comes from repeated cuts: the first separates the VERTEX body
// from the remainder, and further passes strip the other stages from that remainder before the
// body is appended. The channel search then looks for known attribute names in such a text.
bool IsSectionSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}
} // namespace

core::string ExtractIfdefSections(const core::string& source, const char* name, core::string* rest)
{
    core::string opening("#ifdef ");
    opening.append(name);
    const char* closing = "#endif";
    const size_t closingLength = std::strlen(closing);
    const size_t size = source.size();

    core::string result;
    size_t position = 0;
    size_t previousEnd = 0;
    bool found = false;
    for (;;)
    {
        const size_t start = source.find(opening, position);
        if (start == core::string::npos)
            break;
        const size_t bodyStart = start + opening.size();
        // Requires white space after the name, so a search for VERTEX skips "#ifdef VERTEX_LIT"
        // and goes on behind it.
        if (bodyStart >= size || !IsSectionSeparator(source.c_str()[bodyStart]))
        {
            position = bodyStart;
            continue;
        }
        // Find the matching "#endif"; "#if" also opens #ifdef and #ifndef blocks.
        int depth = 1;
        size_t scan = bodyStart;
        size_t endif = core::string::npos;
        while (depth > 0)
        {
            const size_t nextEnd = source.find(closing, scan);
            if (nextEnd == core::string::npos)
                break;
            const size_t nextIf = source.find("#if", scan);
            // Whichever directive comes first moves the depth: with one "#if" nested in the
            // section it goes 1, 2, 1, 0, and the second "#endif" closes the section.
            if (nextIf != core::string::npos && nextIf < nextEnd)
            {
                ++depth;
                scan = nextIf + 3;
                continue;
            }
            --depth;
            scan = nextEnd + closingLength;
            if (depth == 0)
                endif = nextEnd;
        }
        // An unclosed section ends the search and its text stays in the remainder.
        if (endif == core::string::npos)
            break;
        result.append(source.c_str() + bodyStart, endif - bodyStart);
        // Text is appended, so rest must start out empty. The comparison also guards the unsigned
        // subtraction: in "#endif#ifdef VERTEX" the start lies one character before previousEnd.
        if (rest && start > previousEnd)
            rest->append(source.c_str() + previousEnd, start - previousEnd);
        found = true;
        // The character after "#endif" (its line break) goes with the section; a
        // source that ends right at "#endif" has none.
        previousEnd = endif + closingLength + 1;
        if (previousEnd > size)
            previousEnd = size;
        position = endif + closingLength;
    }
    if (rest)
    {
        if (!found)
            *rest = source;
        else if (previousEnd < size)
            rest->append(source.c_str() + previousEnd, size - previousEnd);
    }
    return result;
}

const GlslVertexInputName kGlslVertexInputNames[18] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0}, {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},         {"in_NORMAL0", 1},   {"_glesColor", 2},           {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3}, {"_glesMultiTexCoord1", 4},  {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5}, {"_glesMultiTexCoord3", 6},  {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7},        {"in_TANGENT0", 7},
};

core::string GlslVertexStageText(const core::string& source)
{
    core::string header;
    const core::string vertex = ExtractIfdefSections(source, "VERTEX", &header);
    for (const char* stage : {"FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"})
    {
        // A fresh string for each pass, since the extraction appends to it while still reading
        // header as its source.
        core::string rest;
        ExtractIfdefSections(header, stage, &rest);
        header = rest;
    }
    header += vertex;
    return header;
}

uint32_t FindGlslVertexInputChannels(const core::string& vertexText)
{
    uint32_t channels = 0;
    // Both spellings of an input set the same bit: in_POSITION0 and in_TEXCOORD1 together give 1 +
    // 16 = 17.
    for (const GlslVertexInputName& input : kGlslVertexInputNames)
        if (vertexText.find(input.name) != core::string::npos)
            channels |= 1u << input.channel;
    return channels;
}
