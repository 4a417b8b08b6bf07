// The connect client: its states, the configuration fetch and dispatch, the life events and the
// queue of events that wait for the Running state.
#include "Modules/Web/Connect/OrvixConnectClient.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <set>
#include <thread>

#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Modules/Web/Connect/ConnectEvents.h"
#include "Modules/Web/Connect/DeviceValues.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/OrvixConnectSettings.h"
#include "Modules/Web/Connect/ServiceAddress.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace OrvixEngine
{
namespace Connect
{
namespace
{
// Fallback place for the client's own values: LoadPersistentValues and SavePersistentValues use it
// when there is no persistent data path or no session, and the session's "values" file otherwise.
const char kValuesPreferenceKey[] = "orvix.analytics_values";
// Names both the cached configuration file and the request that downloads a new one, so
// OnEnterFetchingConfig and FetchConfig work on the same file.
const char kConfigFileName[] = "config";
const char kValuesFileName[] = "values";

OrvixConnectClient* s_Client = nullptr;

// Main-thread jobs name their client; one destroyed meanwhile is not called.
std::mutex s_LiveMutex;
std::set<const BaseOrvixConnectClient*> s_LiveClients;

// Allocated by QueueToMainThread and deleted by RunMainThreadStep, whether or not the step is
// called.
struct MainThreadStep
{
    BaseOrvixConnectClient* client;
    void (BaseOrvixConnectClient::*step)();
};

void RunMainThreadStep(void* userData)
{
    MainThreadStep* job = static_cast<MainThreadStep*>(userData);
    bool alive;
    {
        // The lock covers just the lookup. That is enough as long as clients are destroyed on the
        // thread that runs these jobs; otherwise one could go away between the check and the call.
        std::lock_guard<std::mutex> lock(s_LiveMutex);
        alive = s_LiveClients.count(job->client) != 0;
    }
    if (alive)
        (job->client->*job->step)();
    EngineDelete(job, kMemCloudService);
}

// A marker job for the session's worker, shared by the waiting thread and the worker.
struct DrainMarker
{
    // One reference for the waiting thread and one for the worker. If the wait times out, the
    // worker can still write to the marker later, and whichever side lets go last deletes it.
    std::atomic<int> references{2};
    std::atomic<bool> done{false};
};

void ReleaseDrainMarker(DrainMarker* marker)
{
    // fetch_sub returns the value before the subtraction, so 1 means this was the last reference.
    // With two holders the first release sees 2 and leaves the marker alone.
    if (marker->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(marker, kMemCloudService);
}

void MarkDrained(void* userData)
{
    DrainMarker* marker = static_cast<DrainMarker*>(userData);
    marker->done.store(true, std::memory_order_release);
    ReleaseDrainMarker(marker);
}

// Main thread, after the client stopped listening: waits (two seconds at most) until the worker
// has run every job queued before, so that a read already under way cannot reach the client
// once it is gone.
void DrainSessionWorker(CloudServiceSession& session)
{
    DrainMarker* marker = EngineNew<DrainMarker>(kMemCloudService);
    if (!session.GetScheduler().ScheduleJob(&MarkDrained, marker))
    {
        // The job was not accepted, so the worker will not drop its reference. The marker is
        // deleted directly instead of being released once, which would leave the count at 1 and
        // leak it.
        EngineDelete(marker, kMemCloudService);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!marker->done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ReleaseDrainMarker(marker);
}

void OnSessionState(int32_t state, uint64_t sessionId, double)
{
    if (s_Client != nullptr)
        s_Client->OnSessionStateChanged(state, sessionId);
}
} // namespace

// Pure decision table of the client: maps a requested state to the one to enter, or -1 for no
// change. Running is often reached by a detour: from Initialized it gives FetchingConfig, and
// ApplyConfig asks for Running again later. A stopped or uninitialized client accepts nothing but
// Initialized, so a request for Running there gives -1.
int32_t ResolveRequestedState(int32_t current, int32_t requested, bool configEnabled, bool configApplied,
                              bool sessionChanged)
{
    if (requested == current || requested < kClientInitialized || requested > kClientStopped)
        return -1;
    switch (current)
    {
    case kClientUninitialized:
    case kClientStopped:
        return requested == kClientInitialized ? requested : -1;
    case kClientInitialized:
        if (requested == kClientPaused)
            return -1;
        return requested == kClientRunning ? kClientFetchingConfig : requested;
    case kClientFetchingConfig:
        // A configuration that turns the service off sends the client to Paused, although
        // ApplyConfig asks for Running.
        return requested == kClientRunning && !configEnabled ? kClientPaused : requested;
    case kClientRunning:
        return requested;
    case kClientPaused:
        // Resuming the same session with an applied configuration goes straight back to Running. A
        // new session id, or a configuration not yet applied, leads through FetchingConfig first.
        if (requested == kClientRunning && (!configApplied || sessionChanged))
            return kClientFetchingConfig;
        return requested;
    default:
        return -1;
    }
}

// Result is UTC minus local time. In a zone two hours ahead of UTC, the moment 0 breaks down to
// 00:00, which read as local time is -7200 seconds, so the result is -7200000.
int32_t LocalTimeOffsetMilliseconds(int64_t secondsSince1970)
{
    const time_t now = static_cast<time_t>(secondsSince1970);
    tm utc;
    gmtime_r(&now, &utc);
    // gmtime_r sets this field to 0, which would make mktime read the time as standard time. With
    // -1 mktime works out itself whether daylight saving applies.
    utc.tm_isdst = -1;
    // The UTC broken-down time read as local time, minus the moment itself.
    const time_t asLocal = mktime(&utc);
    return static_cast<int32_t>((int64_t(asLocal) - int64_t(now)) * 1000);
}

BaseOrvixConnectClient::BaseOrvixConnectClient()
    : m_Pending(kMemCloudService), m_ConfigTable(EngineNew<ConfigCallbackTable>(kMemCloudService))
{
    std::lock_guard<std::mutex> lock(s_LiveMutex);
    s_LiveClients.insert(this);
}

// Leaves the live set first, so main-thread steps still queued for this client find it gone and
// skip their call. The session is released before the configuration table, because a read under
// way on the worker may still dispatch into that table.
BaseOrvixConnectClient::~BaseOrvixConnectClient()
{
    {
        std::lock_guard<std::mutex> lock(s_LiveMutex);
        s_LiveClients.erase(this);
    }
    DropPending();
    ReleaseSession();
    UnregisterConnectConfigCallback(m_Connect, *m_ConfigTable);
    m_ConfigTable->Release();
}

bool BaseOrvixConnectClient::Initialize(const core::string& cloudProjectId, const core::string& productGuid,
                                        int32_t mode)
{
    // Projects without a cloud id still get an application id: with the product GUID "ab12" it
    // becomes "local.ab12". The session is started with this id and the header carries it.
    m_AppId = cloudProjectId.empty() ? core::string("local.") + productGuid : cloudProjectId;
    m_CloudProjectId = cloudProjectId;
    m_ProductGuid = productGuid;
    m_InitMode = mode;
    RequestState(kClientInitialized);
    return true;
}

// Single entry for state changes: resolves the request, then runs the matching OnEnter method,
// which stores the new state itself. False means that nothing changed, either because the table
// refused or because another change is in progress.
bool BaseOrvixConnectClient::RequestState(int32_t requested)
{
    // An OnEnter method can cause further requests, for example through session callbacks. They
    // are refused here, so that one transition is not started in the middle of another.
    if (m_Busy)
        return false;
    m_Busy = true;
    const int32_t target =
        ResolveRequestedState(GetState(), requested, m_ConfigEnabled, m_ConfigApplied, m_SessionChanged);
    switch (target)
    {
    case kClientInitialized:
        OnEnterInitialized();
        break;
    case kClientFetchingConfig:
        OnEnterFetchingConfig();
        break;
    case kClientRunning:
        OnEnterRunning();
        break;
    case kClientPaused:
        OnEnterPaused();
        break;
    case kClientStopped:
        OnEnterStopped();
        break;
    default:
        break;
    }
    m_Busy = false;
    return target >= 0;
}

// Stopping comes first because the last events, the flush and EndSession need the session, which
// is released at the end. A second call finds no session and returns false. A later session start
// can initialize the client again and gets a session anew.
bool BaseOrvixConnectClient::Shutdown()
{
    if (GetState() == kClientUninitialized || m_Session == nullptr || m_Busy)
        return false;
    RequestState(kClientStopped);
    UnregisterConnectConfigCallback(m_Connect, *m_ConfigTable);
    ReleaseSession();
    return true;
}

void BaseOrvixConnectClient::ReleaseSession()
{
    if (m_Session == nullptr)
        return;
    // The listener goes first so that no new callback starts, then the drain waits for one that
    // already runs. In the reverse order a callback could begin after the drain and reach a client
    // being torn down.
    m_Session->SetListener(nullptr);
    if (m_Session->GetScheduler().IsStarted())
        DrainSessionWorker(*m_Session);
    m_Session->Release();
    m_Session = nullptr;
}

SerializedEvent* BaseOrvixConnectClient::Serialize(CloudServiceEvent& event, uint32_t flags)
{
    // The time is stamped when the event is made, not when it is sent, so an event that waits in
    // the pending queue keeps the moment it happened.
    event.SetTimeStamp(OrvixConnectService::Now());
    core::string text;
    event.ToJson(text, uint32_t(m_EventsVersion), m_Prefix.c_str());
    // 0 stands for the default protocol. When the configured version differs from the default,
    // version 0 gives 1 and a nonzero version gives 2.
    int32_t protocol = 0;
    if (m_EventsVersion != m_DefaultProtocol)
        protocol = m_EventsVersion != 0 ? 2 : 1;
    (void)flags;
    return SerializedEvent::Create(text, event.GetFlags(), protocol);
}

bool BaseOrvixConnectClient::SendEvent(CloudServiceEvent& event, uint32_t flags)
{
    return QueueItem(Serialize(event, flags), flags);
}

// Takes over the caller's reference to the item: it is released on each path except the one that
// stores it in the pending queue, where OnEnterRunning or DropPending releases it. True means
// queued with the session or kept for later, not sent.
bool BaseOrvixConnectClient::QueueItem(SerializedEvent* item, uint32_t flags)
{
    if (item == nullptr)
        return false;
    // Bit 0 of the flags lets an event pass before the Running state, as the start, install and
    // stop events need. Without a session even such an event goes to the pending queue.
    if (m_Session != nullptr && ((flags & 1u) != 0 || GetState() == kClientRunning))
    {
        const bool queued = m_Session->QueueEvent(item);
        item->Release();
        return queued;
    }
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    // Without a service the queue would only grow: past the limit the new event is dropped.
    if (m_Pending.size() >= kMaxPendingEvents)
    {
        item->Release();
        return false;
    }
    m_Pending.push_back(item);
    return true;
}

size_t BaseOrvixConnectClient::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    return m_Pending.size();
}

dynamic_array<core::string> BaseOrvixConnectClient::CopyPendingTexts()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    dynamic_array<core::string> texts(kMemCloudService);
    for (SerializedEvent* item : m_Pending)
        texts.push_back(item->GetText());
    return texts;
}

void BaseOrvixConnectClient::DropPending()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    for (SerializedEvent* item : m_Pending)
        item->Release();
    m_Pending.clear();
}

void BaseOrvixConnectClient::RegisterConfigHandler(const char* key, ConfigHandler handler, void* userData)
{
    m_ConfigTable->Register(key, handler, userData);
}

void BaseOrvixConnectClient::UnregisterConfigHandler(const char* key, ConfigHandler handler, void* userData)
{
    m_ConfigTable->Unregister(key, handler, userData);
}

// Translates session states into client requests. Whatever is neither paused nor stopped counts as
// a started or resumed session. A changed id is remembered in m_SessionChanged until
// OnEnterRunning has sent the start event and clears it.
void BaseOrvixConnectClient::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId)
{
    if (sessionId != m_Header.sessionid)
        m_SessionChanged = true;
    m_Header.sessionid = sessionId;
    if (sessionState == kSessionPaused)
    {
        RequestState(kClientPaused);
        return;
    }
    if (sessionState == kSessionStopped)
    {
        Shutdown();
        return;
    }
    const int32_t state = GetState();
    // After Shutdown or before the first session the table would refuse Running, so the client is
    // initialized first. If the settings do not allow that, the state stays as it is and events
    // collect in the pending queue up to its limit.
    if ((state == kClientUninitialized || state == kClientStopped) && !InitializeFromSettings())
        return;
    RequestState(kClientRunning);
}

