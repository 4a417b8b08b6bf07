// The analytics manager and object: configuration limits, scene-load events, custom events and
// the hourly budget.
#include "Modules/Web/Connect/OrvixAnalytics.h"

#include <cstdlib>
#include <strings.h>

#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace OrvixEngine
{
namespace Analytics
{
namespace
{
// Sends analytics events through the connect client and holds them to limits that the service
// configuration can change. The manager creates one analytics object at the first started session,
// or earlier on request; its Start hooks the scene-loaded notification and the "analytics"
// configuration handler, and Stop undoes both. A custom event passes the enabled test, the client
// test, the size limits and the hourly budget, in that order, before it is sent. Scene-load events
// skip the size limits and the budget. The budget's window start and count live in the client's
// persistent values, the number of dropped events in the analytics object.
constexpr uint64_t kHourMilliseconds = 3600000;

// Started analytics objects, for the scene-loaded notification (which carries no user data).
OrvixAnalytics* s_SceneListener = nullptr;

// Reaches the analytics object through s_SceneListener, which Start sets and Stop clears. A handle
// that no longer resolves to a scene is ignored.
void OnSceneLoaded(int32_t sceneHandle, int32_t)
{
    if (s_SceneListener == nullptr)
        return;
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return;
    BuildSettings* build = GetBuildSettings();
    // Without build settings the scene total is sent as 0.
    s_SceneListener->SendSceneLoaded(scene->GetName(), scene->GetBuildIndex(),
                                     build != nullptr ? uint32_t(build->scenes.size()) : 0u);
}

void OnAnalyticsConfigEntry(void* userData, const core::string& key, JSONReadTransfer& reader)
{
    static_cast<OrvixAnalytics*>(userData)->OnAnalyticsConfig(key, reader);
}

// Null covers both a missing member and one that is not an object, so callers need a single test.
// The result points into the passed value and must not outlive it.
const JSONValue* ObjectMember(const JSONValue& object, const char* name)
{
    auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsObject())
        return nullptr;
    return &found->value;
}

// A JSON bool; a string equal to "true" in any letter case; a number other than zero. Anything
// else reads as false.
bool ReadConfigBool(const JSONValue& value)
{
    if (value.IsBool())
        return value.GetBool();
    if (value.IsString())
        return strcasecmp(value.GetString(), "true") == 0;
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    return false;
}

// An unsigned integer; another number through its double; a decimal string as atol reads it.
// Anything else reads as 0.
uint32_t ReadConfigUnsigned(const JSONValue& value)
{
    if (value.IsUint())
        return value.GetUint();
    if (value.IsNumber())
    {
        const double real = value.GetDouble();
        // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
        // numbers.
        if (!(real > 0.0))
            return 0;
        // The bound is tested before the cast because converting an out-of-range double to
        // uint32_t is undefined. 10.5 becomes 10, and 5000000000 becomes 4294967295.
        return real >= 4294967295.0 ? 4294967295u : uint32_t(real);
    }
    if (value.IsString())
        return uint32_t(atol(value.GetString()));
    return 0;
}

void ReadUnsignedMember(const JSONValue& object, const char* name, std::atomic<uint32_t>& field)
{
    auto found = object.FindMember(name);
    // A missing member keeps the current limit, but one of an unreadable type, such as an array,
    // sets it to 0.
    if (found != object.MemberEnd())
        field = ReadConfigUnsigned(found->value);
}
} // namespace

OrvixAnalytics::OrvixAnalytics(Connect::BaseOrvixConnectClient* client) : m_Client(client)
{
    SetEnabled(true);
}

Connect::BaseOrvixConnectClient* OrvixAnalytics::Client() const
{
    // The client given at construction wins; otherwise the global one is looked up on each call.
    // The result can be null, so callers test it.
    return m_Client != nullptr ? m_Client : Connect::GetOrvixConnectClient();
}

OrvixAnalytics::~OrvixAnalytics()
{
    // Stop comes first because it removes the registrations that hold this pointer.
    Stop();
    SetEnabled(false);
}

void OrvixAnalytics::SetEnabled(bool enabled)
{
    // Returning on an unchanged value keeps repeated calls from moving the client's enable count
    // more than once.
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // The cast gives null for a null client and for one that is not an OrvixConnectClient; neither
    // has its count changed.
    if (Connect::OrvixConnectClient* client = dynamic_cast<Connect::OrvixConnectClient*>(Client()))
        client->ChangeEnableCount(enabled ? 1 : -1);
}

void OrvixAnalytics::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    // Hooked before the client test, so scene notifications arrive even when there is no client;
    // SendSceneLoaded looks the client up again.
    GetGlobalCallbackRegistry().sceneLoadedAfterAwake.Register(&OnSceneLoaded);
    s_SceneListener = this;
    Connect::BaseOrvixConnectClient* client = Client();
    if (client == nullptr)
        return;
    if (m_Table == nullptr)
    {
        m_Table = client->GetConfigCallbackTable();
        // The reference taken here lets Stop unregister from the table even after the client is
        // gone.
        m_Table->AddRef();
    }
    client->SetAppRunningEnabled(true);
    if (!m_Config.handlerRegistered)
    {
        client->RegisterConfigHandler("analytics", &OnAnalyticsConfigEntry, this);
        m_Config.handlerRegistered = true;
    }
}

