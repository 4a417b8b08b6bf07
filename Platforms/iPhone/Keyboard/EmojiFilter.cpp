// The emoji test looks at the first two UTF-16 units of each sequence only: a supplementary code
// point in the emoji planes, a keycap, or a symbol from the list of single-unit emoji.
#include "Platforms/iPhone/Keyboard/EmojiFilter.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Strings/UTF8.h"

namespace
{
// Splits UTF-16 text into composed sequences and reports whether one of them begins as an emoji.
// ContainsEmoji walks from sequence to sequence: SequenceEnd finds where the current one stops,
// SequenceIsEmoji judges it, and the first hit ends the walk. The UTF-8 entry point converts its
// text first and then takes the same path. Nothing is kept between calls; the functions share only
// the constant symbol table.
bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Units that extend the sequence before them: combining marks, variation selectors, the keycap.
bool IsExtendingUnit(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The end of the sequence that starts at index start.
size_t SequenceEnd(const char16_t* text, size_t length, size_t start)
{
    // The unit at start is taken whatever it is, so the result is at least start + 1 and the walk
    // in ContainsEmoji moves on even over a lone surrogate. start must be below length.
    size_t i = start + 1;
    if (IsHighSurrogate(text[start]) && i < length && IsLowSurrogate(text[i]))
        ++i;
    // Man, joiner, woman (D83D DC68 200D D83D DC69): the first pair moves i to 2, the joiner
    // branch adds 3, and all 5 units form one sequence. A joiner that is the last unit matches no
    // branch and begins a sequence of its own.
    while (i < length)
    {
        if (IsExtendingUnit(text[i]))
            ++i;
        // Skin-tone modifiers U+1F3FB..U+1F3FF.
        else if (text[i] == 0xD83C && i + 1 < length && text[i + 1] >= 0xDFFB && text[i + 1] <= 0xDFFF)
            i += 2;
        // A zero-width joiner takes the character after it into the sequence.
        else if (text[i] == 0x200D && i + 1 < length)
            i += (IsHighSurrogate(text[i + 1]) && i + 2 < length && IsLowSurrogate(text[i + 2])) ? 3 : 2;
        else
            break;
    }
    return i;
}

struct UnitRange
{
    // Both ends are inclusive; a lone symbol has first equal to last.
    char16_t first, last;
};
// Plain digits, # and * are not listed, so ordinary typing passes; they count only when 0x20E3 is
// the next unit.
const UnitRange kSingleUnitEmoji[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
    {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604},
    {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620},
    {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
    {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1},
    {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797},
    {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool IsSingleUnitEmoji(char16_t c)
{
    for (const UnitRange& range : kSingleUnitEmoji)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

bool SequenceIsEmoji(const char16_t* sequence, size_t units)
{
    const char16_t c0 = sequence[0];
    const char16_t c1 = units >= 2 ? sequence[1] : 0;
    if (IsHighSurrogate(c0))
    {
        // A high surrogate alone encodes no character, and there is no second unit to combine it
        // with.
        if (units < 2)
            return false;
        // The constant joins both surrogate bases and the 0x10000 offset: 0xD800 * 1024 + 0xDC00 -
        // 0x10000 = 0x35FDC00. For D83D DE00 the sum is 0x361D200, which gives 0x1F600, inside the
        // range below.
        const int64_t codePoint = static_cast<int64_t>(c0) * 1024 + c1 - 0x35FDC00;
        return codePoint >= 0x1D000 && codePoint <= 0x1F9FF;
    }
    if (units >= 2 && c1 == 0x20E3)
        return true;
    return IsSingleUnitEmoji(c0);
}
} // namespace

bool ContainsEmoji(const char16_t* text, size_t length)
{
    if (text == nullptr)
        return false;
    size_t start = 0;
    while (start < length)
    {
        const size_t end = SequenceEnd(text, length, start);
        if (SequenceIsEmoji(text + start, end - start))
            return true;
        start = end;
    }
    return false;
}

bool ContainsEmoji(const std::u16string& text)
{
    return ContainsEmoji(text.data(), text.size());
}

std::u16string UTF8ToUTF16(const char* text)
{
    if (text == nullptr)
        return std::u16string();
    const size_t bytes = strlen(text);
    // UTF-16 needs no more units than UTF-8 has bytes (four bytes become two units, three become
    // one), so this size holds the result until resize trims it.
    std::u16string out(bytes, u'\0');
    size_t units = 0;
    UTF8ToUTF16(text, bytes, reinterpret_cast<uint16_t*>(out.data()), &units);
    out.resize(units);
    return out;
}

std::string UTF16ToUTF8(const std::u16string& text)
{
    core::string out;
    UTF16ToUTF8(reinterpret_cast<const uint16_t*>(text.data()), text.size(), out);
    return std::string(out.c_str(), out.size());
}

bool ContainsEmojiUTF8(const char* text)
{
    return ContainsEmoji(UTF8ToUTF16(text));
}