// Gathers addresses and ids, then calls Initialize; false leaves the client's state untouched.
// Test mode may override the addresses and also works outside an interactive player, which the
// normal mode requires.
bool BaseOrvixConnectClient::InitializeFromSettings()
{
    OrvixConnectSettings* settings = GetOrvixConnectSettings();
    if (settings == nullptr)
        return false;
    int32_t mode = 0;
    if (settings->m_TestMode)
    {
        if (!settings->m_TestConfigUrl.empty())
            m_ConfigUrlOverride = settings->m_TestConfigUrl;
        if (!settings->m_TestEventUrl.empty())
            m_EventsUrlOverride = m_NewEventsUrlOverride = settings->m_TestEventUrl;
        mode = settings->m_TestInitMode;
    }
    else if (!IsInteractivePlayer())
        return false;

    // The addresses are settings; the service is contacted only when there is one, and only over
    // https or to this machine.
    const core::string base = GetOnlineServicesBaseUrl();
    ConfigValue& config = m_Connect.value;
    if (!base.empty())
    {
        // The configuration address follows the base address at each initialization, while the
        // event end points are filled in just when empty, so that values from an earlier
        // configuration survive.
        config.configAddress = ConfigUrlForBase(base);
        if (config.eventsEndPoint.empty())
            config.eventsEndPoint = EventsUrlForBase(base);
        if (config.eventsNewEndPoint.empty())
            config.eventsNewEndPoint = EventsUrlForBase(base);
    }
    const core::string& configUrl = m_ConfigUrlOverride.empty() ? config.configAddress : m_ConfigUrlOverride;
    if (!CheckServiceUrl(configUrl, "configuration"))
        return false;
    if (!m_EventsUrlOverride.empty() && !CheckServiceUrl(m_EventsUrlOverride, "events"))
        return false;

    PlayerSettings* player = GetPlayerSettings();
    const core::string project = player != nullptr ? player->cloudProjectId : core::string();
    const core::string guid = player != nullptr ? GUIDToString(player->productGUID) : core::string();
    // Modes of 3 and above fall back to 0: a test mode of 2 is kept, 3 becomes 0.
    return Initialize(project, guid, mode < 3 ? mode : 0);
}