void OrvixAnalytics::Stop()
{
    if (!m_Started)
        return;
    m_Started = false;
    GetGlobalCallbackRegistry().sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
    if (s_SceneListener == this)
        s_SceneListener = nullptr;
    if (m_Table != nullptr)
    {
        // The table outlives the client while analytics holds it.
        m_Table->Unregister("analytics", &OnAnalyticsConfigEntry, this);
        // Clearing the flag lets a later Start register the handler again.
        m_Config.handlerRegistered = false;
        // Released only after Unregister, since this may be the last reference to the table.
        m_Table->Release();
        m_Table = nullptr;
    }
}

void OrvixAnalytics::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes other holders' earlier writes visible before the object is
    // deleted.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, kMemCloudService);
}

void OrvixAnalytics::OnAnalyticsConfig(const core::string& key, JSONReadTransfer& reader)
{
    if (key != "analytics")
        return;
    const JSONNode* current = reader.GetCurrentNode();
    if (current == nullptr || !AsValue(current)->IsObject())
        return;
    const JSONValue* analytics = ObjectMember(*AsValue(current), "analytics");
    if (analytics == nullptr)
        return;
    // Read before the "events" section, so a document that carries only "enabled" still takes
    // effect. A missing section leaves its settings as they were.
    auto enabled = analytics->FindMember("enabled");
    if (enabled != analytics->MemberEnd())
        m_Config.enabled = ReadConfigBool(enabled->value);
    const JSONValue* events = ObjectMember(*analytics, "events");
    const JSONValue* custom = events != nullptr ? ObjectMember(*events, "custom_event") : nullptr;
    if (custom == nullptr)
        return;
    ReadUnsignedMember(*custom, "max_name_size", m_Config.maxNameSize);
    ReadUnsignedMember(*custom, "max_event_per_hour", m_Config.maxEventPerHour);
    ReadUnsignedMember(*custom, "max_num_of_items", m_Config.maxNumOfItems);
    ReadUnsignedMember(*custom, "max_total_items_size", m_Config.maxTotalItemsSize);
}

void OrvixAnalytics::SendSceneLoaded(const core::string& sceneName, int32_t buildIndex, uint32_t totalScenes)
{
    Connect::BaseOrvixConnectClient* client = Client();
    // A negative build index or an empty scene name sends nothing.
    if (!IsEnabled() || buildIndex < 0 || sceneName.empty() || client == nullptr)
        return;
    UserCustomEvent event(core::string("orvix.sceneLoad"));
    event.AddString(core::string("level_name"), sceneName);
    event.AddInt32(core::string("level_num"), buildIndex);
    event.AddUInt32(core::string("total_levels"), totalScenes);
    // The qualified name calls the base class's SendEvent directly, even if the client's own type
    // overrides it.
    client->BaseOrvixConnectClient::SendEvent(event, 0);
}

int32_t OrvixAnalytics::SendCustomEventName(const core::string& name)
{
    // Tested here so that no event is built while disabled; SendCustomEvent tests again for
    // callers that bring their own event.
    if (!IsEnabled())
        return kAnalyticsResultAnalyticsDisabled;
    UserCustomEvent event(name);
    return SendCustomEvent(event);
}

int32_t OrvixAnalytics::Validate(const UserCustomEvent& event) const
{
    // A value equal to its limit passes. The first failed test decides the result, and a long name
    // and a large total share one code.
    if (event.GetCustomName().size() > m_Config.maxNameSize)
        return kAnalyticsResultSizeLimitReached;
    if (event.GetParameterCount() > m_Config.maxNumOfItems)
        return kAnalyticsResultTooManyItems;
    if (event.GetTotalSize() > m_Config.maxTotalItemsSize)
        return kAnalyticsResultSizeLimitReached;
    return kAnalyticsResultOk;
}

int32_t OrvixAnalytics::SendCustomEvent(UserCustomEvent& event)
{
    if (!IsEnabled())
        return kAnalyticsResultAnalyticsDisabled;
    Connect::BaseOrvixConnectClient* client = Client();
    if (client == nullptr)
        return kAnalyticsResultNotInitialized;
    const int32_t valid = Validate(event);
    if (valid != kAnalyticsResultOk)
        return valid;
    // Last of the checks because it uses up budget: an event refused by Validate does not count
    // toward the hour.
    if (!CheckHourlyLimit(*client, m_Config.maxEventPerHour))
        return kAnalyticsResultTooManyRequests;
    client->BaseOrvixConnectClient::SendEvent(event, 0);
    return kAnalyticsResultOk;
}

