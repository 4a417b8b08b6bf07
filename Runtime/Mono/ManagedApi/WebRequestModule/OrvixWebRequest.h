#pragma once
// The web request module's image "OrvixEngine.OrvixWebRequestModule.dll" (namespace
// OrvixEngine.Networking): OrvixWebRequest with its method, URL, headers, handlers, sending and
// disposal; the operation a send returns; the buffering download handler and the raw upload
// handler. Every native member is one of the web module's internal calls; the method and header
// checks run here first, so a refused argument never reaches the native request.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

static const char* const kWebRequestModuleImage = "OrvixEngine.OrvixWebRequestModule.dll";

KestromImage* WebRequestModuleImage();

namespace OrvixEngine::Networking
{
struct WWWForm;

struct DownloadHandler : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();
    void Dispose();
    void InternalDestroy();
    static void Finalize(KestromObject* handler);
};

struct DownloadHandlerBuffer : DownloadHandler
{
    static KestromClass* ManagedClass();
    static DownloadHandlerBuffer* New();
};

struct UploadHandler : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();
    void Dispose();
    void InternalDestroy();
    static void Finalize(KestromObject* handler);
};

struct UploadHandlerRaw : UploadHandler
{
    static KestromClass* ManagedClass();
    // Null data: a handler without payload; an empty array raises ArgumentException (native).
    static UploadHandlerRaw* New(ManagedArray<uint8_t>* data);
};

struct OrvixWebRequest;

struct OrvixWebRequestAsyncOperation : AsyncOperation
{
    OrvixWebRequest* m_WebRequest;

    static KestromClass* ManagedClass();
    OrvixWebRequest* get_webRequest() { return m_WebRequest; }
    void set_webRequest(OrvixWebRequest* request) { m_WebRequest = request; }
};

struct OrvixWebRequest : KestromObject
{
    // The native request's codes of the four built-in methods; 4 is a custom one.
    enum class OrvixWebRequestMethod : int32_t
    {
        Get = 0,
        Post = 1,
        Put = 2,
        Head = 3,
        Custom = 4,
    };
    static KestromClass* OrvixWebRequestMethodClass();

    void* m_Native;
    bool disposeDownloadHandlerOnDispose;
    bool disposeUploadHandlerOnDispose;

    static KestromClass* ManagedClass();
    static OrvixWebRequest* New(KestromString* url, KestromString* method);
    // A ready POST of the form's fields (Post with a null form: no payload, no form headers).
    static OrvixWebRequest* Post(KestromString* uri, WWWForm* form);

    void set_url(KestromString* value);
    // Null or empty raises ArgumentException before any native call; the method stays.
    void set_method(KestromString* value);
    // A null or empty name, or a null value, raises ArgumentException before any native call.
    void SetRequestHeader(KestromString* name, KestromString* value);
    void set_uploadHandler(UploadHandler* handler);
    void set_downloadHandler(DownloadHandler* handler);
    UploadHandler* get_uploadHandler() { return GetUploadHandler(); }
    DownloadHandler* get_downloadHandler() { return GetDownloadHandler(); }
    UploadHandler* GetUploadHandler();
    DownloadHandler* GetDownloadHandler();
    bool get_isDone();
    OrvixWebRequestAsyncOperation* SendWebRequest();
    bool get_disposeDownloadHandlerOnDispose() { return disposeDownloadHandlerOnDispose; }
    void set_disposeDownloadHandlerOnDispose(bool value) { disposeDownloadHandlerOnDispose = value; }
    bool get_disposeUploadHandlerOnDispose() { return disposeUploadHandlerOnDispose; }
    void set_disposeUploadHandlerOnDispose(bool value) { disposeUploadHandlerOnDispose = value; }
    // Disposes the handlers its flags name and destroys the native request; a second call does
    // nothing, and the finaliser no longer runs.
    void Dispose();
    void DisposeHandlers();
    void InternalSetDefaults();
    static void Finalize(KestromObject* request);
};
static_assert(sizeof(OrvixWebRequest) == 32, "the native request, then the two flags");
} // namespace OrvixEngine::Networking

template <> struct ManagedTypeOf<OrvixEngine::Networking::OrvixWebRequest::OrvixWebRequestMethod>
{
    static KestromClass* Class() { return OrvixEngine::Networking::OrvixWebRequest::OrvixWebRequestMethodClass(); }
    static std::string Name() { return "OrvixEngine.Networking.OrvixWebRequest/OrvixWebRequestMethod"; }
};
