// The application's log-handler lists and the engine's entry into them.
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(bool)> s_SetLogCallbackDefined("OrvixEngine.Application::SetLogCallbackDefined");

KestromField* s_LogHandlersField = nullptr;
KestromField* s_ThreadedLogHandlersField = nullptr;

// Lists are replaced, never changed in place, so a delivery on another thread sees the old list or
// the new one.
void Combine(KestromField* list, Application::LogCallback* handler)
{
    KestromObject*& handlers = ManagedStatic<KestromObject*>(list);
    handlers = ManagedCastTo<Application::LogCallback>(KestromDelegateCombine(handlers, handler));
}

void Remove(KestromField* list, Application::LogCallback* handler)
{
    KestromObject*& handlers = ManagedStatic<KestromObject*>(list);
    handlers = ManagedCastTo<Application::LogCallback>(KestromDelegateRemove(handlers, handler));
}

void Deliver(KestromObject* handlers, KestromString* message, KestromString* stackTrace, LogType type)
{
    if (handlers == nullptr)
        return;
    void* arguments[] = {message, stackTrace, &type};
    KestromDelegateInvoke(handlers, arguments);
}
} // namespace

KestromClass* Application::LogCallback::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<Application>(), "LogCallback", ManagedTypeRecord<void>(),
        {ManagedTypeRecord<KestromString*>(), ManagedTypeRecord<KestromString*>(), ManagedTypeRecord<LogType>()});
    return s_Class;
}

KestromClass* Application::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Application> definition(CoreModuleImage(), "OrvixEngine", "Application", nullptr, 0,
                                                       0x100181);
        definition.Method<&Application::AddLogHandler>("AddLogHandler")
            .Method<&Application::RemoveLogHandler>("RemoveLogHandler")
            .Method<&Application::AddThreadedLogHandler>("AddThreadedLogHandler")
            .Method<&Application::RemoveThreadedLogHandler>("RemoveThreadedLogHandler")
            .Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined")
            .Method<&Application::CallLogCallback>("CallLogCallback");
        KestromClass* klass = definition.Done();
        s_LogHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_LogHandlers");
        s_ThreadedLogHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_ThreadedLogHandlers");
        return klass;
    }();
    return s_Class;
}

void Application::AddLogHandler(LogCallback* handler)
{
    ManagedClass();
    Combine(s_LogHandlersField, handler);
    SetLogCallbackDefined(true);
}

void Application::RemoveLogHandler(LogCallback* handler)
{
    ManagedClass();
    // The engine's callback stays registered; it then finds the list empty.
    Remove(s_LogHandlersField, handler);
}

void Application::AddThreadedLogHandler(LogCallback* handler)
{
    ManagedClass();
    Combine(s_ThreadedLogHandlersField, handler);
    SetLogCallbackDefined(true);
}

void Application::RemoveThreadedLogHandler(LogCallback* handler)
{
    ManagedClass();
    Remove(s_ThreadedLogHandlersField, handler);
}

void Application::SetLogCallbackDefined(bool defined)
{
    s_SetLogCallbackDefined(defined);
}

void Application::CallLogCallback(KestromString* message, KestromString* stackTrace, LogType type,
                                  bool invokedOnMainThread)
{
    ManagedClass();
    if (invokedOnMainThread)
        Deliver(ManagedStatic<KestromObject*>(s_LogHandlersField), message, stackTrace, type);
    Deliver(ManagedStatic<KestromObject*>(s_ThreadedLogHandlersField), message, stackTrace, type);
}

namespace
{
const KestromImageRegistrar s_Registrar(
    []
    {
        Application::ManagedClass();
        Application::LogCallback::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
