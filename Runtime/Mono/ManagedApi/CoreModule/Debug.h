#pragma once
// OrvixEngine.Debug and its default logger: OrvixEngine.ScriptLogger filters by log type and hands
// what passes to OrvixEngine.DebugLogHandler, which submits it to the engine log. Everything goes
// through the OrvixEngine.ILogHandler and OrvixEngine.IScriptLogger slots, so a script's own logger
// or handler takes part the same way.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// OrvixEngine.LogType as the managed side and the engine log exchange it.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
KestromClass* LogTypeClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::LogType>
{
    static KestromClass* Class() { return OrvixEngine::LogTypeClass(); }
    static std::string Name() { return "OrvixEngine.LogType"; }
};

namespace OrvixEngine
{
// The two interfaces; their methods are called through the runtime's interface maps.
struct ILogHandler
{
    static KestromClass* ManagedClass();
    static void LogFormat(KestromObject* handler, LogType type, Object* context, KestromString* format,
                          ManagedArray<KestromObject*>* arguments);
    static void LogException(KestromObject* handler, KestromObject* exception, Object* context);
};

struct IScriptLogger
{
    static KestromClass* ManagedClass();
    static void Log(KestromObject* logger, LogType type, KestromObject* message);
    static void Log(KestromObject* logger, LogType type, KestromObject* message, Object* context);
};

struct ScriptLogger : KestromObject
{
    KestromObject* handler;
    bool enabled;
    LogType filter;

    static KestromClass* ManagedClass();
    static ScriptLogger* New(KestromObject* logHandler);

    KestromObject* get_handler() { return handler; }
    void set_handler(KestromObject* value) { handler = value; }
    bool get_enabled() { return enabled; }
    void set_enabled(bool value) { enabled = value; }
    LogType get_filter() { return filter; }
    void set_filter(LogType value) { filter = value; }

    bool AllowsLogType(LogType type);
    // "Null" for null, else the object's text.
    static KestromString* MessageText(KestromObject* message);

    void Log(LogType type, KestromObject* message);
    void Log(LogType type, KestromObject* message, Object* context);
    void LogFormat(LogType type, Object* context, KestromString* format, ManagedArray<KestromObject*>* arguments);
    void LogException(KestromObject* exception, Object* context);
};

struct DebugLogHandler : KestromObject
{
    static KestromClass* ManagedClass();
    static DebugLogHandler* New();

    void LogFormat(LogType type, Object* context, KestromString* format, ManagedArray<KestromObject*>* arguments);
    void LogException(KestromObject* exception, Object* context);
    static void Internal_Log(LogType type, KestromString* message, Object* context);
    static void Internal_LogException(KestromObject* exception, Object* context);
};

struct Debug
{
    static KestromClass* ManagedClass();

    static KestromObject* GetDefaultLogger();
    static void LogMessage(KestromObject* message);
    static void LogErrorMessage(KestromObject* message);
    static void LogErrorMessageInContext(KestromObject* message, Object* context);
    static void LogErrorFormatInContext(Object* context, KestromString* format,
                                        ManagedArray<KestromObject*>* arguments);
    static void LogWarningMessage(KestromObject* message);
    static void LogWarningMessageInContext(KestromObject* message, Object* context);
    static void LogWarningFormatInContext(Object* context, KestromString* format,
                                          ManagedArray<KestromObject*>* arguments);
    static void LogExceptionMessage(KestromObject* exception);
    static void LogExceptionInContext(KestromObject* exception, Object* context);
    static bool get_isDebugBuild();
};
} // namespace OrvixEngine
