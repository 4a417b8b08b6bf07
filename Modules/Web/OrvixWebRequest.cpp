// The request pipeline. Steps sit on a stack that RunSteps pops under the steps mutex; a null entry
// suspends the run until main-thread work (resolving a redirect, completing a handler) schedules it
// again. The runner holds a reference of its own while steps are pending.
#include "Modules/Web/OrvixWebRequest.h"

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/TransportVFS.h"
#include "Modules/Web/TransportiPhone.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebRequestError.h"
#include "Modules/Web/WebRequestUrl.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// Runs on the main thread with the reference FinalizeStep took out of the request, and gives it up
// after the callbacks. If it was the last one, the operation's destructor also releases the
// request.
void CompleteOperationJob(void* userData)
{
    OrvixWebRequestAsyncOperation* operation = static_cast<OrvixWebRequestAsyncOperation*>(userData);
    operation->InvokeCompletion();
    operation->Release();
}

// The comparison is exact, so only the lower-case spellings match.
bool IsWebScheme(const core::string& scheme)
{
    return scheme == "http" || scheme == "https";
}
} // namespace

// The operation holds a reference because IsDone and GetProgress read through the request, which
// may otherwise be released by its creator first.
OrvixWebRequestAsyncOperation::OrvixWebRequestAsyncOperation(OrvixWebRequest* request)
    : AsyncOperation(kMemWebRequest), m_Request(request)
{
    m_Request->Retain();
}

OrvixWebRequestAsyncOperation::~OrvixWebRequestAsyncOperation()
{
    m_Request->Release();
}

bool OrvixWebRequestAsyncOperation::IsDone() const
{
    return m_Request->IsDone();
}

// Averages the handlers that are present: an upload at 1.0 and a download at 0.5 give 0.75, and an
// upload alone counts in full. Without handlers it stays at 0 until the request is done. The clamp
// is there because a handler's own figure is passed on unchecked.
float OrvixWebRequestAsyncOperation::GetProgress() const
{
    if (m_Request->IsDone())
        return 1.0f;
    int handlers = 0;
    float sum = 0.0f;
    if (m_Request->GetUploadHandler() != nullptr)
    {
        ++handlers;
        sum += m_Request->GetUploadProgress();
    }
    if (m_Request->GetDownloadHandler() != nullptr)
    {
        ++handlers;
        sum += m_Request->GetDownloadProgress();
    }
    if (handlers == 0)
        return 0.0f;
    const float progress = sum / handlers;
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

// The first reference belongs to the creator. The manager may be absent, in which case the request
// is simply not registered.
OrvixWebRequest::OrvixWebRequest()
    : m_RefCount(1), m_Transport(nullptr), m_DownloadHandler(nullptr), m_UploadHandler(nullptr), m_Url(kMemWebRequest),
      m_Method(kWebMethodGet), m_CustomMethod(kMemWebRequest), m_Result(kWebErrorOK), m_State(kStateCreated),
      m_Steps(kMemWebRequest), m_AsyncOperation(nullptr), m_TimeoutMsec(kWebTimeoutNone), m_Aborted(false),
      m_RedirectError(0)
{
    m_Redirects.SetLimit(RedirectHelper::kDefaultLimit);
    if (OrvixWebRequestManager* manager = GetWebRequestManager())
        manager->RegisterRequest(this);
}

OrvixWebRequest::~OrvixWebRequest()
{
    // Unregistered before anything is released, so the manager does not list a request that is
    // partly torn down.
    if (OrvixWebRequestManager* manager = GetWebRequestManager())
        manager->UnregisterRequest(this);
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    OrvixWebRequestTransport* transport = m_Transport.exchange(nullptr);
    if (transport != nullptr)
    {
        transport->~OrvixWebRequestTransport();
        FreeMemory(transport, kMemWebRequest);
    }
}

// Chosen once, from the URL at the time of PrepareStep. The same transport then serves later
// redirects, which fits because ComputeRedirect accepts only http and https targets.
OrvixWebRequestTransport* OrvixWebRequest::CreateTransport()
{
    if (WebTextStartsWith(m_Url.c_str(), "file://"))
        return EngineNew<TransportVFS>(kMemWebRequest);
    return EngineNew<TransportiPhone>(kMemWebRequest);
}

void OrvixWebRequest::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Reached only by the holder of the last reference. Aborting comes first, while the transport
    // and the download handler still exist; it also happens for a request that was never sent or
    // has already finished.
    Abort();
    // The object's memory belongs to the memory manager, so it is destroyed and freed in two steps
    // instead of with delete.
    this->~OrvixWebRequest();
    FreeMemory(this, kMemWebRequest);
}

