// Raising exceptions from internal calls, and the log's stack-trace hook.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"

// Raises managed exceptions from native code and compares the class name and message that
// CatchRaised reports, then checks what the log's stack-trace hook gives on two threads. The
// exception tests cover the choice of class, the cut of long messages and the fallback when a
// class can't be found. The last two tests switch the scripting test seam, which is shared by the
// whole process, and remove it at their end.
TEST(ScriptingExceptionsTest, RaisingFunctionsPickTheirClasses)
{
    struct Case
    {
        RaisedException raised;
        const char* className;
        const char* message;
    };
    // Each lambda runs while this array is initialised, so all the raising is over before the loop
    // compares anything.
    const Case cases[] = {
        {CatchRaised([] { RaiseNullReferenceException("no %s", "target"); }), "NullReferenceException", "no target"},
        {CatchRaised([] { RaiseArgumentException("Type cannot be null."); }), "ArgumentException",
         "Type cannot be null."},
        {CatchRaised([] { RaiseInvalidOperationException("%d left", 3); }), "InvalidOperationException", "3 left"},
        {CatchRaised([] { RaiseSystemException("OverflowException", "big"); }), "OverflowException", "big"},
        {CatchRaised([] { RaiseArgumentNullException("value"); }), "ArgumentNullException", "Value cannot be null."},
        {CatchRaised([] { RaiseNullReferenceExceptionForObject(nullptr); }), "NullReferenceException", ""},
        {CatchRaised([] { ScriptingCheckNotNull(static_cast<ScriptingObjectPtr>(nullptr)); }), "NullReferenceException",
         "(null)"},
        {CatchRaised([] { ScriptingCheckNotNull(int64_t(0)); }), "NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.raised.className, c.className);
        EXPECT_EQ(c.raised.message, c.message);
    }
    // A pointer that isn't null comes back unchanged, so a caller can check and use it in one
    // expression.
    int value = 3;
    EXPECT_EQ(ScriptingCheckNotNull(&value), &value);
}

TEST(ScriptingExceptionsTest, MessagesAreCutTo5119Bytes)
{
    // The text is 881 bytes over the limit and goes in through "%s", so the cut applies to the
    // formatted message.
    const std::string longText(6000, 'x');
    const RaisedException raised = CatchRaised([&] { RaiseArgumentException("%s", longText.c_str()); });
    EXPECT_EQ(raised.message.size(), 5119u);
}

TEST(ScriptingExceptionsTest, OrvixExceptionComesFromImageOneAndShortListsFallBack)
{
    GetScriptingTestImages();
    RemoveScriptingTestSeam();
    // No image list: never indexed, the caller still gets an exception.
    EXPECT_EQ(CatchRaised([] { RaiseOrvixException("lost %d", 1); }).className, "Exception");
    InstallScriptingTestSeam();
    // Image 1 (the physics test module) lacks the class as well.
    EXPECT_EQ(CatchRaised([] { RaiseOrvixException("lost %d", 2); }).message, "lost 2");
    RemoveScriptingTestSeam();
}

TEST(ScriptingStackTraceTest, WorkerThreadsThatNeverAttachedGetNoTrace)
{
    InstallScriptingTestSeam();
    {
        // Building the class list logs its missing entries. They are captured in this scope so
        // that the log below can be required to stay empty.
        ScopedLogCapture quiet;
        GetCoreScriptingClasses();
    }
    ScopedLogCapture log;
    // Both start values differ from the expected results, so the checks fail if the worker never
    // writes them.
    bool attached = true;
    std::string raw = "unchanged";
    std::thread worker(
        [&]
        {
            attached = IsCurrentThreadAttachedToScripting();
            core::string processed, stackTrace, file;
            int32_t line = 0;
            ExtractStackTraceForLog(core::string("message"), processed, stackTrace, 0, file, &line, 0x4, 0);
            raw = stackTrace.c_str();
        });
    // The worker writes attached and raw without a lock, so they may be read only after the join.
    worker.join();
    EXPECT_FALSE(attached);
    EXPECT_EQ(raw, "");

    // On the main thread the managed trace is taken, located and post-processed.
    ResetScriptingStackTraceState();
    // The counter is shared test state, so the check uses the increase and not the total.
    const int32_t folderCalls = GetScriptingTestState().projectFolderCalls;
    core::string processed, stackTrace, file("Game.cs");
    int32_t line = 12;
    ExtractStackTraceForLog(core::string("message"), processed, stackTrace, 0, file, &line, 0x4, 0);
    EXPECT_STREQ(stackTrace.c_str(), "OrvixEngine.StackTraceUtility:ExtractStackTrace ()\n\n[Game.cs line 12]");
    EXPECT_STREQ(processed.c_str(), "> OrvixEngine.StackTraceUtility:ExtractStackTrace ()\n\n[Game.cs line 12]");
    EXPECT_EQ(GetScriptingTestState().projectFolderCalls, folderCalls + 1);
    EXPECT_TRUE(log.entries.empty());
    FreeCoreScriptingClasses();
    RemoveScriptingTestSeam();
}
