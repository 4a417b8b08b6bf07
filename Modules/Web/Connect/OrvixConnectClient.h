#pragma once
// The process-wide client of the online analytics service. It owns the analytics service session,
// fetches the service's configuration and hands each top-level key to its handlers ("connect",
// "analytics", "prefs"), follows the analytics session (started, paused, resumed, stopped) with its
// own states, and sends the application's life events in a fixed order. Every analytics event of
// the engine passes through SendEvent.
//
// Without a usable service address (the boot setting "online-services-url" or the test-mode URL of
// the connect settings) it stays uninitialised: nothing is requested and no folder is made, and at
// most kMaxPendingEvents events wait.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Modules/Web/Cloud/ConnectValues.h"
#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Modules/Web/Connect/ConfigCallbacks.h"
#include "Modules/Web/Connect/RemoteSettings.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace Connect
{
using CloudWebService::CloudServiceEvent;
using CloudWebService::CloudServiceSession;
using CloudWebService::SerializedEvent;

enum ConnectClientState : int32_t
{
    kClientUninitialized = 0,
    kClientInitialized = 1,
    kClientFetchingConfig = 2,
    kClientRunning = 3,
    kClientPaused = 4,
    kClientStopped = 5,
};

// The target of a requested state from the current one; -1 when refused. Besides the two states,
// what it depends on: whether the configuration is enabled, applied, and the session changed.
int32_t ResolveRequestedState(int32_t current, int32_t requested, bool configEnabled, bool configApplied,
                              bool sessionChanged);

// Milliseconds local time is behind UTC at that moment (one hour east of UTC: -3600000).
int32_t LocalTimeOffsetMilliseconds(int64_t secondsSince1970);

class BaseOrvixConnectClient : public CloudWebService::ICloudServiceHandlerListener
{
public:
    static constexpr size_t kMaxPendingEvents = 300;

    BaseOrvixConnectClient();
    ~BaseOrvixConnectClient() override;
    BaseOrvixConnectClient(const BaseOrvixConnectClient&) = delete;
    BaseOrvixConnectClient& operator=(const BaseOrvixConnectClient&) = delete;

    // Main thread.
    bool Initialize(const core::string& cloudProjectId, const core::string& productGuid, int32_t mode);
    bool RequestState(int32_t requested);
    virtual bool Shutdown();
    // Stamps, serializes and queues the event, whatever the enable count.
    virtual bool SendEvent(CloudServiceEvent& event, uint32_t flags);
    bool QueueItem(SerializedEvent* item, uint32_t flags);

    void RegisterConfigHandler(const char* key, ConfigHandler handler, void* userData);
    void UnregisterConfigHandler(const char* key, ConfigHandler handler, void* userData);
    ConfigCallbackTable* GetConfigCallbackTable() { return m_ConfigTable; }

    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId);
    bool InitializeFromSettings();

    void OnDownloadFinished(const core::string& name, const core::string& entityTag, bool changed,
                            int32_t responseCode) override;
    void OnDataLoaded(const core::string& name, const core::string& contents, bool readResult) override;

    // The per-frame step: the app-running timer.
    void Update();

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    const core::string& GetApplicationId() const { return m_AppId; }
    const CloudWebService::SessionHeader& GetHeader() const { return m_Header; }
    const ConfigValue& GetConfig() const { return m_Connect.value; }
    PersistentValues& GetPersistentValues() { return m_Values; }
    CloudServiceSession* GetSession() { return m_Session; }
    size_t GetPendingCount();
    // The texts of the events waiting for Running, in order.
    dynamic_array<core::string> CopyPendingTexts();
    int32_t GetInitMode() const { return m_InitMode; }
    int32_t GetEventsVersion() const { return m_EventsVersion; }
    bool IsConfigApplied() const { return m_ConfigApplied; }
    void SetAppRunningEnabled(bool enabled) { m_AppRunningEnabled = enabled; }
    uint32_t GetAppRunningInterval() const { return m_AppRunningInterval; }

    // Runs on the main thread (queued from the worker).
    void ApplyConfig();
    void FetchConfig();
    void LoadValuesAndFetch();
    void LoadPersistentValues();
    void SavePersistentValues();

protected:
    virtual CloudServiceSession* CreateServiceSession() = 0;
    virtual void OnEnterInitialized();
    void OnEnterFetchingConfig();
    void OnEnterRunning();
    void SendAppRunningAndSave();
    void OnEnterPaused();
    void OnEnterStopped();
    virtual void SendAppRunningEvent() = 0;
    void CheckDeviceInfo(bool wasInstalled);
    SerializedEvent* Serialize(CloudServiceEvent& event, uint32_t flags);
    void DropPending();
    // Stops listening, lets the session's worker finish what it was given, then lets the session go.
    void ReleaseSession();
    void QueueToMainThread(void (BaseOrvixConnectClient::*step)());

    std::atomic<int32_t> m_State{kClientUninitialized};
    bool m_Busy = false;
    int32_t m_DefaultProtocol = 0;
    int32_t m_EventsVersion = 1;
    core::string m_Prefix = "analytics";
    core::string m_AppId;
    core::string m_CloudProjectId;
    core::string m_ProductGuid;
    uint64_t m_FocusDuration = 0, m_PlayDuration = 0, m_UserDuration = 0;
    uint64_t m_AppRunningStart = 0;
    size_t m_AppRunningIndex = 0;
    uint32_t m_AppRunningInterval = 3600;
    bool m_AppRunningEnabled = false;
    bool m_SessionChanged = false;
    bool m_ConfigReceivedAgain = false;
    bool m_PersistentPathAvailable = false;
    std::atomic<bool> m_ConfigApplied{false};
    std::atomic<bool> m_FirstConfigHandled{false};
    bool m_ConfigEnabled = true;
    core::string m_ConfigUrlOverride;
    core::string m_EventsUrlOverride;
    core::string m_NewEventsUrlOverride;
    CloudWebService::DispatchConfig m_DispatchConfig;
    CloudServiceSession* m_Session = nullptr;
    std::mutex m_PendingMutex;
    dynamic_array<SerializedEvent*> m_Pending;
    int32_t m_InitMode = 0;
    struct DeviceInfoCache
    {
        core::string osVersion, applicationVersion, engineVersion;
        bool rootedJailbroken = false, debugBuild = false;
        bool filled = false;
    } m_DeviceInfoCache;
    CloudWebService::SessionHeader m_Header;
    ConfigCallbackTable* m_ConfigTable;
    ConnectConfigHolder m_Connect;
    PersistentValues m_Values;
};