bool OrvixAnalytics::CheckHourlyLimit(Connect::BaseOrvixConnectClient& client, uint32_t limit)
{
    Connect::PersistentValues& values = client.GetPersistentValues();
    const uint64_t now = OrvixConnectService::Now();
    // The subtraction is unsigned, so a clock set back behind customEventTime wraps to a huge
    // value and opens a new window.
    const uint64_t elapsed = now - values.customEventTime;
    // True from 3600000 ms on. The window runs from the event that opened it, not from the full
    // clock hour.
    if (elapsed > kHourMilliseconds - 1)
    {
        if (m_Dropped != 0)
        {
            // Reports how many events the previous window dropped. Like the limit-reached event,
            // it goes straight to the client and uses no budget.
            CustomLimitResumedEvent resumed(m_Dropped);
            client.BaseOrvixConnectClient::SendEvent(resumed, 0);
            m_Dropped = 0;
        }
        values.customEventTime = now;
        // The event being checked is the first of the new window.
        values.customEventCount = 1;
        return true;
    }
    // Adding in 64 bits keeps a full 32-bit count from wrapping to 0. With a limit of 100, a count
    // of 99 passes and becomes 100, and the next event is refused.
    if (uint64_t(values.customEventCount) + 1 <= limit)
    {
        ++values.customEventCount;
        return true;
    }
    // Only the first drop announces the limit, which is why m_Dropped is raised afterwards. At
    // 600000 ms elapsed, the event gives 3000000 ms remaining.
    if (m_Dropped == 0)
    {
        CustomLimitReachedEvent reached(limit, elapsed, kHourMilliseconds - elapsed);
        client.BaseOrvixConnectClient::SendEvent(reached, 0);
    }
    ++m_Dropped;
    return false;
}

ObjectTypeInfo OrvixAnalyticsManager::s_TypeRecord;

namespace
{
void OnManagerSessionState(void* userData, int32_t state, uint64_t, double)
{
    static_cast<OrvixAnalyticsManager*>(userData)->OnConnectSessionStateChanged(state);
}
} // namespace

OrvixAnalyticsManager::OrvixAnalyticsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Register(nullptr, &OnManagerSessionState, this);
    m_Subscribed = true;
}

OrvixAnalyticsManager::~OrvixAnalyticsManager()
{
    // Unregistered before the analytics object is released, so no session notification can reach
    // the manager during teardown.
    if (m_Subscribed)
        GetGlobalCallbackRegistry().analyticsSessionStateChanged.Unregister(&OnManagerSessionState, this);
    m_Subscribed = false;
    if (m_Analytics != nullptr)
        m_Analytics->Release();
    m_Analytics = nullptr;
}

void OrvixAnalyticsManager::OnConnectSessionStateChanged(int32_t state)
{
    // Other states are ignored, so the analytics object survives the end of a session and serves
    // the next one.
    if (state == kSessionStarted && m_Analytics == nullptr)
        CreateAnalytics();
}

OrvixAnalytics* OrvixAnalyticsManager::GetOrCreateAnalytics()
{
    if (m_Analytics == nullptr)
        CreateAnalytics();
    return m_Analytics;
}

void OrvixAnalyticsManager::CreateAnalytics()
{
    // Both callers test m_Analytics for null first; a second call would overwrite the pointer and
    // lose its reference.
    m_Analytics = EngineNew<OrvixAnalytics>(kMemCloudService);
    m_Analytics->Start();
}

template <class TransferFunction> void OrvixAnalyticsManager::Transfer(TransferFunction& transfer)
{
    // Only the base class's data is transferred; the analytics object and its limits are not
    // serialized.
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(OrvixAnalyticsManager)

OrvixAnalyticsManager* GetOrvixAnalyticsManager()
{
    return static_cast<OrvixAnalyticsManager*>(GetManagerFromTable(kAnalyticsManagerSlot));
}
} // namespace Analytics
} // namespace OrvixEngine

void RegisterOrvixAnalyticsManagerClass()
{
    using OrvixEngine::Analytics::OrvixAnalyticsManager;
    // The type record, class ID, size and factory must all describe this one class, with
    // GlobalGameManager as its parent.
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        OrvixAnalyticsManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "OrvixAnalyticsManager", "",
        kClassIDOrvixAnalyticsManager, sizeof(OrvixAnalyticsManager), &ProduceObjectOfClass<OrvixAnalyticsManager>,
        false, true));
}

// Nothing refers to this object by name; constructing it during static initialization is what
// hands over the registration function.
static ClassRegistrar s_OrvixAnalyticsManagerRegistrar(&RegisterOrvixAnalyticsManagerClass);
