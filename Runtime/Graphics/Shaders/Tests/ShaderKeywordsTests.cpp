// Shader keywords: the built-in order, parsing and printing keyword strings, the
// full registry, concurrent registration, and the 256-bit set against std::bitset.
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Utilities/LogMessageOnce.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// Each test starts with a registry holding only the built-in keywords.
class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Initialising keeps a registry that already exists, so the old one has to be dropped
        // first. Otherwise names added earlier would keep their indices and the tests that expect
        // 32 as the next free index would fail.
        CleanupShaderKeywords();
        InitializeShaderKeywords();
    }
    void TearDown() override { CleanupShaderKeywords(); }
};

// Walks the indices upwards, so the result is in ascending order whatever order the keywords were
// enabled in. Expected lists must be written in ascending order too: "FOG_EXP DIRECTIONAL FOG_EXP"
// is compared with {1, 17}.
std::vector<int> EnabledIndices(const ShaderKeywordSet& set)
{
    std::vector<int> indices;
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            indices.push_back(i);
    return indices;
}

// Builds a set from raw indices without touching the registry, so an index needs no keyword behind
// it. Tests also use it to hand the parser a set that already has bits on.
ShaderKeywordSet SetOf(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int i : indices)
        set.Enable(i);
    return set;
}
} // namespace

TEST_F(ShaderKeywordsTest, BuiltinKeywordsHoldTheFirst32IndicesInTheirFixedOrder)
{
    const char* const expected[] = {
        "SPOT",
        "DIRECTIONAL",
        "DIRECTIONAL_COOKIE",
        "POINT",
        "POINT_COOKIE",
        "SHADOWS_DEPTH",
        "SHADOWS_SCREEN",
        "SHADOWS_CUBE",
        "SHADOWS_SOFT",
        "SHADOWS_SPLIT_SPHERES",
        "SHADOWS_SINGLE_CASCADE",
        "LIGHTMAP_ON",
        "DIRLIGHTMAP_COMBINED",
        "DYNAMICLIGHTMAP_ON",
        "LIGHTMAP_SHADOW_MIXING",
        "SHADOWS_SHADOWMASK",
        "FOG_LINEAR",
        "FOG_EXP",
        "FOG_EXP2",
        "_EMISSION",
        "VERTEXLIGHT_ON",
        "SOFTPARTICLES_ON",
        "ORVIX_HDR_ON",
        "LOD_FADE_PERCENTAGE",
        "LOD_FADE_CROSSFADE",
        "INSTANCING_ON",
        "PROCEDURAL_INSTANCING_ON",
        "ORVIX_SINGLE_PASS_STEREO",
        "ETC1_EXTERNAL_ALPHA",
        "STEREO_INSTANCING_ON",
        "STEREO_MULTIVIEW_ON",
        "EDITOR_VISUALIZATION",
    };
    // The count is checked before the loop because looking up an unknown name adds it. A misspelt
    // built-in would then get index 32 or higher instead of failing to be found.
    ASSERT_EQ(GetShaderKeywordCount(), 32);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(GetOrAddShaderKeyword(expected[i]), i) << expected[i];
        EXPECT_STREQ(GetShaderKeywordName(i), expected[i]);
    }
    // With the built-ins in 0 to 31, the first new name gets 32 and the next 33. Asking for the
    // first one again returns 32 and uses up no index, which is why "spot" then gets 34.
    EXPECT_EQ(GetOrAddShaderKeyword("_NORMALMAP"), 32);
    EXPECT_EQ(GetOrAddShaderKeyword("_ALPHATEST_ON"), 33);
    EXPECT_EQ(GetOrAddShaderKeyword("_NORMALMAP"), 32);
    // Names are case-sensitive.
    EXPECT_EQ(GetOrAddShaderKeyword("spot"), 34);
    EXPECT_STREQ(GetShaderKeywordName(32), "_NORMALMAP");
    // Indices nothing was registered under.
    EXPECT_STREQ(GetShaderKeywordName(35), "");
    // The last index of the 256-entry range and a negative one both give an empty string, not a
    // null pointer, so the result can be used as a C string without a check.
    EXPECT_STREQ(GetShaderKeywordName(255), "");
    EXPECT_STREQ(GetShaderKeywordName(-1), "");
}

TEST_F(ShaderKeywordsTest, ParsingEnablesEveryNonEmptyToken)
{
    struct Case
    {
        const char* text;
        std::vector<int> indices;
    };
    // The rows share one registry and depend on their order. The name containing a tab is new and
    // takes index 32, so "_FIRST_NEW" in the last row takes 33. Another row with a new name placed
    // before these would shift both.
    const Case cases[] = {
        {"  _EMISSION  FOG_EXP  ", {17, 19}},
        {"SPOT", {0}},
        {"FOG_EXP DIRECTIONAL FOG_EXP", {1, 17}},
        {"", {}},
        {"   ", {}},
        // Only spaces separate: a tab belongs to the name.
        {"SPOT\tPOINT", {32}},
        {"_FIRST_NEW EDITOR_VISUALIZATION", {31, 33}},
    };
    for (const Case& c : cases)
    {
        // The set starts with 5 and 200 on, and neither appears in an expected list. Parsing
        // therefore has to replace the old contents, even for an empty text or one made only of
        // spaces.
        ShaderKeywordSet set = SetOf({5, 200});
        ParseShaderKeywords(c.text, set);
        EXPECT_EQ(EnabledIndices(set), c.indices) << '"' << c.text << '"';
    }
    EXPECT_STREQ(GetShaderKeywordName(32), "SPOT\tPOINT");
}

