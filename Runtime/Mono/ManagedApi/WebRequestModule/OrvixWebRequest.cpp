// The web request's managed members: argument checks here, everything else in the web module's
// internal calls.
#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WebRequestUtils.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

KestromImage* WebRequestModuleImage()
{
    return KestromDefineImage(kWebRequestModuleImage);
}

namespace OrvixEngine::Networking
{
namespace
{
const char kNamespace[] = "OrvixEngine.Networking";
// The local base a relative URL completes against: nothing is fetched from it by itself.
const char kLocalBaseUrl[] = "http://localhost/";

const InstanceInternalCall<void(OrvixWebRequest*)>
    s_InternalCreate("OrvixEngine.Networking.OrvixWebRequest::InternalCreate");
const InstanceInternalCall<void(OrvixWebRequest*)>
    s_InternalDestroy("OrvixEngine.Networking.OrvixWebRequest::InternalDestroy");
const InstanceInternalCall<OrvixWebRequestAsyncOperation*(OrvixWebRequest*)>
    s_InternalBegin("OrvixEngine.Networking.OrvixWebRequest::InternalBegin");
const InstanceInternalCall<void(OrvixWebRequest*, OrvixWebRequest::OrvixWebRequestMethod)>
    s_InternalSetMethod("OrvixEngine.Networking.OrvixWebRequest::InternalSetMethod");
const InstanceInternalCall<void(OrvixWebRequest*, KestromString*)>
    s_InternalSetCustomMethod("OrvixEngine.Networking.OrvixWebRequest::InternalSetCustomMethod");
const InstanceInternalCall<void(OrvixWebRequest*, KestromString*)>
    s_InternalSetUrl("OrvixEngine.Networking.OrvixWebRequest::InternalSetUrl");
const InstanceInternalCall<bool(OrvixWebRequest*)> s_GetIsDone("OrvixEngine.Networking.OrvixWebRequest::get_isDone");
const InstanceInternalCall<void(OrvixWebRequest*, KestromString*, KestromString*)>
    s_InternalSetRequestHeader("OrvixEngine.Networking.OrvixWebRequest::InternalSetRequestHeader");
const InstanceInternalCall<UploadHandler*(OrvixWebRequest*)>
    s_GetUploadHandler("OrvixEngine.Networking.OrvixWebRequest::GetUploadHandler");
const InstanceInternalCall<void(OrvixWebRequest*, UploadHandler*)>
    s_SetUploadHandler("OrvixEngine.Networking.OrvixWebRequest::set_uploadHandler");
const InstanceInternalCall<DownloadHandler*(OrvixWebRequest*)>
    s_GetDownloadHandler("OrvixEngine.Networking.OrvixWebRequest::GetDownloadHandler");
const InstanceInternalCall<void(OrvixWebRequest*, DownloadHandler*)>
    s_SetDownloadHandler("OrvixEngine.Networking.OrvixWebRequest::set_downloadHandler");
const InstanceInternalCall<void(UploadHandler*, ManagedArray<uint8_t>*)>
    s_InternalCreateRaw("OrvixEngine.Networking.UploadHandler::InternalCreateRaw");
const InstanceInternalCall<void(UploadHandler*)>
    s_UploadInternalDestroy("OrvixEngine.Networking.UploadHandler::InternalDestroy");
const InstanceInternalCall<void(DownloadHandler*)>
    s_InternalCreateBuffer("OrvixEngine.Networking.DownloadHandler::InternalCreateBuffer");
const InstanceInternalCall<void(DownloadHandler*)>
    s_DownloadInternalDestroy("OrvixEngine.Networking.DownloadHandler::InternalDestroy");

// Upper case as the current culture has it; this player runs the invariant culture's rules (the
// ASCII and Latin-1 letters).
KestromString* UpperCased(const KestromString* text)
{
    KestromString* upper = KestromAllocateString(text->length);
    for (int32_t i = 0; i < text->length; ++i)
    {
        const uint16_t c = text->chars[i];
        const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        upper->chars[i] = lower ? uint16_t(c - 0x20) : c;
    }
    return upper;
}

template <class Call, class... Args> void IfResolved(const Call& call, Args... args)
{
    // A finaliser runs without raising: a player without the web module has nothing to release.
    if (call.Resolves())
        call(args...);
}
} // namespace

OrvixWebRequest* OrvixWebRequest::New(KestromString* url, KestromString* method)
{
    auto* request = static_cast<OrvixWebRequest*>(KestromAllocateObject(ManagedClass()));
    s_InternalCreate(request);
    request->InternalSetDefaults();
    request->set_url(url);
    request->set_method(method);
    return request;
}

void OrvixWebRequest::InternalSetDefaults()
{
    disposeDownloadHandlerOnDispose = true;
    disposeUploadHandlerOnDispose = true;
}

void OrvixWebRequest::set_url(KestromString* value)
{
    s_InternalSetUrl(this,
                     OrvixEngineInternal::WebRequestUtils::MakeInitialUrl(value, KestromStringFromUTF8(kLocalBaseUrl)));
}

void OrvixWebRequest::set_method(KestromString* value)
{
    if (value == nullptr || value->length == 0)
        KestromThrowCorlib("ArgumentException", "Cannot set a OrvixWebRequest's method to an empty or null string");
    static const char* const kBuiltIn[] = {"GET", "POST", "PUT", "HEAD"};
    KestromString* upper = UpperCased(value);
    for (int32_t code = 0; code < 4; ++code)
        if (ManagedTextEquals(upper, kBuiltIn[code]))
        {
            s_InternalSetMethod(this, OrvixWebRequestMethod(code));
            return;
        }
    s_InternalSetCustomMethod(this, upper);
}

void OrvixWebRequest::SetRequestHeader(KestromString* name, KestromString* value)
{
    if (name == nullptr || name->length == 0)
        KestromThrowCorlib("ArgumentException", "Cannot set a Request Header with a null or empty name");
    if (value == nullptr)
        KestromThrowCorlib("ArgumentException", "Cannot set a Request header with a null");
    s_InternalSetRequestHeader(this, name, value);
}

void OrvixWebRequest::set_uploadHandler(UploadHandler* handler)
{
    s_SetUploadHandler(this, handler);
}

void OrvixWebRequest::set_downloadHandler(DownloadHandler* handler)
{
    s_SetDownloadHandler(this, handler);
}

UploadHandler* OrvixWebRequest::GetUploadHandler()
{
    return s_GetUploadHandler(this);
}

DownloadHandler* OrvixWebRequest::GetDownloadHandler()
{
    return s_GetDownloadHandler(this);
}

bool OrvixWebRequest::get_isDone()
{
    return s_GetIsDone(this);
}

OrvixWebRequestAsyncOperation* OrvixWebRequest::SendWebRequest()
{
    OrvixWebRequestAsyncOperation* operation = s_InternalBegin(this);
    if (operation != nullptr)
        operation->set_webRequest(this);
    return operation;
}

void OrvixWebRequest::DisposeHandlers()
{
    if (disposeDownloadHandlerOnDispose)
        if (DownloadHandler* handler = GetDownloadHandler())
            handler->Dispose();
    if (disposeUploadHandlerOnDispose)
        if (UploadHandler* handler = GetUploadHandler())
            handler->Dispose();
}

void OrvixWebRequest::Dispose()
{
    if (m_Native == nullptr)
        return;
    DisposeHandlers();
    s_InternalDestroy(this);
    KestromSuppressFinalize(this);
}

void OrvixWebRequest::Finalize(KestromObject* object)
{
    auto* request = static_cast<OrvixWebRequest*>(object);
    if (request->m_Native == nullptr || !s_InternalDestroy.Resolves())
        return;
    try
    {
        request->DisposeHandlers();
    }
    catch (const KestromException&)
    {
        // The request is released below all the same.
    }
    s_InternalDestroy(request);
}

OrvixWebRequest* OrvixWebRequest::Post(KestromString* uri, WWWForm* form)
{
    OrvixWebRequest* request = New(uri, KestromStringFromUTF8("POST"));
    ManagedArray<uint8_t>* data = form != nullptr ? form->get_data() : nullptr;
    if (data != nullptr && data->Length() == 0)
        data = nullptr;
    request->set_uploadHandler(UploadHandlerRaw::New(data));
    request->set_downloadHandler(DownloadHandlerBuffer::New());
    if (form != nullptr)
    {
        ManagedStringDictionary<KestromString*>* headers = form->get_headers();
        for (int32_t i = 0; i < headers->get_Count(); ++i)
            request->SetRequestHeader(headers->KeyAt(i), headers->ValueAt(i));
    }
    return request;
}

void DownloadHandler::Dispose()
{
    InternalDestroy();
    KestromSuppressFinalize(this);
}

void DownloadHandler::InternalDestroy()
{
    s_DownloadInternalDestroy(this);
}

void DownloadHandler::Finalize(KestromObject* handler)
{
    IfResolved(s_DownloadInternalDestroy, static_cast<DownloadHandler*>(handler));
}

DownloadHandlerBuffer* DownloadHandlerBuffer::New()
{
    auto* handler = static_cast<DownloadHandlerBuffer*>(KestromAllocateObject(ManagedClass()));
    s_InternalCreateBuffer(handler);
    return handler;
}

void UploadHandler::Dispose()
{
    InternalDestroy();
    KestromSuppressFinalize(this);
}

void UploadHandler::InternalDestroy()
{
    s_UploadInternalDestroy(this);
}

void UploadHandler::Finalize(KestromObject* handler)
{
    IfResolved(s_UploadInternalDestroy, static_cast<UploadHandler*>(handler));
}

UploadHandlerRaw* UploadHandlerRaw::New(ManagedArray<uint8_t>* data)
{
    auto* handler = static_cast<UploadHandlerRaw*>(KestromAllocateObject(ManagedClass()));
    s_InternalCreateRaw(handler, data);
    return handler;
}

namespace
{
template <class C> KestromClass* WithFinalizer(ManagedClassDefinition<C>& definition, void (*finalizer)(KestromObject*))
{
    KestromClass* klass = definition.Done();
    klass->finalizer = finalizer;
    return klass;
}
} // namespace

KestromClass* DownloadHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DownloadHandler> definition(WebRequestModuleImage(), kNamespace, "DownloadHandler",
                                                           nullptr);
        definition.Field<&DownloadHandler::m_Ptr>("m_Ptr", 0x3)
            .Method<&DownloadHandler::Dispose>("Dispose")
            .Method<&DownloadHandler::InternalDestroy>("InternalDestroy");
        return WithFinalizer(definition, &DownloadHandler::Finalize);
    }();
    return s_Class;
}