void BaseOrvixConnectClient::OnEnterInitialized()
{
    m_State.store(kClientInitialized, std::memory_order_release);
    m_ConfigApplied = false;
    m_Header.appid = m_AppId;
    m_Header.sdk_ver = core::string("u") + kConnectEngineVersion;
    m_Header.platform = "iPhonePlayer";
    m_Header.platformid = 8;
    m_Header.localprojectid = m_ProductGuid;
    BuildSettings* build = GetBuildSettings();
    m_Header.debug_device = build != nullptr && build->isDebugBuild;
    m_Header.userid = GetCloudUserIdForPayload();
    m_PersistentPathAvailable = !GetPersistentDataPath().empty();
    if (m_Session == nullptr)
    {
        m_Session = CreateServiceSession();
        // The client holds its own reference, which ReleaseSession gives back. The session is kept
        // across a return to this state and is created again after a Shutdown.
        if (m_Session != nullptr)
            m_Session->AddRef();
    }
    // Registered before the first configuration read, so that the values read by the worker are
    // dispatched into m_Connect.
    RegisterConnectConfigCallback(m_Connect, *m_ConfigTable);
    if (m_Session != nullptr)
    {
        m_Session->Start(m_AppId, uint32_t(m_InitMode));
        m_Session->SetListener(this);
    }
}

