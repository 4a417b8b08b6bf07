// The managed web-request API's internal calls. A refusal is a managed exception with its own text;
// the native objects stay as they were.
#include "Modules/Web/WebRequestInternalCalls.h"

#include <cstring>

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebRequestError.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// A wrapper's first field: its native object, null once destroyed.
void*& NativeField(ScriptingObjectPtr object)
{
    // Returned as a reference, so the same helper reads the field, fills it on creation and clears
    // it on destruction.
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kManagedWrapperNativePointerOffset);
}

// Null for a null wrapper and for one whose native object is gone. The field is an untyped
// pointer, so T must be the exact type the pointer had when it was stored; a derived or base type
// would not be adjusted by this cast.
template <typename T> T* NativeOf(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<T*>(NativeField(object)) : nullptr;
}

// Turns a cleared field into a managed exception. The dereference below relies on the raise
// leaving the function.
OrvixWebRequest& RequestOrRaise(ScriptingObjectPtr self)
{
    OrvixWebRequest* request = NativeOf<OrvixWebRequest>(self);
    if (request == nullptr)
        RaiseNullReferenceException("OrvixWebRequest has already been destroyed");
    return *request;
}

// The request, checked to be alive and still unsent.
OrvixWebRequest& UnsentRequestOrRaise(ScriptingObjectPtr self, const char* sentMessage)
{
    // The destroyed check comes first, so a destroyed request raises a null reference exception
    // and not the "already sent" message.
    OrvixWebRequest& request = RequestOrRaise(self);
    if (!request.IsConfigurable())
        RaiseInvalidOperationException("%s", sentMessage);
    return request;
}

// Codes 2 to 38 raise their fixed message; a code outside that range, such as 39, has none and
// raises "Unknown Error".
void RaiseForCode(int32_t code)
{
    const char* message = GetWebRequestErrorMessage(code);
    RaiseInvalidOperationException("%s", message != nullptr ? message : "Unknown Error");
}

// Separates two cases: no handler set gives a managed null, while a handler that the request still
// holds after its wrapper was destroyed raises. The second arises because the InternalDestroy
// calls detach the wrapper but drop just one reference.
template <typename Handler> ScriptingObjectPtr WrapperOrRaise(Handler* handler, const char* destroyedMessage)
{
    if (handler == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = handler->GetScriptingWrapper();
    if (wrapper == nullptr)
        RaiseNullReferenceException("%s", destroyedMessage);
    return wrapper;
}
} // namespace

// For native callers: answers null where the internal calls would raise.
OrvixWebRequest* GetNativeWebRequest(ScriptingObjectPtr self)
{
    return NativeOf<OrvixWebRequest>(self);
}

void OrvixWebRequest_InternalCreate(ScriptingObjectPtr self)
{
    OrvixWebRequestManager* manager = GetWebRequestManager();
    // Without a manager the request is null too, so both messages below are logged. The wrapper's
    // field then stays null, and later calls on it raise as if the request had been destroyed.
    OrvixWebRequest* request = manager != nullptr ? manager->CreateRequest() : nullptr;
    if (manager == nullptr)
        ErrorString("Cannot create web request without initializing the system");
    if (request == nullptr)
        ErrorString("Unable to initialize OrvixWebRequest");
    // The wrapper takes over the new request's reference; with no wrapper to hold it, the
    // reference is dropped at once.
    if (self != nullptr)
        NativeField(self) = request;
    else if (request != nullptr)
        request->Release();
}

// Safe to repeat: the first call clears the field, so a second one finds null and returns.
void OrvixWebRequest_InternalDestroy(ScriptingObjectPtr self)
{
    OrvixWebRequest* request = NativeOf<OrvixWebRequest>(self);
    if (request == nullptr)
        return;
    // Release gives up only the wrapper's reference, and another holder could keep the request
    // alive, so it is aborted first.
    request->Abort();
    request->Release();
    NativeField(self) = nullptr;
}