TEST_F(ShaderKeywordsTest, TextLongerThanTheStackBufferParsesAlike)
{
    // 2,000 bytes of spaces around two keywords: the scratch copy comes from the heap.
    std::string text(1000, ' ');
    // The lengths add up to the asserted size: 1000 + 5 + 500 + 9 + 486 = 2000. Changing a keyword
    // here means changing the padding as well.
    text.append("POINT").append(500, ' ').append("_EMISSION").append(486, ' ');
    ASSERT_EQ(text.size(), 2000u);
    ShaderKeywordSet set;
    ParseShaderKeywords(text.c_str(), set);
    EXPECT_EQ(EnabledIndices(set), (std::vector<int>{3, 19}));
}

TEST_F(ShaderKeywordsTest, SetsPrintAsSortedNamesJoinedBySingleSpaces)
{
    struct Case
    {
        std::vector<const char*> names;
        const char* text;
    };
    // The order comes from the text and not from the index: SPOT has index 0 but prints after
    // ORVIX_HDR_ON. An underscore (0x5F) is greater than any capital letter (0x5A at most), so
    // _EMISSION comes last.
    const Case cases[] = {
        {{"FOG_EXP", "DIRECTIONAL"}, "DIRECTIONAL FOG_EXP"},
        {{}, ""},
        {{"_EMISSION", "SPOT", "ORVIX_HDR_ON"}, "ORVIX_HDR_ON SPOT _EMISSION"},
        // Bytewise order: a prefix sorts first.
        {{"FOG_EXP2", "FOG_EXP"}, "FOG_EXP FOG_EXP2"},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet set;
        for (const char* name : c.names)
            set.Enable(GetOrAddShaderKeyword(name));
        // Old text in the output string must be replaced, not appended to. The expected strings
        // would otherwise begin with "left over".
        core::string text("left over");
        ShaderKeywordsToString(set, text);
        EXPECT_STREQ(text.c_str(), c.text);

        // The array version follows the same rule: it starts with one stale element, and the size
        // only matches the number of names if that element is removed. For the empty set the
        // expected size is 0.
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("left over"));
        GetShaderKeywordNames(set, names);
        EXPECT_EQ(names.size(), c.names.size());

        // The printed form parses back to the same set.
        ShaderKeywordSet parsed;
        ParseShaderKeywords(text.c_str(), parsed);
        EXPECT_EQ(parsed, set) << c.text;
    }
}

TEST_F(ShaderKeywordsTest, AFullRegistryGivesNoKeywordAndLogsOncePerName)
{
    // The once-only log remembers which messages it has already let through. It is created and
    // emptied here so that the message counts below start from nothing.
    CreateLogMessageOnceSet();
    ClearLogMessageOnceSet();
    // Fills indices 32 to 255, naming each keyword after the index it should get. The assertion
    // stops at the first mismatch, because everything below needs the registry to be exactly full.
    for (int i = GetShaderKeywordCount(); i < 256; ++i)
        ASSERT_EQ(GetOrAddShaderKeyword(("_FILL" + std::to_string(i)).c_str()), i);
    const std::string holderOf255 = GetShaderKeywordName(255);
    ASSERT_EQ(holderOf255, "_FILL255");

    // Capturing starts after the fill, so the messages counted below come only from the lookups
    // that are refused.
    GfxLogCapture log;
    EXPECT_EQ(GetOrAddShaderKeyword("_ONE_TOO_MANY"), kNoShaderKeyword);
    EXPECT_EQ(GetOrAddShaderKeyword("_ONE_TOO_MANY"), kNoShaderKeyword);
    EXPECT_EQ(GetShaderKeywordCount(), 256);
    ASSERT_EQ(log.Messages().size(), 1u);
    const std::string& message = log.Messages()[0];
    // The keyword list in the message is sorted by name, so it opens with DIRECTIONAL although
    // SPOT has index 0. Only the start is compared in full. The _FILL names sort after the
    // capitals, and one of them is searched for separately.
    const std::string head = "Maximum number (256) of shader keywords exceeded, keyword _ONE_TOO_MANY will be "
                             "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                             "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE DIRLIGHTMAP_COMBINED ";
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_NE(message.find(" _FILL255"), std::string::npos);

    // Neither the new name nor the keyword holding index 255 is switched on.
    ShaderKeywordSet set;
    // The parser looks up the refused name a third time. The name is skipped while SPOT is still
    // enabled, and the log stays at one message because this name was already reported.
    ParseShaderKeywords("SPOT _ONE_TOO_MANY", set);
    EXPECT_EQ(EnabledIndices(set), std::vector<int>{0});
    EXPECT_EQ(log.Messages().size(), 1u);

    // Known names still resolve.
    EXPECT_EQ(GetOrAddShaderKeyword("_FILL255"), 255);
    // The limit is per name, not per full registry: a second unknown name adds its own message,
    // which makes two.
    EXPECT_EQ(GetOrAddShaderKeyword("_ANOTHER_ONE"), kNoShaderKeyword);
    EXPECT_EQ(log.Messages().size(), 2u);
    DestroyLogMessageOnceSet();
}

