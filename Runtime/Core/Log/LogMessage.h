#pragma once
// The central log: every diagnostic of the engine goes through LogMessage. The
// mode flags decide the kind of message (LogType), whether a stack trace is
// attached, and how the console prints it.
#include <cstdarg>
#include <cstdint>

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
    int32_t errorNum;
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
    int32_t identifier;
    void* extra;
    bool forwardToHandlers;
};

LogType LogTypeFromMode(int32_t mode);

void LogMessage(const char* message, int32_t errorNum, const char* file, int32_t line, int32_t mode,
                int32_t instanceID = 0, int32_t identifier = 0, void* extra = nullptr);
void FillLogStackTrace(LogRecord& record);
void DispatchLogRecord(const LogRecord& record);

// Plain printf-style console output (level 5), through the console hook.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleV(int level, const char* format, va_list args);
void PrintConsoleLines(const char* text, int maximumLineLength = -1);

// Returns false to swallow the text, true to let it through to standard output as well.
typedef bool (*ConsoleHookFunc)(int level, const char* format, va_list args);
void SetConsoleHook(ConsoleHookFunc hook);

typedef void (*StackTraceProviderFunc)(const char* message, void* strippedStackTrace, void* stackTrace,
                                       int32_t errorNum, void* file, int32_t* line, int32_t mode,
                                       int32_t instanceID);
void SetStackTraceProvider(StackTraceProviderFunc provider);
void SetStackTraceLogTypeForAll(StackTraceLogType kind);
void SetStackTraceLogType(LogType type, StackTraceLogType kind);
StackTraceLogType GetStackTraceLogType(LogType type);
void LogShutdown();

// Call-site helpers. Engine call sites pass an empty file and their own line.
#define ErrorString(message) LogMessage((message), 0, "", __LINE__, kLogModeErrorDefault)
#define ErrorStringObject(message, instanceID) LogMessage((message), 0, "", __LINE__, kLogModeErrorDefault, (instanceID))
#define WarningString(message) LogMessage((message), 0, "", __LINE__, kLogModeWarning)
#define WarningStringObject(message, instanceID) LogMessage((message), 0, "", __LINE__, kLogModeWarning, (instanceID))
#define LogString(message) LogMessage((message), 0, "", __LINE__, kLogModeLog)
#define AssertString(message) LogMessage((message), 0, "", __LINE__, kLogModeAssert)
#define AssertMsg(condition, message)                                                                                 \
    do                                                                                                                \
    {                                                                                                                 \
        if (!(condition))                                                                                             \
            LogMessage((message), 0, "", __LINE__, kLogModeAssert);                                                   \
    } while (0)
