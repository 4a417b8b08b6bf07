// Rich-text tag scanning and the balance check that makes markup all or nothing.
#include "Modules/TextRendering/RichTextTags.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace
{
// Tag ids are indices into this table; the order is also the order names are tried in, so a
// shorter name that is a prefix of a longer one still needs its terminator to match.
enum TagId
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};

struct TagName
{
    const char* name;
    int32_t length;
};

const TagName kTagNames[kTagCount] = {{"b", 1},    {"i", 1}, {"color", 5}, {"size", 4},  {"material", 8},
                                      {"quad", 4}, {"x", 1}, {"y", 1},     {"width", 5}, {"height", 6}};

// Names compare on the low byte of each unit only, so a non-ASCII unit whose low byte is an ASCII
// letter completes a name as that letter would.
bool NameAt(const uint16_t* text, int32_t length, int32_t position, const TagName& tag)
{
    if (length - position < tag.length)
        return false;
    for (int32_t k = 0; k < tag.length; ++k)
    {
        char c = char(text[position + k] & 0xFF);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != tag.name[k])
            return false;
    }
    return true;
}

bool IsBlank(uint16_t c)
{
    return c == ' ';
}

// The value starting at first, narrowed to bytes; it ends at ">" or the end of the text, and also at
// a blank when stopAtBlank. Returns the index just past the value.
int32_t ReadValue(const uint16_t* text, int32_t length, int32_t first, bool stopAtBlank, core::string& value)
{
    int32_t end = first;
    while (end < length && text[end] != '>' && !(stopAtBlank && IsBlank(text[end])))
        ++end;
    value.clear();
    for (int32_t k = first; k < end; ++k)
        value.push_back(char(text[k] & 0xFF));
    const size_t n = value.size();
    if (n > 2 && value[0] == value[n - 1] && (value[0] == '\'' || value[0] == '"'))
    {
        core::string unquoted(value.c_str() + 1, n - 2, kMemTempAlloc);
        value = std::move(unquoted);
    }
    return end;
}

uint32_t ParseColorValue(const core::string& value)
{
    PackedColorRGBA color(255, 255, 255, 255);
    if (!ParseHtmlColor(value.c_str(), value.size(), color))
        color = PackedColorRGBA(255, 255, 255, 255);
    return color.AsUInt32();
}

int32_t ParseIntegerValue(const core::string& value)
{
    return int32_t(std::atol(value.c_str()));
}

void ParseFloatValue(const core::string& value, float& out)
{
    float parsed;
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        out = parsed;
}

// The attributes of a quad tag, read from position up to ">" or the end of the text. Returns the
// index of the ">" (or the text length).
int32_t ReadQuadAttributes(const uint16_t* text, int32_t length, int32_t position, TextFormatChange& change)
{
    core::string value(kMemTempAlloc);
    while (position < length && text[position] != '>')
    {
        int32_t id = 0;
        while (id < kTagCount &&
               !(NameAt(text, length, position, kTagNames[id]) && position + kTagNames[id].length < length &&
                 text[position + kTagNames[id].length] == '='))
            ++id;
        if (id == kTagCount)
        {
            ++position;
            continue;
        }
        const int32_t valueStart = position + kTagNames[id].length + 1;
        switch (id)
        {
        case kTagColor:
        case kTagSize:
        case kTagMaterial:
        case kTagX:
        case kTagY:
        case kTagWidth:
        case kTagHeight:
            position = ReadValue(text, length, valueStart, true, value);
            break;
        default:
            // Names that are no quad attribute are stepped over like any other unit.
            position = valueStart - 1;
            continue;
        }
        switch (id)
        {
        case kTagColor:
            change.color = ParseColorValue(value);
            change.kind |= TextRendering::kFormatColor;
            break;
        case kTagSize:
            change.size = ParseIntegerValue(value);
            change.kind |= TextRendering::kFormatSize;
            break;
        case kTagMaterial:
            change.material = ParseIntegerValue(value);
            change.kind |= TextRendering::kFormatMaterial;
            break;
        case kTagX:
            ParseFloatValue(value, change.quadX);
            break;
        case kTagY:
            ParseFloatValue(value, change.quadY);
            break;
        case kTagWidth:
            ParseFloatValue(value, change.quadWidth);
            break;
        case kTagHeight:
            ParseFloatValue(value, change.quadHeight);
            break;
        default:
            break;
        }
    }
    return position;
}

