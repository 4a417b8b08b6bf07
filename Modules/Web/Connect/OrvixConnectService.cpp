// The analytics session keeper: session states from the pause, scene-loaded and clean-up
// notifications, their announcement, and the cloud user identifier.
#include "Modules/Web/Connect/OrvixConnectService.h"

#include <cstdio>
#include <sys/time.h>

#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
const char kSessionIdKey[] = "orvix.player_sessionid";
const char kElapsedTimeKey[] = "orvix.player_session_elapsed_time";
const char kBackgroundTimeKey[] = "orvix.player_session_background_time";
const char kCloudUserIdKey[] = "orvix.cloud_userid";
const char kEmptyUserId[] = "00000000000000000000000000000000";
const int64_t kSessionTimeoutMilliseconds = 1800000;

OrvixConnectService* s_Service = nullptr;

uint64_t SystemWallClock()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_usec) / 1000u;
}

void ManagedSessionStateChanged(int32_t state, uint64_t sessionId, uint64_t elapsed, bool changed)
{
    AnalyticsSessionStateChanged(state, int64_t(sessionId), int64_t(elapsed), changed);
}

OrvixConnectService::WallClockFunction s_WallClock = &SystemWallClock;
OrvixConnectService::ManagedNotifyFunction s_ManagedNotify = &ManagedSessionStateChanged;

void OnPlayerPause(bool paused)
{
    if (s_Service != nullptr)
        s_Service->SetSessionState(paused ? kSessionPaused : kSessionResumed);
}

void OnSceneLoaded(int32_t sceneHandle, int32_t loadMode)
{
    (void)sceneHandle;
    // 2: the first scene at start-up; 4 counts as a first load too.
    if (s_Service != nullptr && (loadMode == 2 || loadMode == 4))
        s_Service->SetSessionState(kSessionStarted);
}

void OnPlayerQuit()
{
    if (s_Service != nullptr)
        s_Service->SetSessionState(kSessionStopped);
}

bool ReadWholeFile(const core::string& path, core::string& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, got);
    fclose(file);
    return true;
}

core::string LegacyCloudUserId()
{
    PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return core::string();
    const core::string& project = settings->cloudProjectId;
    // The project identifier comes from data and names a folder: one that could leave it is not used.
    if (!OrvixEngine::CloudWebService::CloudServiceSession::IsUsableSessionId(project))
        return core::string();
    const core::string base = GetPersistentDataPath();
    core::string contents;
    if (!ReadWholeFile(FormatString("%s/Orvix/%s/Analytics/values", base.c_str(), project.c_str()), contents) &&
        !ReadWholeFile(FormatString("%s/Orvix/%s/Cloud/Analytics/values", base.c_str(), project.c_str()), contents))
        return core::string();
    return FindLegacyUserId(contents.c_str(), contents.size());
}
} // namespace

core::string FindLegacyUserId(const char* text, size_t size)
{
    static const char kMarker[] = "\"userid\":\"";
    const core::string contents(text, size);
    const size_t start = contents.find(kMarker);
    if (start == core::string::npos)
        return core::string();
    const size_t from = start + sizeof(kMarker) - 1;
    const size_t end = contents.find('"', from);
    if (end == core::string::npos)
        return core::string();
    return contents.substr(from, end - from);
}

uint64_t ParsePrefsUInt64(const core::string& text)
{
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        const uint64_t digit = uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10u)
            return 0;
        value = value * 10u + digit;
    }
    return value;
}

void SetPrefsUInt64(const char* key, uint64_t value)
{
    PlayerPrefs::SetString(key, FormatString("%llu", (unsigned long long)value));
}

uint64_t GetPrefsUInt64(const char* key, uint64_t defaultValue)
{
    return ParsePrefsUInt64(PlayerPrefs::GetString(key, FormatString("%llu", (unsigned long long)defaultValue)));
}

OrvixConnectService::~OrvixConnectService()
{
    Unsubscribe();
}

void OrvixConnectService::Subscribe()
{
    if (m_Subscribed)
        return;
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.playerPause.Register(&OnPlayerPause);
    registry.sceneLoadedBeforeAwake.Register(&OnSceneLoaded);
    registry.playerQuit.Register(&OnPlayerQuit);
    m_Subscribed = true;
}

void OrvixConnectService::Unsubscribe()
{
    if (!m_Subscribed)
        return;
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.playerPause.Unregister(&OnPlayerPause);
    registry.sceneLoadedBeforeAwake.Unregister(&OnSceneLoaded);
    registry.playerQuit.Unregister(&OnPlayerQuit);
    m_Subscribed = false;
}

