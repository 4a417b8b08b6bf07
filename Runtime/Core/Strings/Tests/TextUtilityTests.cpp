// Formatting, number conversion, comparison, building and hex encoding of text; JSON nesting depth.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Strings/JSONNesting.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Strings/StringBuilding.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Pins the results of the free text helpers, above all at the edges where callers are likely to
// depend on them: truncation, clamping, empty input and malformed input. Rules with many
// boundaries are laid out as tables, and each row's input is streamed into the failure message so
// that a broken case can be told from its neighbours. The other tests call the helpers directly
// with literal arguments. The tests share no state, so they can run in any order.
TEST(FormatBytes, UnitsAndBoundaries)
{
    struct Case
    {
        int64_t count;
        const char* text;
    };
    // A unit takes over at half its own size, so 512 bytes is already "0.5 KB". Just below a
    // switch, rounding shows: 524287 / 1024 is 511.999, printed as "512.0 KB", and one byte more
    // gives "0.5 MB". GB has two decimals, the smaller units one.
    const Case cases[] = {
        {-1, "Unknown"},         {0, "0 B"},
        {511, "511 B"},          {512, "0.5 KB"},
        {524287, "512.0 KB"},    {524288, "0.5 MB"},
        {1048576, "1.0 MB"},     {268435456, "256.0 MB"},
        {536870911, "512.0 MB"}, {536870912, "0.50 GB"},
        {1073741824, "1.00 GB"},
    };
    for (const Case& c : cases)
    {
        core::string text = FormatBytes(c.count);
        EXPECT_STREQ(text.c_str(), c.text) << c.count;
        EXPECT_EQ(text.get_memory_label(), kMemTempAlloc);
    }
}

TEST(FormatWithPlaceholders, ArgumentsEscapesAndMalformedPlaceholders)
{
    EXPECT_STREQ(FormatWithPlaceholders("{0} and {1}", "x", "y", nullptr).c_str(), "x and y");
    // An index with no matching argument stays in the output as written.
    EXPECT_STREQ(FormatWithPlaceholders("{0} and {1}", "x", nullptr).c_str(), "x and {1}");
    // The doubled braces are consumed as escapes first, so the 0 between them is plain text and
    // "x" is not inserted.
    EXPECT_STREQ(FormatWithPlaceholders("{{0}}", "x", nullptr).c_str(), "{0}");
    // Only the first digit counts: "{12}" is argument 1.
    EXPECT_STREQ(FormatWithPlaceholders("<{12}>", "a", "b", nullptr).c_str(), "<b>");
    // A non-digit placeholder is dropped; an unclosed one ends the output.
    EXPECT_STREQ(FormatWithPlaceholders("a{x}b", "z", nullptr).c_str(), "ab");
    EXPECT_STREQ(FormatWithPlaceholders("a{0", "z", nullptr).c_str(), "a");
    // A single closing brace outside a placeholder is copied as it is.
    EXPECT_STREQ(FormatWithPlaceholders("a}b", "z", nullptr).c_str(), "a}b");
    // Without arguments the format comes back unchanged.
    EXPECT_STREQ(FormatWithPlaceholders("{0}{{", nullptr).c_str(), "{0}{{");
}

TEST(FormatWithPlaceholders, LongResultsAndTheTenArgumentLimit)
{
    std::string big(3000, 'q');
    core::string text = FormatWithPlaceholders("[{0}]", big.c_str(), nullptr);
    EXPECT_EQ(std::string(text.c_str()), "[" + big + "]");

    // Eleven texts are passed, one over the limit. The call must still work for the first ten, and
    // as an index is one digit, "{9}" is the last that can be named.
    const char* args[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    EXPECT_STREQ(FormatWithPlaceholdersArray("{9}{0}", args, 11).c_str(), "90");
}

TEST(FormatString, OutputIsCutAt10239Characters)
{
    std::string big(12000, 'a');
    core::string text = FormatString("%s", big.c_str());
    EXPECT_EQ(text.size(), 10239u);
    EXPECT_STREQ(FormatString("%d-%s", 7, "x").c_str(), "7-x");
    char buffer[4];
    // The return value is the full length, 5, although only three digits and the terminator fit in
    // four bytes. A result not below the buffer size therefore tells the caller that text was cut.
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), "%d", 12345), 5);
    EXPECT_STREQ(buffer, "123");
}

