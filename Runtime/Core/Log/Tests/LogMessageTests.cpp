// The central log: types from modes, console formats, stack-trace kinds, the
// provider, the hook, handler nesting and line-wise printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace
{
// Owns copies of the format and the text, since the hook's arguments do not outlive the call.
struct ConsoleLine
{
    int level;
    std::string format;
    std::string text;
};

// Captures the console through the hook and restores every log setting afterwards.
class LogTest : public ::testing::Test
{
protected:
    // Nothing is let through to standard output by default, and the provider is cleared so that
    // script-only traces come out empty unless a test installs its own.
    void SetUp() override
    {
        s_Captured.clear();
        s_LetThrough = false;
        m_PreviousHook = GetConsoleHook();
        m_PreviousProvider = GetStackTraceProvider();
        for (int type = 0; type < 5; ++type)
            m_PreviousKinds[type] = GetStackTraceLogType(static_cast<LogType>(type));
        SetConsoleHook(&Capture);
        SetStackTraceProvider(nullptr);
    }

    // These settings are global to the process, so a value left behind would change the results of
    // later tests, InitialStackTraceKinds among them. Handlers are not covered here: a test that
    // registers one has to unregister it itself.
    void TearDown() override
    {
        SetConsoleHook(m_PreviousHook);
        SetStackTraceProvider(m_PreviousProvider);
        for (int type = 0; type < 5; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), m_PreviousKinds[type]);
    }

    // The hook is a plain function pointer and cannot carry the fixture, so what it captures lives
    // in static members that SetUp resets.
    static bool Capture(int level, const char* format, va_list args)
    {
        // Longer output would be cut by vsnprintf; the longest piece these tests print is 1023
        // characters and a line break.
        char text[8192];
        vsnprintf(text, sizeof(text), format, args);
        s_Captured.push_back({level, format, text});
        return s_LetThrough;
    }

    static std::vector<ConsoleLine> s_Captured;
    static bool s_LetThrough;

private:
    ConsoleHookFunc m_PreviousHook;
    StackTraceProviderFunc m_PreviousProvider;
    StackTraceLogType m_PreviousKinds[5];
};

std::vector<ConsoleLine> LogTest::s_Captured;
bool LogTest::s_LetThrough;
} // namespace

TEST(LogTypes, FromModeFlags)
{
    // Rows with several bits pin the priority: 0x20002 has an exception and an assert bit and must
    // be an exception, while 0x804 has an error and a log bit and must be an error. Mode 0 covers
    // the fallback.
    const struct
    {
        int32_t mode;
        LogType type;
    } cases[] = {{0x200, kLogTypeWarning}, {0x804, kLogTypeError},     {0x20002, kLogTypeException},
                 {4, kLogTypeLog},         {0, kLogTypeLog},           {1, kLogTypeError},
                 {0x11, kLogTypeError},    {0x8011, kLogTypeError},    {0x40001, kLogTypeError},
                 {2, kLogTypeAssert},      {0x200000, kLogTypeAssert}, {0x1000, kLogTypeWarning},
                 {0x80, kLogTypeWarning},  {0x100000, kLogTypeError}};
    for (const auto& c : cases)
        EXPECT_EQ(LogTypeFromMode(c.mode), c.type) << std::hex << c.mode;
}

TEST(LogTypes, ConsoleLevelFromMode)
{
    // 0x204 holds a log and a warning bit, and the log level 3 wins. Mode 0 gives level 0 here,
    // although its type is log.
    const struct
    {
        int32_t mode;
        int level;
    } cases[] = {{4, 3}, {0x400, 3}, {0x204, 3}, {0x200, 2}, {0x80, 2}, {2, 1}, {0x200000, 1}, {0x11, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ConsoleLevelFromMode(c.mode), c.level) << std::hex << c.mode;
}

// Reads the live settings without the fixture, so it relies on every test that changes them
// putting them back.
TEST(LogTypes, InitialStackTraceKinds)
{
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeAssert), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeWarning), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeException), kStackTraceLogScriptOnly);
}

