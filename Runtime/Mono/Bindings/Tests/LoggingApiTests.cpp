// Scripts' logging through the managed API and the engine log: the default logger's type filter,
// the records Internal_Log submits (modes, file, line, context only on the main thread), and the
// stack-trace texts of StackTraceUtility. Expected modes, file and line are the engine's documented
// ones; the trace texts follow the documented steps with this runtime's frame format.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/StackTraceUtility.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::Debug;
using OrvixEngine::LogType;
using OrvixEngine::ScriptLogger;
using OrvixEngine::StackTraceUtility;

// Sends log calls in at the managed end and checks what comes out: at a CountingHandler behind a
// ScriptLogger, at the Capture callback of the engine log, or at LogListener delegates added
// through Application. LoggingApiTest registers Capture, which copies records into one static list
// that SetUp empties. LogHandlerTest adds to that fixture the managed methods and delegates needed
// for the way back from the engine log to scripts. The trace tests call StackTraceUtility
// directly; its project folder outlives a call, so TearDown resets it.
const char kLoggingAssembly[] = "Assembly-LoggingApiTests.dll";

// A script's log handler: counts what reaches it.
struct CountingHandler : KestromObject
{
    // Nothing sets the counts after allocation; the tests rely on a new managed object starting
    // with zeroed fields.
    int32_t m_Formats;
    int32_t m_Exceptions;
    // Has a meaning only after LogFormat has run, so the filter test reads it only for rows that
    // pass.
    LogType m_LastType;
    static KestromClass* ManagedClass();

    void LogFormat(LogType type, OrvixEngine::Object*, KestromString*, ManagedArray<KestromObject*>*)
    {
        ++m_Formats;
        m_LastType = type;
    }
    void LogException(KestromObject*, OrvixEngine::Object*) { ++m_Exceptions; }
};

// Builds the class on the first call and returns the same one afterwards. The interface must be
// attached to the finished class before its methods can be mapped.
KestromClass* CountingHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<CountingHandler> definition(KestromDefineImage(kLoggingAssembly), "", "CountingHandler",
                                                           nullptr);
        definition.Field<&CountingHandler::m_Formats>("m_Formats")
            .Field<&CountingHandler::m_Exceptions>("m_Exceptions")
            .Field<&CountingHandler::m_LastType>("m_LastType")
            .Method<&CountingHandler::LogFormat>("LogFormat", kKestromMethodVirtual)
            .Method<&CountingHandler::LogException>("LogException", kKestromMethodVirtual);
        KestromClass* klass = definition.Done();
        KestromClass* handler = OrvixEngine::ILogHandler::ManagedClass();
        KestromImplementInterface(klass, handler);
        // Each interface method is matched to a method of this class by name alone, so the names
        // given above must be the interface's own. Calls through ILogHandler then land in the
        // counting methods.
        for (KestromMethod* wanted : handler->methods)
            KestromMapInterfaceMethod(klass, wanted, ManagedMethodNamed(klass, wanted->name.c_str()));
        return klass;
    }();
    return s_Class;
}

// Owns its texts as std::string, so a test can read them after the callback has returned.
struct CapturedRecord
{
    std::string message;
    std::string file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
};

// One list for all tests of the process. It has no lock: a test that logs from a worker must join
// that thread before it reads.
std::vector<CapturedRecord>& Captured()
{
    static std::vector<CapturedRecord> s_Records;
    return s_Records;
}

// Keeps what the tests compare and ignores the log type and the flag. A null file is stored as an
// empty text, because a std::string can't be built from a null pointer.
void Capture(const LogRecord& record, ::LogType, bool)
{
    Captured().push_back(
        {record.message, record.file != nullptr ? record.file : "", record.line, record.mode, record.instanceID});
}

KestromString* Managed(const char* text)
{
    return KestromStringFromUTF8(text);
}

// A string as the object a message parameter takes.
KestromObject* Message(const char* text)
{
    // A managed string is itself a managed object, so the same pointer is passed on under the
    // other type.
    return reinterpret_cast<KestromObject*>(KestromStringFromUTF8(text));
}

std::string Text(KestromString* string)
{
    // A null string gets a text of its own, so that a comparison can tell it from an empty one.
    return string != nullptr ? ScriptingStringToUTF8(string).c_str() : "(null)";
}

