// The connect client: its state table, its service addresses, and whole runs against a loopback
// service with a settable clock.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Modules/Web/Connect/ConnectEvents.h"
#include "Modules/Web/Connect/Tests/ConnectClientTestSupport.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"

using namespace OrvixEngine::Connect;

TEST(ConnectClientStates, RequestedStatesResolveByTheTable)
{
    struct Case
    {
        int32_t current, requested;
        bool enabled, applied, changed;
        int32_t expected;
    };
    const Case cases[] = {
        // A request for the current state is refused.
        {kClientRunning, kClientRunning, true, true, false, -1},
        {kClientUninitialized, kClientInitialized, true, false, false, kClientInitialized},
        {kClientUninitialized, kClientRunning, true, false, false, -1},
        {kClientStopped, kClientInitialized, true, true, false, kClientInitialized},
        {kClientStopped, kClientPaused, true, true, false, -1},
        // Initialized: Running goes through FetchingConfig; Paused is refused.
        {kClientInitialized, kClientRunning, true, false, false, kClientFetchingConfig},
        {kClientInitialized, kClientPaused, true, false, false, -1},
        {kClientInitialized, kClientStopped, true, false, false, kClientStopped},
        // FetchingConfig: a disabled configuration rests in Paused.
        {kClientFetchingConfig, kClientRunning, true, true, false, kClientRunning},
        {kClientFetchingConfig, kClientRunning, false, true, false, kClientPaused},
        {kClientRunning, kClientPaused, true, true, false, kClientPaused},
        // Paused: back to Running directly only with the configuration applied and the same session.
        {kClientPaused, kClientRunning, true, true, false, kClientRunning},
        {kClientPaused, kClientRunning, true, false, false, kClientFetchingConfig},
        {kClientPaused, kClientRunning, true, true, true, kClientFetchingConfig},
        {kClientPaused, kClientStopped, true, true, false, kClientStopped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRequestedState(c.current, c.requested, c.enabled, c.applied, c.changed), c.expected)
            << c.current << " -> " << c.requested << " enabled " << c.enabled << " applied " << c.applied << " changed "
            << c.changed;
}

TEST(ConnectServiceAddress, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://service.example/config", true},
        {"HTTPS://service.example:8443", true},
        {"http://127.0.0.1:8080/config", true},
        {"http://127.1.2.3/v1/events", true},
        {"http://localhost:9/config", true},
        {"http://[::1]:9/config", true},
        // The payloads carry device identifiers: plain http elsewhere is refused.
        {"http://service.example/config", false},
        {"http://127.0.0.1.example/config", false},
        {"http://128.0.0.1/config", false},
        {"http://127.0.0.256/config", false},
        {"ftp://127.0.0.1/config", false},
        {"https://user:secret@service.example/config", false},
        {"https:///config", false},
        {"127.0.0.1/config", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedServiceUrl(c.url), c.accepted) << c.url;
}

TEST(ConnectServiceAddress, EndPointsFollowTheBaseSetting)
{
    SetBootValue(kOnlineServicesUrlKey, "https://service.example/");
    EXPECT_EQ(GetOnlineServicesBaseUrl(), "https://service.example");
    EXPECT_EQ(ConfigUrlForBase(GetOnlineServicesBaseUrl()), "https://service.example/config");
    EXPECT_EQ(EventsUrlForBase(GetOnlineServicesBaseUrl()), "https://service.example/v1/events");
    SetBootValue(kOnlineServicesUrlKey, nullptr);
    EXPECT_EQ(GetOnlineServicesBaseUrl(), "");
    EXPECT_EQ(ConfigUrlForBase(""), "");
}

TEST(ConnectClientTime, LocalTimeOffsetOfAZoneOneHourEastOfUtc)
{
    const char* previous = getenv("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    // POSIX zone names count west as positive: "UTC-1" is one hour east.
    setenv("TZ", "UTC-1", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMilliseconds(1700000000), -3600000);
    setenv("TZ", "UTC+2", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMilliseconds(1700000000), 7200000);
    if (previous != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace
{
// A client without a service session whose app-running events are recorded with their time.
class RecordingClient : public BaseOrvixConnectClient
{
public:
    std::vector<double> appRunningAt;

protected:
    CloudServiceSession* CreateServiceSession() override { return nullptr; }
    void SendAppRunningEvent() override { appRunningAt.push_back(GetElapsedTimeSinceStart()); }
};
} // namespace

TEST(ConnectClientTimer, AppRunningIntervalsOfTheDefaultList)
{
    ManualPlatformClock clock(10.0);
    RecordingClient client;
    client.Initialize("", "0123", 0);
    ASSERT_TRUE(client.RequestState(kClientRunning));
    ASSERT_EQ(client.GetState(), kClientFetchingConfig);
    client.ApplyConfig();
    ASSERT_EQ(client.GetState(), kClientRunning);
    client.SetAppRunningEnabled(true);
    // One-second frames for an hour.
    for (int second = 0; second < 3600; ++second)
    {
        client.Update();
        clock.Advance(1.0);
    }
    std::vector<double> gaps;
    for (size_t i = 0; i < client.appRunningAt.size(); ++i)
        gaps.push_back(client.appRunningAt[i] - (i == 0 ? 10.0 : client.appRunningAt[i - 1]));
    const std::vector<double> expected = {60, 120, 120, 300, 600, 900};
    ASSERT_GE(gaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(gaps[i], expected[i]) << "gap " << i;
    for (size_t i = expected.size(); i < gaps.size(); ++i)
        EXPECT_EQ(gaps[i], 900.0) << "gap " << i;
}

TEST(ConnectClientTimer, NoAppRunningUnlessEnabledAndRunning)
{
    ManualPlatformClock clock(10.0);
    RecordingClient client;
    client.SetAppRunningEnabled(true);
    client.Initialize("", "0123", 0);
    for (int second = 0; second < 200; ++second)
    {
        client.Update();
        clock.Advance(1.0);
    }
    EXPECT_TRUE(client.appRunningAt.empty()) << "not Running";
}

class ConnectClientRunTest : public ConnectWorldTest
{
};

TEST_F(ConnectClientRunTest, ConfigPostFirstThenStartEventsAndEarlierEventsInOrder)
{
    // An event sent before the session starts waits and follows the start events.
    AppStopEvent early;
    ASSERT_TRUE(Client().SendEvent(early, 0));
    EXPECT_EQ(Client().GetPendingCount(), 1u);

    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    FlushOpenBlock();
    ASSERT_TRUE(WaitForEvents(4));

    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const LoopbackRequest& config = requests[0];
    EXPECT_EQ(config.method, "POST");
    EXPECT_EQ(config.target, "/config");
    EXPECT_EQ(config.Header("Accept"), "*/*");
    EXPECT_EQ(config.Header("Content-Type"), "application/json");
    EXPECT_EQ(config.body.rfind("{\"common\":{", 0), 0u) << config.body;
    // No cloud project: "local." and the product GUID as 32 hexadecimal digits.
    const std::string guid = GUIDToString(playerSettings->productGUID).c_str();
    EXPECT_NE(config.body.find("\"appid\":\"local." + guid + "\""), std::string::npos) << config.body;
    EXPECT_NE(config.body.find("\"sdk_ver\":\"u3016.4.1f5\""), std::string::npos) << config.body;
    EXPECT_NE(config.body.find("\"platform\":\"iPhonePlayer\""), std::string::npos) << config.body;
    EXPECT_NE(config.body.find("\"platformid\":8"), std::string::npos) << config.body;

    const std::vector<std::string> names = PostedEventNames(requests);
    const std::vector<std::string> expected = {"appStart", "appInstall", "deviceInfo", "appStop"};
    EXPECT_EQ(names, expected);
    // The cloud user identifier was made and kept for the payloads.
    EXPECT_EQ(PlayerPrefs::GetString("orvix.cloud_userid", "").size(), 32u);
}

TEST_F(ConnectClientRunTest, AppInstallOnceAndDeviceInfoOnlyWhenItChanged)
{
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    ASSERT_TRUE(WaitForStartEvents());
    const core::string folder = Client().GetSession()->GetSessionFolder();
    EXPECT_TRUE(PathExists(PathJoin(folder, "values")));
    EXPECT_TRUE(PathExists(PathJoin(folder, "config")));

    // Half an hour and more later: a new session of the same installation.
    SetSession(kSessionPaused);
    Restart();
    s_Now += 31 * 60 * 1000;
    const size_t before = PostedEventNames(server.Requests()).size();
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    FlushOpenBlock();
    ASSERT_TRUE(WaitForEvents(before + 1));
    std::vector<std::string> names = PostedEventNames(server.Requests());
    names.erase(names.begin(), names.begin() + before);
    EXPECT_EQ(std::count(names.begin(), names.end(), "appStart"), 1);
    for (const std::string& name : names)
    {
        EXPECT_NE(name, "appInstall");
        EXPECT_NE(name, "deviceInfo") << "the device facts are unchanged";
    }
}

TEST_F(ConnectClientRunTest, DisabledConfigurationSendsNothingAndRestsInPaused)
{
    SetConfig(R"({"connect":{"enabled":false}})");
    AppStopEvent early;
    Client().SendEvent(early, 0);
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientPaused));
    // The early event is dropped; only the pause's own app-running event waits.
    const dynamic_array<core::string> pending = Client().CopyPendingTexts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NE(pending[0].find("appRunning"), core::string::npos) << pending[0].c_str();
    FlushOpenBlock();
    EXPECT_EQ(CountTarget(server.Requests(), "/v1/events"), 0u);
    EXPECT_EQ(CountTarget(server.Requests(), "/config"), 1u);
}

TEST_F(ConnectClientRunTest, ResumingTheSameSessionGoesStraightToRunning)
{
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    ASSERT_TRUE(WaitForStartEvents());
    // Played for a while: a session with time in it continues after a short pause.
    s_Now += 5000;
    SetSession(kSessionPaused);
    EXPECT_EQ(Client().GetState(), kClientPaused);
    s_Now += 10 * 60 * 1000;
    SetSession(kSessionResumed);
    EXPECT_EQ(Client().GetState(), kClientRunning) << "no new configuration is needed";
    FlushOpenBlock();
    const std::vector<LoopbackRequest> requests = server.Requests();
    EXPECT_EQ(CountTarget(requests, "/config"), 1u);
    const std::vector<std::string> names = PostedEventNames(requests);
    EXPECT_EQ(std::count(names.begin(), names.end(), "appStart"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "appRunning"), 1) << "the pause sent one";
}

TEST_F(ConnectClientRunTest, AFailedFetchStillEndsRunning)
{
    SetConfig("{\"error\":true}", 500);
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    ASSERT_TRUE(WaitForStartEvents());
}

TEST_F(ConnectClientRunTest, TheConnectValueReplacesTheDispatchSettings)
{
    SetConfig(R"({"connect":{"protocol_version":"2","session":{"grouping":{"max_num_in_group":2}}}})");
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    EXPECT_EQ(Client().GetEventsVersion(), 2);
    EXPECT_EQ(Client().GetConfig().session.grouping.maxNumInGroup, 2u);
    ASSERT_TRUE(WaitForStartEvents());
    for (const LoopbackRequest& request : server.Requests())
        if (request.target == "/v1/events")
        {
            EXPECT_LE(std::count(request.body.begin(), request.body.end(), '\n'), 3) << request.body;
        }
}

class ConnectClientWithoutAddressTest : public ConnectWorldTest
{
protected:
    void SetUp() override
    {
        ConnectWorldTest::SetUp();
        SetBootValue(kOnlineServicesUrlKey, nullptr);
    }
};

TEST_F(ConnectClientWithoutAddressTest, StaysUninitialisedAndKeepsABoundedQueue)
{
    SetSession(kSessionStarted);
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(Client().GetState(), kClientUninitialized);
    EXPECT_TRUE(server.Requests().empty());
    FolderContentNames names;
    GetFolderContentsAtPath(GetPersistentDataPath(), kFolderContentsAsListed, names);
    EXPECT_TRUE(names.empty()) << "no session folder";
    for (size_t i = 0; i < BaseOrvixConnectClient::kMaxPendingEvents + 5; ++i)
    {
        AppStopEvent event;
        Client().SendEvent(event, 0);
    }
    EXPECT_EQ(Client().GetPendingCount(), BaseOrvixConnectClient::kMaxPendingEvents);
}

TEST_F(ConnectClientWithoutAddressTest, APlainHttpAddressElsewhereIsRefused)
{
    SetBootValue(kOnlineServicesUrlKey, "http://service.example");
    SetSession(kSessionStarted);
    EXPECT_EQ(Client().GetState(), kClientUninitialized);
}

TEST_F(ConnectClientWithoutAddressTest, TestModeFetchesFromTheTestUrlEvenWithoutInteraction)
{
    connectSettings->m_TestMode = true;
    connectSettings->m_TestConfigUrl = server.Url("/config").c_str();
    connectSettings->m_TestEventUrl = server.Url("/v1/events").c_str();
    // 3 and more count as 0.
    connectSettings->m_TestInitMode = 3;
    SetBatchMode(true);
    SetSession(kSessionStarted);
    const bool running = WaitForState(kClientRunning);
    SetBatchMode(false);
    ASSERT_TRUE(running);
    EXPECT_EQ(Client().GetInitMode(), 0);
    EXPECT_EQ(CountTarget(server.Requests(), "/config"), 1u);
    ASSERT_TRUE(WaitForStartEvents());
}

TEST_F(ConnectClientWithoutAddressTest, WithoutTestModeANonInteractivePlayerStaysUninitialised)
{
    SetBootValue(kOnlineServicesUrlKey, server.Url("").c_str());
    SetBatchMode(true);
    SetSession(kSessionStarted);
    SetBatchMode(false);
    EXPECT_EQ(Client().GetState(), kClientUninitialized);
}

TEST_F(ConnectClientWithoutAddressTest, WithoutConnectSettingsNothingStarts)
{
    SetBootValue(kOnlineServicesUrlKey, server.Url("").c_str());
    SetManagerInTable(kConnectSettingsSlot, nullptr);
    EXPECT_FALSE(Client().InitializeFromSettings());
    SetManagerInTable(kConnectSettingsSlot, connectSettings);
}

// The client goes while its first configuration read may be running on the session's worker: the
// read must not reach it afterwards.
TEST_F(ConnectClientRunTest, DestroyedWhileTheStoredConfigurationIsRead)
{
    // A large stored configuration keeps the worker's read and dispatch busy for a while.
    std::string big = "{\"prefs\":{";
    for (int i = 0; i < 20000; ++i)
        big += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
    big += "}}";
    SetConfig(big);
    SetSession(kSessionStarted);
    ASSERT_TRUE(WaitForState(kClientRunning));
    for (int round = 0; round < 10; ++round)
    {
        SetSession(kSessionPaused);
        Restart();
        s_Now += 31 * 60 * 1000;
        SetSession(kSessionStarted);
        EXPECT_EQ(Client().GetState(), kClientFetchingConfig);
    }
}
