// The default logger's filter, the handler that hands records to the engine log, and the static
// Debug calls over the logger's interface slots.
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(LogType, KestromString*, Object*)> s_Internal_Log("OrvixEngine.DebugLogHandler::Internal_Log");
const InternalCall<void(KestromObject*, Object*)>
    s_Internal_LogException("OrvixEngine.DebugLogHandler::Internal_LogException");
const InternalCall<bool()> s_GetIsDebugBuild("OrvixEngine.Debug::get_isDebugBuild");

KestromField* s_DefaultLoggerField = nullptr;

// The logger and the handler are sealed: a call through an interface slot whose receiver is exactly
// one of them goes to its method directly, as compiled managed code calls sealed classes.
const uint32_t kSealedClass = 0x100101;

// An interface method with no body, taking the parameter records.
KestromMethod* AddInterfaceMethod(KestromClass* klass, const char* name, std::vector<KestromType*> parameters)
{
    return KestromAddMethod(klass, name, &KestromCorlib().voidClass->type, std::move(parameters),
                            kKestromMethodVirtual | kKestromMethodAbstract, nullptr);
}

// The interface's method of the name and parameter count.
KestromMethod* InterfaceMethod(KestromClass* klass, const char* name, size_t parameters)
{
    for (KestromMethod* method : klass->methods)
        if (method->name == name && method->parameters.size() == parameters)
            return method;
    return nullptr;
}

// Maps every method of the interface to the class's method of the same name and parameter count.
void Implement(KestromClass* klass, KestromClass* interfaceClass)
{
    KestromImplementInterface(klass, interfaceClass);
    for (KestromMethod* wanted : interfaceClass->methods)
        KestromMapInterfaceMethod(klass, wanted,
                                  InterfaceMethod(klass, wanted->name.c_str(), wanted->parameters.size()));
}

void RaiseWhenNull(KestromObject* target)
{
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
}

// The logger's one-placeholder format and a new array holding the message's text.
KestromString* OnePlaceholder()
{
    return KestromStringFromUTF8("{0}");
}

ManagedArray<KestromObject*>* OneArgument(KestromObject* message)
{
    auto* arguments = static_cast<ManagedArray<KestromObject*>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 1));
    arguments->Elements()[0] = reinterpret_cast<KestromObject*>(ScriptLogger::MessageText(message));
    return arguments;
}
} // namespace

KestromClass* LogTypeClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine", "LogType", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* ILogHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineClass(CoreModuleImage(), "OrvixEngine", "ILogHandler", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, 0xA1);
        AddInterfaceMethod(klass, "LogFormat",
                           {ManagedTypeRecord<LogType>(), ManagedTypeRecord<Object*>(),
                            ManagedTypeRecord<KestromString*>(), ManagedTypeRecord<ManagedArray<KestromObject*>*>()});
        AddInterfaceMethod(klass, "LogException", {ManagedTypeRecord<KestromObject*>(), ManagedTypeRecord<Object*>()});
        return klass;
    }();
    return s_Class;
}

void ILogHandler::LogFormat(KestromObject* handler, LogType type, Object* context, KestromString* format,
                            ManagedArray<KestromObject*>* arguments)
{
    RaiseWhenNull(handler);
    if (handler->klass == ScriptLogger::ManagedClass())
        return static_cast<ScriptLogger*>(handler)->LogFormat(type, context, format, arguments);
    if (handler->klass == DebugLogHandler::ManagedClass())
        return static_cast<DebugLogHandler*>(handler)->LogFormat(type, context, format, arguments);
    static KestromMethod* const s_LogFormat = InterfaceMethod(ManagedClass(), "LogFormat", 4);
    ManagedVirtualCall<void>(handler, s_LogFormat, type, context, format, arguments);
}

void ILogHandler::LogException(KestromObject* handler, KestromObject* exception, Object* context)
{
    RaiseWhenNull(handler);
    if (handler->klass == ScriptLogger::ManagedClass())
        return static_cast<ScriptLogger*>(handler)->LogException(exception, context);
    if (handler->klass == DebugLogHandler::ManagedClass())
        return static_cast<DebugLogHandler*>(handler)->LogException(exception, context);
    static KestromMethod* const s_LogException = InterfaceMethod(ManagedClass(), "LogException", 2);
    ManagedVirtualCall<void>(handler, s_LogException, exception, context);
}

KestromClass* IScriptLogger::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineClass(CoreModuleImage(), "OrvixEngine", "IScriptLogger", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, 0xA1);
        AddInterfaceMethod(klass, "Log", {ManagedTypeRecord<LogType>(), ManagedTypeRecord<KestromObject*>()});
        AddInterfaceMethod(
            klass, "Log",
            {ManagedTypeRecord<LogType>(), ManagedTypeRecord<KestromObject*>(), ManagedTypeRecord<Object*>()});
        return klass;
    }();
    return s_Class;
}