// A class library exception of the name ("ArgumentException").
KestromObject* CorlibException(const char* className, const char* message)
{
    return RuntimeExceptionFromNameMessage(KestromCorlib().image, "System", className, message);
}

// Makes an exception that was never thrown, with a chosen trace and inner exception. Both are
// written straight into the object's fields; a null ownTrace leaves the trace field null. Chains
// are built from the inside out, since the inner object must already exist.
KestromObject* NewException(const char* className, const char* message, const char* ownTrace, KestromObject* inner)
{
    KestromObject* exception = CorlibException(className, message);
    // The field offsets count bytes, hence the char pointer.
    auto* fields = reinterpret_cast<char*>(exception);
    *reinterpret_cast<KestromString**>(fields + kKestromExceptionStackTraceOffset) =
        ownTrace != nullptr ? Managed(ownTrace) : nullptr;
    *reinterpret_cast<KestromObject**>(fields + kKestromExceptionInnerOffset) = inner;
    return exception;
}

class LoggingApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        StartWithEngineClasses(kLoggingAssembly);
        // Cleared after the world has started and before Capture is registered, so a test sees
        // only records of its own calls.
        Captured().clear();
        GetLogHandlerCallbacks().Register(&Capture);
    }
    void TearDown() override
    {
        // Taken out first, so nothing logged while the world stops reaches the list.
        GetLogHandlerCallbacks().Unregister(&Capture);
        // Needs a managed string, so it has to run while the runtime is still up.
        StackTraceUtility::SetProjectFolder(Managed(""));
        StopWithEngineClasses();
    }

    CountingHandler* NewHandler()
    {
        return static_cast<CountingHandler*>(KestromAllocateObject(CountingHandler::ManagedClass()));
    }
};

TEST_F(LoggingApiTest, FilterTableDecidesWhatReachesTheHandler)
{
    struct Case
    {
        bool enabled;
        LogType filter;
        LogType type;
        bool passes;
    };
    // The numbers behind the types are Error 0, Warning 2, Log 3 and Exception 4. A type passes
    // when its number is not above the filter's: with filter Warning, Log (3 > 2) is dropped and
    // Error (0) passes. Exception stands outside that order: as a type it passes every filter
    // listed here, and as a filter it drops Error although 0 is below 4. A disabled logger drops
    // everything.
    const Case cases[] = {
        {true, LogType::Log, LogType::Log, true},
        {true, LogType::Log, LogType::Error, true},
        {true, LogType::Log, LogType::Exception, true},
        {true, LogType::Warning, LogType::Log, false},
        {true, LogType::Warning, LogType::Warning, true},
        {true, LogType::Warning, LogType::Error, true},
        {true, LogType::Error, LogType::Warning, false},
        {true, LogType::Error, LogType::Exception, true},
        {true, LogType::Exception, LogType::Error, false},
        {true, LogType::Exception, LogType::Log, false},
        {true, LogType::Exception, LogType::Exception, true},
        {false, LogType::Log, LogType::Error, false},
        {false, LogType::Log, LogType::Exception, false},
    };
    for (const Case& c : cases)
    {
        // A new handler and logger for each row, so the counts start at zero and no filter carries
        // over.
        CountingHandler* handler = NewHandler();
        ScriptLogger* logger = ScriptLogger::New(handler);
        logger->set_enabled(c.enabled);
        logger->set_filter(c.filter);
        const int32_t type = static_cast<int32_t>(c.type);
        EXPECT_EQ(logger->AllowsLogType(c.type), c.passes) << c.enabled << " " << int(c.filter) << " " << type;
        // Through the interface slots, as Debug calls the logger.
        OrvixEngine::IScriptLogger::Log(logger, c.type, Message("text"));
        OrvixEngine::IScriptLogger::Log(logger, c.type, Message("text"), nullptr);
        OrvixEngine::ILogHandler::LogFormat(logger, c.type, nullptr, Managed("{0}"), nullptr);
        // Both Log forms end in the handler's LogFormat, and the third call is LogFormat itself: 3
        // when the type passes, 0 when not. A count between would mean that the three ways filter
        // differently.
        EXPECT_EQ(handler->m_Formats, c.passes ? 3 : 0) << c.enabled << " " << int(c.filter) << " " << type;
        if (c.passes)
        {
            EXPECT_EQ(handler->m_LastType, c.type);
        }
    }
    // Exceptions ask only whether the logger is enabled.
    for (const bool enabled : {true, false})
    {
        CountingHandler* handler = NewHandler();
        ScriptLogger* logger = ScriptLogger::New(handler);
        logger->set_enabled(enabled);
        // The narrow filter shows that it plays no part here: the result follows the enabled flag
        // alone.
        logger->set_filter(LogType::Error);
        OrvixEngine::ILogHandler::LogException(logger, CorlibException("ArgumentException", "bad"), nullptr);
        EXPECT_EQ(handler->m_Exceptions, enabled ? 1 : 0);
    }
}