TEST_F(LogTest, ConsoleFormats)
{
    // In the expected texts the first line break comes from the appended stack trace, even an
    // empty one. That makes the text multiline, which puts the location on its own line and ends
    // it with two breaks. A row's kind applies to kindType and stays set for the rows after it.
    // Mode 0x300 has the type error, so its warning kind has no effect on that row; the 0x300 bits
    // alone bring the location.
    const struct
    {
        const char* name;
        LogType kindType;
        StackTraceLogType kind;
        int32_t mode;
        int32_t errorNum;
        const char* file;
        int level;
        const char* expected;
    } cases[] = {
        {"error with initial kinds", kLogTypeError, kStackTraceLogScriptOnly, 0x11, 0, "", 0,
         "Message.\n \n(Filename:  Line: 12)\n\n"},
        {"warning of kind none", kLogTypeWarning, kStackTraceLogNone, 0x1000, 0, "", 0, "Message.\n"},
        // 0x200 is one of the 0x300 bits, which always ask for file and line.
        {"warning bit 0x200", kLogTypeWarning, kStackTraceLogNone, 0x200, 0, "", 2,
         "Message.\n \n(Filename:  Line: 12)\n\n"},
        {"file and line forced", kLogTypeWarning, kStackTraceLogNone, 0x300, 0, "a.cpp", 2,
         "Message.\n \n(Filename: a.cpp Line: 12)\n\n"},
        {"full stack trace", kLogTypeError, kStackTraceLogFull, 0x1, 0, "", 0,
         "Message.\nStacktrace is not supported on this platform. \n(Filename:  Line: 12)\n\n"},
        {"error number", kLogTypeError, kStackTraceLogScriptOnly, 0x1, 5, "b.cpp", 0,
         "Message.\n \n(Error: 5 Filename: b.cpp Line: 12)\n\n"},
        {"log", kLogTypeLog, kStackTraceLogNone, 4, 0, "", 3, "Message.\n"},
        {"full without stack trace", kLogTypeError, kStackTraceLogFull, 0x40001, 0, "", 0,
         "Message.\n \n(Filename:  Line: 12)\n\n"},
    };
    for (const auto& c : cases)
    {
        SetStackTraceLogType(c.kindType, c.kind);
        s_Captured.clear();
        LogMessage("Message.", c.errorNum, c.file, 12, c.mode);
        // An assertion that stops the test, because the next lines index the first captured entry.
        ASSERT_EQ(s_Captured.size(), 1u) << c.name;
        EXPECT_EQ(s_Captured[0].text, c.expected) << c.name;
        EXPECT_EQ(s_Captured[0].level, c.level) << c.name;
    }
}

TEST_F(LogTest, AssertsArePrefixed)
{
    // With the kind none and no file-and-line bits in the assert mode, the console prints just the
    // message, so the prefix can be compared exactly.
    SetStackTraceLogType(kLogTypeAssert, kStackTraceLogNone);
    AssertString("index in range");
    AssertMsg(1 + 1 == 3, "arithmetic");
    AssertMsg(true, "never");
    // Two, not three: AssertMsg logs nothing when its condition holds.
    ASSERT_EQ(s_Captured.size(), 2u);
    EXPECT_EQ(s_Captured[0].text, "Assertion failed: index in range\n");
    EXPECT_EQ(s_Captured[1].text, "Assertion failed: arithmetic\n");
    EXPECT_EQ(s_Captured[0].level, 1);
}