KestromClass* DownloadHandlerBuffer::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DownloadHandlerBuffer> definition(
            WebRequestModuleImage(), kNamespace, "DownloadHandlerBuffer", ManagedClassOf<DownloadHandler>());
        return WithFinalizer(definition, &DownloadHandler::Finalize);
    }();
    return s_Class;
}

KestromClass* UploadHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<UploadHandler> definition(WebRequestModuleImage(), kNamespace, "UploadHandler", nullptr);
        definition.Field<&UploadHandler::m_Ptr>("m_Ptr", 0x3)
            .Method<&UploadHandler::Dispose>("Dispose")
            .Method<&UploadHandler::InternalDestroy>("InternalDestroy");
        return WithFinalizer(definition, &UploadHandler::Finalize);
    }();
    return s_Class;
}

KestromClass* UploadHandlerRaw::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<UploadHandlerRaw> definition(WebRequestModuleImage(), kNamespace, "UploadHandlerRaw",
                                                            ManagedClassOf<UploadHandler>());
        return WithFinalizer(definition, &UploadHandler::Finalize);
    }();
    return s_Class;
}

KestromClass* OrvixWebRequestAsyncOperation::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<OrvixWebRequestAsyncOperation> definition(
            WebRequestModuleImage(), kNamespace, "OrvixWebRequestAsyncOperation", ManagedClassOf<AsyncOperation>());
        definition
            .Field<&OrvixWebRequestAsyncOperation::m_WebRequest>("<webRequest>k__BackingField", kKestromFieldPrivate)
            .Method<&OrvixWebRequestAsyncOperation::get_webRequest>("get_webRequest")
            .Method<&OrvixWebRequestAsyncOperation::set_webRequest>("set_webRequest");
        return WithFinalizer(definition, &AsyncOperation::Finalize);
    }();
    return s_Class;
}