int32_t OrvixWebRequest::SetRedirectLimit(int32_t limit)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    return m_Redirects.SetLimit(limit);
}

int32_t OrvixWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    // Setting the same handler again must stop here: releasing it below could drop its last
    // reference just before it is retained.
    if (handler == m_UploadHandler)
        return kWebErrorOK;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    // The request keeps its own reference until the handler is replaced or the request destroyed;
    // null detaches the current one.
    m_UploadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

int32_t OrvixWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    // The same early return as for uploads, for the same reason: release comes before retain.
    if (handler == m_DownloadHandler)
        return kWebErrorOK;
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    m_DownloadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

int32_t OrvixWebRequest::SetUrl(const char* url)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_Url.assign(url);
    return kWebErrorOK;
}

// Any number is stored here; the range is checked only in Begin. Clearing the custom text keeps an
// earlier custom method from lingering.
int32_t OrvixWebRequest::SetMethod(int32_t method)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod.clear();
    m_Method = method;
    return kWebErrorOK;
}

// The text is not checked here either, so a bad name is reported by Begin as
// kWebErrorInvalidMethod.
int32_t OrvixWebRequest::SetCustomMethod(const char* method)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod.assign(method);
    m_Method = kWebMethodCustom;
    return kWebErrorOK;
}

int32_t OrvixWebRequest::SetRequestHeader(const char* name, const char* value)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    return m_Headers.SetChecked(name, value, true);
}

int32_t OrvixWebRequest::SetTimeoutMsec(uint64_t timeout)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_TimeoutMsec = timeout;
    return kWebErrorOK;
}

bool OrvixWebRequest::IsMethodSendable() const
{
    // Relies on the enumerators' order: kWebMethodGet must stay the lowest and kWebMethodCustom
    // the highest.
    if (m_Method < kWebMethodGet || m_Method > kWebMethodCustom)
        return false;
    // A custom method goes on the request line as it is: only a token may, or it could end the
    // line and start another request.
    return m_Method != kWebMethodCustom || HeaderHelper::IsValidName(m_CustomMethod.c_str(), m_CustomMethod.size());
}

// Every check comes before m_Begun is set or a step is pushed, so a refused Begin leaves the
// request as it was and the caller can correct it and try again.
int32_t OrvixWebRequest::Begin()
{
    if (!IsConfigurable())
        return kWebErrorAlreadySent;
    if (!IsMethodSendable())
        return kWebErrorInvalidMethod;
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
        return kWebErrorBackendInitialization;
    m_Begun.store(true, std::memory_order_release);
    // The stack pops from the back, so the steps are pushed in reverse: PrepareStep runs first,
    // then SendStep, then FinishStep.
    PushStep(&FinishStep);
    PushStep(&SendStep);
    PushStep(&PrepareStep);
    // The runner's reference must be taken before the job is scheduled, since the job could finish
    // and release it before this method returns.
    Retain();
    queue->ScheduleJob(&RunStepsJob, this);
    return kWebErrorOK;
}

void OrvixWebRequest::Abort()
{
    // The flag is set before the transport is looked up, while PrepareStep stores the transport
    // before it reads the flag. Whichever way the two threads interleave, at least one of them
    // sees the other's write and aborts the transport.
    m_Aborted.store(true);
    if (OrvixWebRequestTransport* transport = m_Transport.load())
        transport->Abort();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

// Gives 1 once the request is done, even without a handler; before that a missing handler counts
// as 0.
float OrvixWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

uint64_t OrvixWebRequest::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

float OrvixWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

uint64_t OrvixWebRequest::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetBytesSent() : 0;
}

