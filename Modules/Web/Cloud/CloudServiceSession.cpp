// A service session: folders, worker, producer, dispatcher and the file requests.
#include "Modules/Web/Cloud/CloudServiceSession.h"

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"

namespace OrvixEngine
{
namespace CloudWebService
{
struct CloudServiceSession::ReadRecord
{
    CloudServiceSession* session;
    core::string name;
};

const char* GetCloudServiceTypeName(int32_t type)
{
    switch (type)
    {
    case kCloudServiceAnalytics:
        return "Analytics";
    case kCloudServiceEditor:
        return "Editor";
    default:
        return "UnknownType";
    }
}

CloudServiceSession::CloudServiceSession(int32_t type, const char* serviceName)
    : m_Type(type), m_ServiceName(serviceName, kMemCloudService), m_Id(kMemCloudService),
      m_SessionFolder(kMemCloudService), m_ArchivedFolder(kMemCloudService), m_Dispatcher(&m_RestClient),
      m_Requests(kMemCloudService)
{
}

CloudServiceSession::~CloudServiceSession()
{
    Stop();
}

bool CloudServiceSession::IsUsableSessionId(const core::string& id)
{
    if (id.empty() || id.find("..") != core::string::npos)
        return false;
    for (size_t i = 0; i < id.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(id[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool CloudServiceSession::Start(const core::string& id, uint32_t flags)
{
    if (m_Started)
        return false;
    // The id names a folder that flags may delete with all it holds: it must stay one folder name.
    if (!IsUsableSessionId(id))
    {
        ErrorString(FormatString("Cloud services: the session id '%s' cannot name a folder", id.c_str()).c_str());
        return false;
    }
    m_Id = id;
    core::string base = GetPersistentDataPath();
    if (base.empty())
        base = GetTemporaryCachePath();
    m_SessionFolder =
        FormatString("%s%c%s%c%s%c%s", base.c_str(), '/', "Orvix", '/', id.c_str(), '/', m_ServiceName.c_str());
    if ((flags & kClearSessionFolder) != 0)
        DeletePathIfExists(m_SessionFolder, true);
    m_ArchivedFolder = PathJoin(m_SessionFolder, "ArchivedEvents");
    if ((flags & kClearArchivedEvents) != 0)
        DeletePathIfExists(m_ArchivedFolder, true);
    if (!IsDirectoryCreated(m_ArchivedFolder))
        CreateDirectoryRecursive(m_ArchivedFolder);

    m_Scheduler.Start();
    m_ReadBuffer = static_cast<char*>(ENGINE_MALLOC(kMemCloudService, kReadBufferSize));
    m_Producer.Start(m_ArchivedFolder, &m_Scheduler);
    m_Dispatcher.Start(m_ArchivedFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_Producer.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->AddToUpdateList(this);
    m_Started = true;
    return true;
}

bool CloudServiceSession::Stop()
{
    if (!m_Started)
        return false;
    m_Started = false;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveFromUpdateList(this);
    m_Producer.Stop();
    m_Dispatcher.Stop();
    m_Scheduler.Stop();
    // A request still in flight must not complete into the sink after this.
    m_RestClient.Cancel();
    if (m_ReadBuffer != nullptr)
        ENGINE_FREE(kMemCloudService, m_ReadBuffer);
    m_ReadBuffer = nullptr;
    DestroyRequests();
    return true;
}

void CloudServiceSession::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Stop();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveSession(this);
    EngineDelete(this, kMemCloudService);
}

bool CloudServiceSession::Update()
{
    if (!m_Started || m_Type == kCloudServiceEditor)
        return true;
    ProcessRequests();
    m_Producer.UpdateTimer();
    m_Dispatcher.UpdateRetry();
    return false;
}

bool CloudServiceSession::BeginSession(const core::string& headerText, int32_t maxEventsInBlock, int32_t blockTimeout)
{
    return m_Producer.Begin(headerText, maxEventsInBlock, blockTimeout);
}

bool CloudServiceSession::PauseSession(bool flush)
{
    return m_Producer.Pause(flush);
}

bool CloudServiceSession::EndSession()
{
    return m_Producer.End();
}

bool CloudServiceSession::QueueEvent(SerializedEvent* event)
{
    return m_Producer.QueueEvent(event);
}

void CloudServiceSession::SetDispatchConfig(const DispatchConfig& config, const WebRequestHeaderList& commonHeaders)
{
    m_DispatchConfig.protocol = config.protocol;
    m_DispatchConfig.maxEventsPerRequest = config.maxEventsPerRequest;
    m_DispatchConfig.archivedExpiry = config.archivedExpiry;
    m_DispatchConfig.maxContinuousRequests = config.maxContinuousRequests;
    m_DispatchConfig.continuousPause = config.continuousPause;
    m_DispatchConfig.headerKey = config.headerKey;
    m_DispatchConfig.commonKey = config.commonKey;
    m_DispatchConfig.eventsKey = config.eventsKey;
    m_DispatchConfig.eventsEndPoint = config.eventsEndPoint;
    m_DispatchConfig.newEventsEndPoint = config.newEventsEndPoint;
    m_DispatchConfig.retrySchedule.assign(config.retrySchedule.begin(), config.retrySchedule.end());
    for (const WebRequestHeaderPair& header : commonHeaders)
        m_RestClient.SetRequestHeader(header.name.c_str(), header.value.c_str());
    m_Dispatcher.Activate(&m_DispatchConfig);
}

void CloudServiceSession::StopDispatching()
{
    m_Dispatcher.Deactivate();
}

void CloudServiceSession::OnResume()
{
    m_Dispatcher.OnResume();
}

bool CloudServiceSession::Flush()
{
    if (!m_Started)
        return false;
    if (m_Dispatcher.GetState() != DataDispatcher::kStopped)
        m_Scheduler.ScheduleJob(&DataDispatcher::DispatchNextJob, &m_Dispatcher);
    m_Producer.ScheduleFlush();
    return true;
}

bool CloudServiceSession::PostRestRequest(const core::string& name, const core::string& url,
                                          const WebRequestHeaderList& headers, const core::string& body)
{
    if (!m_Started)
        return false;
    SessionFileRequest* request = EngineNew<SessionFileRequest>(kMemCloudService);
    request->GetClient().SetUrl(url);
    request->GetClient().SetDownloader(request);
    if (!request->SetFilePath(PathJoin(m_SessionFolder, name)))
    {
        EngineDelete(request, kMemCloudService);
        return false;
    }
    request->GetName() = name;
    for (const WebRequestHeaderPair& header : headers)
        request->GetClient().SetRequestHeader(header.name.c_str(), header.value.c_str());
    request->GetBody() = body;
    m_Requests.push_back(request);
    if (m_Requests.size() == 1)
        StartRequest(request);
    return true;
}

void CloudServiceSession::StartRequest(SessionFileRequest* request)
{
    WebRequestRestClient& client = request->GetClient();
    bool failedToStart;
    if (request->GetBody().empty())
        failedToStart = client.Get();
    else
    {
        client.SetPostData(request->GetBody().c_str(), request->GetBody().size());
        failedToStart = client.Post();
    }
    // A call that never started is reported as finished, with no response, on the next update.
    if (failedToStart)
        request->OnFailure();
}

void CloudServiceSession::ProcessRequests()
{
    if (m_Requests.empty() || !m_Requests[0]->IsDone())
        return;
    SessionFileRequest* request = m_Requests[0];
    WebRequestRestClient& client = request->GetClient();
    // The sink completes before the request records its end; the answer's headers are read after.
    if (client.GetRequest() != nullptr && !client.IsDone())
        return;
    bool changed = true;
    core::string entityTag;
    if (const char* tag = client.GetResponseHeader("ETag"))
    {
        entityTag = tag;
        if (const char* previous = client.GetRequestHeader("If-None-Match"))
            changed = entityTag != previous;
    }
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(request->GetName(), entityTag, changed, client.GetResponseCode());
    m_Requests.erase(m_Requests.begin());
    EngineDelete(request, kMemCloudService);
    if (!m_Requests.empty())
        StartRequest(m_Requests[0]);
}

void CloudServiceSession::DestroyRequests()
{
    for (SessionFileRequest* request : m_Requests)
    {
        request->GetClient().Cancel();
        EngineDelete(request, kMemCloudService);
    }
    m_Requests.clear();
}

bool CloudServiceSession::WriteFile(const core::string& name, const void* data, size_t size)
{
    if (!m_Started)
        return false;
    RestFileDownloader writer;
    if (!writer.SetFilePath(PathJoin(m_SessionFolder, name)))
        return false;
    const size_t written = writer.Write(data, size);
    if (writer.HasOpenFailed() || written != size)
    {
        writer.OnFailure();
        return false;
    }
    writer.OnSuccess();
    return writer.IsStored();
}

bool CloudServiceSession::ReadFile(const core::string& name, core::string& out)
{
    if (!m_Started)
        return false;
    return ReadStringFromFile(PathJoin(m_SessionFolder, name), out);
}

bool CloudServiceSession::ReadFileAsync(const core::string& name)
{
    if (!m_Started)
        return false;
    ReadRecord* record = EngineNew<ReadRecord>(kMemCloudService, ReadRecord{this, name});
    if (!m_Scheduler.ScheduleJob(&ReadFileJob, record))
    {
        EngineDelete(record, kMemCloudService);
        return false;
    }
    return true;
}

void CloudServiceSession::ReadFileJob(void* userData)
{
    ReadRecord* record = static_cast<ReadRecord*>(userData);
    core::string contents;
    const bool read = ReadStringFromFile(PathJoin(record->session->m_SessionFolder, record->name), contents);
    if (record->session->m_Listener != nullptr)
        record->session->m_Listener->OnDataLoaded(record->name, contents, read);
    EngineDelete(record, kMemCloudService);
}
} // namespace CloudWebService
} // namespace OrvixEngine