// The id of the tag whose name starts at nameStart, or kTagCount when none is there.
int32_t RecogniseTag(const uint16_t* text, int32_t length, int32_t nameStart, bool closing)
{
    for (int32_t id = 0; id < kTagCount; ++id)
    {
        if (!NameAt(text, length, nameStart, kTagNames[id]))
            continue;
        const int32_t after = nameStart + kTagNames[id].length;
        if (after >= length)
            continue;
        const uint16_t c = text[after];
        if ((c == '=' && !closing) || c == '>' || (IsBlank(c) && id == kTagQuad))
            return id;
    }
    return kTagCount;
}

// The index just past the record's last unit: through the ">" (or to the end of the text).
int32_t ThroughClose(const uint16_t* text, int32_t length, int32_t position)
{
    while (position < length && text[position] != '>')
        ++position;
    return position < length ? position + 1 : length;
}

bool IsBalanced(const dynamic_array<TextFormatChange>& changes)
{
    dynamic_array<int32_t> stack(kMemTempAlloc);
    for (const TextFormatChange& change : changes)
    {
        if (!IsClosingFormat(change))
        {
            stack.push_back(change.kind);
            continue;
        }
        if (stack.empty() || stack.back() != (change.kind & ~TextRendering::kFormatClose))
            return false;
        stack.pop_back();
    }
    return stack.empty();
}
} // namespace

void ParseRichTextTags(const uint16_t* text, int32_t length, dynamic_array<TextFormatChange>& changes)
{
    changes.clear();
    core::string value(kMemTempAlloc);
    int32_t p = 0;
    while (p < length)
    {
        if (text[p] != '<' || p + 1 == length)
        {
            ++p;
            continue;
        }
        const bool closing = text[p + 1] == '/';
        const int32_t nameStart = p + (closing ? 2 : 1);
        const int32_t id = RecogniseTag(text, length, nameStart, closing);
        if (id == kTagCount)
        {
            ++p;
            continue;
        }
        const int32_t nameEnd = nameStart + kTagNames[id].length;
        TextFormatChange change;
        change.start = p;
        change.kind = id <= kTagQuad ? (1 << id) : 0;
        if (closing || id > kTagQuad)
            change.kind |= TextRendering::kFormatClose;

        int32_t end;
        if (id == kTagBold || id == kTagItalic)
            end = nameEnd + 1;
        else if (id == kTagQuad && !closing)
            end = ThroughClose(text, length, ReadQuadAttributes(text, length, nameEnd, change));
        else
        {
            if (!closing && text[nameEnd] == '=')
            {
                ReadValue(text, length, nameEnd + 1, false, value);
                if (id == kTagColor)
                    change.color = ParseColorValue(value);
                else if (id == kTagSize)
                    change.size = ParseIntegerValue(value);
                else if (id == kTagMaterial)
                    change.material = ParseIntegerValue(value);
            }
            end = ThroughClose(text, length, nameEnd);
        }
        change.length = end - p;
        changes.push_back(change);
        if (id == kTagQuad)
        {
            // A quad closes itself at once; a closing quad tag gets the same second record and so
            // never balances.
            TextFormatChange close = change;
            close.length = 0;
            close.kind |= TextRendering::kFormatClose;
            changes.push_back(close);
        }
        p = end;
    }
    if (!IsBalanced(changes))
        changes.clear();
}