void OrvixConnectService::SetSessionState(int32_t state)
{
    if (state == m_State || (m_State == kSessionStopped && state != kSessionStarted))
        return;
    const uint64_t now = s_WallClock();
    m_State = state;
    bool changed = false;
    if (state == kSessionStarted || state == kSessionResumed)
    {
        if (state == kSessionStarted)
        {
            m_SessionId = GetPrefsUInt64(kSessionIdKey, 0);
            m_ElapsedTime = GetPrefsUInt64(kElapsedTimeKey, 0);
            m_BackgroundTime = GetPrefsUInt64(kBackgroundTimeKey, 0);
        }
        m_ResumeTime = now;
        if (m_SessionId == 0 || int64_t(now - m_BackgroundTime) > kSessionTimeoutMilliseconds || m_ElapsedTime == 0)
        {
            m_ElapsedTime = 0;
            m_SessionId = NewSessionId();
            SetPrefsUInt64(kElapsedTimeKey, m_ElapsedTime);
            SetPrefsUInt64(kSessionIdKey, m_SessionId);
            changed = true;
        }
    }
    else
    {
        // The time since the last start or resume counts once: a stop right after a pause adds
        // nothing more.
        if (m_ResumeTime != 0)
            m_ElapsedTime += now - m_ResumeTime;
        m_ResumeTime = 0;
        m_BackgroundTime = now;
        SetPrefsUInt64(kElapsedTimeKey, m_ElapsedTime);
        SetPrefsUInt64(kBackgroundTimeKey, m_BackgroundTime);
    }
    // Native listeners first: a failing managed callback cannot keep them from the change.
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Invoke(state, m_SessionId, double(m_ElapsedTime));
    s_ManagedNotify(state, m_SessionId, m_ElapsedTime, changed);
}

uint64_t OrvixConnectService::GetSessionElapsedTime() const
{
    if ((m_State == kSessionStarted || m_State == kSessionResumed) && m_ResumeTime != 0)
        return m_ElapsedTime + (s_WallClock() - m_ResumeTime);
    return m_ElapsedTime;
}

core::string OrvixConnectService::GetCloudUserId()
{
    if (!m_CloudUserId.empty())
        return m_CloudUserId;
    m_CloudUserId = PlayerPrefs::GetString(kCloudUserIdKey, core::string());
    if (!m_CloudUserId.empty() && m_CloudUserId != kEmptyUserId)
        return m_CloudUserId;
    m_CloudUserId = LegacyCloudUserId();
    if (!m_CloudUserId.empty())
    {
        PlayerPrefs::SetString(kCloudUserIdKey, m_CloudUserId);
        return m_CloudUserId;
    }
    GUID guid;
    GenerateGUID(guid);
    m_CloudUserId = GUIDToString(guid);
    PlayerPrefs::SetString(kCloudUserIdKey, m_CloudUserId);
    PlayerPrefs::Save();
    return m_CloudUserId;
}

uint64_t OrvixConnectService::NewSessionIdFromClockWord(uint32_t x)
{
    const uint32_t t = x ^ (x << 11);
    const uint32_t y = x * 1790253981u + 1900727103u;
    const uint32_t w = t ^ y ^ (t >> 8) ^ (y >> 19);
    return (uint64_t(w & 0x7fffffffu) << 32) | uint64_t(w);
}

uint64_t OrvixConnectService::NewSessionId()
{
    return NewSessionIdFromClockWord(uint32_t(MachTicksToNanoseconds(GetMonotonicTicks())));
}

uint64_t OrvixConnectService::Now()
{
    return s_WallClock();
}

void OrvixConnectService::SetWallClock(WallClockFunction clock)
{
    s_WallClock = clock != nullptr ? clock : &SystemWallClock;
}

void OrvixConnectService::SetManagedNotify(ManagedNotifyFunction notify)
{
    s_ManagedNotify = notify != nullptr ? notify : &ManagedSessionStateChanged;
}

OrvixConnectService* GetOrvixConnectService()
{
    return s_Service;
}

void CreateOrvixConnectService()
{
    if (s_Service != nullptr)
        return;
    s_Service = EngineNew<OrvixConnectService>(kMemCloudService);
    s_Service->Subscribe();
}

void DestroyOrvixConnectService()
{
    if (s_Service == nullptr)
        return;
    s_Service->Unsubscribe();
    EngineDelete(s_Service, kMemCloudService);
    s_Service = nullptr;
}