void OrvixWebRequest::RunStepsJob(void* request)
{
    static_cast<OrvixWebRequest*>(request)->RunSteps();
}

// Takes no new reference: the one from Begin stays with the run across a suspension.
void OrvixWebRequest::ScheduleRunSteps()
{
    GetBackgroundJobQueue()->ScheduleJob(&RunStepsJob, this);
}

void OrvixWebRequest::RunSteps()
{
    // Held while steps execute, so a run scheduled again by the main thread waits here until the
    // suspending run has popped its null entry.
    m_StepsMutex.Lock();
    while (!m_Steps.empty())
    {
        const Step step = m_Steps.back();
        m_Steps.pop_back();
        if (step == nullptr)
        {
            // Suspended: whoever pushed the null entry schedules the run again.
            m_StepsMutex.Unlock();
            // Returns without Release, because the resumed run still needs the reference.
            return;
        }
        step(*this);
    }
    // Unlocked before Release, which may destroy the request and this mutex with it.
    m_StepsMutex.Unlock();
    Release();
}

void OrvixWebRequest::PrepareStep(OrvixWebRequest& request)
{
    if (UploadHandler* upload = request.m_UploadHandler)
    {
        upload->Rewind();
        // A Content-Type set by the caller wins over the handler's; with neither, the generic
        // binary type is used.
        if (request.m_Headers.Find("Content-Type") == nullptr && request.GetState() == kStateCreated)
        {
            const core::string& type = upload->GetContentType();
            request.m_Headers.SetChecked("Content-Type", type.empty() ? "application/octet-stream" : type.c_str(),
                                         true);
        }
    }
    request.m_Headers.Set("X-Orvix-Version", kEngineVersionString, true);
    if (DownloadHandler* download = request.m_DownloadHandler)
    {
        // If the handler cannot prepare, no transport is created. The error stored here makes
        // SendStep return at once, and FinishStep still runs to tell the handler.
        const int32_t result = download->OnPrepare();
        request.m_Result.store(result);
        if (result != kWebErrorOK)
            return;
    }
    OrvixWebRequestTransport* transport = request.m_Transport.load();
    if (transport == nullptr)
    {
        transport = request.CreateTransport();
        request.m_Transport.store(transport);
        // An abort that came before the transport existed still stops it.
        if (request.m_Aborted.load())
            transport->Abort();
    }
    // Replaces the handler's result with the transport's, so a transport that is already in error
    // also stops SendStep.
    request.m_Result.store(transport->GetError());
}

// Runs once for the first address and again after each redirect. It returns early when an earlier
// step failed, which lets the stack fall through to FinishStep.
void OrvixWebRequest::SendStep(OrvixWebRequest& request)
{
    OrvixWebRequestTransport* transport = request.m_Transport.load();
    const StatusHelper* last = request.m_Responses.Last();
    if (transport == nullptr || !IsWebRequestResultOK(request.GetResult()) || (last != nullptr && last->IsFinal()))
        return;
    const int32_t started = request.StartTransport();
    request.m_Result.store(started);
    if (!IsWebRequestResultOK(started))
    {
        // StartTransport has already appended a record for this attempt, so the code goes to that
        // record and not to the previous response.
        if (StatusHelper* record = request.m_Responses.Last())
            record->SetStatusCode(transport->GetResponseCode());
        return;
    }
    if (!transport->IsResponseReady())
    {
        // No response yet: the null entry ends this run as soon as the step returns, with
        // FinishStep still below it on the stack.
        request.PushStep(nullptr);
        return;
    }
    request.m_Result.store(request.HandleResponse());
}