void BaseOrvixConnectClient::OnEnterFetchingConfig()
{
    // The first time, the cached file is read before anything is downloaded: OnDataLoaded
    // dispatches it and queues LoadValuesAndFetch, which posts the request. The reply goes through
    // OnDownloadFinished to a second OnDataLoaded, and that one queues ApplyConfig. Later fetches
    // skip the cached read.
    const int32_t previous = m_State.exchange(kClientFetchingConfig, std::memory_order_acq_rel);
    if (previous == kClientPaused && !m_ConfigApplied)
        return;
    m_ConfigApplied = false;
    if (m_FirstConfigHandled)
        FetchConfig();
    else if (m_Session != nullptr)
        m_Session->ReadFileAsync(kConfigFileName);
}

void BaseOrvixConnectClient::FetchConfig()
{
    if (m_Session == nullptr || GetState() == kClientStopped)
        return;
    const core::string& url = m_ConfigUrlOverride.empty() ? m_Connect.value.configAddress : m_ConfigUrlOverride;
    // The address is checked again because a dispatched configuration can have changed it since
    // initialization. If it is refused, no request is made and the client stays in its present
    // state.
    if (!IsAcceptedServiceUrl(url))
        return;
    CloudWebService::WebRequestHeaderList headers(kMemCloudService);
    headers.push_back({core::string("Accept"), core::string("*/*")});
    headers.push_back({core::string("Content-Type"), core::string("application/json")});
    core::string body;
    m_Header.ToWrappedJson(m_DispatchConfig.commonKey.c_str(), body);
    m_Session->PostRestRequest(kConfigFileName, url, headers, body);
}