// The filter is asked before the handler is used. With filter Error a Log record is dropped
// without touching the null handler, while an Error record gets through and raises on it.
TEST_F(LoggingApiTest, NullHandlerRaisesOnlyForRecordsThatPass)
{
    ScriptLogger* logger = ScriptLogger::New(nullptr);
    logger->set_filter(LogType::Error);
    EXPECT_EQ(CatchRaised([&] { logger->Log(LogType::Log, Message("dropped")); }).message, "not raised");
    EXPECT_EQ(CatchRaised([&] { logger->Log(LogType::Error, Message("kept")); }).className, "NullReferenceException");
}

TEST_F(LoggingApiTest, DefaultLoggerIsMadeOnceAndLetsEverythingThrough)
{
    KestromObject* first = Debug::GetDefaultLogger();
    // The assertion ends the test here on null, since the pointer is dereferenced below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Debug::GetDefaultLogger(), first);
    auto* logger = static_cast<ScriptLogger*>(first);
    EXPECT_TRUE(logger->get_enabled());
    // Log is the widest filter: in the filter table it lets every listed type through.
    EXPECT_EQ(logger->get_filter(), LogType::Log);
    EXPECT_EQ(logger->get_handler()->klass, OrvixEngine::DebugLogHandler::ManagedClass());
}

// Each Debug call reaches the engine log with its type's mode plus the script flag, from the
// generated file and line; a null message is the placeholder.
TEST_F(LoggingApiTest, DebugCallsSubmitRecordsWithTheirModes)
{
    Debug::LogMessage(Message("message"));
    Debug::LogWarningMessage(Message("warning"));
    Debug::LogErrorMessage(Message("error"));
    Debug::LogMessage(nullptr);
    OrvixEngine::Object* noContext = nullptr;
    // The argument array is built by hand with one element, so "{0}" in the format stands for "x"
    // and the record reads "[x]".
    KestromArray* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 1);
    reinterpret_cast<KestromObject**>(arguments->elements)[0] = Message("x");
    Debug::LogWarningFormatInContext(noContext, Managed("[{0}]"),
                                     static_cast<ManagedArray<KestromObject*>*>(arguments));
    // Each mode is 0x4000, the script flag, plus one bit for the type: 0x400 for a message, 0x200
    // for a warning, 0x100 for an error. So a warning gives 0x4000 + 0x200 = 0x4200, whether it
    // was formatted or not.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"message", 0x4400}, {"warning", 0x4200}, {"error", 0x4100}, {"Null", 0x4400}, {"[x]", 0x4200}};
    // The loop below indexes Captured by the expected count, so a different size must end the test
    // first.
    ASSERT_EQ(Captured().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(Captured()[i].message, expected[i].first);
        EXPECT_EQ(Captured()[i].mode, expected[i].second) << expected[i].first;
        EXPECT_EQ(Captured()[i].file, "artifacts/generated/common/runtime/DebugBindings.gen");
        EXPECT_EQ(Captured()[i].line, 51);
    }
}

TEST_F(LoggingApiTest, InternalLogMapsEveryTypeToItsMode)
{
    // Types 0, 2, 3 and 4 have modes of their own. Type 1 gives 0x204000, and so do values outside
    // the enum such as 5, 7 and -1, so an unknown type still yields a record.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0x4100},  {1, 0x204000}, {2, 0x4200},   {3, 0x4400},
                                                 {4, 0x24000}, {5, 0x204000}, {7, 0x204000}, {-1, 0x204000}};
    for (const auto& c : cases)
    {
        // Emptied for each row, so that index 0 is this row's record.
        Captured().clear();
        OrvixEngine::DebugLogHandler::Internal_Log(static_cast<LogType>(c.first), Managed("typed"), nullptr);
        ASSERT_EQ(Captured().size(), 1u) << c.first;
        EXPECT_EQ(Captured()[0].mode, c.second) << c.first;
    }
}

