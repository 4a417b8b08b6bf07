// Key names: every named code round-trips, the name groups, and the codes
// without a name.
#include <gtest/gtest.h>

#include "Runtime/Player/Input/KeyNames.h"

// Checks the two lookups against each other and against fixed samples. The round trip walks every
// valid code and takes a name back to its code, which also proves that no two codes share a name.
// The samples then pin the actual spellings, and the last test covers the input that has no
// answer.
TEST(KeyNames, EveryNamedCodeRoundTrips)
{
    int named = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const core::string name = KeyCodeToName(code);
        if (name.size() == 0)
            continue;
        // Counted because unnamed codes are skipped: without the total, a lookup that returned no
        // names at all would pass.
        ++named;
        EXPECT_EQ(KeyNameToCode(name), code) << name.c_str();
    }
    // Unnamed: 0-7, 10, 11, 14-18, 20-26, 28-31, 37, 65-90, 123-126, 128-159, 297-299.
    EXPECT_EQ(named, 670 - (8 + 2 + 5 + 7 + 4 + 1 + 26 + 4 + 32 + 3));
}

TEST(KeyNames, NamesOfEachGroup)
{
    const struct
    {
        int32_t code;
        const char* name;
    } cases[] = {{8, "backspace"},
                 {13, "return"},
                 {27, "escape"},
                 {32, "space"},
                 {33, "!"},
                 {48, "0"},
                 {91, "["},
                 {97, "a"},
                 {122, "z"},
                 {127, "delete"},
                 {160, "world 0"},
                 {255, "world 95"},
                 {256, "[0]"},
                 {270, "[+]"},
                 {271, "enter"},
                 {275, "right"},
                 {281, "page down"},
                 {282, "f1"},
                 {296, "f15"},
                 {300, "numlock"},
                 {313, "alt gr"},
                 {322, "undo"},
                 {323, "mouse 0"},
                 {329, "mouse 6"},
                 {330, "joystick button 0"},
                 {349, "joystick button 19"},
                 {350, "joystick 1 button 0"},
                 {371, "joystick 2 button 1"},
                 {669, "joystick 16 button 19"}};
    // Joystick buttons follow 350 + 20 (J - 1) + B: joystick 2 button 1 is 350 + 20 + 1 = 371, and
    // joystick 16 button 19 is 350 + 300 + 19 = 669.
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyCodeToName(c.code), core::string(c.name)) << c.code;
        EXPECT_EQ(KeyNameToCode(core::string(c.name)), c.code) << c.name;
    }
}

TEST(KeyNames, UnnamedCodesAndUnknownNames)
{
    for (int32_t code : {0, 7, 10, 37, 65, 90, 123, 128, 159, 297, 299, 670, 1000, -1})
        EXPECT_EQ(KeyCodeToName(code).size(), 0u) << code;
    // Names are case sensitive, and numbers one past a group must not run on into the next: "mouse
    // 7" would otherwise be 330, the first joystick button.
    for (const char* name : {"", "A", "%", "joystick 17 button 0", "mouse 7", "Space"})
        EXPECT_EQ(KeyNameToCode(core::string(name)), 0) << name;
}