void BaseOrvixConnectClient::OnDownloadFinished(const core::string& name, const core::string& entityTag, bool, int32_t)
{
    if (GetState() == kClientStopped || m_Session == nullptr)
        return;
    // A reply without an entity tag keeps the stored one. The last two arguments are not looked
    // at: the file is read in either case, so the client moves on with what the file holds.
    if (!entityTag.empty())
        m_Values.configEtag = entityTag;
    m_Session->ReadFileAsync(name);
}

// Runs for the cached file as well as for the downloaded one. A failed read dispatches nothing but
// still advances the sequence, so a missing cache file, as on a first start, does not keep the
// download from being made.
void BaseOrvixConnectClient::OnDataLoaded(const core::string&, const core::string& contents, bool readResult)
{
    if (GetState() == kClientStopped)
        return;
    if (readResult)
        m_ConfigTable->Dispatch(contents);
    // The exchange lets exactly one load take the first branch, the cached file. The loads after
    // it count as downloads and lead to ApplyConfig if the client still waits for them.
    if (!m_FirstConfigHandled.exchange(true))
    {
        // The session's file requests belong to the main thread.
        QueueToMainThread(&BaseOrvixConnectClient::LoadValuesAndFetch);
        return;
    }
    m_ConfigReceivedAgain = true;
    // Transitions are not made here but queued, since RequestState and its busy flag have no
    // locking and belong to the main thread.
    if (GetState() == kClientFetchingConfig)
        QueueToMainThread(&BaseOrvixConnectClient::ApplyConfig);
}

void BaseOrvixConnectClient::LoadValuesAndFetch()
{
    LoadPersistentValues();
    FetchConfig();
}

// Without a job queue the step is dropped. The job holds a bare pointer to this client, which is
// why RunMainThreadStep looks it up among the live ones.
void BaseOrvixConnectClient::QueueToMainThread(void (BaseOrvixConnectClient::*step)())
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
        return;
    queue->ScheduleMainThreadJob(&RunMainThreadStep,
                                 EngineNew<MainThreadStep>(kMemCloudService, MainThreadStep{this, step}));
}

void BaseOrvixConnectClient::ApplyConfig()
{
    const ConfigValue& config = m_Connect.value;
    m_ConfigEnabled = config.enabled;
    // Events that waited for a service now switched off are released. The request for Running
    // below then resolves to Paused, because m_ConfigEnabled is false.
    if (!m_ConfigEnabled)
        DropPending();
    // A negative version means the configuration names none, and the one in use stays.
    if (config.protocolVersion >= 0)
        m_EventsVersion = config.protocolVersion;
    m_AppRunningIndex = 0;
    m_AppRunningInterval = config.appRunningTimeoutInSec.empty() ? 3600u : uint32_t(config.appRunningTimeoutInSec[0]);
    m_ConfigApplied = true;
    // The client may have been paused or stopped since this step was queued. The values are then
    // applied without a transition, and resuming the same session can go straight to Running.
    if (GetState() == kClientFetchingConfig)
        RequestState(kClientRunning);
}