TEST_F(LoggingApiTest, ContextInstanceIDIsTakenOnlyOnTheMainThread)
{
    ::GameObject* native = NewGameObject("Speaker");
    // The wrapper is made here on the main thread; the worker only passes on the pointer.
    auto* speaker = static_cast<OrvixEngine::Object*>(GetOrCreateScriptingWrapper(native));
    Debug::LogWarningMessageInContext(Message("main"), speaker);
    std::thread worker(
        [&]
        {
            // A foreign thread must be attached to the runtime before it runs managed code. The
            // scope detaches it again before the thread ends.
            ScopedScriptingThreadAttach attach(RuntimeDomainGet());
            Debug::LogWarningMessageInContext(Message("worker"), speaker);
        });
    // The join orders the worker's record after the main one and finishes its write to the
    // unlocked list before the reads below.
    worker.join();
    ASSERT_EQ(Captured().size(), 2u);
    EXPECT_EQ(Captured()[0].instanceID, native->GetInstanceID());
    EXPECT_EQ(Captured()[1].message, "worker");
    // The record from the worker still arrives, but with instance ID 0 although the same context
    // object was given.
    EXPECT_EQ(Captured()[1].instanceID, 0);
}

// The chain is walked from the outermost exception inwards, and the trace is put together the
// other way round. The innermost type and message become the message; its trace comes first,
// without a heading. Each exception further out adds a "Rethrow as" line followed by its own
// trace.
TEST_F(LoggingApiTest, ExceptionTextsJoinTheChainWithTheInnermostMessage)
{
    KestromObject* innermost = NewException("ArgumentException", "innermost", "Inner:Trace ()", nullptr);
    KestromObject* middle = NewException("InvalidOperationException", "middle", "Middle:Trace ()", innermost);
    // A message of blanks counts as none: its heading ends after the type name, with no colon.
    KestromObject* outer = NewException("Exception", "  ", "Outer:Trace ()", middle);
    KestromString* message = nullptr;
    KestromString* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ(Text(message), "System.ArgumentException: innermost");
    EXPECT_EQ(Text(trace), "Inner:Trace ()\n"
                           "Rethrow as System.InvalidOperationException: middle\n"
                           "Middle:Trace ()\n"
                           "Rethrow as System.Exception\n"
                           "Outer:Trace ()\n");

    const RaisedException null =
        CatchRaised([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, &message, &trace); });
    // Null and an object that is no exception raise the same class; only the message tells them
    // apart.
    EXPECT_EQ(null.className, "ArgumentException");
    const RaisedException notException =
        CatchRaised([&] { StackTraceUtility::ExtractStringFromExceptionInternal(Message("text"), &message, &trace); });
    EXPECT_EQ(notException.className, "ArgumentException");
    EXPECT_NE(notException.message, null.message);
}