void IScriptLogger::Log(KestromObject* logger, LogType type, KestromObject* message)
{
    RaiseWhenNull(logger);
    if (logger->klass == ScriptLogger::ManagedClass())
        return static_cast<ScriptLogger*>(logger)->Log(type, message);
    static KestromMethod* const s_Log = InterfaceMethod(ManagedClass(), "Log", 2);
    ManagedVirtualCall<void>(logger, s_Log, type, message);
}

void IScriptLogger::Log(KestromObject* logger, LogType type, KestromObject* message, Object* context)
{
    RaiseWhenNull(logger);
    if (logger->klass == ScriptLogger::ManagedClass())
        return static_cast<ScriptLogger*>(logger)->Log(type, message, context);
    static KestromMethod* const s_LogInContext = InterfaceMethod(ManagedClass(), "Log", 3);
    ManagedVirtualCall<void>(logger, s_LogInContext, type, message, context);
}

KestromClass* ScriptLogger::ManagedClass()
{
    typedef void (ScriptLogger::*LogPlain)(LogType, KestromObject*);
    typedef void (ScriptLogger::*LogInContext)(LogType, KestromObject*, Object*);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ScriptLogger> definition(CoreModuleImage(), "OrvixEngine", "ScriptLogger", nullptr, 0,
                                                        kSealedClass);
        definition.Field<&ScriptLogger::handler>("handler", kKestromFieldPrivate)
            .Field<&ScriptLogger::enabled>("enabled", kKestromFieldPrivate)
            .Field<&ScriptLogger::filter>("filter", kKestromFieldPrivate)
            .Method<&ScriptLogger::get_handler>("get_handler")
            .Method<&ScriptLogger::set_handler>("set_handler")
            .Method<&ScriptLogger::get_enabled>("get_enabled")
            .Method<&ScriptLogger::set_enabled>("set_enabled")
            .Method<&ScriptLogger::get_filter>("get_filter")
            .Method<&ScriptLogger::set_filter>("set_filter")
            .Method<&ScriptLogger::AllowsLogType>("AllowsLogType")
            .Method<&ScriptLogger::MessageText>("MessageText")
            .Method<static_cast<LogPlain>(&ScriptLogger::Log)>("Log", kKestromMethodVirtual | kKestromMethodFinal)
            .Method<static_cast<LogInContext>(&ScriptLogger::Log)>("Log", kKestromMethodVirtual | kKestromMethodFinal)
            .Method<&ScriptLogger::LogFormat>("LogFormat", kKestromMethodVirtual | kKestromMethodFinal)
            .Method<&ScriptLogger::LogException>("LogException", kKestromMethodVirtual | kKestromMethodFinal);
        KestromClass* klass = definition.Done();
        Implement(klass, ManagedClassOf<ILogHandler>());
        Implement(klass, ManagedClassOf<IScriptLogger>());
        return klass;
    }();
    return s_Class;
}

ScriptLogger* ScriptLogger::New(KestromObject* logHandler)
{
    auto* logger = static_cast<ScriptLogger*>(KestromAllocateObject(ManagedClass()));
    logger->handler = logHandler;
    logger->enabled = true;
    logger->filter = LogType::Log;
    return logger;
}

bool ScriptLogger::AllowsLogType(LogType type)
{
    if (!enabled)
        return false;
    if (type == LogType::Exception)
        return true;
    return filter != LogType::Exception && static_cast<int32_t>(type) <= static_cast<int32_t>(filter);
}

KestromString* ScriptLogger::MessageText(KestromObject* message)
{
    if (message == nullptr)
        return KestromStringFromUTF8("Null");
    const std::u16string text = KestromFormatArgument(message, u"");
    KestromString* result = KestromAllocateString(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        result->chars[i] = text[i];
    return result;
}

void ScriptLogger::Log(LogType type, KestromObject* message)
{
    if (AllowsLogType(type))
        ILogHandler::LogFormat(handler, type, nullptr, OnePlaceholder(), OneArgument(message));
}

void ScriptLogger::Log(LogType type, KestromObject* message, Object* context)
{
    if (AllowsLogType(type))
        ILogHandler::LogFormat(handler, type, context, OnePlaceholder(), OneArgument(message));
}

void ScriptLogger::LogFormat(LogType type, Object* context, KestromString* format,
                             ManagedArray<KestromObject*>* arguments)
{
    if (AllowsLogType(type))
        ILogHandler::LogFormat(handler, type, context, format, arguments);
}

void ScriptLogger::LogException(KestromObject* exception, Object* context)
{
    if (enabled)
        ILogHandler::LogException(handler, exception, context);
}

KestromClass* DebugLogHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DebugLogHandler> definition(CoreModuleImage(), "OrvixEngine", "DebugLogHandler", nullptr,
                                                           0, kSealedClass);
        definition.Method<&DebugLogHandler::LogFormat>("LogFormat", kKestromMethodVirtual | kKestromMethodFinal)
            .Method<&DebugLogHandler::LogException>("LogException", kKestromMethodVirtual | kKestromMethodFinal)
            .Method<&DebugLogHandler::Internal_Log>("Internal_Log")
            .Method<&DebugLogHandler::Internal_LogException>("Internal_LogException");
        KestromClass* klass = definition.Done();
        Implement(klass, ManagedClassOf<ILogHandler>());
        return klass;
    }();
    return s_Class;
}