TEST_F(ShaderKeywordsTest, ConcurrentRegistrationGivesEachNameOneIndex)
{
    const int kThreads = 4;
    // 32 built-ins and 200 names make 232, which stays below the limit of 256. A count above 224
    // would fill the registry, and some lookups would return no keyword.
    const int kNames = 200;
    // Each thread appends only to its own inner vector, and the outer one gets its final size
    // before any thread starts, so the results need no lock.
    std::vector<std::vector<int>> indices(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &indices]
            {
                // Every thread walks the same names, from a different starting point.
                for (int i = 0; i < kNames; ++i)
                    indices[size_t(t)].push_back(
                        GetOrAddShaderKeyword(("_KW" + std::to_string((i + t * 50) % kNames)).c_str()));
            });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads make 800 lookups of 200 names. If two threads could both add the same name, the
    // count would go past 232.
    EXPECT_EQ(GetShaderKeywordCount(), 32 + kNames);
    std::vector<int> byName(kNames, -1);
    std::vector<bool> used(256, false);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kNames; ++i)
        {
            // Repeats the formula the threads used to recover which name a result belongs to. For
            // thread 3 and step 60 it gives (60 + 150) % 200 = 10.
            const int name = (i + t * 50) % kNames;
            const int index = indices[size_t(t)][size_t(i)];
            // The first result seen for a name claims its index, which must lie beyond the
            // built-ins and not belong to another name. Results from the other threads must then
            // equal the claimed index.
            if (byName[size_t(name)] == -1)
            {
                ASSERT_GE(index, 32);
                ASSERT_FALSE(used[size_t(index)]) << index;
                used[size_t(index)] = true;
                byName[size_t(name)] = index;
            }
            EXPECT_EQ(index, byName[size_t(name)]);
        }
}

TEST(ShaderKeywordSet, OperationsMatchAStandardBitset)
{
    // Bits at every word edge.
    const std::vector<std::vector<int>> sets = {
        {}, {0}, {63, 64}, {0, 63, 64, 127, 128, 191, 192, 255}, {1, 64, 130, 255}, {255},
    };
    for (const auto& a : sets)
        for (const auto& b : sets)
        {
            // Both sets are used without a reset, so a new set has to start empty. The bitsets get
            // the same bits and supply the expected answers for each pair, including a list paired
            // with itself.
            ShaderKeywordSet x, y;
            std::bitset<256> rx, ry;
            for (int i : a)
                x.Enable(i), rx.set(size_t(i));
            for (int i : b)
                y.Enable(i), ry.set(size_t(i));
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_EQ((x & y).IsEnabled(i), (rx & ry).test(size_t(i)));
                ASSERT_EQ((x | y).IsEnabled(i), (rx | ry).test(size_t(i)));
            }
            EXPECT_EQ(x.Count(), int(rx.count()));
            EXPECT_EQ(x == y, rx == ry);
            EXPECT_EQ(x != y, rx != ry);
            EXPECT_EQ(x.IsEmpty(), rx.none());
        }
    ShaderKeywordSet set = SetOf({64, 65});
    set.Disable(64);
    set.Set(255, true);
    EXPECT_EQ(EnabledIndices(set), (std::vector<int>{65, 255}));
    // Index 65 is bit 1 of word 1 (65 = 64 + 1), so that word reads 2 once 64 is off. Index 255 is
    // bit 63 of word 3 (255 = 3 * 64 + 63).
    EXPECT_EQ(set.GetWord(1), 2u);
    EXPECT_EQ(set.GetWord(3), uint64_t(1) << 63);
    set.Reset();
    EXPECT_TRUE(set.IsEmpty());
}

TEST(ShaderKeywords, WithoutARegistryNothingIsRegistered)
{
    CleanupShaderKeywords();
    EXPECT_EQ(GetOrAddShaderKeyword("SPOT"), kNoShaderKeyword);
    EXPECT_STREQ(GetShaderKeywordName(0), "");
    // Index 3 is on beforehand to show that parsing still clears the set when there is no registry
    // to resolve the names.
    ShaderKeywordSet set = SetOf({3});
    ParseShaderKeywords("SPOT", set);
    EXPECT_TRUE(set.IsEmpty());
    // A second initialisation keeps the first registry.
    InitializeShaderKeywords();
    EXPECT_EQ(GetOrAddShaderKeyword("_X"), 32);
    InitializeShaderKeywords();
    EXPECT_EQ(GetOrAddShaderKeyword("_X"), 32);
    CleanupShaderKeywords();
}