namespace
{
int s_ProviderCalls;

// Checks that the caller's values arrive unchanged, then replaces the file, the line and both
// traces. The full and the stripped trace differ so that the test can tell which one ends up
// where.
void ScriptLocationProvider(const core::string& message, core::string& stripped, core::string& stackTrace,
                            int32_t errorNum, core::string& file, int32_t* line, int32_t, int32_t instanceID)
{
    ++s_ProviderCalls;
    EXPECT_EQ(message, "From script");
    EXPECT_EQ(file, "engine.cpp");
    EXPECT_EQ(errorNum, 3);
    EXPECT_EQ(instanceID, -12);
    stackTrace = "Game.Update ()";
    stripped = "Update";
    file = "Game.cs";
    *line = 42;
}

LogRecord s_HandledRecord;
std::string s_HandledStackTrace;
std::string s_HandledStripped;

void RecordHandled(const LogRecord& record, LogType, bool)
{
    // Copies the pointers, not the text behind them. The traces and the replaced file belong to
    // strings that are gone once LogMessage returns, so the traces are copied separately and the
    // test reads just the numbers from this record.
    s_HandledRecord = record;
    s_HandledStackTrace = record.stackTrace;
    s_HandledStripped = record.strippedStackTrace;
}
} // namespace

TEST_F(LogTest, ProviderFillsStackTraceAndLocationForScriptOnlyKind)
{
    s_ProviderCalls = 0;
    SetStackTraceProvider(&ScriptLocationProvider);
    GetLogHandlerCallbacks().Register(&RecordHandled);
    LogMessage("From script", 3, "engine.cpp", 7, 0x1, -12);
    // Taken out before the checks: the ASSERT below can leave the test early, and the handler
    // would then stay registered for later tests.
    GetLogHandlerCallbacks().Unregister(&RecordHandled);
    EXPECT_EQ(s_ProviderCalls, 1);
    ASSERT_EQ(s_Captured.size(), 1u);
    EXPECT_EQ(s_Captured[0].text, "From script\nGame.Update () \n(Error: 3 Filename: Game.cs Line: 42)\n\n");
    EXPECT_EQ(s_HandledStackTrace, "Game.Update ()");
    EXPECT_EQ(s_HandledStripped, "Update");
    EXPECT_EQ(s_HandledRecord.line, 42);
    EXPECT_EQ(s_HandledRecord.instanceID, -12);
}

TEST_F(LogTest, ProviderIsNotCalledWithoutStackTraceOrForOtherKinds)
{
    s_ProviderCalls = 0;
    SetStackTraceProvider(&ScriptLocationProvider);
    // Three ways past the provider: the 0x40000 bit skips the extraction although the kind is
    // still script-only, the full kind uses a fixed text, and the kind none does nothing.
    LogMessage("From script", 3, "engine.cpp", 7, 0x40001);
    SetStackTraceLogType(kLogTypeError, kStackTraceLogFull);
    LogMessage("From script", 3, "engine.cpp", 7, 0x1);
    SetStackTraceLogType(kLogTypeError, kStackTraceLogNone);
    LogMessage("From script", 3, "engine.cpp", 7, 0x1);
    EXPECT_EQ(s_ProviderCalls, 0);
}

TEST_F(LogTest, SetAllKinds)
{
    SetStackTraceLogTypeForAll(kStackTraceLogFull);
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), kStackTraceLogFull);
    // Mode 4 normally prints the bare message. The full kind gives it a trace and a location,
    // which shows that the setting reached the log type too.
    LogMessage("Plain", 0, "", 1, 4);
    ASSERT_EQ(s_Captured.size(), 1u);
    EXPECT_EQ(s_Captured[0].text, "Plain\nStacktrace is not supported on this platform. \n(Filename:  Line: 1)\n\n");
}

TEST_F(LogTest, HookDecidesWhetherStandardOutputSeesTheText)
{
    // The hook has formatted the arguments by the time standard output does, so "value 17" in the
    // second pass also shows that the hook worked on its own copy of the argument list.
    for (bool letThrough : {false, true})
    {
        s_LetThrough = letThrough;
        s_Captured.clear();
        testing::internal::CaptureStdout();
        PrintConsole("value %d\n", 17);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(s_Captured.size(), 1u);
        EXPECT_EQ(s_Captured[0].level, 5);
        EXPECT_EQ(s_Captured[0].format, "value %d\n");
        EXPECT_EQ(out, letThrough ? "value 17\n" : "");
    }
}