DebugLogHandler* DebugLogHandler::New()
{
    return static_cast<DebugLogHandler*>(KestromAllocateObject(ManagedClass()));
}

void DebugLogHandler::LogFormat(LogType type, Object* context, KestromString* format,
                                ManagedArray<KestromObject*>* arguments)
{
    Internal_Log(type, KestromFormatComposite(format, arguments), context);
}

void DebugLogHandler::LogException(KestromObject* exception, Object* context)
{
    Internal_LogException(exception, context);
}

void DebugLogHandler::Internal_Log(LogType type, KestromString* message, Object* context)
{
    s_Internal_Log(type, message, context);
}

void DebugLogHandler::Internal_LogException(KestromObject* exception, Object* context)
{
    s_Internal_LogException(exception, context);
}

KestromClass* Debug::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Debug> definition(CoreModuleImage(), "OrvixEngine", "Debug", nullptr, 0, 0x100181);
        definition.Method<&Debug::GetDefaultLogger>("GetDefaultLogger")
            .Method<&Debug::LogMessage>("LogMessage")
            .Method<&Debug::LogErrorMessage>("LogErrorMessage")
            .Method<&Debug::LogErrorMessageInContext>("LogErrorMessageInContext")
            .Method<&Debug::LogErrorFormatInContext>("LogErrorFormatInContext")
            .Method<&Debug::LogWarningMessage>("LogWarningMessage")
            .Method<&Debug::LogWarningMessageInContext>("LogWarningMessageInContext")
            .Method<&Debug::LogWarningFormatInContext>("LogWarningFormatInContext")
            .Method<&Debug::LogExceptionMessage>("LogExceptionMessage")
            .Method<&Debug::LogExceptionInContext>("LogExceptionInContext")
            .Method<&Debug::get_isDebugBuild>("get_isDebugBuild");
        KestromClass* klass = definition.Done();
        s_DefaultLoggerField = AddManagedStaticField<KestromObject*>(klass, "s_DefaultLogger");
        return klass;
    }();
    return s_Class;
}

KestromObject* Debug::GetDefaultLogger()
{
    static KestromObject** const s_Slot = (ManagedClass(), &ManagedStatic<KestromObject*>(s_DefaultLoggerField));
    KestromObject*& logger = *s_Slot;
    // The class constructor, on first use.
    if (logger == nullptr)
        logger = ScriptLogger::New(DebugLogHandler::New());
    return logger;
}

void Debug::LogMessage(KestromObject* message)
{
    IScriptLogger::Log(GetDefaultLogger(), LogType::Log, message);
}

void Debug::LogErrorMessage(KestromObject* message)
{
    IScriptLogger::Log(GetDefaultLogger(), LogType::Error, message);
}

void Debug::LogErrorMessageInContext(KestromObject* message, Object* context)
{
    IScriptLogger::Log(GetDefaultLogger(), LogType::Error, message, context);
}

void Debug::LogErrorFormatInContext(Object* context, KestromString* format, ManagedArray<KestromObject*>* arguments)
{
    ILogHandler::LogFormat(GetDefaultLogger(), LogType::Error, context, format, arguments);
}

void Debug::LogWarningMessage(KestromObject* message)
{
    IScriptLogger::Log(GetDefaultLogger(), LogType::Warning, message);
}

void Debug::LogWarningMessageInContext(KestromObject* message, Object* context)
{
    IScriptLogger::Log(GetDefaultLogger(), LogType::Warning, message, context);
}

void Debug::LogWarningFormatInContext(Object* context, KestromString* format, ManagedArray<KestromObject*>* arguments)
{
    ILogHandler::LogFormat(GetDefaultLogger(), LogType::Warning, context, format, arguments);
}

void Debug::LogExceptionMessage(KestromObject* exception)
{
    ILogHandler::LogException(GetDefaultLogger(), exception, nullptr);
}

void Debug::LogExceptionInContext(KestromObject* exception, Object* context)
{
    ILogHandler::LogException(GetDefaultLogger(), exception, context);
}

bool Debug::get_isDebugBuild()
{
    return s_GetIsDebugBuild();
}

namespace
{
const KestromImageRegistrar s_DebugRegistrar(
    []
    {
        LogTypeClass();
        ILogHandler::ManagedClass();
        IScriptLogger::ManagedClass();
        ScriptLogger::ManagedClass();
        DebugLogHandler::ManagedClass();
        Debug::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
