#pragma once
// Game-level analytics: the project-wide manager (class 303, manager slot 20), which makes the
// analytics object at the first started session, and the object itself: the automatic scene-load
// event, the custom events of scripts with the limits of the configuration's "analytics" key, and
// the hourly budget. Events go through the connect client's base SendEvent.
#include <atomic>
#include <cstdint>

#include "Modules/Web/Connect/UserCustomEvent.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class JSONReadTransfer;

namespace OrvixEngine
{
namespace Connect
{
class BaseOrvixConnectClient;
class ConfigCallbackTable;
} // namespace Connect

namespace Analytics
{
enum AnalyticsResult : int32_t
{
    kAnalyticsResultOk = 0,
    kAnalyticsResultNotInitialized = 1,
    kAnalyticsResultAnalyticsDisabled = 2,
    kAnalyticsResultTooManyItems = 3,
    kAnalyticsResultSizeLimitReached = 4,
    kAnalyticsResultTooManyRequests = 5,
};

struct AnalyticsConfig
{
    std::atomic<bool> handlerRegistered{false};
    std::atomic<bool> enabled{true};
    std::atomic<uint32_t> maxNameSize{100};
    std::atomic<uint32_t> maxEventPerHour{100};
    std::atomic<uint32_t> maxNumOfItems{10};
    std::atomic<uint32_t> maxTotalItemsSize{500};
};

class OrvixAnalytics
{
public:
    // Null: the process-wide connect client, looked up at each use.
    explicit OrvixAnalytics(Connect::BaseOrvixConnectClient* client = nullptr);
    virtual ~OrvixAnalytics();
    OrvixAnalytics(const OrvixAnalytics&) = delete;
    OrvixAnalytics& operator=(const OrvixAnalytics&) = delete;

    virtual bool IsEnabled() const { return m_Config.enabled && m_Enabled; }
    void SetEnabled(bool enabled);

    void Start();
    void Stop();
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    int32_t SendCustomEventName(const core::string& name);
    int32_t SendCustomEvent(UserCustomEvent& event);
    // The scene-load event for a scene of the build list; nothing for one outside it.
    void SendSceneLoaded(const core::string& sceneName, int32_t buildIndex, uint32_t totalScenes);

    // Worker thread: the handler of "analytics".
    void OnAnalyticsConfig(const core::string& key, JSONReadTransfer& reader);

    const AnalyticsConfig& GetConfig() const { return m_Config; }
    uint32_t GetDroppedCount() const { return m_Dropped; }
    bool IsStarted() const { return m_Started; }

private:
    int32_t Validate(const UserCustomEvent& event) const;
    bool CheckHourlyLimit(Connect::BaseOrvixConnectClient& client, uint32_t limit);
    // The given client, else the process-wide one at the time of the call.
    Connect::BaseOrvixConnectClient* Client() const;

    Connect::BaseOrvixConnectClient* m_Client;
    core::string m_Name = "analytics";
    std::atomic<int32_t> m_References{1};
    bool m_Started = false;
    bool m_Enabled = false;
    uint32_t m_Dropped = 0;
    Connect::ConfigCallbackTable* m_Table = nullptr;
    AnalyticsConfig m_Config;
};

class OrvixAnalyticsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(OrvixAnalyticsManager)
public:
    OrvixAnalyticsManager(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void OnConnectSessionStateChanged(int32_t state);
    OrvixAnalytics* GetOrCreateAnalytics();
    OrvixAnalytics* GetAnalytics() { return m_Analytics; }

protected:
    ~OrvixAnalyticsManager() override;

private:
    void CreateAnalytics();

    OrvixAnalytics* m_Analytics = nullptr;
    bool m_Subscribed = false;
};

// The manager of slot 20; null while none is loaded.
OrvixAnalyticsManager* GetOrvixAnalyticsManager();

// The internal calls of the managed analytics classes (CustomEventData, OrvixAnalyticsHandler).
void RegisterAnalyticsInternalCalls();
} // namespace Analytics
} // namespace OrvixEngine

void RegisterOrvixAnalyticsManagerClass();