ScriptingObjectPtr OrvixWebRequest_InternalBegin(ScriptingObjectPtr self)
{
    OrvixWebRequest& request =
        UnsentRequestOrRaise(self, "OrvixWebRequest has already been sent; cannot begin sending the request again");
    OrvixWebRequestAsyncOperation* operation =
        CreateAsyncOperation<OrvixWebRequestAsyncOperation>(kMemWebRequest, &request);
    // A second reference beside the creator's. On success the creator's passes to the managed
    // operation and this one stays with the request's side.
    operation->AddRef();
    // Attached before Begin, so the operation is already in place however soon the request
    // progresses or ends.
    request.SetAsyncOperation(operation);
    const int32_t result = request.Begin();
    // Codes 0 (OK) and 1 (Continue) mean the request has begun. From 2 up, for example 5 for a
    // malformed URL, the setup is undone before the exception is raised.
    if (result >= kWebErrorUnknown)
    {
        // Detached first, so the request keeps no pointer to the operation that the two releases
        // let go: one for the added reference, one for the creator's.
        request.SetAsyncOperation(nullptr);
        operation->Release();
        operation->Release();
        RaiseForCode(result);
    }
    // By now the request is running. Failing to make the managed object therefore returns null and
    // does not stop the transfer.
    ScriptingClassPtr operationClass = GetWebRequestScriptingClasses().orvixWebRequestAsyncOperation;
    ScriptingObjectPtr managed = operationClass != nullptr ? CreateScriptingObject(operationClass) : nullptr;
    if (managed == nullptr)
    {
        // No managed class to hand it out with: the creator's reference has no owner.
        operation->Release();
        return nullptr;
    }
    // The creator's reference now belongs to the managed operation.
    NativeField(managed) = operation;
    // Done after the field is set, so the wrapper already leads to its native operation when it is
    // attached.
    operation->AttachManagedWrapper(managed);
    return managed;
}

void OrvixWebRequest_InternalSetMethod(ScriptingObjectPtr self, int32_t method)
{
    OrvixWebRequest& request = UnsentRequestOrRaise(
        self, "OrvixWebRequest has already been sent and its request method can no longer be altered");
    request.SetMethod(method);
}

void OrvixWebRequest_InternalSetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr method)
{
    OrvixWebRequest& request = UnsentRequestOrRaise(
        self, "OrvixWebRequest has already been sent and its request method can no longer be altered");
    // The local string owns the UTF-8 bytes that c_str() points to and must live through the call
    // below.
    const core::string text = ScriptingStringToUTF8(method);
    // Whatever code the request refuses with, the script sees this one message, unlike the header
    // and handler setters, which raise the code's own.
    if (request.SetCustomMethod(text.c_str()) != kWebErrorOK)
        RaiseInvalidOperationException("%s", "Cannot modify request at this time");
}

void OrvixWebRequest_InternalSetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    OrvixWebRequest& request =
        UnsentRequestOrRaise(self, "OrvixWebRequest has already been sent and its URL cannot be altered");
    const core::string text = ScriptingStringToUTF8(url);
    // As with the custom method, the particular refusal code is not passed on to the script.
    if (request.SetUrl(text.c_str()) != kWebErrorOK)
        RaiseInvalidOperationException("%s", "Cannot modify request at this time");
}

bool OrvixWebRequest_get_isDone(ScriptingObjectPtr self)
{
    // Allowed before and after sending; only a destroyed request raises.
    return RequestOrRaise(self).IsDone();
}

void OrvixWebRequest_InternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name,
                                              ScriptingStringPtr value)
{
    OrvixWebRequest& request =
        UnsentRequestOrRaise(self, "OrvixWebRequest has already been sent and its request headers cannot be altered");
    const core::string nameText = ScriptingStringToUTF8(name);
    const core::string valueText = ScriptingStringToUTF8(value);
    // A NUL inside either text would hide the rest of it from the checks.
    if (nameText.size() != std::strlen(nameText.c_str()))
        RaiseForCode(kWebErrorHeaderNameInvalid);
    // size() counts embedded NULs while strlen stops at the first: "ab", NUL, "cd" gives 5 against
    // 2 and is refused. The name is tested first, so when both are bad the name's error is raised.
    if (valueText.size() != std::strlen(valueText.c_str()))
        RaiseForCode(kWebErrorHeaderValueInvalid);
    // The request applies its own rules to the text, and its code picks the message, for example
    // 34 for a reserved header.
    const int32_t code = request.SetRequestHeader(nameText.c_str(), valueText.c_str());
    if (code != kWebErrorOK)
        RaiseForCode(code);
}

ScriptingObjectPtr OrvixWebRequest_GetUploadHandler(ScriptingObjectPtr self)
{
    // Hands back the managed object the handler is attached to, not a new one, so scripts get the
    // same instance they set.
    return WrapperOrRaise(RequestOrRaise(self).GetUploadHandler(), "UploadHandler has already been destroyed");
}

void OrvixWebRequest_set_uploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    OrvixWebRequest& request =
        UnsentRequestOrRaise(self, "OrvixWebRequest has already been sent; cannot modify the upload handler");
    // A null argument and a wrapper whose native handler was destroyed both arrive here as null.
    const int32_t code = request.SetUploadHandler(NativeOf<UploadHandler>(handler));
    if (code != kWebErrorOK)
        RaiseForCode(code);
}

ScriptingObjectPtr OrvixWebRequest_GetDownloadHandler(ScriptingObjectPtr self)
{
    return WrapperOrRaise(RequestOrRaise(self).GetDownloadHandler(), "DownloadHandler has already been destroyed");
}

