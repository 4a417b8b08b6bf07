// Exception reports posted to a loopback HTTPS service: one report per new exception at once, the
// counted repeats at the pause, the limits that end reporting, and when no reporter is made.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/Connect/CrashReportManager.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/OrvixConnectSettings.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/TransportiPhone.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"

using namespace OrvixEngine::Connect;

namespace
{
// The value of a string member of a compact JSON text ("" when absent).
std::string Member(const std::string& json, const std::string& name)
{
    // The colon is part of the marker, so a value that happens to equal the name is not taken for
    // the member. This relies on compact text, with no space before the colon.
    const std::string marker = "\"" + name + "\":";
    const size_t at = json.find(marker);
    if (at == std::string::npos)
        return std::string();
    size_t from = at + marker.size();
    // Numbers have no quotes, so the text runs to the next comma or closing brace: "counter":1}
    // gives "1".
    if (json[from] != '"')
        return json.substr(from, json.find_first_of(",}", from) - from);
    ++from;
    // The tests' texts hold no escapes.
    return json.substr(from, json.find('"', from) - from);
}

// The main thread's share of the web requests, for the given milliseconds.
void Pump(int milliseconds)
{
    // The steady clock is not affected by changes to the system time. The loop body runs before
    // the first check, so even 0 milliseconds execute the waiting jobs once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

class CrashReportTest : public ::testing::Test
{
protected:
    // The queue is shared by the whole process and made only if no one has made it yet; the
    // fixture leaves it in place for later tests.
    static void SetUpTestSuite()
    {
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
    }
    void SetUp() override
    {
        StartWebRequestModule();
        // The loopback server presents a certificate of its own, which the client accepts only
        // after being given it as an authority.
        SetWebRequestCertificateAuthorityFile(server.CertificateFile().c_str());
        LoopbackRoute accepted;
        accepted.body = "{}";
        // The report address is made of the configured URL and the cloud project identifier, so
        // "/reports" with "project-1" reaches this route.
        server.SetRoute("/reports/project-1", accepted);
        RegisterManagerClasses(&RegisterPlayerSettingsClass, &RegisterOrvixConnectSettingsClass,
                               &RegisterCrashReportManagerClass);
        player = m_Managers.Install<PlayerSettings>(kPlayerSettingsSlot);
        // The project and the crash settings are filled in before a test announces a session
        // start, which is when the decision to make a reporter falls.
        player->cloudProjectId = "project-1";
        player->bundleVersion = "2.1";
        settings = m_Managers.Install<OrvixConnectSettings>(kConnectSettingsSlot);
        settings->SetDefaultValues();
        settings->m_CrashReportingSettings.m_Enabled = true;
        settings->m_CrashReportingSettings.m_EventUrl = server.Url("/reports").c_str();
        manager = m_Managers.Install<CrashReportManager>(kCrashReportManagerSlot);
    }
    void TearDown() override
    {
        // The session is stopped while the web module still runs, and the pumping lets main-thread
        // work finish. Stopping the module first would leave that work without it.
        Notify(kSessionStopped);
        Pump(20);
        SetWebRequestCertificateAuthorityFile(nullptr);
        StopWebRequestModule();
    }
    // Invokes the callback directly, without a connect service. The 77 is the session identifier
    // that the posted reports are expected to carry.
    static void Notify(int32_t state)
    {
        GetGlobalCallbackRegistry().analyticsSessionStateChanged.Invoke(state, 77, 0.0);
    }
    // The record holds pointers into the caller's strings, so they have to stay valid until the
    // dispatch returns; a listener that needs the text later must copy it.
    static void Log(const std::string& message, const char* stack, int32_t mode = kLogModeException)
    {
        LogRecord record = {message.c_str(), stack, stack, 0, "", 0, mode, 0, 0, nullptr, true};
        DispatchLogRecord(record);
    }
    // Returns all requests received since SetUp, so the counts passed in grow through a test.
    // After ten seconds it gives up and returns what there is, and the caller's size check fails
    // instead of the test hanging.
    std::vector<LoopbackRequest> WaitForReports(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.Requests().size() < count && std::chrono::steady_clock::now() < end)
            Pump(2);
        // Anything beyond the count would arrive by now.
        Pump(50);
        return server.Requests();
    }

    // Declared first and therefore destroyed last, after the managers that post to it.
    LoopbackHttpServer server{true};
    ObjectRegistryTestScope m_Registry;
    InstalledManagers m_Managers;
    PlayerSettings* player = nullptr;
    OrvixConnectSettings* settings = nullptr;
    CrashReportManager* manager = nullptr;
};
} // namespace

TEST_F(CrashReportTest, ARepeatedExceptionIsPostedOnceThenCountedAtThePause)
{
    Notify(kSessionStarted);
    ASSERT_NE(manager->GetReporter(), nullptr);
    // The first of the three is posted at once with counter 1. The other two are only counted, and
    // the pause sends them as one report with counter 2.
    for (int i = 0; i < 3; ++i)
        Log("NullReferenceException: boom", "Game.Update ()\n");
    std::vector<LoopbackRequest> requests = WaitForReports(1);
    ASSERT_EQ(requests.size(), 1u);
    // Refers into the vector, so it must not be used after the vector is assigned again below.
    const LoopbackRequest& first = requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/reports/project-1");
    EXPECT_EQ(first.Header("Content-Type"), "application/json");
    EXPECT_EQ(Member(first.body, "project_id"), "project-1");
    EXPECT_EQ(Member(first.body, "sdk_ver"), "u3016.4.1f5");
    EXPECT_EQ(Member(first.body, "platformid"), "8");
    EXPECT_EQ(Member(first.body, "sessionid"), "77");
    EXPECT_EQ(Member(first.body, "message"), "NullReferenceException: boom");
    // In the raw string the line break is a backslash and an n, which is its escaped form in JSON.
    // Member() does not handle escapes, so the body is searched directly.
    EXPECT_NE(first.body.find(R"("stack_trace":"Game.Update ()\n")"), std::string::npos) << first.body;
    EXPECT_EQ(Member(first.body, "version"), "2.1");
    EXPECT_EQ(Member(first.body, "counter"), "1");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // project_id is the first member.
    EXPECT_EQ(first.body.rfind("{\"project_id\":", 0), 0u) << first.body;
    EXPECT_NE(first.body.find("\"counter\":1}"), std::string::npos) << "the last member";

    Notify(kSessionPaused);
    requests = WaitForReports(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Member(requests[1].body, "counter"), "2");
    // The flush emptied the table: the same exception is new again.
    Notify(kSessionResumed);
    Log("NullReferenceException: boom", "Game.Update ()\n");
    // Three in total: the first report, the repeats sent at the pause, and the exception that
    // became new again.
    EXPECT_EQ(WaitForReports(3).size(), 3u);
}

