#pragma once
// The central log: every diagnostic of the engine goes through LogMessage. The
// mode flags decide the kind of message (LogType), whether a stack trace is
// attached, and how the console prints it.
#include <cstdarg>
#include <cstdint>

namespace core
{
class basic_string;
typedef basic_string string;
} // namespace core

template <typename Signature> class CallbackArray;

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode flag values engine code passes.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeErrorDefault = 0x11,
    kLogModeWarning = 0x200,
    kLogModeFileAndLine = 0x300,
    kLogModeOutOfMemory = 0x8011,
    kLogModeException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
};

enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

struct LogRecord
{
    const char* message;
    const char* strippedStackTrace;
    const char* stackTrace;
    int32_t errorNum; // 0 = none
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID; // the object the message is about, 0 = none
    int32_t identifier;
    void* extra;
    bool forwardToHandlers;
};

LogType LogTypeFromMode(int32_t mode);
// 3 log, 2 warning, 1 assert, 0 error; plain console printing uses 5.
int ConsoleLevelFromMode(int32_t mode);

void LogMessage(const char* message, int32_t errorNum, const char* file, int32_t line, int32_t mode,
                int32_t instanceID = 0, int32_t identifier = 0, void* extra = nullptr);
void FillLogStackTrace(LogRecord& record);
void DispatchLogRecord(const LogRecord& record);

// Logs the message behind "Assertion failed: " with the assert mode.
void LogAssertMessage(const char* message, const char* file, int32_t line);

// Plain printf-style console output (level 5), through the console hook.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleV(int level, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// Prints a long text line by line, cutting lines longer than the maximum (non-positive: 1023).
void PrintConsoleLines(const char* text, int maximumLineLength = -1);

// Returns false to swallow the text, true to let it through to standard output as well.
typedef bool (*ConsoleHookFunc)(int level, const char* format, va_list args);
void SetConsoleHook(ConsoleHookFunc hook);
ConsoleHookFunc GetConsoleHook();

// Fills the two stack traces and may replace the file and the line (for example with a script location).
typedef void (*StackTraceProviderFunc)(const core::string& message, core::string& strippedStackTrace,
                                       core::string& stackTrace, int32_t errorNum, core::string& file, int32_t* line,
                                       int32_t mode, int32_t instanceID);
void SetStackTraceProvider(StackTraceProviderFunc provider);
StackTraceProviderFunc GetStackTraceProvider();

void SetStackTraceLogTypeForAll(StackTraceLogType kind);
void SetStackTraceLogType(LogType type, StackTraceLogType kind);
StackTraceLogType GetStackTraceLogType(LogType type);

// Every dispatched record is handed to these, on the logging thread.
typedef CallbackArray<void(const LogRecord& record, LogType type, bool isMainThread)> LogHandlerCallbacks;
LogHandlerCallbacks& GetLogHandlerCallbacks();

void LogShutdown();

// Call-site helpers. Engine call sites pass an empty file and their own line.
#define ErrorString(message) LogMessage((message), 0, "", __LINE__, kLogModeErrorDefault)
#define ErrorStringObject(message, instanceID)                                                                         \
    LogMessage((message), 0, "", __LINE__, kLogModeErrorDefault, (instanceID))
#define WarningString(message) LogMessage((message), 0, "", __LINE__, kLogModeWarning)
#define WarningStringObject(message, instanceID) LogMessage((message), 0, "", __LINE__, kLogModeWarning, (instanceID))
#define LogString(message) LogMessage((message), 0, "", __LINE__, kLogModeLog)
#define AssertString(message) LogAssertMessage((message), "", __LINE__)
#define AssertMsg(condition, message)                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            LogAssertMessage((message), "", __LINE__);                                                                 \
    } while (0)