void BaseOrvixConnectClient::OnEnterRunning()
{
    // Order matters below: the session gets its header, then the dispatch settings, then the
    // start, install and device events, and last the events that waited, so those reach the
    // session after the events that open it.
    m_State.store(kClientRunning, std::memory_order_release);
    const ConfigValue& config = m_Connect.value;
    if (m_Session != nullptr)
    {
        if (m_SessionChanged)
            m_Session->OnResume();
        core::string header;
        m_Header.ToJson(header);
        m_Session->BeginSession(header, int32_t(config.session.grouping.maxNumInQueue),
                                int32_t(config.session.grouping.maxTimeoutInSec));
        m_DispatchConfig.eventsEndPoint = m_EventsUrlOverride.empty() ? config.eventsEndPoint : m_EventsUrlOverride;
        m_DispatchConfig.newEventsEndPoint =
            m_NewEventsUrlOverride.empty() ? config.eventsNewEndPoint : m_NewEventsUrlOverride;
        // The configuration may name other end points: they pass the same check as the settings.
        if (!CheckServiceUrl(m_DispatchConfig.eventsEndPoint, "events"))
            m_DispatchConfig.eventsEndPoint.clear();
        if (!CheckServiceUrl(m_DispatchConfig.newEventsEndPoint, "events"))
            m_DispatchConfig.newEventsEndPoint.clear();
        m_DispatchConfig.protocol = m_DefaultProtocol != 0 ? 2 : 1;
        const GroupingConfig& grouping = config.session.grouping;
        m_DispatchConfig.maxEventsPerRequest = grouping.maxNumInGroup;
        m_DispatchConfig.archivedExpiry = grouping.archivedSessionExpiryTimeInSec;
        m_DispatchConfig.maxContinuousRequests = grouping.maxContinuousRequest;
        m_DispatchConfig.continuousPause = grouping.maxContinuousRequestTimeoutInSec;
        m_DispatchConfig.retrySchedule.assign(config.session.dispatchRetryInSec.begin(),
                                              config.session.dispatchRetryInSec.end());
        CloudWebService::WebRequestHeaderList headers(kMemCloudService);
        if (m_Header.debug_device)
            headers.push_back({core::string("debug_device"), core::string("true")});
        m_Session->SetDispatchConfig(m_DispatchConfig, headers);
    }
    // Taken before the install event sets the flag. CheckDeviceInfo must see a first run as not
    // installed, or it would compare versions with empty stored values and report an update
    // together with the install.
    const bool wasInstalled = m_Values.appInstalled;
    if (m_SessionChanged)
    {
        AppStartEvent start;
        SendEvent(start, 1);
        if (!m_Values.appInstalled)
        {
            AppInstallEvent install;
            install.engineVersion = kConnectEngineVersion;
            if (ApplicationInfoCache* info = GetApplicationInfoCache())
                install.applicationVersion = info->GetApplicationVersion();
            SendEvent(install, 1);
            m_Values.appInstalled = true;
        }
    }
    CheckDeviceInfo(wasInstalled);
    // Saved after both steps above, so that the installed flag, the device hash and the versions
    // are stored together and the next launch does not report them again.
    SavePersistentValues();
    {
        std::lock_guard<std::mutex> lock(m_PendingMutex);
        for (SerializedEvent* item : m_Pending)
        {
            if (m_Session != nullptr)
                m_Session->QueueEvent(item);
            // Drops the reference that QueueItem left in the pending queue; the queue is then
            // cleared under the same lock.
            item->Release();
        }
        m_Pending.clear();
    }
    // Cleared last, since the resume call and the start event above both depend on it.
    m_SessionChanged = false;
}

// Sends device information when it changed, with two filters: the values seen at the previous
// check in this process, and the hash stored by an earlier launch. Either match ends the check
// before the details are filled in.
void BaseOrvixConnectClient::CheckDeviceInfo(bool wasInstalled)
{
    DeviceInfoEvent info;
    const uint32_t stored = m_Values.appInfoHash;
    const DeviceInfoHashInput& input = info.hashInput;
    const bool same = m_DeviceInfoCache.filled && m_DeviceInfoCache.osVersion == input.osVersion &&
                      m_DeviceInfoCache.applicationVersion == input.applicationVersion &&
                      m_DeviceInfoCache.engineVersion == input.engineVersion &&
                      m_DeviceInfoCache.rootedJailbroken == input.rootedJailbroken &&
                      m_DeviceInfoCache.debugBuild == input.debugBuild;
    m_DeviceInfoCache.osVersion = input.osVersion;
    m_DeviceInfoCache.applicationVersion = input.applicationVersion;
    m_DeviceInfoCache.engineVersion = input.engineVersion;
    m_DeviceInfoCache.rootedJailbroken = input.rootedJailbroken;
    m_DeviceInfoCache.debugBuild = input.debugBuild;
    m_DeviceInfoCache.filled = true;
    if (same || info.deviceInfoHash == stored)
        return;
    info.FillDetails();
    m_Values.appInfoHash = info.deviceInfoHash;
    bool updated = false;
    // The update event carries just what changed. If the engine version is the stored one and the
    // application went from 1.0 to 1.1, it holds 1.1 and no engine version. On a first run there
    // is nothing to compare, and the versions are stored without an update event.
    if (wasInstalled)
    {
        AppUpdateEvent update;
        if (m_Values.engineVersion != input.engineVersion)
        {
            update.engineVersion = input.engineVersion;
            updated = true;
        }
        if (m_Values.appVersion != input.applicationVersion)
        {
            update.applicationVersion = input.applicationVersion;
            updated = true;
        }
        if (updated)
            SendEvent(update, 1);
    }
    SendEvent(info, 1);
    if (updated || !wasInstalled)
    {
        m_Values.engineVersion = input.engineVersion;
        m_Values.appVersion = input.applicationVersion;
    }
    if (!info.vrDevices.empty())
    {
        XRDeviceInfoEvent xr;
        SendEvent(xr, 1);
    }
}

