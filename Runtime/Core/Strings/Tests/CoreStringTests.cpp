// Engine string: storage transitions, referenced text, labels, search and order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

namespace
{
// Lives in read-only memory: any write through a referencing string faults.
const char kStaticText[] = "a static text that is longer than fifteen";

// Builds the copy from pointer and size, not up to the first NUL, so a wrong size() or a NUL
// inside the text shows in comparisons where EXPECT_STREQ on c_str() would miss it.
std::string Std(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}

TEST(CoreString, FifteenCharactersStayInlineSixteenGoToTheHeap)
{
    core::string s(kMemFont);
    s.assign("123456789012345");
    EXPECT_FALSE(s.owns_data());
    EXPECT_EQ(s.capacity(), 15u);

    // One character past the inline capacity moves the text to a block of exactly 16, so this
    // first growth is neither rounded up nor doubled. The block is charged to the label given at
    // construction.
    s.assign("1234567890123456");
    EXPECT_TRUE(s.owns_data());
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_EQ(s.get_memory_label(), kMemFont);
    EXPECT_STREQ(s.c_str(), "1234567890123456");

    // Assignment never shrinks an owned block.
    s.assign("short");
    EXPECT_TRUE(s.owns_data());
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_STREQ(s.c_str(), "short");
}

TEST(CoreString, ShrinkingTheCapacityMovesTheTextBackInline)
{
    core::string s("a text of more than fifteen characters");
    s.erase(10);
    // The 10 remaining characters fit inline, so the heap block is given up. The reported capacity
    // is then the fixed inline 15, not the requested 12.
    s.set_capacity(12);
    EXPECT_FALSE(s.owns_data());
    EXPECT_EQ(s.capacity(), 15u);
    EXPECT_STREQ(s.c_str(), "a text of ");

    // Below the size the text is cut.
    s.set_capacity(4);
    EXPECT_STREQ(s.c_str(), "a te");
    EXPECT_EQ(s.size(), 4u);
}

TEST(CoreString, ReserveAndResizeGrowthRules)
{
    core::string s;
    // A request within the inline capacity changes nothing; one beyond it is met exactly, so 40
    // gives 40 and not a rounded figure.
    s.reserve(10);
    EXPECT_EQ(s.capacity(), 15u);
    s.reserve(40);
    EXPECT_EQ(s.capacity(), 40u);

    // With true, resize grows to the larger of twice the old capacity and the requested size: 20
    // doubles to 40, which covers 30, while 40 doubles to 80, which falls short of 100, so 100 is
    // used.
    core::string g("0123456789abcdefghij"); // capacity 20
    g.resize(30, true);
    EXPECT_EQ(g.capacity(), 40u);
    EXPECT_EQ(g.size(), 30u);
    // Only the terminator is checked here; the test says nothing about the value of the ten added
    // characters.
    EXPECT_EQ(g.c_str()[30], '\0');
    g.resize(100, true); // doubling is not enough
    EXPECT_EQ(g.capacity(), 100u);

    // With false the growth is exact: the same 20-character start ends at 30 instead of 40.
    core::string e("0123456789abcdefghij");
    e.resize(30, false);
    EXPECT_EQ(e.capacity(), 30u);
}

TEST(CoreString, ACopyTakesTheTextLabelAndFittingStorageOfEachForm)
{
    core::string shortInline("short", kMemFont);
    core::string ownedLong("a text long enough for the heap", kMemFont);
    core::string ownedShort("a text long enough for the heap", kMemFont);
    ownedShort.assign("short"); // keeps its block
    core::string referenced(kMemFont);
    referenced.assign_external(kStaticText);
    // The expected form depends on the source's text and on whether it is referenced, not on
    // whether the source owns a block: ownedShort owns one, yet its copy is inline.
    const struct
    {
        const core::string* source;
        bool owns;       // the copy has its own block
        bool references; // the copy shares the referenced text
    } cases[] = {
        {&shortInline, false, false},
        {&ownedLong, true, false},
        {&ownedShort, false, false}, // fifteen characters or fewer go inline
        {&referenced, false, true},
    };
    for (const auto& c : cases)
    {
        const core::string copy(*c.source);
        EXPECT_EQ(Std(copy), Std(*c.source));
        EXPECT_EQ(copy.c_str()[copy.size()], '\0');
        EXPECT_EQ(copy.get_memory_label(), kMemFont);
        EXPECT_EQ(copy.owns_data(), c.owns) << Std(copy);
        EXPECT_EQ(copy.is_referenced(), c.references) << Std(copy);
        // Equal addresses are right only for referenced text. An inline or owned copy that pointed
        // at its source's storage would dangle once the source died.
        EXPECT_EQ(copy.c_str() == c.source->c_str(), c.references) << Std(copy);
    }
}

TEST(CoreString, ReferencedTextIsSharedUntilChanged)
{
    core::string source;
    source.assign_external(kStaticText);
    EXPECT_TRUE(source.is_referenced());
    EXPECT_EQ(source.c_str(), kStaticText);

    // The destination starts with a heap block of its own, so the assignment has to drop that
    // block, take over the shared pointer and still keep its kMemFont label.
    core::string copy(kMemFont);
    copy.assign("something long enough to be on the heap");
    copy = source;
    EXPECT_TRUE(copy.is_referenced());
    EXPECT_EQ(copy.c_str(), kStaticText);
    EXPECT_EQ(copy.get_memory_label(), kMemFont);

    // Non-const begin() hands out a writable pointer, so it has to move the text into an owned
    // block before returning, even though nothing has been written yet. The block is sized to the
    // text, without slack.
    char* writable = copy.begin();
    EXPECT_NE(writable, kStaticText);
    EXPECT_TRUE(copy.owns_data());
    EXPECT_EQ(copy.capacity(), copy.size());
    EXPECT_EQ(Std(copy), kStaticText);
    // Detaching the copy leaves the source still referring to the constant.
    EXPECT_EQ(source.c_str(), kStaticText);
}

// Each change of a string that refers to read-only text must copy it first.
TEST(CoreString, ChangesNeverWriteIntoReferencedText)
{
    struct Case
    {
        const char* name;
        void (*change)(core::string&);
        const char* expected;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. Rows
    // that only shorten the text matter too: erase(8) keeps "a static", but placing the new
    // terminator at index 8 is already a write.
    const Case cases[] = {
        {"erase tail", [](core::string& s) { s.erase(8); }, "a static"},
        {"erase middle", [](core::string& s) { s.erase(1, 7); }, "a text that is longer than fifteen"},
        {"resize shorter", [](core::string& s) { s.resize(6); }, "a stat"},
        {"assign own part", [](core::string& s) { s.assign(s.c_str() + 2, 6); }, "static"},
        {"append", [](core::string& s) { s.append("!"); }, "a static text that is longer than fifteen!"},
        {"replace", [](core::string& s) { s.replace(0, 1, "one"); }, "one static text that is longer than fifteen"},
        {"index write", [](core::string& s) { s[0] = 'A'; }, "A static text that is longer than fifteen"},
        {"clear", [](core::string& s) { s.clear(); }, ""},
    };
    for (const Case& c : cases)
    {
        core::string s;
        s.assign_external(kStaticText);
        c.change(s);
        EXPECT_EQ(Std(s), c.expected) << c.name;
        // No change may leave the string referring to the constant, not even clear, because a
        // later write would then go straight to read-only memory.
        EXPECT_FALSE(s.is_referenced()) << c.name;
    }
    EXPECT_STREQ(kStaticText, "a static text that is longer than fifteen");
}

TEST(CoreString, AppendingItselfDoublesTheText)
{
    // The lengths 3, 10 and 37 cover three paths: doubling to 6 stays inline, doubling to 20 moves
    // from inline to the heap, and doubling to 74 needs a larger block. In each, the appended
    // bytes lie inside the string that is growing, so they must stay readable until they are
    // copied.
    const char* texts[] = {"abc", "0123456789", "a text that already lives on the heap"};
    for (const char* text : texts)
    {
        core::string s(text);
        s.append(s);
        EXPECT_EQ(Std(s), std::string(text) + text);

        core::string part(text);
        // The same overlap with a pointer into the middle of the text: "abc" gains "bc" and
        // becomes "abcbc".
        part.append(part.c_str() + 1, 2);
        EXPECT_EQ(Std(part), std::string(text) + std::string(text + 1, 2));
    }
}

TEST(CoreString, AssignFromOwnTextMovesItInPlace)
{
    core::string s("a text that already lives on the heap");
    const size_t capacity = s.capacity();
    // Source and destination overlap: the four characters at offset 7 move to the front of the
    // same block. The unchanged capacity shows that the block was kept.
    s.assign(s.c_str() + 7, 4);
    EXPECT_STREQ(s.c_str(), "that");
    EXPECT_EQ(s.capacity(), capacity);

    // A length past the end of the own text is cut at the end.
    core::string t("0123456789");
    // Only four characters follow offset 6, so the length of 100 is cut to 4 and nothing past the
    // text is read.
    t.assign(t.c_str() + 6, 100);
    EXPECT_STREQ(t.c_str(), "6789");
}

TEST(CoreString, EraseClampsToTheEnd)
{
    struct Case
    {
        size_t position, count;
        const char* expected;
    };
    // A count that runs past the end removes only what is there, so {3, 100} leaves "abc". A
    // position at the size (8) or beyond it (20) removes nothing and is not an error.
    const Case cases[] = {
        {3, 100, "abc"}, {0, 2, "cdefgh"}, {2, 3, "abfgh"}, {8, 1, "abcdefgh"}, {20, 1, "abcdefgh"}, {1, 0, "abcdefgh"},
    };
    for (const Case& c : cases)
    {
        core::string s("abcdefgh");
        s.erase(c.position, c.count);
        EXPECT_STREQ(s.c_str(), c.expected) << c.position << "," << c.count;
        EXPECT_EQ(s.size(), strlen(c.expected));
    }
}

TEST(CoreString, Find)
{
    const core::string s("abcabcd");
    struct Case
    {
        const char* needle;
        size_t position;
        size_t expected;
    };
    // The position is the earliest index at which a match may start, so "abc" from 1 is found at
    // 3. An empty needle matches at any position up to and including the size, 7, but not at 8.
    const Case cases[] = {
        {"abc", 0, 0},
        {"abc", 1, 3},
        {"abcd", 0, 3},
        {"cd", 5, 5},
        {"d", 7, core::string::npos},
        {"abcd", 4, core::string::npos}, // position + length beyond the size
        {"x", 0, core::string::npos},
        {"", 4, 4},
        {"", 7, 7},
        {"", 8, core::string::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.find(c.needle, c.position), c.expected) << c.needle << " at " << c.position;

    EXPECT_EQ(s.find('c', 3), 5u);
    EXPECT_EQ(s.rfind("abc"), 3u);
    // For rfind the position is the latest allowed start: the match at 3 lies beyond 2, so the one
    // at 0 is returned.
    EXPECT_EQ(s.rfind("abc", 2), 0u);
    EXPECT_EQ(s.rfind('a'), 3u);
    // The argument is a set of characters, not a sequence: 'c' at index 2 comes before the 'd' at
    // 6, whatever their order in the set.
    EXPECT_EQ(s.find_first_of("dc"), 2u);
    EXPECT_EQ(s.find_last_of("ab"), 4u);
    EXPECT_EQ(s.find_first_of("xyz"), core::string::npos);
}

TEST(CoreString, OrderAndCompareAreBytewiseUnsigned)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"ab", "abc", true},   {"abc", "ab", false},  {"abc", "abd", true},
        {"abd", "abc", false}, {"abc", "abc", false}, {"z", "\xC3\xA9", true}, // bytes above 127 after ASCII
        {"", "a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::string(c.a) < core::string(c.b), c.less) << c.a << " < " << c.b;

    EXPECT_EQ(core::string("abc").compare("abd"), 'c' - 'd');
    // Bytes must be widened as unsigned: 255 - 97 gives 158, while a signed char would give -1 -
    // 97 = -98 and reverse the order.
    EXPECT_EQ(core::string("\xFF").compare("a"), 0xFF - 'a');
    // When one text is a prefix of the other, the result is the difference in length, here 5 - 3.
    EXPECT_EQ(core::string("abcde").compare("abc"), 2);
    EXPECT_EQ(core::string("ab").compare("abcd"), -2);
    EXPECT_EQ(core::string("same").compare("same"), 0);
    EXPECT_TRUE(core::string("x") == "x");
    EXPECT_TRUE("x" == core::string("x"));
    EXPECT_FALSE(core::string("x") == core::string("xy"));
}

TEST(CoreString, LabelsOfCopiesAndConcatenations)
{
    const core::string font("a font name that is long", kMemFont);
    core::string copy(font);
    EXPECT_EQ(copy.get_memory_label(), kMemFont);

    core::string relabelled(font, kMemTexture);
    EXPECT_EQ(relabelled.get_memory_label(), kMemTexture);

    // Copy construction takes the source's label, but assignment keeps the destination's, so a
    // string stays charged to the label it was created with.
    core::string assigned(kMemShader);
    assigned = font;
    EXPECT_EQ(assigned.get_memory_label(), kMemShader);
    EXPECT_EQ(assigned, font);

    core::string moved(kMemShader);
    // The same holds for a temporary source: its text arrives, its label does not.
    moved = core::string(font);
    EXPECT_EQ(moved.get_memory_label(), kMemShader);
    EXPECT_EQ(moved, font);

    const core::string right("right", kMemTexture);
    // A concatenation takes its label from the left operand when that is an engine string, and
    // from the right one when the left is a literal.
    EXPECT_EQ((font + "!").get_memory_label(), kMemFont);
    EXPECT_EQ((font + right).get_memory_label(), kMemFont);
    EXPECT_EQ(("left " + right).get_memory_label(), kMemTexture);
    EXPECT_EQ(Std("left " + right), "left right");
    EXPECT_EQ(Std(font + right), "a font name that is longright");

    core::string sub(font, 2, 4);
    EXPECT_EQ(sub.get_memory_label(), kMemFont);
    EXPECT_STREQ(sub.c_str(), "font");
    // A start beyond the text gives an empty string instead of a failure.
    EXPECT_TRUE(core::string(font, 100, 2).empty());

    // Only ASCII letters are folded: the two bytes of the accented capital pass through unchanged,
    // so the UTF-8 stays well formed.
    core::string lower = ToLowerCopy(core::string("MiXeD Case \xC3\x89", kMemFont));
    EXPECT_STREQ(lower.c_str(), "mixed case \xC3\x89");
    EXPECT_EQ(lower.get_memory_label(), kMemFont);
}

TEST(CoreString, MoveAndSwapKeepEachBlockWithItsLabel)
{
    core::string a("a text that already lives on the heap", kMemFont);
    const char* block = a.c_str();
    core::string b(std::move(a));
    // The same address shows that the block was handed over, not copied. Its label travels with
    // it, so block and label stay paired.
    EXPECT_EQ(b.c_str(), block);
    EXPECT_EQ(b.get_memory_label(), kMemFont);
    EXPECT_TRUE(a.empty());

    core::string c("inline", kMemTexture);
    // One side is on the heap and the other inline. The block can change hands by pointer, but
    // inline text lives in the object itself and has to be copied across.
    b.swap(c);
    EXPECT_STREQ(b.c_str(), "inline");
    EXPECT_EQ(b.get_memory_label(), kMemTexture);
    EXPECT_EQ(c.c_str(), block);
    EXPECT_EQ(c.get_memory_label(), kMemFont);
}

TEST(CoreString, InsertAndReplace)
{
    core::string s("hello world");
    s.insert(5, ",");
    EXPECT_STREQ(s.c_str(), "hello, world");
    s.replace(7, 5, "there, a longer text");
    EXPECT_STREQ(s.c_str(), "hello, there, a longer text");
    s.replace(0, 7, "");
    EXPECT_STREQ(s.c_str(), "there, a longer text");
    // The inserted text comes from the string itself: "a longer" starts at 7 and is pushed right
    // by 8 when the gap opens, so the source must be followed or saved before the move.
    s.insert(0, s.c_str() + 7, 8);
    EXPECT_STREQ(s.c_str(), "a longerthere, a longer text");
    // A position past the end is clamped to the end, so this insert acts as an append.
    s.insert(100, "!");
    EXPECT_STREQ(s.c_str(), "a longerthere, a longer text!");
}

TEST(CoreString, SizesThatWouldWrapAreRefused)
{
    core::string s("unchanged");
    LogRecorder log;
    // The sum 9 + (SIZE_MAX - 3) wraps to 5, which would seem to fit inline. The refusal must also
    // come before the source is read, since "x" is far shorter than the length claims.
    s.append("x", SIZE_MAX - 3);
    s.resize(SIZE_MAX);
    s.reserve(SIZE_MAX);
    EXPECT_STREQ(s.c_str(), "unchanged");
    EXPECT_EQ(s.size(), 9u);
    // One error for each refused call, so none of the three fails silently or reports twice.
    ASSERT_EQ(log.Entries().size(), 3u);
    for (const LogRecorder::Entry& entry : log.Entries())
    {
        EXPECT_EQ(entry.message, "String size exceeds the maximum size");
        EXPECT_EQ(entry.type, kLogTypeError);
    }
}

TEST(CoreString, FormatToTempString)
{
    core::string s = FormatToTempString("%s=%d", "value", 42);
    EXPECT_STREQ(s.c_str(), "value=42");
    EXPECT_EQ(s.get_memory_label(), kMemTempAlloc);

    const std::string longText(20000, 'x');
    // Overlong output is not an error: the result is the leading part of the text.
    core::string cut = FormatToTempString("%s", longText.c_str());
    EXPECT_EQ(cut.size(), 10239u);
    EXPECT_EQ(Std(cut), longText.substr(0, 10239));
}

TEST(CoreString, HashFollowsTheText)
{
    std::hash<core::string> hash;
    // Strings that compare equal must hash equal for unordered containers to work, so the label
    // must not enter the hash.
    EXPECT_EQ(hash(core::string("abc", kMemFont)), hash(core::string("abc")));
    EXPECT_NE(hash(core::string("abc")), hash(core::string("abd")));
}
} // namespace
