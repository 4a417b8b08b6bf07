// The player's fixed answers about itself and the system-language table.
#include <gtest/gtest.h>

#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

// Checks the platform queries against literal values: first the answers that take no argument,
// then the language lookup at both ends of its table and one number beyond each end.
TEST(PlayerPlatformQueries, FixedAnswersOfTheIPhonePlayer)
{
    EXPECT_TRUE(IsPlaying());
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_EQ(GetPlatformName(), core::string("iPhonePlayer"));
    EXPECT_EQ(GetOperatingSystemFamily(), 0);
    // Has to follow the family query above, since that call is what records the question.
    EXPECT_TRUE(WasOperatingSystemFamilyQueried());
    EXPECT_TRUE(SupportsCapabilityA());
    EXPECT_TRUE(SupportsCapabilityB());
    for (uint64_t value : GetPlayerFrameStats().values)
        EXPECT_EQ(value, 0u);
}

TEST(PlayerPlatformQueries, SystemLanguageCodes)
{
    const struct
    {
        int32_t language;
        const char* code;
    } cases[] = {{0, "af"}, {10, "en"}, {31, "hr"}, {39, "vi"}, {40, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSystemLanguageCode(c.language), core::string(c.code)) << c.language;
}
