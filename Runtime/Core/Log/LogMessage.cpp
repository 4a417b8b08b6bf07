// The log's dispatch: stack traces by message type, the log handlers, and the
// console format with file and line.
#include "Runtime/Core/Log/LogMessage.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Thread.h"

// Indexed by LogType, plus one spare entry.
static int s_StackTraceKinds[6] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                   kStackTraceLogNone,       kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
// Null means no hook: PrintConsoleV then writes straight to standard output.
static ConsoleHookFunc s_ConsoleHook;
static StackTraceProviderFunc s_StackTraceProvider;
// constinit guarantees constant initialization, so code that runs in static initializers of other
// files can already register handlers or log.
static constinit LogHandlerCallbacks s_LogHandlers;
// Dispatches in progress on this thread; a third nested one is dropped.
static thread_local int t_LogNestingDepth;

// The order of the tests is the priority when several bits are set: 0x20002 is an exception
// although it holds the assert bit, and 0x804 is an error although it holds the log bit. 0x300
// also comes out as an error, through its 0x100 bit. A mode that matches no mask, 0 included, is a
// plain log.
LogType LogTypeFromMode(int32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Uses its own masks and order, so level and type can differ. Log bits win here: 0x204 gives 3
// although its type is warning. 0x1000 is a warning by type but gives 0, and mode 0 gives 0
// although its type is log.
int ConsoleLevelFromMode(int32_t mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void PrintConsoleV(int level, const char* format, va_list args)
{
    if (s_ConsoleHook != nullptr)
    {
        // The hook may walk through its argument list, which leaves that list unusable. It gets a
        // copy so that args is still intact for vfprintf below.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const bool letThrough = s_ConsoleHook(level, format, hookArgs);
        va_end(hookArgs);
        if (!letThrough)
            return;
    }
    vfprintf(stdout, format, args);
    // Flushed per call so the text does not sit in the stdio buffer if the process ends abruptly.
    fflush(stdout);
}

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format string.
static void PrintAtLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void PrintAtLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(level, format, args);
    va_end(args);
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(5, format, args);
    va_end(args);
}

static bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Blank lines are dropped, since runs of line breaks are skipped as a whole. With a maximum of 3,
// "abcdefg\nhi" prints as "abc", "def", "g" and "hi".
void PrintConsoleLines(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    // A non-positive maximum would never advance through a line.
    const size_t maximum = maximumLineLength > 0 ? static_cast<size_t>(maximumLineLength) : 1023;
    core::string line(kMemTempAlloc);
    while (IsLineBreak(*text))
        ++text;
    while (*text != '\0')
    {
        const size_t length = strcspn(text, "\r\n");
        const size_t printed = length < maximum ? length : maximum;
        line.assign(text, printed);
        // The text goes in as an argument, not as the format, so percent signs in it print as they
        // are.
        PrintConsole("%s\n", line.c_str());
        text += printed;
        // True once the rest of the line fitted. After a cut the loop goes on inside the same
        // line, and a line of exactly the maximum leaves no empty piece behind.
        if (printed == length)
        {
            while (IsLineBreak(*text))
                ++text;
        }
    }
}

void SetConsoleHook(ConsoleHookFunc hook)
{
    s_ConsoleHook = hook;
}

ConsoleHookFunc GetConsoleHook()
{
    return s_ConsoleHook;
}

void SetStackTraceProvider(StackTraceProviderFunc provider)
{
    s_StackTraceProvider = provider;
}

StackTraceProviderFunc GetStackTraceProvider()
{
    return s_StackTraceProvider;
}

void SetStackTraceLogTypeForAll(StackTraceLogType kind)
{
    for (int& entry : s_StackTraceKinds)
        entry = kind;
}

void SetStackTraceLogType(LogType type, StackTraceLogType kind)
{
    // The cast turns a negative type into a huge value, so one comparison rejects both ends of the
    // range. Such a type is ignored here, and GetStackTraceLogType answers none for it.
    if (static_cast<unsigned>(type) < sizeof(s_StackTraceKinds) / sizeof(s_StackTraceKinds[0]))
        s_StackTraceKinds[type] = kind;
}

StackTraceLogType GetStackTraceLogType(LogType type)
{
    if (static_cast<unsigned>(type) < sizeof(s_StackTraceKinds) / sizeof(s_StackTraceKinds[0]))
        return static_cast<StackTraceLogType>(s_StackTraceKinds[type]);
    return kStackTraceLogNone;
}

LogHandlerCallbacks& GetLogHandlerCallbacks()
{
    return s_LogHandlers;
}

static const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

void DispatchLogRecord(const LogRecord& record)
{
    const LogType type = LogTypeFromMode(record.mode);
    // Depth 0 is an outer message and 1 is a message logged from within its dispatch; at 2 the
    // record is dropped, which stops a handler that logs from recursing forever. The return comes
    // before the increment, so the count stays balanced.
    if (t_LogNestingDepth > 1)
        return;
    ++t_LogNestingDepth;

    // Handlers run before the console print, so a message logged by a handler appears on the
    // console ahead of the one that caused it.
    if (record.forwardToHandlers)
        s_LogHandlers.Invoke(record, type, Thread::CurrentThreadIsMainThread());

    const int level = ConsoleLevelFromMode(record.mode);
    if (s_StackTraceKinds[type] != kStackTraceLogNone || (record.mode & kLogModeFileAndLine) != 0)
    {
        core::string text(TextOrEmpty(record.message), kMemTempAlloc);
        // An empty trace is not null and still adds the line break. Records from FillLogStackTrace
        // therefore take the multiline form: "Message.\n \n(Filename:  Line: 12)\n\n".
        if (record.stackTrace != nullptr)
        {
            text += '\n';
            text += record.stackTrace;
        }
        char errorText[32] = "";
        if (record.errorNum != 0)
            snprintf(errorText, sizeof(errorText), "Error: %i ", record.errorNum);
        const bool multiline = text.find('\n') != core::string::npos;
        PrintAtLevel(level, "%s %s(%sFilename: %s Line: %i)%s", text.c_str(), multiline ? "\n" : "", errorText,
                     TextOrEmpty(record.file), record.line, multiline ? "\n\n" : "\n");
    }
    else
        PrintAtLevel(level, "%s\n", TextOrEmpty(record.message));

    --t_LogNestingDepth;
}

// Overwrites both trace pointers of the record, then dispatches it. The new pointers refer to
// strings local to this function, so they are valid only during the dispatch: a handler that keeps
// the text must copy it, and the caller must not read them afterwards.
void FillLogStackTrace(LogRecord& record)
{
    core::string stackTrace(kMemTempAlloc);
    core::string strippedStackTrace(kMemTempAlloc);
    core::string file(kMemTempAlloc);
    if ((record.mode & kLogModeDontExtractStacktrace) == 0)
    {
        switch (s_StackTraceKinds[LogTypeFromMode(record.mode)])
        {
        case kStackTraceLogFull:
            stackTrace = "Stacktrace is not supported on this platform.";
            strippedStackTrace = stackTrace;
            break;
        case kStackTraceLogScriptOnly:
            // Without a provider both traces stay empty, and file and line keep the caller's
            // values.
            if (s_StackTraceProvider != nullptr)
            {
                // The provider receives the caller's file and line and may replace them in place;
                // the line is written directly into the record.
                file = TextOrEmpty(record.file);
                const core::string message(TextOrEmpty(record.message), kMemTempAlloc);
                s_StackTraceProvider(message, strippedStackTrace, stackTrace, record.errorNum, file, &record.line,
                                     record.mode, record.instanceID);
                record.file = file.c_str();
            }
            break;
        default:
            break;
        }
    }
    record.strippedStackTrace = strippedStackTrace.c_str();
    record.stackTrace = stackTrace.c_str();
    DispatchLogRecord(record);
}

void LogMessage(const char* message, int32_t errorNum, const char* file, int32_t line, int32_t mode, int32_t instanceID,
                int32_t identifier, void* extra)
{
    LogRecord record = {message, "", "", errorNum, file, line, mode, instanceID, identifier, extra, true};
    FillLogStackTrace(record);
}

void LogAssertMessage(const char* message, const char* file, int32_t line)
{
    // Dispatch is finished when LogMessage returns, so a local string is enough to hold the text.
    core::string text("Assertion failed: ", kMemTempAlloc);
    text += TextOrEmpty(message);
    LogMessage(text.c_str(), 0, file, line, kLogModeAssert);
}

void LogShutdown()
{
    // The console stream is the process's standard output; only pending text is left to hand over.
    fflush(stdout);
}
