// Argument lists and invocations: copies, results, exceptions and allocation.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Checks how native code builds an argument list, calls a managed method with it and gets back a
// result or an exception. An invocation carries its argument list together with the method, the
// target and the logging settings. The fixture installs the seam, resets the shared test state and
// builds the core class list before a test, then frees the list and removes the seam in reverse
// order. Managed bodies leave counts such as ticks in that state, which shows whether a call
// really ran.
class ScriptingInvocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallScriptingTestSeam();
        // One test leaves extractionThrows set and several compare exact counts, so each test has
        // to start from a fresh state.
        GetScriptingTestState() = ScriptingTestState();
        ScopedLogCapture quiet;
        GetCoreScriptingClasses();
    }
    void TearDown() override
    {
        FreeCoreScriptingClasses();
        RemoveScriptingTestSeam();
    }
};
} // namespace

// For a by-value argument, arguments[i] points at values[i] of the same list. A plain member-wise
// copy would keep pointers into the source, so copying and assigning both have to aim them at the
// new list's own slots.
TEST(ScriptingArgumentsTest, CopyNeverPointsIntoItsSource)
{
    ScriptingArguments source;
    source.AddBoolean(true);
    source.AddInt(7);
    source.AddFloat(1.5f);
    source.AddEnum(3);
    source.AddInt64(-9);
    source.AddIntPtr(11);
    int structure = 5;
    // Only the address of the caller's variable is stored here, so the variable must outlive the
    // use of the source and its copies.
    source.AddStruct(&structure);
    source.AddOutArgument(&structure);

    ScriptingArguments copy(source);
    ScriptingArguments assigned;
    assigned = source;
    for (ScriptingArguments* target : {&copy, &assigned})
    {
        ASSERT_EQ(target->GetCount(), 8);
        for (int32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(target->arguments[i], &target->values[i]) << i;
            EXPECT_EQ(target->types[i], source.types[i]) << i;
        }
        // References are passed as they are.
        EXPECT_EQ(target->arguments[6], &structure);
        EXPECT_EQ(target->arguments[7], &structure);
    }
    // The source's slot 1 changes from 7 to 100 after the copy, and the copy must still read 7.
    source.values[1].int32 = 100;
    EXPECT_EQ(*static_cast<int32_t*>(copy.arguments[1]), 7);
    EXPECT_TRUE(*static_cast<bool*>(copy.arguments[0]));
    EXPECT_EQ(*static_cast<float*>(copy.arguments[2]), 1.5f);
    EXPECT_EQ(*static_cast<int64_t*>(copy.arguments[4]), -9);

    // A boolean byte other than 1 copies as false.
    ScriptingArguments odd;
    odd.AddBoolean(false);
    // The raw byte is written with memset because assigning 2 to a bool would convert it to true
    // and store an ordinary value.
    memset(&odd.values[0], 2, 1);
    ScriptingArguments oddCopy(odd);
    EXPECT_FALSE(*static_cast<bool*>(oddCopy.arguments[0]));

    copy = copy; // assignment to itself changes nothing
    EXPECT_EQ(copy.arguments[1], &copy.values[1]);
}

// The list holds twelve arguments. A further one, value or object, is dropped with one log entry,
// and slot 11 keeps its 11, so nothing stored earlier is overwritten.
TEST(ScriptingArgumentsTest, AThirteenthArgumentIsRefused)
{
    ScriptingArguments arguments;
    for (int32_t i = 0; i < 12; ++i)
        arguments.AddInt(i);
    ScopedLogCapture log;
    arguments.AddInt(12);
    arguments.AddObject(nullptr);
    EXPECT_EQ(arguments.GetCount(), 12);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(*static_cast<int32_t*>(arguments.arguments[11]), 11);
}

TEST_F(ScriptingInvocationTest, ResultsComeBackAsObjectBoolAndInt)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    ScriptingObjectPtr script = CreateScriptingObject(t.script);
    ScriptingExceptionPtr exception = nullptr;

    ScriptingInvocation ready(script, t.isReady);
    EXPECT_TRUE(ready.InvokeReturnBool(&exception));

    ScriptingInvocation count;
    count.InitWithClassAndMethodName(t.script, "Count");
    count.arguments.AddInt(41);
    count.classContext = t.script; // a static method ignores the class passed as its target
    EXPECT_EQ(count.InvokeReturnInt(&exception), 42);
    EXPECT_EQ(count.logContextInstanceID, 0);

    ScriptingInvocation byName;
    byName.InitWithObjectAndMethodName(script, "Tick");
    EXPECT_EQ(byName.method, t.tick);
    ScriptingInvocation byNames;
    byNames.InitWithClassAndMethodNames("OrvixEngine.CoreModule.dll", "Game", "Script", "Count");
    EXPECT_NE(byNames.method, nullptr);
}

