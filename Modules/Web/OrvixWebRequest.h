#pragma once
// One HTTP(S) or "file://" request: URL, method, headers, the handlers its body comes from and
// goes to. Once begun it runs as a stack of steps on the background job queue, drives its
// transport, follows redirects itself and ends in a final state that its asynchronous operation
// reports on the main thread.
#include <atomic>
#include <cstdint>

#include "Modules/Web/HeaderHelper.h"
#include "Modules/Web/ResponseHelper.h"
#include "Modules/Web/WebRequestTransport.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"

class DownloadHandler;
class OrvixWebRequest;
class UploadHandler;

// The operation a script waits on; it holds one reference to its request.
class OrvixWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit OrvixWebRequestAsyncOperation(OrvixWebRequest* request);
    ~OrvixWebRequestAsyncOperation() override;

    bool IsDone() const override;
    // The mean of the attached handlers' progress, clamped to 0..1; 1 when done.
    float GetProgress() const override;
    OrvixWebRequest* GetRequest() const { return m_Request; }

private:
    OrvixWebRequest* m_Request;
};

class OrvixWebRequest
{
public:
    enum State : int32_t
    {
        kStateCreated = 1,
        kStateRunning = 2,
        kStateDone = 3,
        kStateFailed = 4,
        kStateHttpError = 5,
    };

    // Registers with the manager; use the manager's CreateRequest, which refuses before the module
    // has started.
    OrvixWebRequest();

    virtual OrvixWebRequestTransport* CreateTransport();
    virtual ~OrvixWebRequest();
    // Main thread. 35 unless the request is still being configured; 36 for a method that cannot
    // go on the wire (then nothing is sent).
    virtual int32_t Begin();
    // Any thread; the running steps finish with 17.
    virtual void Abort();
    virtual float GetDownloadProgress() const;
    virtual uint64_t GetDownloadedBytes() const;
    virtual float GetUploadProgress() const;
    virtual uint64_t GetUploadedBytes() const;

    OrvixWebRequest(const OrvixWebRequest&) = delete;
    OrvixWebRequest& operator=(const OrvixWebRequest&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 aborts, destroys and frees the request.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Configuration: accepted until Begin (else 31). The state stays 1 until the transport starts,
    // but the steps read the configuration from Begin on.
    bool IsConfigurable() const { return GetState() == kStateCreated && !m_Begun.load(std::memory_order_acquire); }
    int32_t SetRedirectLimit(int32_t limit);
    int32_t SetUploadHandler(UploadHandler* handler);
    int32_t SetDownloadHandler(DownloadHandler* handler);
    int32_t SetUrl(const char* url);
    // Clears the custom method text; the number is kept as given (Begin checks it).
    int32_t SetMethod(int32_t method);
    // Method 4 with this text.
    int32_t SetCustomMethod(const char* method);
    // The header checks (32, 33, 34), replacing an earlier value of the name.
    int32_t SetRequestHeader(const char* name, const char* value);
    // 0 none, all bits set infinite; the transport keeps it as a deadline from the start of a hop.
    int32_t SetTimeoutMsec(uint64_t timeout);

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    bool IsDone() const { return GetState() >= kStateDone; }
    int32_t GetMethod() const { return m_Method; }
    const core::string& GetCustomMethod() const { return m_CustomMethod; }
    const core::string& GetUrl() const { return m_Url; }
    const HeaderHelper& GetRequestHeaders() const { return m_Headers; }
    // Read once the request is done (the transport thread writes them while it runs).
    const ResponseHelper& GetResponses() const { return m_Responses; }
    int32_t GetRedirectLimit() const { return m_Redirects.GetLimit(); }
    int32_t GetRedirectCount() const { return m_Redirects.GetCount(); }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }

    // The operation scripts wait on; the request keeps one reference to it until its completion
    // has been queued.
    void SetAsyncOperation(OrvixWebRequestAsyncOperation* operation) { m_AsyncOperation = operation; }
    OrvixWebRequestAsyncOperation* GetAsyncOperation() const { return m_AsyncOperation; }

private:
    typedef void (*Step)(OrvixWebRequest& request);

    static void RunStepsJob(void* request);
    static void ComputeRedirectJob(void* request);
    static void CompleteOnMainThreadJob(void* request);
    void RunSteps();
    void ScheduleRunSteps();
    void PushStep(Step step) { m_Steps.push_back(step); }

    static void PrepareStep(OrvixWebRequest& request);
    static void SendStep(OrvixWebRequest& request);
    static void RedirectStep(OrvixWebRequest& request);
    static void FinishStep(OrvixWebRequest& request);
    static void FinalizeStep(OrvixWebRequest& request);
    int32_t StartTransport();
    int32_t HandleResponse();
    void ComputeRedirect();
    bool IsMethodSendable() const;

    std::atomic<int32_t> m_RefCount;
    std::atomic<OrvixWebRequestTransport*> m_Transport;
    RedirectHelper m_Redirects;
    HeaderHelper m_Headers;
    ResponseHelper m_Responses;
    DownloadHandler* m_DownloadHandler;
    UploadHandler* m_UploadHandler;
    core::string m_Url;
    int32_t m_Method;
    core::string m_CustomMethod;
    std::atomic<int32_t> m_Result;
    std::atomic<int32_t> m_State;
    dynamic_array<Step> m_Steps;
    Mutex m_StepsMutex;
    OrvixWebRequestAsyncOperation* m_AsyncOperation;
    uint64_t m_TimeoutMsec;
    // Set by Abort, so that a transport made after it starts aborted.
    std::atomic<bool> m_Aborted;
    // Set by Begin; from then on the configuration belongs to the steps.
    std::atomic<bool> m_Begun;
    // What the redirect's resolution found wrong with the target (0: nothing).
    int32_t m_RedirectError;
};