TEST_F(LoggingApiTest, PostprocessingCleansTraceLines)
{
    struct Case
    {
        const char* input;
        bool strip;
        const char* expected;
    };
    // Each kept line ends in a line feed, also the last one, even where the input had none there.
    const Case cases[] = {
        {"Game.Mover:Update ()", true, "Game.Mover:Update ()\n"},
        // A run of engine lines keeps its last, cut before the location; a run that ends the text
        // keeps its last line uncut.
        {"OrvixEngine.Debug:LogMessage (System.Object) (at a.cs:1)\n"
         "OrvixEngine.ScriptLogger:Log (OrvixEngine.LogType,System.Object) (at b.cs:2)\n"
         "Game.Mover:Update () (at c.cs:3)\n"
         "OrvixEngine.Debug:LogMessage (System.Object) (at d.cs:4)\n"
         "OrvixEngine.DebugLogHandler:LogFormat () (at e.cs:5)",
         true,
         "OrvixEngine.ScriptLogger:Log (OrvixEngine.LogType,System.Object)\n"
         "Game.Mover:Update () (at c.cs:3)\n"
         "OrvixEngine.DebugLogHandler:LogFormat () (at e.cs:5)\n"},
        // Without strip the engine lines stay.
        {"OrvixEngine.Debug:LogMessage () (at a.cs:1)\nOrvixEngine.Debug:LogMessage () (at a.cs:2)\nGame.A:B ()", false,
         "OrvixEngine.Debug:LogMessage () (at a.cs:1)\nOrvixEngine.Debug:LogMessage () (at a.cs:2)\nGame.A:B ()\n"},
        // Empty and unmanaged lines go; the stop marker ends the text with strip only.
        {"\n  \n<unmanaged> frame\nGame.A:B ()\n(Filename: x Line: 3)\nGame.C:D ()", true, "Game.A:B ()\n"},
        {"Game.A:B ()\n(Filename: x Line: 3)", false, "Game.A:B ()\n(Filename: x Line: 3)\n"},
        // Wrapper lines go; bracketed lines go with strip.
        {"<wrapper native> Game.A:B ()\n[0x1234]\nGame.C:D ()", true, "Game.C:D ()\n"},
        {"[0x1234]", false, "[0x1234]\n"},
        // The frame prefix, the offset, the missing file and the backslashes.
        {"at Game.A:B () [0x0001c] in <no file>:0", true, "Game.A:B ()\n"},
        {"Game.A:B () in @C:\\Project\\Assets\\Mover.cs:12", true, "Game.A:B () (at C:/Project/Assets/Mover.cs:12)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(Managed(c.input), c.strip)), c.expected) << c.input;
    // A null trace is accepted and gives an empty text, not null.
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST_F(LoggingApiTest, ProjectFolderIsRemovedFromTracesAndRequired)
{
    // The folder is given with backslashes and still matches, so folder and trace path are
    // compared in one slash form. "C:\Project\Assets\A.cs" loses "C:/Project/" and leaves
    // "Assets/A.cs".
    StackTraceUtility::SetProjectFolder(Managed("C:\\Project\\"));
    EXPECT_EQ(
        Text(StackTraceUtility::PostprocessStacktrace(Managed("Game.A:B () in @C:\\Project\\Assets\\A.cs:3"), true)),
        "Game.A:B () (at Assets/A.cs:3)\n");
    EXPECT_EQ(CatchRaised([] { StackTraceUtility::SetProjectFolder(nullptr); }).className, "NullReferenceException");
}

TEST_F(LoggingApiTest, FormattedFramesReadLikeTheRuntimesFrames)
{
    // The namespace is printed before the class with a dot. Spinner below has none and is printed
    // without a leading dot.
    KestromClass* mover = KestromDefineClass(KestromDefineImage(kLoggingAssembly), "Game", "Mover", nullptr);
    KestromMethod* update =
        KestromAddMethod(mover, "Update", &KestromCorlib().voidClass->type,
                         {&KestromCorlib().int32Class->type, &KestromCorlib().stringClass->type}, 0, nullptr);
    KestromClass* global = KestromDefineClass(KestromDefineImage(kLoggingAssembly), "", "Spinner", nullptr);
    KestromMethod* spin = KestromAddMethod(global, "Spin", &KestromCorlib().voidClass->type, {}, 0, nullptr);
    // A real engine method, to show that its frame is printed without a location although a file
    // and a line are given.
    KestromMethod* log = ManagedMethodNamed(Debug::ManagedClass(), "LogMessage");
    StackTraceUtility::SetProjectFolder(Managed("/home/game/"));
    // The frames show one rule each: a null method gives no line at all, an empty file gives no
    // location, a path inside the project folder is shortened, and one outside it is kept whole.
    // Five frames therefore give four lines.
    const std::vector<OrvixEngine::StackTraceFrame> frames = {
        {log, "/home/game/Engine/Debug.cs", 7},     {nullptr, "/home/game/Nothing.cs", 1},
        {update, "/home/game/Assets/Mover.cs", 42}, {spin, "", 0},
        {update, "/elsewhere/Mover.cs", 3},
    };
    EXPECT_EQ(Text(StackTraceUtility::FormatStackTrace(frames)),
              "OrvixEngine.Debug:LogMessage (System.Object)\n"
              "Game.Mover:Update (System.Int32,System.String) (at Assets/Mover.cs:42)\n"
              "Spinner:Spin ()\n"
              "Game.Mover:Update (System.Int32,System.String) (at /elsewhere/Mover.cs:3)\n");
    EXPECT_TRUE(StackTraceUtility::IsEngineFrameLine(Message("OrvixEngine.ScriptLogger:Log ()")));
    EXPECT_FALSE(StackTraceUtility::IsEngineFrameLine(Message("Game.A:B ()")));
    // The parameter is a plain object that must be a string; another kind of object raises and is
    // not answered with false.
    EXPECT_EQ(CatchRaised([] { StackTraceUtility::IsEngineFrameLine(CorlibException("Exception", "x")); }).className,
              "InvalidCastException");
}

// A script that listens to the engine log: counts what it hears and where, and may log itself or throw.
struct LogListener
{
    static KestromClass* ManagedClass();
    // The counts are atomic because a handler may run on a worker thread while the test's own
    // thread owns the checks.
    static std::atomic<int32_t> s_Heard;
    static std::atomic<int32_t> s_HeardOffMainThread;
    static std::atomic<int32_t> s_HeardThreaded;
    // Plain flags: a test sets them on its own thread before it logs, and SetUp clears them.
    static bool s_LogsBack;
    static bool s_Throws;

    // Counts first, so a call that then logs or throws has still been counted.
    static void OnLog(KestromString* message, KestromString*, LogType type)
    {
        ++s_Heard;
        if (!Thread::CurrentThreadIsMainThread())
            ++s_HeardOffMainThread;
        // The text carries the message and the type's number: a warning "first" becomes "heard
        // first 2". This call happens inside the delivery of the record being heard.
        if (s_LogsBack)
            Debug::LogMessage(Message(("heard " + Text(message) + " " + std::to_string(int(type))).c_str()));
        if (s_Throws)
            KestromThrowCorlib("InvalidOperationException", "listener failed");
    }
    // Kept apart from s_Heard, so one record sent to both kinds of handler shows up once in each
    // count.
    static void OnThreadedLog(KestromString*, KestromString*, LogType) { ++s_HeardThreaded; }
};
std::atomic<int32_t> LogListener::s_Heard{0};
std::atomic<int32_t> LogListener::s_HeardOffMainThread{0};
std::atomic<int32_t> LogListener::s_HeardThreaded{0};
bool LogListener::s_LogsBack = false;
bool LogListener::s_Throws = false;

KestromClass* LogListener::ManagedClass()
{
    // Both methods are static, so delegates to them need no listener object.
    static KestromClass* s_Class =
        ManagedClassDefinition<LogListener>(KestromDefineImage(kLoggingAssembly), "", "LogListener", nullptr)
            .Method<&LogListener::OnLog>("OnLog")
            .Method<&LogListener::OnThreadedLog>("OnThreadedLog")
            .Done();
    return s_Class;
}

using OrvixEngine::Application;

// Adds script handlers to the log fixture. SetUp changes a struct shared by the whole process and
// the application's handler lists; TearDown undoes both while the runtime is still up.
class LogHandlerTest : public LoggingApiTest
{
protected:
    void SetUp() override
    {
        LoggingApiTest::SetUp();
        // The counters are static and would otherwise carry over from the test before.
        LogListener::s_Heard = 0;
        LogListener::s_HeardOffMainThread = 0;
        LogListener::s_HeardThreaded = 0;
        LogListener::s_LogsBack = false;
        LogListener::s_Throws = false;
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        // Copied before the two assignments below, so that TearDown can put the earlier values
        // back.
        m_SavedCore = core;
        core.applicationCallLogCallback = ManagedMethodNamed(Application::ManagedClass(), "CallLogCallback");
        core.stackTraceUtilityExtractStringFromExceptionInternal =
            ManagedMethodNamed(StackTraceUtility::ManagedClass(), "ExtractStringFromExceptionInternal");
        m_OnLog = Handler("OnLog");
        m_OnThreadedLog = Handler("OnThreadedLog");
    }
    void TearDown() override
    {
        // Runs for every test, also one that never added the handler, so removal has to accept a
        // handler that is not listed. It also takes out the copy left over when a test adds two
        // and removes one.
        Application::RemoveLogHandler(m_OnLog);
        Application::RemoveThreadedLogHandler(m_OnThreadedLog);
        // Needed as well as the removals: the engine's callback stays defined after the last
        // handler is gone.
        Application::SetLogCallbackDefined(false);
        GetCoreScriptingClasses() = m_SavedCore;
        LoggingApiTest::TearDown();
    }

    // The target is null because the listener methods are static. An unknown method name is not
    // checked for here.
    static Application::LogCallback* Handler(const char* method)
    {
        return static_cast<Application::LogCallback*>(
            KestromDelegateNew(Application::LogCallback::ManagedClass(), nullptr,
                               ManagedMethodNamed(LogListener::ManagedClass(), method)));
    }

    CoreScriptingClasses m_SavedCore;
    Application::LogCallback* m_OnLog = nullptr;
    Application::LogCallback* m_OnThreadedLog = nullptr;
};

TEST_F(LogHandlerTest, HandlersHearEachRecordOnceAndOnlyTheThreadedOnesHearWorkers)
{
    EXPECT_FALSE(IsLogCallbackDefined());
    Application::AddLogHandler(m_OnLog);
    Application::AddThreadedLogHandler(m_OnThreadedLog);
    EXPECT_TRUE(IsLogCallbackDefined());
    // One warning on the main thread goes to both lists, so each count becomes 1.
    LogMessage("on the main thread", 0, "", 0, kLogModeWarning);
    EXPECT_EQ(LogListener::s_Heard, 1);
    EXPECT_EQ(LogListener::s_HeardThreaded, 1);
    std::thread worker(
        [&]
        {
            ScopedScriptingThreadAttach attach(RuntimeDomainGet());
            LogMessage("on a worker", 0, "", 0, kLogModeWarning);
        });
    worker.join();
    // The worker's record leaves the plain handler at 1 and raises only the threaded count, from 1
    // to 2.
    EXPECT_EQ(LogListener::s_Heard, 1);
    EXPECT_EQ(LogListener::s_HeardOffMainThread, 0);
    EXPECT_EQ(LogListener::s_HeardThreaded, 2);
    // Removing the handler keeps the engine's callback; the list is then empty.
    Application::RemoveLogHandler(m_OnLog);
    EXPECT_TRUE(IsLogCallbackDefined());
    LogMessage("after removal", 0, "", 0, kLogModeWarning);
    EXPECT_EQ(LogListener::s_Heard, 1);
    // The threaded handler is still listed, so it hears this third record while the removed one
    // stays at 1.
    EXPECT_EQ(LogListener::s_HeardThreaded, 3);
}

// The log callback is a list of one: the same handler added twice hears each record twice (it is
// twice in the script's list), never more because the engine's callback was registered again.
TEST_F(LogHandlerTest, EngineCallbackIsRegisteredOnce)
{
    Application::AddLogHandler(m_OnLog);
    Application::AddLogHandler(m_OnLog);
    LogMessage("twice listed", 0, "", 0, kLogModeWarning);
    // One record, two entries in the list: 2 calls.
    EXPECT_EQ(LogListener::s_Heard, 2);
    Application::RemoveLogHandler(m_OnLog);
    LogMessage("once listed", 0, "", 0, kLogModeWarning);
    // One removal takes out one entry, not both, so the next record adds a single call: 2 + 1 = 3.
    EXPECT_EQ(LogListener::s_Heard, 3);
}

// Mended: a handler that logs would hear its own record and log again without end; its record
// reaches the engine log and the handler is not called for it.
TEST_F(LogHandlerTest, HandlerThatLogsIsNotCalledForItsOwnRecord)
{
    LogListener::s_LogsBack = true;
    Application::AddLogHandler(m_OnLog);
    LogMessage("first", 0, "", 0, kLogModeWarning);
    // The record logged from inside the handler did not raise the count; otherwise it would be at
    // least 2.
    EXPECT_EQ(LogListener::s_Heard, 1);
    EXPECT_EQ(CountLogged("heard first 2"), 1);
    // The next record from outside is heard again.
    LogMessage("second", 0, "", 0, kLogModeWarning);
    // The block on the handler lasts only for the one delivery, so a later record adds one call.
    EXPECT_EQ(LogListener::s_Heard, 2);
}

// The exception does not leave LogMessage; it becomes a log record of its own. The throwing
// handler is not called for that record, which is why the count stays at 1 and the text is found
// once.
TEST_F(LogHandlerTest, HandlerExceptionIsLoggedAsAManagedException)
{
    LogListener::s_Throws = true;
    Application::AddLogHandler(m_OnLog);
    LogMessage("provoking", 0, "", 0, kLogModeWarning);
    EXPECT_EQ(LogListener::s_Heard, 1);
    // The record starts with the full type name, then a colon and the message.
    EXPECT_EQ(CountLogged("System.InvalidOperationException: listener failed"), 1);
}
} // namespace
