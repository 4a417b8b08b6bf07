#pragma once
// The image "OrvixEngine.OrvixWebRequestWWWModule.dll": OrvixEngine.WWW, a form posted at once and
// waited on in a coroutine (it keeps the coroutine waiting while its request runs; a failed request
// is finished too).
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"

static const char* const kWebRequestWWWModuleImage = "OrvixEngine.OrvixWebRequestWWWModule.dll";

namespace OrvixEngine
{
struct WWW : CustomWaitInstruction
{
    Networking::OrvixWebRequest* m_Request;

    static KestromClass* ManagedClass();
    // The request is under way when this returns.
    static WWW* New(KestromString* url, Networking::WWWForm* form);
    bool get_isDone();
    bool get_keepWaiting();
    // Disposes the request and both its handlers; one still running is aborted.
    void Dispose();
};
} // namespace OrvixEngine