KestromClass* OrvixWebRequest::OrvixWebRequestMethodClass()
{
    static KestromClass* s_Class = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromClass* klass = KestromDefineNestedClass(ManagedClassOf<OrvixWebRequest>(), "OrvixWebRequestMethod",
                                                       corlib.enumClass, kKestromClassValueType | kKestromClassEnum);
        klass->type.code = kKestromTypeValueType;
        klass->enumBaseType = &corlib.int32Class->type;
        KestromAddField(klass, "value__", &corlib.int32Class->type, 0x606);
        const char* const names[] = {"Get", "Post", "Put", "Head", "Custom"};
        for (int32_t code = 0; code < 5; ++code)
            KestromAddEnumValue(klass, names[code], code);
        return klass;
    }();
    return s_Class;
}

KestromClass* OrvixWebRequest::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<OrvixWebRequest> definition(WebRequestModuleImage(), kNamespace, "OrvixWebRequest",
                                                           nullptr);
        definition.Field<&OrvixWebRequest::m_Native>("m_Ptr", 0x3)
            .Field<&OrvixWebRequest::disposeDownloadHandlerOnDispose>(
                "<disposeDownloadHandlerOnDispose>k__BackingField", kKestromFieldPrivate)
            .Field<&OrvixWebRequest::disposeUploadHandlerOnDispose>("<disposeUploadHandlerOnDispose>k__BackingField",
                                                                    0x1)
            .Method<&OrvixWebRequest::Post>("Post")
            .Method<&OrvixWebRequest::set_url>("set_url")
            .Method<&OrvixWebRequest::set_method>("set_method")
            .Method<&OrvixWebRequest::SetRequestHeader>("SetRequestHeader")
            .Method<&OrvixWebRequest::set_uploadHandler>("set_uploadHandler")
            .Method<&OrvixWebRequest::set_downloadHandler>("set_downloadHandler")
            .Method<&OrvixWebRequest::get_uploadHandler>("get_uploadHandler")
            .Method<&OrvixWebRequest::get_downloadHandler>("get_downloadHandler")
            .Method<&OrvixWebRequest::GetUploadHandler>("GetUploadHandler")
            .Method<&OrvixWebRequest::GetDownloadHandler>("GetDownloadHandler")
            .Method<&OrvixWebRequest::get_isDone>("get_isDone")
            .Method<&OrvixWebRequest::SendWebRequest>("SendWebRequest")
            .Method<&OrvixWebRequest::get_disposeDownloadHandlerOnDispose>("get_disposeDownloadHandlerOnDispose")
            .Method<&OrvixWebRequest::set_disposeDownloadHandlerOnDispose>("set_disposeDownloadHandlerOnDispose")
            .Method<&OrvixWebRequest::get_disposeUploadHandlerOnDispose>("get_disposeUploadHandlerOnDispose")
            .Method<&OrvixWebRequest::set_disposeUploadHandlerOnDispose>("set_disposeUploadHandlerOnDispose")
            .Method<&OrvixWebRequest::Dispose>("Dispose")
            .Method<&OrvixWebRequest::DisposeHandlers>("DisposeHandlers")
            .Method<&OrvixWebRequest::InternalSetDefaults>("InternalSetDefaults");
        return WithFinalizer(definition, &OrvixWebRequest::Finalize);
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_OrvixWebRequestRegistrar(
    []
    {
        WebRequestModuleImage();
        DownloadHandler::ManagedClass();
        DownloadHandlerBuffer::ManagedClass();
        UploadHandler::ManagedClass();
        UploadHandlerRaw::ManagedClass();
        OrvixWebRequestAsyncOperation::ManagedClass();
        OrvixWebRequest::ManagedClass();
        OrvixWebRequest::OrvixWebRequestMethodClass();
    });
} // namespace
} // namespace OrvixEngine::Networking