TEST(NumberConversion, TextForms)
{
    EXPECT_STREQ(IntToString(-42).c_str(), "-42");
    EXPECT_STREQ(UIntToString(4294967295u).c_str(), "4294967295");
    // INT64_MIN has no positive counterpart in int64_t, so a conversion that negates the value
    // first would overflow.
    EXPECT_STREQ(Int64ToString(INT64_MIN).c_str(), "-9223372036854775808");
    EXPECT_STREQ(UInt64ToString(UINT64_MAX).c_str(), "18446744073709551615");
    EXPECT_STREQ(DoubleToString(1.5).c_str(), "1.500000");
    // 1e300 prints as 301 digits, a point and six decimals, 308 characters in all, and is cut to
    // 254.
    EXPECT_EQ(DoubleToString(1e300).size(), 254u);
    // Parsing stops at the first character that is not a digit and keeps what it has read so far.
    EXPECT_EQ(StringToLong("-123xyz"), -123);
    EXPECT_EQ(StringToUInt64("18446744073709551615"), UINT64_MAX);
}

TEST(NumberConversion, SimpleStringToFloat)
{
    struct Case
    {
        const char* text;
        float value;
        int used;
    };
    // Exponents are not understood, so "1e3" is 1 with one character used, and leading blanks are
    // not skipped. A trailing point counts as used. Near 123456789 floats are 8 apart, and
    // 123456792 is the nearest.
    const Case cases[] = {
        {"-12.5abc", -12.5f, 5}, {"1e3", 1.0f, 1}, {"+3.", 3.0f, 3}, {".25", 0.25f, 3},
        {"abc", 0.0f, 0},        {"0.1", 0.1f, 3}, {" 1", 0.0f, 0},  {"123456789", 123456792.0f, 9},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no row expects, so a call that never sets the count fails even where 0
        // is expected.
        int used = -1;
        EXPECT_EQ(SimpleStringToFloat(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    // The count of used characters is optional.
    EXPECT_EQ(SimpleStringToFloat("7"), 7.0f);
}

TEST(StringCompare, ByteWiseAndCaseInsensitive)
{
    EXPECT_EQ(CompareCStrings("abc", "abc"), 0);
    EXPECT_LT(CompareCStrings("abc", "abd"), 0);
    EXPECT_GT(CompareCStrings("ab\xC0", "abz"), 0); // bytes compare as unsigned
    EXPECT_EQ(CompareCaseInsensitive("HeLLo", "hello"), 0);
    // '[' is 91, between 'Z' at 90 and 'a' at 97, so folding to upper case instead would reverse
    // this result.
    EXPECT_LT(CompareCaseInsensitive("[", "a"), 0); // only A-Z fold: '[' stays below 'a'
    EXPECT_EQ(CompareCStringsN("abcX", "abcY", 3), 0);
    EXPECT_EQ(CompareCStringsN("ab", "ab\0zz", 5), 0); // stops at the end of a
    EXPECT_EQ(CompareCaseInsensitiveN("ABCx", "abcy", 3), 0);

    EXPECT_TRUE(CStringStartsWith("Assets/x", "Assets/"));
    EXPECT_FALSE(CStringStartsWith("Asset", "Assets/"));
    EXPECT_TRUE(StartsWithCaseInsensitive("ASSETS/x", "assets/"));
    EXPECT_TRUE(EndsWith("file.orvix", 10, ".orvix", 6));
    // The suffix is longer than the text, so the lengths must be compared before the start 1 - 6
    // is used.
    EXPECT_FALSE(EndsWith("x", 1, ".orvix", 6));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.ORVIX", 10, ".orvix", 6));
    EXPECT_STREQ(FindSubstring("needle in haystack", "hay"), "haystack");

    // 127 is the last ASCII code and 128 the first beyond it.
    const uint16_t ascii[] = {'a', 127};
    const uint16_t wide[] = {'a', 128};
    EXPECT_TRUE(IsASCIIText16(ascii, 2));
    EXPECT_FALSE(IsASCIIText16(wide, 2));
}

TEST(StringCompare, FindNotOfAndLastOf)
{
    core::string text("  ab c  ");
    EXPECT_EQ(FindFirstNotOf(text, " "), 2u);
    EXPECT_EQ(FindLastNotOf(text, " "), 5u);
    EXPECT_EQ(FindLastOf(text, "a"), 2u);
    EXPECT_EQ(FindLastOf(text, "c", 1000), 5u); // "from" clamps to the last index
    // The search runs backwards from index 4, so the 'c' at 5 is out of reach.
    EXPECT_EQ(FindLastOf(text, "c", 4), core::string::npos);
    EXPECT_EQ(FindFirstNotOf(core::string("   "), " "), core::string::npos);
    // Empty text has no last index, so the backward search must not start from size - 1.
    EXPECT_EQ(FindLastNotOf(core::string(""), " "), core::string::npos);
}

TEST(StringBuilding, ConcatJoinAppend)
{
    EXPECT_STREQ(ConcatCStrings("ab", "cd").c_str(), "abcd");
    EXPECT_STREQ(AppendCString(core::string("ab"), "cd").c_str(), "abcd");
    EXPECT_STREQ(JoinWithSeparator(core::string("a"), ", ", core::string("b")).c_str(), "a, b");
    // The separator appears only between two non-empty parts, so a list can be built up from an
    // empty string without a leading ", ".
    EXPECT_STREQ(JoinWithSeparator(core::string(""), ", ", core::string("b")).c_str(), "b");
    EXPECT_STREQ(JoinWithSeparator(core::string("a"), ", ", core::string("")).c_str(), "a");
    core::string s("x");
    const char range[] = "12345";
    // The range is half open: it starts at '2' and stops before '4'.
    AppendRange(s, range + 1, range + 3);
    EXPECT_STREQ(s.c_str(), "x23");
}

TEST(StringBuilding, TrimCharacters)
{
    EXPECT_STREQ(TrimCharacters(core::string("  a b  "), " ").c_str(), "a b");
    // The second argument is a set: any mix of its characters is removed from both ends, while
    // those inside the text stay.
    EXPECT_STREQ(TrimCharacters(core::string("\t\n x\n"), " \t\n").c_str(), "x");
    EXPECT_STREQ(TrimCharacters(core::string("    "), " ").c_str(), "");
    EXPECT_STREQ(TrimCharacters(core::string("abc"), " ").c_str(), "abc");
}

TEST(StringBuilding, SplitStringAtChar)
{
    struct Case
    {
        const char* text;
        int maxPieces;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped and a maximum of 0 means no limit. Otherwise the last allowed piece
    // takes the rest unsplit, after skipping separators in front of it: "a,,b,c" with 2 gives
    // "b,c", not ",b,c".
    const Case cases[] = {
        {"a,,b", 0, {"a", "b"}},
        {"a,b,c", 2, {"a", "b,c"}},
        {",a,b,", 0, {"a", "b"}},
        {"a,b,c", 1, {"a,b,c"}},
        {"", 0, {}},
        {"", 1, {}},
        {",,,", 0, {}},
        {"a,,b,c", 2, {"a", "b,c"}},
        {"a,b", 5, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        StringVector out;
        SplitStringAtChar(core::string(c.text), ',', out, c.maxPieces);
        std::vector<std::string> got;
        for (const core::string& piece : out)
            got.push_back(piece.c_str());
        EXPECT_EQ(got, c.pieces) << c.text << " max " << c.maxPieces;
    }
}

TEST(HexString, EncodeAndDecode)
{
    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    // Two digits for each of four bytes, plus a zero already in place to end the text for the
    // comparison.
    char text[9] = {};
    BytesToHexString(bytes, 4, text);
    EXPECT_STREQ(text, "007fa5ff");

    uint8_t back[4];
    // The count is in bytes, not digits, and both letter cases are accepted.
    HexStringToBytes("007FA5ff", 4, back);
    EXPECT_EQ(memcmp(back, bytes, 4), 0);
}

TEST(JSONNesting, CountsBracketsOutsideStringsOnly)
{
    // No published reference: the cases follow JSON's string syntax (quotes end strings, backslash
    // escapes the next character).
    struct Case
    {
        const char* text;
        int limit;
        bool deeper;
    };
    // The limit itself is allowed: depth 3 passes a limit of 3 and fails a limit of 2. Braces and
    // brackets share one depth, so the object, array and object in the third row make 3.
    const Case cases[] = {
        {"[[[]]]", 3, false},
        {"[[[]]]", 2, true},
        {"{\"a\":[{}]}", 3, false},
        {"[][][][]", 1, false},      // siblings do not add up
        {"[\"[[[[\"]", 1, false},    // brackets inside a string
        {"[\"\\\"[[[\"]", 1, false}, // an escaped quote does not end the string
        {"[\"\\\\\"[[]]", 2, true},  // an escaped backslash does: the brackets after it count
        {"[[", 2, false},            // unclosed, yet no deeper than the limit
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSONNestsDeeperThan(c.text, strlen(c.text), c.limit), c.deeper) << c.text << " " << c.limit;
    // The length bounds the scan: text after it is not read, and a NUL inside it does not end it.
    EXPECT_FALSE(JSONNestsDeeperThan("[[[[", 2, 2));
    // The three brackets around the NUL reach depth 3; a scan that ended at the NUL would see only
    // 1.
    EXPECT_TRUE(JSONNestsDeeperThan("[\0[[", 4, 2));
}
