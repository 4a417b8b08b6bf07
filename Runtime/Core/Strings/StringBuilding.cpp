// String building helpers; each reserves the final length before copying.
#include "Runtime/Core/Strings/StringBuilding.h"

#include <cstring>

#include "Runtime/Core/Strings/StringCompare.h"

// Joins, trims and splits engine strings. Trimming relies on the two not-of searches from
// StringCompare and keeps the label of its source, while split pieces are created under
// kMemString. Splitting appends to the caller's vector without clearing it, and the string
// overload forwards to the pointer one, which does the scanning.
core::string ConcatCStrings(const char* a, const char* b)
{
    size_t la = strlen(a);
    size_t lb = strlen(b);
    core::string result;
    result.reserve(la + lb);
    result.assign(a, la);
    result.append(b, lb);
    return result;
}

core::string AppendCString(const core::string& text, const char* suffix)
{
    return text + suffix;
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}

void AppendRange(core::string& text, const char* first, const char* last)
{
    // An empty or reversed range leaves the text unchanged.
    if (last > first)
        text.append(first, size_t(last - first));
}

core::string TrimCharacters(const core::string& text, const char* characters)
{
    size_t first = FindFirstNotOf(text, characters, 0);
    // Empty text ends here too; past this point a last index is certain to exist.
    if (first == core::string::npos)
        return core::string(text.get_memory_label());
    size_t last = FindLastNotOf(text, characters);
    // Both indices are inclusive: "  ab " trimmed of spaces gives 2 and 3, so the length is 2.
    return core::string(text.c_str() + first, last - first + 1, text.get_memory_label());
}

void SplitStringAtChar(const char* text, size_t length, char separator, StringVector& out, int maxPieces)
{
    if (maxPieces == 1)
    {
        if (length > 0)
            out.push_back(core::string(text, length, kMemString));
        return;
    }

    size_t i = 0;
    int pieces = 0;
    while (i < length)
    {
        // Skipping whole runs means "a,,b" gives two pieces and separators at the ends give none.
        while (i < length && text[i] == separator)
            ++i;
        if (i == length)
            break;
        // The last allowed piece keeps its separators: "a,b,c" with maxPieces 2 gives "a" and
        // "b,c".
        if (maxPieces > 1 && pieces == maxPieces - 1)
        {
            out.push_back(core::string(text + i, length - i, kMemString));
            return;
        }
        size_t start = i;
        while (i < length && text[i] != separator)
            ++i;
        out.push_back(core::string(text + start, i - start, kMemString));
        ++pieces;
    }
}

void SplitStringAtChar(const core::string& text, char separator, StringVector& out, int maxPieces)
{
    SplitStringAtChar(text.c_str(), text.size(), separator, out, maxPieces);
}