class OrvixConnectClient : public BaseOrvixConnectClient
{
public:
    OrvixConnectClient();
    ~OrvixConnectClient() override;

    // Once: follows the analytics session, takes the "prefs" key and fills the player loop's
    // connect step.
    void Register();
    void Unregister();

    bool Shutdown() override;
    // Nothing while the enable count is 0.
    bool SendEvent(CloudServiceEvent& event, uint32_t flags) override;
    void ChangeEnableCount(int32_t delta) { m_EnableCount += delta; }
    int32_t GetEnableCount() const { return m_EnableCount; }
    void OnAdvertisingIdReceived(const core::string& advertisingId, bool trackingEnabled, const core::string& error);
    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }

    core::string GetDeviceIdentifierForPayload() const;

protected:
    CloudServiceSession* CreateServiceSession() override;
    void OnEnterInitialized() override;
    void SendAppRunningEvent() override;

private:
    RemoteSettingsStore m_RemoteSettings;
    bool m_Registered = false;
    bool m_AnonymousDevice = false;
    int32_t m_EnableCount = 0;
};

// Null before the module's start-up step and after its shutdown step.
OrvixConnectClient* GetOrvixConnectClient();
void CreateOrvixConnectClient();
void DestroyOrvixConnectClient();

// The cloud user identifier of the session keeper while the connect settings exist, else "".
core::string GetCloudUserIdForPayload();
} // namespace Connect
} // namespace OrvixEngine