void BaseOrvixConnectClient::SendAppRunningAndSave()
{
    SendAppRunningEvent();
    SavePersistentValues();
}

void BaseOrvixConnectClient::OnEnterPaused()
{
    // Must come before the state is stored: the running event has no priority flag, so once Paused
    // it would go to the pending queue instead of to the session and miss the flush below.
    SendAppRunningAndSave();
    m_State.store(kClientPaused, std::memory_order_release);
    if (m_Session != nullptr)
    {
        m_Session->Flush();
        m_Session->PauseSession(true);
    }
}

void BaseOrvixConnectClient::OnEnterStopped()
{
    if (GetState() == kClientRunning)
        SendAppRunningAndSave();
    AppStopEvent stop;
    // Flag 1 sends the stop event in whatever state the client is. It is flushed before EndSession
    // and StopDispatching.
    SendEvent(stop, 1);
    if (m_Session != nullptr)
        m_Session->Flush();
    // Worker callbacks return early once they see Stopped, so a configuration that arrives during
    // the teardown is ignored.
    m_State.store(kClientStopped, std::memory_order_release);
    if (m_Session != nullptr)
    {
        m_Session->EndSession();
        m_Session->StopDispatching();
    }
}

void BaseOrvixConnectClient::Update()
{
    if (!m_AppRunningEnabled || GetState() != kClientRunning)
        return;
    const uint64_t now = uint64_t(GetElapsedTimeSinceStart());
    // 0 means the interval has not begun: the first update in the Running state just notes the
    // time, and the event follows one full interval later.
    if (m_AppRunningStart == 0)
    {
        m_AppRunningStart = now;
        return;
    }
    if (now - m_AppRunningStart < m_AppRunningInterval)
        return;
    const dynamic_array<int32_t>& intervals = m_Connect.value.appRunningTimeoutInSec;
    // Walks through the configured intervals and stays at the last. With 60 and 300 the first
    // event comes after 60 seconds and the following ones every 300; with an empty list the
    // interval is 3600.
    if (!intervals.empty() && m_AppRunningIndex + 1 < intervals.size())
        ++m_AppRunningIndex;
    m_AppRunningInterval = intervals.empty() ? 3600u : uint32_t(intervals[m_AppRunningIndex]);
    m_AppRunningStart = now;
    SendAppRunningEvent();
}

void BaseOrvixConnectClient::LoadPersistentValues()
{
    core::string text;
    bool read;
    // The same condition as in SavePersistentValues, so that values are read from where they were
    // written. Empty text means nothing was stored and leaves the values as they are.
    if (m_PersistentPathAvailable && m_Session != nullptr)
        read = m_Session->ReadFile(kValuesFileName, text);
    else
    {
        text = PlayerPrefs::GetString(kValuesPreferenceKey, core::string());
        read = true;
    }
    if (read && !text.empty())
        m_Values.FromJsonString(text);
}

void BaseOrvixConnectClient::SavePersistentValues()
{
    core::string text;
    m_Values.ToJsonString(text);
    if (m_PersistentPathAvailable && m_Session != nullptr)
        m_Session->WriteFile(kValuesFileName, text.c_str(), text.size());
    else
        PlayerPrefs::SetString(kValuesPreferenceKey, text);
}

