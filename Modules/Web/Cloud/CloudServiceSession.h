#pragma once
// One service session: its folder under the persistent data path, its worker, the producer that
// groups events into stored blocks, the dispatcher that sends them, and a queue of file requests
// (configuration downloads) with their entity-tag check.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Cloud/CloudJobScheduler.h"
#include "Modules/Web/Cloud/DataDispatcher.h"
#include "Modules/Web/Cloud/DataProducer.h"
#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Modules/Web/Cloud/RestClient.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class SerializedEvent;

enum CloudServiceType : int32_t
{
    kCloudServiceUnknownType = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};
const char* GetCloudServiceTypeName(int32_t type);

class ICloudServiceHandlerListener
{
public:
    virtual void OnDownloadFinished(const core::string& name, const core::string& entityTag, bool changed,
                                    int32_t responseCode) = 0;
    virtual void OnDataLoaded(const core::string& name, const core::string& contents, bool readResult) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

struct WebRequestHeaderPair
{
    core::string name;
    core::string value;
};
typedef dynamic_array<WebRequestHeaderPair> WebRequestHeaderList;

typedef WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap> SessionFileRequest;

class CloudServiceSession
{
public:
    enum StartFlags : uint32_t
    {
        kClearArchivedEvents = 1,
        kClearSessionFolder = 2,
    };
    static constexpr size_t kReadBufferSize = 2048;

    CloudServiceSession(int32_t type, const char* serviceName);
    ~CloudServiceSession();
    CloudServiceSession(const CloudServiceSession&) = delete;
    CloudServiceSession& operator=(const CloudServiceSession&) = delete;

    // Main thread. The id names the session's folder: one that is empty or could leave it (a
    // separator, "..", control bytes) is refused.
    bool Start(const core::string& id, uint32_t flags);
    bool Stop();
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Any thread; the last release stops the session and frees it.
    void Release();
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }

    // Once a frame; true when the session leaves the update list.
    bool Update();

    bool BeginSession(const core::string& headerText, int32_t maxEventsInBlock, int32_t blockTimeout);
    bool PauseSession(bool flush);
    bool EndSession();
    bool QueueEvent(SerializedEvent* event);

    // Copies the values, gives every dispatch request the common headers and activates dispatching.
    void SetDispatchConfig(const DispatchConfig& config, const WebRequestHeaderList& commonHeaders);
    void StopDispatching();
    void OnResume();
    bool Flush();

    bool PostRestRequest(const core::string& name, const core::string& url, const WebRequestHeaderList& headers,
                         const core::string& body);
    bool WriteFile(const core::string& name, const void* data, size_t size);
    // False when the file cannot be read.
    bool ReadFile(const core::string& name, core::string& out);
    bool ReadFileAsync(const core::string& name);

    bool IsStarted() const { return m_Started; }
    int32_t GetType() const { return m_Type; }
    const core::string& GetServiceName() const { return m_ServiceName; }
    const core::string& GetSessionFolder() const { return m_SessionFolder; }
    const core::string& GetArchivedFolder() const { return m_ArchivedFolder; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    DataProducer& GetProducer() { return m_Producer; }
    CloudJobScheduler& GetScheduler() { return m_Scheduler; }
    size_t GetPendingRequestCount() const { return m_Requests.size(); }

    static bool IsUsableSessionId(const core::string& id);

private:
    struct ReadRecord;
    static void ReadFileJob(void* userData);
    void ProcessRequests();
    void StartRequest(SessionFileRequest* request);
    void DestroyRequests();

    int32_t m_Type;
    core::string m_ServiceName;
    core::string m_Id;
    core::string m_SessionFolder;
    core::string m_ArchivedFolder;
    DispatchConfig m_DispatchConfig;
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    WebRequestRestClient m_RestClient;
    DataDispatcher m_Dispatcher;
    char* m_ReadBuffer = nullptr;
    bool m_Started = false;
    std::atomic<int32_t> m_References{1};
    dynamic_array<SessionFileRequest*> m_Requests;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};
} // namespace CloudWebService
} // namespace OrvixEngine
