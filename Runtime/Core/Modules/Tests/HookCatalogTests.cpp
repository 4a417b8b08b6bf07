// The services catalogue: a struct and its entries from one list, which entries a configuration
// requires, the stop message naming the missing ones, and the absent optional ones by table.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/HookCatalog.h"

namespace
{
// A services struct of the kind the engine has, written as its .def would be.
#define SAMPLE_SERVICES(HOOK)                                                                                          \
    HOOK(void, always, (), kHookRequiredInPlayer)                                                                      \
    HOOK(bool, scripted, (int value), kHookRequiredWithScripting)                                                      \
    HOOK(void, both, (), kHookRequiredInPlayer | kHookRequiredWithScripting)                                           \
    HOOK(int, optional, (const char* name, int& out), kHookOptional)

// The list expands here to members and below to catalogue entries, so a row added to
// SAMPLE_SERVICES reaches both in the same order.
struct SampleServices
{
    SAMPLE_SERVICES(ENGINE_HOOK_MEMBER)
};
SampleServices s_Sample;

// Adapts a four-argument row of the list to the catalogue macro, which also needs the object
// holding the member, here s_Sample.
#define SAMPLE_ENTRY(returnType, name, parameters, requirement)                                                        \
    ENGINE_HOOK_CATALOG_ENTRY(s_Sample, returnType, name, parameters, requirement)
const HookEntry kSampleEntries[] = {SAMPLE_SERVICES(SAMPLE_ENTRY)};
#undef SAMPLE_ENTRY

// Collects the text of successive console messages until a test clears it, so a check can also
// prove that nothing was printed.
std::string s_Console;

// Formats into a fixed buffer; vsnprintf cuts text beyond 4095 characters and still terminates it.
bool Capture(int, const char* format, va_list args)
{
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return false;
}

// Only this test's table is in the catalogue (the Core test program links no services struct).
class HookCatalogTest : public ::testing::Test
{
protected:
    // The services object and the captured text are globals shared by the tests, so both are reset
    // here. The hook in place is saved before Capture replaces it, for TearDown to put back.
    void SetUp() override
    {
        s_Sample = SampleServices();
        s_Console.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Capture);
    }
    void TearDown() override { SetConsoleHook(m_PreviousHook); }

    // A fixture member, so each test links a fresh table when its fixture is built and unlinks it
    // when the fixture is destroyed.
    HookTable m_Table{"SampleServices", kSampleEntries};
    ConsoleHookFunc m_PreviousHook = nullptr;
};

TEST_F(HookCatalogTest, MembersStartEmptyAndEntriesFollowTheList)
{
    EXPECT_EQ(s_Sample.always, nullptr);
    EXPECT_EQ(s_Sample.optional, nullptr);
    ASSERT_EQ(m_Table.Count(), 4u);
    EXPECT_STREQ(m_Table.Entries()[1].name, "scripted");
    EXPECT_EQ(m_Table.Entries()[1].requiredIn, uint32_t(kHookRequiredWithScripting));
    EXPECT_FALSE(m_Table.Entries()[3].isInstalled());
    // The entry was built while the member was null; isInstalled turns true because it looks at
    // s_Sample when called, not at a stored copy.
    s_Sample.optional = [](const char*, int& out) { return out = 3; };
    EXPECT_TRUE(m_Table.Entries()[3].isInstalled());
    EXPECT_EQ(HookTable::First(), &m_Table);
}

// A hook counts as required when its flags share a bit with the configuration. With the player bit
// alone and nothing installed, always and both are missing (2), while scripted joins optional in
// the optional text. With configuration 0 no bit can match, so all four are listed as optional and
// the count is 0.
TEST_F(HookCatalogTest, RequiredEntriesDependOnTheConfiguration)
{
    struct Case
    {
        const char* what;
        uint32_t configuration;
        bool installAlways;
        size_t missing;
        // Expected texts name the absent hooks as table.member, in list order, separated by a
        // comma and a space.
        const char* required;
        const char* optional;
    };
    const Case cases[] = {
        {"player, nothing installed", kHookRequiredInPlayer, false, 2, "SampleServices.always, SampleServices.both",
         "SampleServices.scripted, SampleServices.optional"},
        {"player, its hook installed", kHookRequiredInPlayer, true, 1, "SampleServices.both",
         "SampleServices.scripted, SampleServices.optional"},
        {"player with scripting", kHookRequiredInPlayer | kHookRequiredWithScripting, true, 2,
         "SampleServices.scripted, SampleServices.both", "SampleServices.optional"},
        {"no configuration", 0, false, 0, "",
         "SampleServices.always, SampleServices.scripted, SampleServices.both, SampleServices.optional"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Without this reset, the always hook installed by one case would still be there in the
        // next.
        s_Sample = SampleServices();
        if (test.installAlways)
            s_Sample.always = [] {};
        core::string required, optional;
        EXPECT_EQ(FindAbsentHooks(test.configuration, required, optional), test.missing);
        EXPECT_STREQ(required.c_str(), test.required);
        EXPECT_STREQ(optional.c_str(), test.optional);
    }
}

// Covers both wordings of the stop message: one missing hook gives "hook ... is", two give "hooks
// ... are".
TEST_F(HookCatalogTest, CheckNamesEveryMissingRequiredHook)
{
    // With both installed, always is the single hook the player still lacks.
    s_Sample.both = [] {};
    EXPECT_FALSE(CheckRequiredHooks(kHookRequiredInPlayer));
    EXPECT_NE(s_Console.find("Start-up stopped: the required hook SampleServices.always is not installed."),
              std::string::npos)
        << s_Console;

    s_Console.clear();
    s_Sample = SampleServices();
    EXPECT_FALSE(CheckRequiredHooks(kHookRequiredInPlayer));
    EXPECT_NE(s_Console.find("Start-up stopped: the required hooks SampleServices.always, SampleServices.both are "
                             "not installed."),
              std::string::npos)
        << s_Console;

    // With both player hooks present the check passes and prints nothing, although scripted and
    // optional are still empty.
    s_Console.clear();
    s_Sample.always = [] {};
    s_Sample.both = [] {};
    EXPECT_TRUE(CheckRequiredHooks(kHookRequiredInPlayer));
    EXPECT_EQ(s_Console, "");
}

// The hook named both is absent as well, but the player requires it, so it must stay out of this
// optional list.
TEST_F(HookCatalogTest, AbsentOptionalHooksArePrintedByTable)
{
    s_Sample.always = [] {};
    PrintAbsentOptionalHooks(kHookRequiredInPlayer);
    EXPECT_EQ(s_Console, "Optional hooks not installed (their steps are skipped):\n"
                         "  SampleServices: scripted, optional\n");
}

// New tables go to the front of the list: second is the head and its Next is first. Leaving the
// block destroys them in reverse order.
TEST(HookTable, UnlinksWhenDestroyed)
{
    // Compared with the saved head at the end, so the test does not depend on the list being empty
    // at the start.
    const HookTable* before = HookTable::First();
    {
        HookTable first("First", kSampleEntries);
        HookTable second("Second", kSampleEntries);
        EXPECT_EQ(HookTable::First(), &second);
        EXPECT_EQ(second.Next(), &first);
    }
    EXPECT_EQ(HookTable::First(), before);
}
} // namespace
