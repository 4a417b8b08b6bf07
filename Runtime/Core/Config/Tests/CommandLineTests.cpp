// Command line: switch matching, the words after a switch and the start-up flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Puts back the process's arguments, flags and stack-trace kinds.
class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedArgc = CommandLine::GetArgumentCount();
        m_SavedArgv = CommandLine::GetArguments();
        // Initialize can change the stack-trace kinds through -stackTraceLogType, so the kind of
        // each of the five log types is saved along with the arguments.
        for (int type = 0; type < 5; ++type)
            m_SavedKinds[type] = GetStackTraceLogType(static_cast<LogType>(type));
    }

    void TearDown() override
    {
        // The arguments go first: Initialize may set the kinds again from the process's own
        // switches, and the loop after it then has the last word.
        CommandLine::Initialize(m_SavedArgc, m_SavedArgv);
        for (int type = 0; type < 5; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), m_SavedKinds[type]);
    }

    // The vector moves into a member because the command line keeps using the pointer array after
    // this call; a local one would be gone when the test asks for a switch.
    void Use(std::vector<const char*> args)
    {
        m_Args = std::move(args);
        CommandLine::Initialize(static_cast<int>(m_Args.size()), m_Args.data());
    }

    // Copies the values into std::string, so they can be compared with the expected lists.
    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> result;
        for (const core::string& value : CommandLine::GetArgumentValues(name))
            result.push_back(value.c_str());
        return result;
    }

    std::vector<const char*> m_Args;
    int m_SavedArgc = 0;
    const char* const* m_SavedArgv = nullptr;
    StackTraceLogType m_SavedKinds[5] = {};
};

TEST_F(CommandLineTest, SwitchesMatchWithoutRegardToCase)
{
    // The whole name after exactly one dash must match: "--batchmode" leaves "-batchmode", which
    // is another name, and longer or shorter words fail too.
    const struct
    {
        std::vector<const char*> args;
        const char* name;
        bool expected;
    } cases[] = {
        {{"prog", "-batchmode"}, "BatchMode", true},
        {{"prog", "-BATCHMODE"}, "batchmode", true},
        {{"prog", "-debugallocator"}, "debugallocator", true},
        {{"prog", "-force-gfx-mt"}, "force-gfx-MT", true},
        {{"prog", "batchmode"}, "batchmode", false},
        {{"prog", "--batchmode"}, "batchmode", false},
        {{"prog", "-batchmodes"}, "batchmode", false},
        {{"prog", "-batch"}, "batchmode", false},
        {{"prog", "-x"}, "", false},
        {{"prog", "-"}, "", true},
        {{}, "batchmode", false},
    };
    for (const auto& c : cases)
    {
        Use(c.args);
        EXPECT_EQ(CommandLineHasArgument(c.name), c.expected) << c.name << " in " << c.args.size() << " arguments";
    }
}

TEST_F(CommandLineTest, WordsAfterASwitch)
{
    // "-1" counts as a word since a digit follows its dash, and so does a lone "-". When a switch
    // is given twice the first one counts here, while the boot configuration keeps the last.
    const struct
    {
        std::vector<const char*> args;
        std::vector<std::string> expected;
    } cases[] = {
        {{"prog", "-f", "a", "b", "-g", "c"}, {"a", "b"}},
        {{"prog", "-f", "-1", "x"}, {"-1", "x"}},
        {{"prog", "-F", "a"}, {"a"}},
        {{"prog", "-f"}, {}},
        {{"prog", "-f", "a", "", "b"}, {"a"}},
        {{"prog", "-f", "a", "-"}, {"a", "-"}},
        {{"prog", "-f", "first", "-f", "second"}, {"first"}},
        {{"prog", "f", "a"}, {}},
    };
    for (const auto& c : cases)
    {
        Use(c.args);
        EXPECT_EQ(Values("f"), c.expected) << c.args.size() << " arguments";
        // The single-value call gives the first of the words, or an empty text when there are
        // none.
        EXPECT_EQ(std::string(CommandLine::GetArgumentValue("f").c_str()),
                  c.expected.empty() ? std::string() : c.expected[0]);
    }
}

TEST_F(CommandLineTest, SwitchRule)
{
    EXPECT_TRUE(IsCommandLineSwitch("-x"));
    // The byte after the dash is above 0x7F, negative where char is signed; it must still count as
    // a non-digit.
    EXPECT_TRUE(IsCommandLineSwitch("-\xc3\xa9"));
    EXPECT_TRUE(IsCommandLineSwitch("--x"));
    EXPECT_FALSE(IsCommandLineSwitch("-5"));
    EXPECT_FALSE(IsCommandLineSwitch("-"));
    EXPECT_FALSE(IsCommandLineSwitch("x"));
    EXPECT_FALSE(IsCommandLineSwitch(""));
    EXPECT_FALSE(IsCommandLineSwitch(nullptr));
}

TEST_F(CommandLineTest, FlagsAreReadAtInitialization)
{
    // Only -batchmode turns batch mode on. The test and automation switches end the interactive
    // state without it, so the two flags are checked separately.
    const struct
    {
        std::vector<const char*> args;
        bool batchMode;
        bool interactive;
    } cases[] = {
        {{"prog"}, false, true},
        {{"prog", "-batchmode"}, true, false},
        {{"prog", "-runTests"}, false, false},
        {{"prog", "-runeditortests"}, false, false},
        {{"prog", "-automated"}, false, false},
    };
    for (const auto& c : cases)
    {
        // Each call reads the flags anew; one left over from the row before would fail the next
        // row.
        Use(c.args);
        EXPECT_EQ(IsBatchMode(), c.batchMode) << c.args.back();
        EXPECT_EQ(IsInteractivePlayer(), c.interactive) << c.args.back();
    }

    Use({"prog"});
    // Batch mode can also be set after start-up, and the interactive flag must follow although no
    // switch was given.
    SetBatchMode(true);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractivePlayer());
}

TEST_F(CommandLineTest, StackTraceLogTypeSwitch)
{
    const struct
    {
        const char* value;
        StackTraceLogType expected;
    } cases[] = {
        {"None", kStackTraceLogNone},
        {"ScriptOnly", kStackTraceLogScriptOnly},
        {"Full", kStackTraceLogFull},
    };
    for (const auto& c : cases)
    {
        for (int type = 0; type < 5; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), kStackTraceLogScriptOnly);
        // Gives errors a kind other than the expected one, so each row has something to change:
        // the ScriptOnly row starts with errors at None, the None row with errors at Full.
        SetStackTraceLogType(kLogTypeError, c.expected == kStackTraceLogNone ? kStackTraceLogFull : kStackTraceLogNone);
        Use({"prog", "-stackTraceLogType", c.value});
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), c.expected) << c.value << " type " << type;
    }

    // Values are exact: anything else changes nothing.
    for (const char* value : {"full", "none", "", "Verbose"})
    {
        // Starts from ScriptOnly, so a value wrongly taken for Full or None would show. Unlike
        // switch names, these values depend on case.
        for (int type = 0; type < 5; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), kStackTraceLogScriptOnly);
        Use({"prog", "-stackTraceLogType", value});
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), kStackTraceLogScriptOnly) << value;
    }
}
} // namespace
