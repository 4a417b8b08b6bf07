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
const InternalCall<void()> s_Quit("OrvixEngine.Application::Quit");
const InternalCall<bool()> s_GetIsPlaying("OrvixEngine.Application::get_isPlaying");
const InternalCall<bool()> s_GetIsEditor("OrvixEngine.Application::get_isEditor");
const InternalCall<int32_t()> s_GetPlatform("OrvixEngine.Application::get_platform");
const InternalCall<void(int32_t)> s_SetTargetFrameRate("OrvixEngine.Application::set_targetFrameRate");
const InternalCall<KestromString*()> s_GetPersistentDataPath("OrvixEngine.Application::get_persistentDataPath");
const InternalCall<KestromString*()> s_GetVersion("OrvixEngine.Application::get_version");
const InternalCall<SystemLanguage()> s_GetSystemLanguage("OrvixEngine.Application::get_systemLanguage");

KestromField* s_LogHandlersField = nullptr;
KestromField* s_ThreadedLogHandlersField = nullptr;
KestromField* s_LowMemoryHandlersField = nullptr;
KestromField* s_BeforeRenderHandlersField = nullptr;

template <class Handler>
void Change(KestromField* list, KestromObject* (*change)(KestromObject*, KestromObject*), Handler* handler)
{
    Application::ManagedClass();
    KestromObject*& handlers = ManagedStatic<KestromObject*>(list);
    handlers = ManagedCastTo<Handler>(change(handlers, handler));
}

void InvokeWithoutArguments(KestromField* list)
{
    Application::ManagedClass();
    if (KestromObject* handlers = ManagedStatic<KestromObject*>(list))
        KestromDelegateInvoke(handlers, nullptr);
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

KestromClass* Application::LowMemoryHandler::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(ManagedClassOf<Application>(), "LowMemoryHandler",
                                                                    ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* Application::OrvixAction::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineDelegateClass(CoreModuleImage(), "OrvixEngine.Events", "OrvixAction",
                                                              ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* Application::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Application> definition(CoreModuleImage(), "OrvixEngine", "Application", nullptr, 0,
                                                       0x100181);
        definition.Method<&Application::Quit>("Quit")
            .Method<&Application::get_isPlaying>("get_isPlaying")
            .Method<&Application::get_isEditor>("get_isEditor")
            .Method<&Application::get_platform>("get_platform")
            .Method<&Application::set_targetFrameRate>("set_targetFrameRate")
            .Method<&Application::get_persistentDataPath>("get_persistentDataPath")
            .Method<&Application::get_version>("get_version")
            .Method<&Application::get_systemLanguage>("get_systemLanguage")
            .Method<&Application::add_lowMemory>("add_lowMemory")
            .Method<&Application::remove_lowMemory>("remove_lowMemory")
            .Method<&Application::add_onBeforeRender>("add_onBeforeRender")
            .Method<&Application::remove_onBeforeRender>("remove_onBeforeRender")
            .Method<&Application::CallLowMemory>("CallLowMemory")
            .Method<&Application::InvokeOnBeforeRender>("InvokeOnBeforeRender")
            .Method<&Application::AddLogHandler>("AddLogHandler")
            .Method<&Application::RemoveLogHandler>("RemoveLogHandler")
            .Method<&Application::AddThreadedLogHandler>("AddThreadedLogHandler")
            .Method<&Application::RemoveThreadedLogHandler>("RemoveThreadedLogHandler")
            .Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined")
            .Method<&Application::CallLogCallback>("CallLogCallback");
        KestromClass* klass = definition.Done();
        s_LogHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_LogHandlers");
        s_ThreadedLogHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_ThreadedLogHandlers");
        s_LowMemoryHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_LowMemoryHandlers");
        s_BeforeRenderHandlersField = AddManagedStaticField<KestromObject*>(klass, "s_BeforeRenderHandlers");
        return klass;
    }();
    return s_Class;
}

void Application::Quit()
{
    s_Quit();
}

bool Application::get_isPlaying()
{
    return s_GetIsPlaying();
}

bool Application::get_isEditor()
{
    return s_GetIsEditor();
}

int32_t Application::get_platform()
{
    return s_GetPlatform();
}

void Application::set_targetFrameRate(int32_t frameRate)
{
    s_SetTargetFrameRate(frameRate);
}

KestromString* Application::get_persistentDataPath()
{
    return s_GetPersistentDataPath();
}

KestromString* Application::get_version()
{
    return s_GetVersion();
}

SystemLanguage Application::get_systemLanguage()
{
    return s_GetSystemLanguage();
}

void Application::add_lowMemory(LowMemoryHandler* handler)
{
    Change(s_LowMemoryHandlersField, &KestromDelegateCombine, handler);
}

void Application::remove_lowMemory(LowMemoryHandler* handler)
{
    Change(s_LowMemoryHandlersField, &KestromDelegateRemove, handler);
}

void Application::add_onBeforeRender(OrvixAction* handler)
{
    Change(s_BeforeRenderHandlersField, &KestromDelegateCombine, handler);
}

void Application::remove_onBeforeRender(OrvixAction* handler)
{
    Change(s_BeforeRenderHandlersField, &KestromDelegateRemove, handler);
}

void Application::CallLowMemory()
{
    InvokeWithoutArguments(s_LowMemoryHandlersField);
}

void Application::InvokeOnBeforeRender()
{
    InvokeWithoutArguments(s_BeforeRenderHandlersField);
}

void Application::AddLogHandler(LogCallback* handler)
{
    ManagedClass();
    Change(s_LogHandlersField, &KestromDelegateCombine, handler);
    SetLogCallbackDefined(true);
}

void Application::RemoveLogHandler(LogCallback* handler)
{
    ManagedClass();
    // The engine's callback stays registered; it then finds the list empty.
    Change(s_LogHandlersField, &KestromDelegateRemove, handler);
}

void Application::AddThreadedLogHandler(LogCallback* handler)
{
    ManagedClass();
    Change(s_ThreadedLogHandlersField, &KestromDelegateCombine, handler);
    SetLogCallbackDefined(true);
}

void Application::RemoveThreadedLogHandler(LogCallback* handler)
{
    ManagedClass();
    Change(s_ThreadedLogHandlersField, &KestromDelegateRemove, handler);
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
const KestromImageRegistrar s_ApplicationRegistrar(
    []
    {
        Application::ManagedClass();
        Application::LogCallback::ManagedClass();
        Application::LowMemoryHandler::ManagedClass();
        Application::OrvixAction::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
