// The unhandled-exception handler's record and body.
#include "Runtime/Mono/ManagedApi/CoreModule/UnhandledExceptionHandler.h"

#include <cstddef>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "StandIns/Kestrom/KestromAppDomain.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Bound by this name; the wrapper of the same name below is the one place that calls it.
const InternalCall<void(KestromString*, KestromString*, KestromString*)>
    s_NativeUnhandledExceptionHandler("OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler");

// The cached handler: an UnhandledExceptionEventHandler bound to OnDomainUnhandledException.
KestromField* s_HandlerField = nullptr;

// The class library's exception as its fields lie.
struct SystemException : KestromObject
{
    // The fields follow the object header in this order and are read straight from the runtime's
    // exception objects, so none may be moved or resized.
    KestromString* m_Message;
    // Typed as a plain object because it need not be a string; the handler checks its class before
    // using it as text.
    KestromObject* m_StackTrace;
    // Links to the exception this one wraps; null ends the chain.
    SystemException* m_InnerException;
    int32_t m_HResult;
    static KestromClass* ManagedClass() { return KestromCorlib().exceptionClass; }
};
// A 16-byte header, three 8-byte pointers and a 4-byte result make 44 bytes, padded to 48. The
// check catches a change of total size, but not two pointers swapped.
static_assert(sizeof(SystemException) == kKestromExceptionSize, "laid out as System.Exception");
} // namespace

// A record with fields in both base and derived class is not standard layout, so offsetof
// is not defined for it: the two sizes pin the fields, which follow the header in order.
static_assert(sizeof(KestromObject) == 16 && sizeof(UnhandledExceptionEventArgs) == 32,
              "laid out as the class library's record: exception at 16, flag at 24");

// The class library already has this record, so it is returned rather than defined here.
KestromClass* UnhandledExceptionEventArgs::ManagedClass()
{
    return KestromCorlib().unhandledExceptionEventArgsClass;
}

// Building the record also fills s_HandlerField, so code that uses the field has to call this
// first.
KestromClass* UnhandledExceptionHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<UnhandledExceptionHandler>(CoreModuleImage(), "OrvixEngine",
                                                              "UnhandledExceptionHandler", nullptr, 0, 0x100181)
                .Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher")
                .Method<&UnhandledExceptionHandler::OnDomainUnhandledException>("OnDomainUnhandledException")
                .Method<&UnhandledExceptionHandler::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler")
                .Done();
        s_HandlerField = AddManagedStaticField<KestromObject*>(klass, "s_Handler");
        return klass;
    }();
    return s_Class;
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // Called for its side effect: without it s_HandlerField could still be null when the slot is
    // read below.
    ManagedClass();
    KestromObject* domain = KestromAppDomainCurrent();
    if (domain == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Refers to the static slot, so the new delegate is stored there and later calls reuse it.
    KestromObject*& handler = ManagedStatic<KestromObject*>(s_HandlerField);
    // The target is null because OnDomainUnhandledException is static; the method is looked up by
    // the name it was registered under.
    if (handler == nullptr)
        handler = KestromDelegateNew(KestromCorlib().unhandledExceptionEventHandlerClass, nullptr,
                                     ManagedMethodNamed(ManagedClass(), "OnDomainUnhandledException"));
    KestromAppDomainAddUnhandledException(domain, handler);
}

void UnhandledExceptionHandler::OnDomainUnhandledException(KestromObject* sender, UnhandledExceptionEventArgs* args)
{
    (void)sender;
    if (args == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Gives null when the event carries no object or one that is not an exception.
    SystemException* exception = ManagedAs<SystemException>(args->m_Exception);
    if (exception == nullptr)
    {
        // The native handler is still told of the failure, with nothing to describe it.
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    // Follows the inner links from the outermost exception: if A wraps B and B wraps C, the log
    // gets A, B, C.
    for (SystemException* logged = exception; logged != nullptr; logged = logged->m_InnerException)
        LogManagedException(logged, 0, nullptr);
    // Only the outermost exception goes to the native handler; the inner ones appear in the log
    // alone.
    KestromObject* trace = exception->m_StackTrace;
    // The class is compared before the cast, so a trace that is missing or is some other object is
    // passed as null rather than read as a string.
    KestromString* traceText = trace != nullptr && trace->klass == KestromCorlib().stringClass
                                   ? reinterpret_cast<KestromString*>(trace)
                                   : nullptr;
    // The temporary name lives until the end of this full expression, long enough for its
    // characters to be read into the managed string.
    NativeUnhandledExceptionHandler(KestromStringFromUTF8(ManagedClassFullName(exception->klass).c_str()),
                                    exception->m_Message, traceText);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler(KestromString* exceptionType, KestromString* message,
                                                                KestromString* stackTrace)
{
    // Null strings are passed on unchanged, as happens when the event holds no exception.
    s_NativeUnhandledExceptionHandler(exceptionType, message, stackTrace);
}

namespace
{
// Building the record here makes the class known to the image before RegisterUECatcher is first
// called.
const KestromImageRegistrar s_UnhandledExceptionHandlerRegistrar([] { UnhandledExceptionHandler::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