OrvixConnectClient::OrvixConnectClient()
{
    // The client's own enable flag.
    ChangeEnableCount(1);
}

OrvixConnectClient::~OrvixConnectClient()
{
    Unregister();
    // Done here and not left to the base destructor, because stopping sends a last running event
    // built from this class's durations, which must still exist.
    Shutdown();
}

void OrvixConnectClient::Register()
{
    if (m_Registered)
        return;
    // The registered flag makes repeated calls harmless. The remote settings are attached to the
    // configuration table, so Unregister must run before the base destructor releases that table.
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Register(&OnSessionState);
    m_RemoteSettings.Register(m_ConfigTable);
    m_Registered = true;
}

void OrvixConnectClient::Unregister()
{
    if (!m_Registered)
        return;
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Unregister(&OnSessionState);
    m_RemoteSettings.Unregister(m_ConfigTable);
    m_Registered = false;
}

bool OrvixConnectClient::Shutdown()
{
    return BaseOrvixConnectClient::Shutdown();
}

bool OrvixConnectClient::SendEvent(CloudServiceEvent& event, uint32_t flags)
{
    // At a count of 0 events are dropped, not queued, even those with flag 1. The constructor
    // raises the count to 1.
    if (m_EnableCount == 0)
        return false;
    return BaseOrvixConnectClient::SendEvent(event, flags);
}

void OrvixConnectClient::OnAdvertisingIdReceived(const core::string& advertisingId, bool trackingEnabled,
                                                 const core::string& error)
{
    if (!error.empty() || advertisingId.empty())
        return;
    DeviceInfoEvent info(advertisingId, trackingEnabled);
    // Without flag 1 the event waits in the pending queue if the identifier arrives before the
    // client is running.
    SendEvent(info, 0);
}

core::string OrvixConnectClient::GetDeviceIdentifierForPayload() const
{
    return m_AnonymousDevice ? core::string("unknown") : core::string(VendorIdentifier());
}

CloudServiceSession* OrvixConnectClient::CreateServiceSession()
{
    CloudWebService::CloudWebServicesManager* manager = CloudWebService::GetCloudWebServicesManager();
    return manager != nullptr ? manager->GetOrCreateSession(CloudWebService::kCloudServiceAnalytics) : nullptr;
}

void OrvixConnectClient::OnEnterInitialized()
{
    m_Header.deviceid = GetDeviceIdentifierForPayload();
    m_Header.build_guid = GetBuildGuidText();
    BaseOrvixConnectClient::OnEnterInitialized();
}

void OrvixConnectClient::SendAppRunningEvent()
{
    OrvixConnectService* service = GetOrvixConnectService();
    const uint64_t elapsed = service != nullptr ? service->GetSessionElapsedTime() : 0;
    // Durations are kept in milliseconds and sent in whole seconds, rounded down: 61999 becomes
    // 61. Without a service the session time is 0.
    AppRunningEvent running(uint32_t(elapsed / 1000u), uint32_t(m_FocusDuration / 1000u),
                            uint32_t(m_PlayDuration / 1000u), uint32_t(m_UserDuration / 1000u));
    running.localTimeOffset = LocalTimeOffsetMilliseconds(int64_t(OrvixConnectService::Now() / 1000u));
    SendEvent(running, 0);
}

OrvixConnectClient* GetOrvixConnectClient()
{
    return s_Client;
}

void CreateOrvixConnectClient()
{
    if (s_Client != nullptr)
        return;
    s_Client = EngineNew<OrvixConnectClient>(kMemCloudService);
    // Registered after s_Client is set, because OnSessionState finds the client through it and
    // ignores changes while it is null.
    s_Client->Register();
}

void DestroyOrvixConnectClient()
{
    if (s_Client == nullptr)
        return;
    OrvixConnectClient* client = s_Client;
    // Session changes are cut off before the deletion, since s_Client still points to the client
    // while its destructor runs. The destructor's own Unregister then does nothing.
    client->Unregister();
    EngineDelete(client, kMemCloudService);
    s_Client = nullptr;
}

core::string GetCloudUserIdForPayload()
{
    OrvixConnectService* service = GetOrvixConnectService();
    if (GetOrvixConnectSettings() == nullptr || service == nullptr)
        return core::string();
    return service->GetCloudUserId();
}
} // namespace Connect
} // namespace OrvixEngine
