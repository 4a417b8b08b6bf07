// Parsing and ordering of engine version texts.
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Utilities/EngineVersion.h"

// Pins down how version texts are parsed, which error each malformed text logs, and how versions
// are ordered. The ordering test builds its versions from texts, so it relies on the parsing that
// the first two tests check.
TEST(EngineVersion, ParsesWellFormedTexts)
{
    struct Case
    {
        const char* text;
        EngineVersion expected;
    };
    // Omitted numbers become 0 and an omitted release type becomes final, even for an empty text.
    // An upper-case type letter is accepted, and the number after x is dropped: x7 gives 0.
    const Case cases[] = {
        {"3016.4.1f5", EngineVersion(3016, 4, 1, kReleaseFinal, 5)},
        {"3016.4.1", EngineVersion(3016, 4, 1, kReleaseFinal, 0)},
        {"3016.4.1x7", EngineVersion(3016, 4, 1, kReleaseExperimental, 0)},
        {"3016.4.1a", EngineVersion(3016, 4, 1, kReleaseAlpha, 0)},
        {"3016.4.1B12", EngineVersion(3016, 4, 1, kReleaseBeta, 12)},
        {"3016.4.1p3", EngineVersion(3016, 4, 1, kReleasePatch, 3)},
        {"3016", EngineVersion(3016, 0, 0, kReleaseFinal, 0)},
        {"3016.", EngineVersion(3016, 0, 0, kReleaseFinal, 0)},
        {"", EngineVersion(0, 0, 0, kReleaseFinal, 0)},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that entries logged by one text cannot count against the
        // next.
        LogRecorder log;
        EngineVersion v;
        EXPECT_TRUE(v.Parse(c.text)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_TRUE(log.Entries().empty()) << c.text;
    }
}

TEST(EngineVersion, MalformedTextsLogWhatWasExpected)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Each text breaks at a different stage: separator, number after a separator, release type,
    // release number, and the very first character.
    const Case cases[] = {
        {"3016-4", "Invalid version provided - separator (.) or end of string expected, got -"},
        {"3016.x", "Invalid version provided - number digit(0 - 9) or end of string expected, got x"},
        {"3016.4.1q", "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q"},
        {"3016.4.1fz", "Invalid version provided - number digit(0 - 9) or end of string expected, got z"},
        {"v3016", "Invalid version provided - number digit(0 - 9) or end of string expected, got v"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        EngineVersion v;
        EXPECT_FALSE(v.Parse(c.text)) << c.text;
        // Has to be an ASSERT, since the next lines index entry 0.
        ASSERT_EQ(log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
}

TEST(EngineVersion, OrderComparesFieldsInTurn)
{
    // Must stay strictly ascending, because the loops take the position as the expected order.
    // Neighbours show which field decides: 3016.4.1a9 comes before 3016.4.1b1, so the release type
    // outranks its number.
    const char* ascending[] = {"3015.9.9f9", "3016.3.9f9", "3016.4.0f9", "3016.4.1a9", "3016.4.1b1",
                               "3016.4.1f4", "3016.4.1f5", "3016.4.1p1", "3016.4.1x"};
    const size_t n = sizeof(ascending) / sizeof(ascending[0]);
    // Runs over both orders of every pair and each version against itself, where Less must be
    // false.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            EXPECT_EQ(EngineVersion::Less(EngineVersion(ascending[i]), EngineVersion(ascending[j])), i < j)
                << ascending[i] << " vs " << ascending[j];
}

TEST(EngineVersion, TheRunningEngine)
{
    // Written out as literals, so this line has to change together with the engine's version.
    EXPECT_EQ(GetEngineVersion(), EngineVersion(3016, 4, 1, kReleaseFinal, 5));
}