int32_t OrvixWebRequest::StartTransport()
{
    // An earlier attempt may have consumed the body, so each start reads it from the beginning.
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Rewind();
    const StatusHelper* last = m_Responses.Last();
    // Must be decided before Append, which makes the new record the last one. The body goes out on
    // the first send and after a 307; after a 303 it is left out.
    const bool sendBody = last == nullptr || !last->IsRedirect() || last->GetStatusCode() == 307;
    StatusHelper& record = m_Responses.Append();
    m_State.store(kStateRunning);
    // The description only points to the custom method, the headers and the response record, so
    // the request must outlive the transport's use of them.
    TransportRequest description;
    description.url = m_Url;
    description.timeoutMsec = m_TimeoutMsec;
    description.method = m_Method;
    description.customMethod = &m_CustomMethod;
    description.headers = &m_Headers;
    description.uploadHandler = sendBody ? m_UploadHandler : nullptr;
    description.downloadHandler = m_DownloadHandler;
    description.response = &record;
    description.request = this;
    return m_Transport.load()->Start(description);
}

// Finishes an ordinary response directly. A redirect is only prepared here: its target is worked
// out on the main thread while the run is suspended.
int32_t OrvixWebRequest::HandleResponse()
{
    OrvixWebRequestTransport* transport = m_Transport.load();
    StatusHelper& record = *m_Responses.Last();
    const int64_t status = transport->GetResponseCode();
    record.SetStatusCode(status);
    if (!IsRedirectStatus(status))
        return transport->Finish();
    // Counted before the target is looked at, so a chain that passes the limit ends with that
    // error whatever its Location says.
    const int32_t counted = m_Redirects.CountRedirect(status);
    if (counted != kWebErrorOK)
        return counted;
    // ComputeRedirect reads this header without checking for it, so a redirect without one has to
    // stop here.
    if (record.GetHeaders().Find("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    // All three entries are in place before the main-thread job is scheduled, as it may run at
    // once. The null is popped first and suspends; the resumed run does RedirectStep, then
    // SendStep, with FinishStep still at the bottom.
    PushStep(&SendStep);
    PushStep(&RedirectStep);
    PushStep(nullptr);
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&ComputeRedirectJob, this);
    return kWebErrorOK;
}

void OrvixWebRequest::ComputeRedirectJob(void* request)
{
    static_cast<OrvixWebRequest*>(request)->ComputeRedirect();
}

// Works on the main thread because it may call a managed method; without that method the native
// resolver is used. It leaves its outcome in m_Url and m_RedirectError for RedirectStep.
void OrvixWebRequest::ComputeRedirect()
{
    const char* location = m_Responses.Last()->GetHeaders().GetValue("Location");
    core::string target(kMemWebRequest);
    ScriptingMethodPtr redirectTo = GetWebRequestScriptingClasses().webRequestUtilsRedirectTo;
    if (redirectTo != nullptr)
    {
        ScriptingInvocation invocation(redirectTo);
        invocation.arguments.AddString(m_Url.c_str());
        invocation.arguments.AddString(location);
        // The exception is reported below with its own prefix, so the invocation is told not to
        // log it. After an exception or a null answer the target stays empty and has no web scheme
        // to pass the check below.
        invocation.logException = false;
        ScriptingExceptionPtr exception = nullptr;
        ScriptingStringPtr resolved = invocation.InvokeReturnString(&exception);
        if (exception != nullptr)
            LogManagedException(exception, 0, "OrvixWebRequest redirect failed: ");
        else if (resolved != nullptr)
            target = ScriptingStringToUTF8(resolved);
    }
    else
        target = ResolveWebUrl(m_Url.c_str(), location);

    // A redirect may only lead to another web address: one to a file or another scheme would let
    // a server read what the player can open.
    m_RedirectError = IsWebScheme(GetWebUrlScheme(target.c_str())) ? 0 : kWebErrorUnsupportedProtocol;
    if (m_RedirectError == 0 && !IsSameWebOrigin(m_Url.c_str(), target.c_str()))
    {
        // What identifies the user to one site is not handed to another.
        m_Headers.Remove("Authorization");
        m_Headers.Remove("Cookie");
        // Credentials inside the new address are dropped too when the origin changes; a redirect
        // within the same origin keeps them and the headers.
        if (HasWebUrlCredentials(target.c_str()))
            target = StripWebUrlCredentials(target.c_str());
    }
    m_Url = target;
    // Must come last: from here on the resumed run may read these fields on another thread, or
    // finish and release the request.
    ScheduleRunSteps();
}

// Applies the redirect after the run resumes, while the transport still holds the old response.
// SendStep follows it on the stack.
void OrvixWebRequest::RedirectStep(OrvixWebRequest& request)
{
    OrvixWebRequestTransport* transport = request.m_Transport.load();
    const int64_t status = transport->GetResponseCode();
    // A POST answered with 302 or 303 is repeated as a GET, while other redirect codes such as 307
    // keep the method.
    if (status == 302 || status == 303)
    {
        request.m_Method = kWebMethodGet;
        if (request.m_DownloadHandler == nullptr)
            WarningString(
                FormatString("Redirect to %s expects a GET, but DownloadHandler is not set", request.m_Url.c_str())
                    .c_str());
    }
    // A refused target takes precedence and skips Finish; SendStep then sees the error and sends
    // nothing to the new address.
    request.m_Result.store(request.m_RedirectError != 0 ? request.m_RedirectError : transport->Finish());
}

// Reached after success and failure alike, so the transport is cleaned up and the handler told of
// the outcome in both cases.
void OrvixWebRequest::FinishStep(OrvixWebRequest& request)
{
    if (OrvixWebRequestTransport* transport = request.m_Transport.load())
    {
        // Only a request that is still good waits for the transfer; a failed one goes straight to
        // the clean-up.
        if (IsWebRequestResultOK(request.GetResult()))
            transport->WaitForCompletion();
        transport->Cleanup();
    }
    if (DownloadHandler* download = request.m_DownloadHandler)
    {
        // Received data may still be on its way through the handler, so it is drained before the
        // handler hears that the content is complete or aborted.
        while (download->HasPendingData())
            Thread::Sleep(0.01);
        // Read again here because the result may have changed while waiting for the transport.
        if (IsWebRequestResultOK(request.GetResult()))
        {
            download->OnContentComplete();
            if (download->NeedsMainThreadCompletion())
            {
                // The null is popped first and suspends the run. CompleteOnMainThreadJob schedules
                // it again, and FinalizeStep then runs from the stack instead of being called
                // below.
                request.PushStep(&FinalizeStep);
                request.PushStep(nullptr);
                GetBackgroundJobQueue()->ScheduleMainThreadJob(&CompleteOnMainThreadJob, &request);
                return;
            }
            download->CompleteContent();
        }
        else
            download->OnAbort();
    }
    FinalizeStep(request);
}

// The runner's reference keeps the request alive during the suspension, and FinishStep schedules
// this job only when there is a download handler.
void OrvixWebRequest::CompleteOnMainThreadJob(void* userData)
{
    OrvixWebRequest* request = static_cast<OrvixWebRequest*>(userData);
    request->m_DownloadHandler->CompleteContent();
    request->ScheduleRunSteps();
}

void OrvixWebRequest::FinalizeStep(OrvixWebRequest& request)
{
    if (DownloadHandler* download = request.m_DownloadHandler)
    {
        // A handler that could not keep the body (its memory ran out) names that failure, whatever
        // the transport made of the transfer it stopped.
        const int32_t handlerError = download->GetErrorCode();
        if (handlerError != kWebErrorOK)
            request.m_Result.store(handlerError);
    }
    // Read after the handler's error has been merged in, so the state matches the final result.
    // kWebErrorGenericHttp gives kStateHttpError, any other failure kStateFailed.
    const int32_t result = request.GetResult();
    request.m_State.store(IsWebRequestResultOK(result)     ? kStateDone
                          : result == kWebErrorGenericHttp ? kStateHttpError
                                                           : kStateFailed);
    if (OrvixWebRequestAsyncOperation* operation = request.m_AsyncOperation)
    {
        // The reference moves from the request to the job. The operation holds the request in
        // turn, so the request survives the runner's own Release until the callbacks have run.
        request.m_AsyncOperation = nullptr;
        GetBackgroundJobQueue()->ScheduleMainThreadJob(&CompleteOperationJob, operation);
    }
}