// Other kinds of log message leave no report. The two exceptions differ only beyond the compared
// prefixes, so the second counts as a repeat of the first, and one request and one table entry
// remain.
TEST_F(CrashReportTest, OnlyExceptionsAreReportedAndTheKeyIsTheirPrefixes)
{
    Notify(kSessionStarted);
    const int32_t others[] = {kLogModeError, kLogModeAssert, kLogModeWarning, kLogModeLog};
    for (int32_t mode : others)
        Log("not an exception", "", mode);
    // The same first 255 bytes of message and first 4096 of stack trace: one key.
    const std::string prefix(255, 'm');
    const std::string stack(4096, 's');
    Log(prefix + "-one", (stack + "one").c_str());
    Log(prefix + "-two", (stack + "two").c_str());
    std::vector<LoopbackRequest> requests = WaitForReports(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(manager->GetReporter()->GetReportCount(), 1u);
}

TEST_F(CrashReportTest, MessagesAreCutAt255BytesOnACharacterBoundary)
{
    Notify(kSessionStarted);
    const std::string exact(255, 'a');
    const std::string longer(256, 'b');
    // 254 bytes, then a two-byte character across the cut.
    const std::string split = std::string(254, 'c') + "\xC3\xA9" + "tail";
    // The short stack texts differ, so the three are separate exceptions whatever their messages.
    Log(exact, "1");
    Log(longer, "2");
    Log(split, "3");
    const std::vector<LoopbackRequest> requests = WaitForReports(3);
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::string> messages;
    for (const LoopbackRequest& request : requests)
        messages.push_back(Member(request.body, "message"));
    // The order in which the requests arrive is not fixed. Sorted by their first letters a, b and
    // c, each message has a known index.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages[0], exact);
    EXPECT_EQ(messages[1], std::string(255, 'b'));
    EXPECT_EQ(messages[2], std::string(254, 'c')) << "the character is dropped whole";
}

TEST(CrashReportCut, Utf8Boundaries)
{
    struct Case
    {
        const char* text;
        size_t max;
        const char* expected;
    };
    // A character that would cross the limit is left out whole. The three-byte character after "a"
    // needs a limit of 4; at 3 only "a" remains, and a four-byte character at limit 2 leaves
    // nothing. The literal is split before "b" because b is a hex digit and would otherwise be
    // read as part of the escape.
    const Case cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdef", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xE2\x82\xAC"
         "b",
         3, "a"},
        {"a\xE2\x82\xAC"
         "b",
         4, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CutOnUtf8Boundary(c.text, strlen(c.text), c.max).c_str()), c.expected) << c.text;
}

TEST_F(CrashReportTest, TheHundredAndFirstDistinctExceptionEndsReporting)
{
    Notify(kSessionStarted);
    // Numbers 0 to 100 give 101 different messages with the same stack, so each is a new
    // exception.
    for (int i = 0; i < 101; ++i)
        Log("exception " + std::to_string(i), "stack");
    // Checked before any pumping: reporting ends while the message is being logged, not when a
    // request completes.
    EXPECT_FALSE(manager->GetReporter()->IsEnabled());
    Log("exception after", "stack");
    const std::vector<LoopbackRequest> requests = WaitForReports(101);
    EXPECT_EQ(requests.size(), 101u) << "the 101st is posted, later ones are not";
}

// Each case spoils one condition and leaves the others usable, so the missing reporter can be put
// down to that condition.
TEST_F(CrashReportTest, NoReporterWithoutProjectSwitchOrUsableAddress)
{
    struct Case
    {
        const char* label;
        const char* project;
        bool enabled;
        std::string url;
    };
    const Case cases[] = {
        {"no cloud project", "", true, server.Url("/reports")},
        {"crash reporting off", "project-1", false, server.Url("/reports")},
        {"no report address", "project-1", true, ""},
        {"plain http elsewhere", "project-1", true, "http://reports.example"},
    };
    for (const Case& c : cases)
    {
        player->cloudProjectId = c.project;
        settings->m_CrashReportingSettings.m_Enabled = c.enabled;
        settings->m_CrashReportingSettings.m_EventUrl = c.url.c_str();
        // The settings are examined at the session start, so each case changes them first and ends
        // with a stop, which lets the next start decide afresh.
        Notify(kSessionStarted);
        EXPECT_EQ(manager->GetReporter(), nullptr) << c.label;
        Log("unreported", "stack");
        Notify(kSessionStopped);
    }
    // With a count of 0 the waiting loop is skipped, but the last 50 ms of pumping still give an
    // unwanted report time to arrive.
    EXPECT_TRUE(WaitForReports(0).empty());
}