namespace
{
int s_NestedHandlerCalls;

// Logs on each call and so would recurse without end if the dispatch did not limit the nesting.
void LogAgainFromHandler(const LogRecord&, LogType, bool)
{
    ++s_NestedHandlerCalls;
    LogMessage("Nested", 0, "", 1, 4);
}

bool s_HandlerSawMainThread;

void RecordThread(const LogRecord&, LogType, bool isMainThread)
{
    s_HandlerSawMainThread = isMainThread;
}
} // namespace

TEST_F(LogTest, ThirdNestedMessageIsDropped)
{
    s_NestedHandlerCalls = 0;
    GetLogHandlerCallbacks().Register(&LogAgainFromHandler);
    LogMessage("Outer", 0, "", 1, 4);
    GetLogHandlerCallbacks().Unregister(&LogAgainFromHandler);
    // "Outer" calls the handler once, and the "Nested" it logs calls it a second time. The message
    // from that second call is dropped before it reaches handlers or console, so two calls and two
    // lines remain. "Nested" comes first because handlers run before the print.
    EXPECT_EQ(s_NestedHandlerCalls, 2);
    ASSERT_EQ(s_Captured.size(), 2u);
    EXPECT_EQ(s_Captured[0].text, "Nested\n");
    EXPECT_EQ(s_Captured[1].text, "Outer\n");
    // The depth is back to zero: a new message gets through.
    LogMessage("After", 0, "", 1, 4);
    EXPECT_EQ(s_Captured.size(), 3u);
}

TEST_F(LogTest, HandlersLearnWhetherTheyRunOnTheMainThread)
{
    GetLogHandlerCallbacks().Register(&RecordThread);
    LogMessage("Main", 0, "", 1, 4);
    EXPECT_TRUE(s_HandlerSawMainThread);
    std::thread worker([] { LogMessage("Worker", 0, "", 1, 4); });
    // The join orders the worker's writes to the flag and to the captured lines before the reads
    // here.
    worker.join();
    // The flag was true after the first message, so the worker's dispatch must have changed it.
    EXPECT_FALSE(s_HandlerSawMainThread);
    GetLogHandlerCallbacks().Unregister(&RecordThread);
}

TEST_F(LogTest, PrintConsoleLinesCutsLongLines)
{
    // 2500 characters split into 1023 + 1023 + 454, while 2046 is exactly two pieces with no empty
    // third. A maximum of 0 falls back to 1023, and a text of nothing but line breaks prints
    // nothing.
    const struct
    {
        std::string text;
        int maximum;
        std::vector<size_t> lengths;
    } cases[] = {
        {std::string(2500, 'a'), -1, {1023, 1023, 454}},
        {std::string(2046, 'a'), -1, {1023, 1023}},
        {"\r\n\nfirst\r\n\r\nsecond\n", -1, {5, 6}},
        {"abcdefg\nhi", 3, {3, 3, 1, 2}},
        {"abc", 0, {3}},
        {"\n\n", -1, {}},
    };
    for (const auto& c : cases)
    {
        s_Captured.clear();
        PrintConsoleLines(c.text.c_str(), c.maximum);
        ASSERT_EQ(s_Captured.size(), c.lengths.size()) << c.text;
        for (size_t i = 0; i < c.lengths.size(); ++i)
        {
            EXPECT_EQ(s_Captured[i].format, "%s\n");
            // The extra one is the line break added to each piece.
            EXPECT_EQ(s_Captured[i].text.size(), c.lengths[i] + 1) << c.text << " line " << i;
        }
    }
    // The table compares just lengths; this pass checks that the pieces hold the right characters
    // in the right order.
    s_Captured.clear();
    PrintConsoleLines("abcdefg\nhi", 3);
    ASSERT_EQ(s_Captured.size(), 4u);
    EXPECT_EQ(s_Captured[0].text + s_Captured[1].text + s_Captured[2].text + s_Captured[3].text, "abc\ndef\ng\nhi\n");
}