void OrvixWebRequest_set_downloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    OrvixWebRequest& request =
        UnsentRequestOrRaise(self, "OrvixWebRequest has already been sent; cannot modify the download handler");
    // The field is read back as DownloadHandler, the type DownloadHandler_InternalCreateBuffer
    // stored.
    const int32_t code = request.SetDownloadHandler(NativeOf<DownloadHandler>(handler));
    if (code != kWebErrorOK)
        RaiseForCode(code);
}

// A null array makes a handler without data, whose Read answers kReadFailed, whereas an empty
// array is refused. The refusal comes before any allocation, so there is nothing to undo.
void UploadHandler_InternalCreateRaw(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    UploadHandlerRaw* handler = nullptr;
    if (data != nullptr)
    {
        const uint32_t length = GetScriptingArrayLength(data);
        if (length == 0)
            RaiseArgumentException("Cannot create a data handler without payload data");
        // The constructor copies the bytes, so the script may change or drop its array afterwards.
        handler = EngineNew<UploadHandlerRaw>(kMemWebRequest, GetScriptingArrayElementPtr(data, 0, 1), length);
    }
    else
        handler = EngineNew<UploadHandlerRaw>(kMemWebRequest, nullptr, 0);
    // Converted to the base pointer before it is stored as void*, because NativeOf<UploadHandler>
    // later reads it back as exactly that type. The handler's initial reference now belongs to the
    // wrapper.
    NativeField(self) = static_cast<UploadHandler*>(handler);
    // The strong handle keeps the managed object from being collected until
    // UploadHandler_InternalDestroy detaches it.
    handler->SetScriptingWrapper(self);
}

void UploadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    UploadHandler* handler = NativeOf<UploadHandler>(self);
    if (handler == nullptr)
        return;
    // Detaching must precede Release, which may free the handler. If a request still holds it, the
    // native handler lives on without a wrapper and the request's getter raises.
    handler->SetScriptingWrapper(nullptr);
    NativeField(self) = nullptr;
    handler->Release();
}

void DownloadHandler_InternalCreateBuffer(ScriptingObjectPtr self)
{
    // Held as the base type from the start, so the stored pointer matches what
    // NativeOf<DownloadHandler> reads.
    DownloadHandler* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
    NativeField(self) = handler;
    handler->SetScriptingWrapper(self);
}

void DownloadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    DownloadHandler* handler = NativeOf<DownloadHandler>(self);
    if (handler == nullptr)
        return;
    // Same order as for upload handlers: detach, clear the field, then release, since the handler
    // may not be touched after its last reference goes.
    handler->SetScriptingWrapper(nullptr);
    NativeField(self) = nullptr;
    handler->Release();
}

void RegisterWebRequestInternalCalls()
{
    // Each name must match the managed declaration's namespace, class and method exactly. The
    // casts erase the signatures, so the compiler cannot notice when a function's parameters and
    // its managed declaration drift apart; change both together. Being static, the table outlives
    // this call.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.Networking.OrvixWebRequest::InternalCreate",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalCreate)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalDestroy",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalDestroy)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalBegin",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalBegin)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalSetMethod",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalSetMethod)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalSetCustomMethod",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalSetCustomMethod)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalSetUrl",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalSetUrl)},
        {"OrvixEngine.Networking.OrvixWebRequest::get_isDone",
         reinterpret_cast<const void*>(&OrvixWebRequest_get_isDone)},
        {"OrvixEngine.Networking.OrvixWebRequest::InternalSetRequestHeader",
         reinterpret_cast<const void*>(&OrvixWebRequest_InternalSetRequestHeader)},
        {"OrvixEngine.Networking.OrvixWebRequest::GetUploadHandler",
         reinterpret_cast<const void*>(&OrvixWebRequest_GetUploadHandler)},
        {"OrvixEngine.Networking.OrvixWebRequest::set_uploadHandler",
         reinterpret_cast<const void*>(&OrvixWebRequest_set_uploadHandler)},
        {"OrvixEngine.Networking.OrvixWebRequest::GetDownloadHandler",
         reinterpret_cast<const void*>(&OrvixWebRequest_GetDownloadHandler)},
        {"OrvixEngine.Networking.OrvixWebRequest::set_downloadHandler",
         reinterpret_cast<const void*>(&OrvixWebRequest_set_downloadHandler)},
        {"OrvixEngine.Networking.UploadHandler::InternalCreateRaw",
         reinterpret_cast<const void*>(&UploadHandler_InternalCreateRaw)},
        {"OrvixEngine.Networking.UploadHandler::InternalDestroy",
         reinterpret_cast<const void*>(&UploadHandler_InternalDestroy)},
        {"OrvixEngine.Networking.DownloadHandler::InternalCreateBuffer",
         reinterpret_cast<const void*>(&DownloadHandler_InternalCreateBuffer)},
        {"OrvixEngine.Networking.DownloadHandler::InternalDestroy",
         reinterpret_cast<const void*>(&DownloadHandler_InternalDestroy)},
    };
    RegisterInternalCallTable(kCalls);
}
