// UTF-8 <-> UTF-16 conversion, malformed input, and the UTF-16 text buffer.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Core/Strings/UTF8.h"

namespace
{
std::vector<uint16_t> ToUTF16(const std::string& utf8)
{
    // The extra unit keeps data() usable for empty input, and the fill makes units that were never
    // written stand out.
    std::vector<uint16_t> units(utf8.size() + 1, 0xBEEF);
    size_t count = 0;
    UTF8ToUTF16(utf8.data(), utf8.size(), units.data(), &count);
    // UTF16String sizes its block by this bound. Four bytes make at most two units, and a
    // malformed byte makes at most one.
    EXPECT_LE(count, utf8.size()) << "more units than input bytes";
    units.resize(count);
    return units;
}

std::string ToUTF8(const std::vector<uint16_t>& units)
{
    core::string out;
    UTF16ToUTF8(units.data(), units.size(), out);
    return std::string(out.c_str(), out.size());
}

// U+FFFD, the Unicode replacement character; in UTF-8 it is EF BF BD.
const uint16_t R = 0xFFFD;
} // namespace

TEST(UTF8, WellFormedTextRoundTrips)
{
    struct Case
    {
        std::string utf8;
        std::vector<uint16_t> utf16;
    };
    // Above U+FFFF a character splits in two: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
    // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00. The row with a NUL needs an
    // explicit length, or the string would end there.
    const Case cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9", {0x00E9}},                             // 2 bytes
        {"\xE2\x82\xAC", {0x20AC}},                         // 3 bytes
        {"\xEF\xBF\xBF", {0xFFFF}},                         // last of the basic plane
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},             // surrogate pair
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},             // U+10FFFF
        {"a\xF0\x90\x80\x80z", {'a', 0xD800, 0xDC00, 'z'}}, // U+10000
        {std::string("\0x", 2), {0, 'x'}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToUTF16(c.utf8), c.utf16);
        EXPECT_EQ(ToUTF8(c.utf16), c.utf8);
    }
}

TEST(UTF8, MalformedBytesBecomeReplacementCharacters)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::vector<uint16_t> utf16;
    };
    // A sequence that starts validly but breaks off becomes one replacement, so E2 82 gives a
    // single R. Bytes that cannot form a valid start are replaced one by one: ED may not be
    // followed by A0, so ED A0 80 gives three. Decoding resumes at the byte that broke the
    // sequence, which keeps the 'z' and the second lead byte.
    const Case cases[] = {
        {"lone continuation", "a\x80z", {'a', R, 'z'}},       {"truncated at end", "a\xE2\x82", {'a', R}},
        {"truncated before ASCII", "\xE2\x82z", {R, 'z'}},    {"overlong two-byte", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},   {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}}, {"invalid lead", "\xFF\xFE", {R, R}},
        {"truncated four-byte", "\xF0\x9F\x98", {R}},         {"lead then lead", "\xC3\xC3\xA9", {R, 0xE9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUTF16(c.utf8), c.utf16) << c.name;
}

TEST(UTF8, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(ToUTF8({0xD800, 'a'}), replacement + "a");
    EXPECT_EQ(ToUTF8({0xDC00}), replacement);
    // A high surrogate at the very end has no partner to look at, so the converter must check the
    // length first.
    EXPECT_EQ(ToUTF8({'a', 0xDBFF}), "a" + replacement);
    // A low surrogate followed by a high one is not a pair; each is replaced on its own.
    EXPECT_EQ(ToUTF8({0xDC00, 0xD800}), replacement + replacement);
}

TEST(UTF16String, OwnsConvertedTextAndBorrowsOthers)
{
    UTF16String empty("", kMemFont);
    EXPECT_EQ(empty.GetText(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.OwnsUnits());

    UTF16String text("h\xC3\xA9\xF0\x9F\x98\x80", kMemFont);
    // One unit each for the 1-byte and 2-byte characters and two for the 4-byte one: seven bytes
    // become four units.
    ASSERT_EQ(text.GetLength(), 4);
    EXPECT_TRUE(text.OwnsUnits());
    EXPECT_EQ(text.GetLabel(), kMemFont);
    const uint16_t expected[] = {'h', 0xE9, 0xD83D, 0xDE00};
    EXPECT_EQ(memcmp(text.GetText(), expected, sizeof(expected)), 0);

    UTF16String copy(text, kMemTexture);
    EXPECT_TRUE(copy.OwnsUnits());
    EXPECT_NE(copy.GetText(), text.GetText());
    EXPECT_EQ(copy.GetLabel(), kMemTexture);
    EXPECT_EQ(memcmp(copy.GetText(), expected, sizeof(expected)), 0);

    const uint16_t managed[] = {'x', 'y'};
    // The copy owned a block until now; borrowing replaces it with the caller's pointer, not with
    // a copy.
    copy.BorrowUnits(managed, 2);
    EXPECT_EQ(copy.GetText(), managed);
    EXPECT_FALSE(copy.OwnsUnits());

    copy = text; // a borrowing string becomes an owning copy
    EXPECT_TRUE(copy.OwnsUnits());
    EXPECT_EQ(copy.GetLength(), 4);

    // A null pointer overrides the count, so no length is ever reported without text behind it.
    copy.BorrowUnits(nullptr, 5);
    EXPECT_EQ(copy.GetText(), nullptr);
    EXPECT_EQ(copy.GetLength(), 0);

    copy = empty;
    EXPECT_FALSE(copy.OwnsUnits());
}