TEST_F(ScriptingInvocationTest, ArgumentCountMustMatchUnlessAdjusted)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    ScriptingObjectPtr script = CreateScriptingObject(t.script);
    ScriptingInvocation tick(script, t.tick);
    tick.arguments.AddInt(2);
    tick.arguments.AddInt(3);
    EXPECT_EQ(tick.InvokeIfArgumentCountMatches(nullptr), nullptr);
    EXPECT_EQ(GetScriptingTestState().ticks, 0);
    // Surplus arguments are dropped from the end: (2, 3) becomes (2) for the one parameter of
    // Tick. The call then adds 2 to ticks, where the refused call had left 0.
    tick.AdjustArgumentsToMethod();
    EXPECT_EQ(tick.arguments.GetCount(), 1);
    tick.InvokeIfArgumentCountMatches(nullptr);
    EXPECT_EQ(GetScriptingTestState().ticks, 2);
}

TEST_F(ScriptingInvocationTest, VoidCallWithAnIntArgumentAllocatesNothing)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    ScriptingObjectPtr script = CreateScriptingObject(t.script);
    // The count is taken after the script object is created, because that creation allocates and
    // would hide what the calls do.
    const uint64_t before = KestromGetAllocationCount();
    for (int i = 0; i < 10; ++i)
    {
        ScriptingInvocation tick(script, t.tick);
        tick.arguments.AddInt(1);
        tick.Invoke();
    }
    EXPECT_EQ(KestromGetAllocationCount(), before);
    EXPECT_EQ(GetScriptingTestState().ticks, 10);
}

TEST_F(ScriptingInvocationTest, ExceptionFromAScriptBodyIsLoggedWithTheObjectsContext)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    ScriptingObjectPtr script = CreateScriptingObject(t.script);
    ScopedLogCapture log;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvocation failing(script, t.throwing);
    failing.logContextInstanceID = 4242;
    EXPECT_EQ(failing.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    // This has to be an ASSERT, as the next line indexes the first entry.
    ASSERT_EQ(log.entries.size(), 1u);
    const ScopedLogCapture::Entry& entry = log.entries[0];
    EXPECT_EQ(entry.message, "script failed");
    EXPECT_EQ(entry.mode, 0x20100);
    EXPECT_EQ(entry.instanceID, 4242);
    EXPECT_EQ(entry.file, "currently not available on kestrom");
    EXPECT_EQ(entry.line, -1);
    EXPECT_EQ(entry.stackTrace, "Game.Script:Throw ()\n");
    EXPECT_EQ(entry.strippedStackTrace, "> Game.Script:Throw ()\n");

    // Bool results are false after an exception, and a cleared flag hands it over unlogged.
    ScriptingInvocation again(script, t.throwing);
    again.logException = false;
    EXPECT_FALSE(again.InvokeReturnBool(&exception));
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ScriptingInvocationTest, PrefixAndFailedExtraction)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    ScriptingObjectPtr script = CreateScriptingObject(t.script);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvocation failing(script, t.throwing);
    // With logging off the exception is only handed over, so the entries counted below come from
    // LogManagedException alone.
    failing.logException = false;
    failing.Invoke(&exception);
    ASSERT_NE(exception, nullptr);

    ScopedLogCapture log;
    LogManagedException(exception, 7, "While ticking: ");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "While ticking: script failed");

    // From here reading the exception's text throws as well. One call then adds two entries, the
    // notice naming the second exception's class and an entry with an empty message, which takes
    // the total from 1 to 3.
    GetScriptingTestState().extractionThrows = true;
    LogManagedException(exception, 7, nullptr);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1].message, "Couldn't extract exception string from exception (another exception of class "
                                      "'ArgumentException' was thrown while processing the stack trace)");
    EXPECT_EQ(log.entries[2].message, "");
    EXPECT_EQ(log.entries[2].mode, 0x20100);
}

TEST_F(ScriptingInvocationTest, ModuleCallsLogOrHandOverTheirExceptions)
{
    {
        ScopedLogCapture quiet;
        GetAudioScriptingClasses();
        GetOrvixConnectScriptingClasses(); // no such module: every slot stays empty
    }
    // The capture starts after the lists are built, so messages about their empty slots don't
    // enter the counts.
    ScopedLogCapture log;
    AudioSettingsInvokeOnAudioManagerUpdate();
    EXPECT_EQ(GetScriptingTestState().audioUpdates, 1);

    AudioSettingsInvokeOnAudioSourcePlay(nullptr); // no slot: logged
    EXPECT_EQ(log.CountContaining("source"), 1u);
    ScriptingExceptionPtr exception = nullptr;
    AudioSettingsInvokeOnAudioSourcePlay(nullptr, &exception); // the caller's slot: handed over
    EXPECT_NE(exception, nullptr);
    // The count is still 1, which shows that the exception handed to the caller was not logged
    // too.
    EXPECT_EQ(log.CountContaining("source"), 1u);

    // A list slot that stayed empty calls nothing.
    AnalyticsSessionStateChanged(0, 0, 0, false);
    EXPECT_EQ(log.entries.size(), 1u);
    // The fixture frees only the core list, so the two lists built here are freed by the test
    // itself.
    FreeAudioScriptingClasses();
    FreeOrvixConnectScriptingClasses();
}
