#pragma once
// The connect tests' world: a documents folder of their own, the managers the client reads (player
// settings, connect settings, the sessions' manager), in-memory preferences, a settable wall clock
// and frame clock, the web requests, and a loopback service with "/config" and "/v1/events".
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Modules/Web/Cloud/TestSupport/CloudTestSupport.h"
#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/OrvixConnectSettings.h"
#include "Modules/Web/Connect/ServiceAddress.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/WebModule.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"

inline void SetBootValue(const char* key, const char* value)
{
    BootConfig::SetValue(BootConfig::GetData(), key, strlen(key), value, value != nullptr ? strlen(value) : 0);
}

// The event type names ("appStart", ...) of every events post, in arrival order.
inline std::vector<std::string> PostedEventNames(const std::vector<LoopbackRequest>& requests)
{
    std::vector<std::string> names;
    for (const LoopbackRequest& request : requests)
    {
        if (request.target != "/v1/events")
            continue;
        size_t at = 0;
        const std::string marker = "\"type\":\"analytics.";
        while ((at = request.body.find(marker, at)) != std::string::npos)
        {
            at += marker.size();
            const size_t end = request.body.find(".v", at);
            names.push_back(request.body.substr(at, end - at));
        }
    }
    return names;
}

inline size_t CountTarget(const std::vector<LoopbackRequest>& requests, const std::string& target)
{
    size_t count = 0;
    for (const LoopbackRequest& request : requests)
        count += request.target == target ? 1 : 0;
    return count;
}

class ConnectWorldTest : public ::testing::Test
{
protected:
    static constexpr uint64_t kStartMilliseconds = 1700000000000ull;

    static void SetUpTestSuite()
    {
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
    }
    void SetUp() override
    {
        PlayerPrefs::Reset();
        s_Now = kStartMilliseconds;
        OrvixConnectService::SetWallClock(&ReadWallClock);
        OrvixConnectService::SetManagedNotify(&IgnoreManaged);
        StartWebRequestModule();
        RegisterManagerClasses(&RegisterCloudWebServicesManagerClass, &RegisterPlayerSettingsClass,
                               &RegisterOrvixConnectSettingsClass);
        InstallManagers();
        LoopbackRoute accepted;
        accepted.body = "{}";
        server.SetRoute("/v1/events", accepted);
        SetConfig("{}");
        SetBootValue(OrvixEngine::Connect::kOnlineServicesUrlKey, server.Url("").c_str());
        CreateOrvixConnectService();
        OrvixEngine::Connect::CreateOrvixConnectClient();
    }
    void TearDown() override
    {
        OrvixEngine::Connect::DestroyOrvixConnectClient();
        DestroyOrvixConnectService();
        // Jobs the client queued for the main thread run (and find it gone) before the next test.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        m_Managers.reset();
        SetBootValue(OrvixEngine::Connect::kOnlineServicesUrlKey, nullptr);
        StopWebRequestModule();
        OrvixConnectService::SetWallClock(nullptr);
        OrvixConnectService::SetManagedNotify(nullptr);
        PlayerPrefs::Reset();
    }
    virtual void InstallManagers()
    {
        m_Managers = std::make_unique<InstalledManagers>();
        m_Managers->Install<OrvixEngine::CloudWebService::CloudWebServicesManager>(kCloudWebServicesManagerSlot);
        playerSettings = m_Managers->Install<PlayerSettings>(kPlayerSettingsSlot);
        connectSettings = m_Managers->Install<OrvixConnectSettings>(kConnectSettingsSlot);
        connectSettings->SetDefaultValues();
        // A fixed product GUID: the application identifier and the folder name follow from it.
        const uint32_t words[4] = {0x01234567u, 0x89abcdefu, 0x02468aceu, 0x13579bdfu};
        memcpy(&playerSettings->productGUID, words, sizeof(words));
    }

    void SetConfig(const std::string& body, int status = 200)
    {
        LoopbackRoute route;
        route.status = status;
        route.body = body;
        server.SetRoute("/config", route);
    }
    // Restarts the keeper and the client over the same folder and preferences.
    void Restart()
    {
        OrvixEngine::Connect::DestroyOrvixConnectClient();
        DestroyOrvixConnectService();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        CreateOrvixConnectService();
        OrvixEngine::Connect::CreateOrvixConnectClient();
    }
    OrvixEngine::Connect::OrvixConnectClient& Client() { return *OrvixEngine::Connect::GetOrvixConnectClient(); }
    void SetSession(int32_t state) { GetOrvixConnectService()->SetSessionState(state); }
    bool WaitForState(int32_t state)
    {
        return PumpUntil([&] { return Client().GetState() == state; });
    }
    bool WaitForEvents(size_t count)
    {
        return PumpUntil([&] { return PostedEventNames(server.Requests()).size() >= count; });
    }
    // appStart and appInstall close their blocks; deviceInfo's block is stored and leaves when it
    // times out.
    bool WaitForStartEvents(size_t already = 0)
    {
        if (!WaitForEvents(already + 2))
            return false;
        FlushOpenBlock();
        return WaitForEvents(already + 3);
    }
    // Lets the open block time out and the dispatcher post it.
    void FlushOpenBlock()
    {
        frameClock.Advance(301.0);
        PumpUntil([] { return false; }, 0.3);
    }

    static uint64_t ReadWallClock() { return s_Now; }
    static void IgnoreManaged(int32_t, uint64_t, uint64_t, bool) {}
    static inline uint64_t s_Now = 0;

    TemporaryDataFolders folders;
    ObjectRegistryTestScope m_Registry;
    std::unique_ptr<InstalledManagers> m_Managers;
    ManualPlatformClock frameClock{100.0};
    ManualWallClock wallClock{1700000000u};
    LoopbackHttpServer server;
    PlayerSettings* playerSettings = nullptr;
    OrvixConnectSettings* connectSettings = nullptr;
};
