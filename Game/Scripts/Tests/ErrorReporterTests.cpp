// The error reporter: one report and one panel per reporter, the report's form as the web requests'
// loopback HTTPS server receives it, the endpoint setting (off when empty, https only), the console
// of every line, the build date read from the image's version, and the panel's two buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Game/Scripts/Common/ErrorReporter.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/ScreenWorld.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/TransportiPhone.h"
#include "Modules/Web/WebModule.h"
#include "Modules/Web/WebRequestInternalCalls.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Passes through a C string, so text with a zero byte inside would be cut at that byte.
KestromString* S(const std::string& text)
{
    return KestromStringFromUTF8(text.c_str());
}

// A form body's fields, decoded ('+' is a space, %XX a byte).
std::map<std::string, std::string> FormFields(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // With "a=1&b=2" (size 7) the first pair ends at 3 and start becomes 4; the second finds no
    // '&', ends at 7, and start becomes 8, which ends the loop. An empty body makes one pass over
    // an empty pair and gives an empty map.
    while (start <= body.size())
    {
        const size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        // Runs on the name and the value only after the split at '&' and '=', so an encoded %26 or
        // %3D inside a value cannot break the pair apart. A '%' with fewer than two characters
        // after it is copied as it stands; two characters that are not hex digits make std::stoi
        // throw.
        const auto decode = [](const std::string& text)
        {
            std::string out;
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] == '+')
                    out += ' ';
                else if (text[i] == '%' && i + 2 < text.size())
                    out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16)), i += 2;
                else
                    out += text[i];
            return out;
        };
        // A pair without '=' is dropped. The first '=' splits, so later ones stay in the value,
        // and a repeated name keeps its last value.
        if (equals != std::string::npos)
            fields[decode(pair.substr(0, equals))] = decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

// The console's input field makes an input event on construction and marks its value changes for
// the UI profiler; nothing reads either here.
void EventInitStandIn(OrvixEngine::Event*, int32_t) {}
void ProfilerMarkerStandIn(KestromString*, OrvixEngine::Object*) {}
} // namespace

// Runs reporters against a real loopback server, so a report passes through the whole web request
// path. Each test gets its own server and web module; the background job queue is made once and
// shared by later tests.
class ErrorReporterTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
        StartWebRequestModule();
        RegisterWebRequestInternalCalls();
        // Slots may hold targets resolved by an earlier test; forgetting them after the table is
        // registered makes the next call look its target up again.
        InternalCallSlot::ForgetAllResolved();
        m_Server.emplace(true);
        m_Server->SetRoute("/report", LoopbackRoute{});
        // The server brings its own certificate, so requests must be told to accept it as an
        // authority before any reporter posts.
        SetWebRequestCertificateAuthorityFile(m_Server->CertificateFile().c_str());
    }
    void TearDown() override
    {
        // OnDestroy is called by hand while the world's objects still exist, so it has to come
        // before the base TearDown.
        for (ErrorReporter* reporter : m_Reporters)
            reporter->OnDestroy();
        PieceWorld::TearDown();
        StopWebRequestModule();
        // The authority setting outlives the fixture, so it is cleared before the server that
        // supplied the file goes away.
        SetWebRequestCertificateAuthorityFile(nullptr);
        m_Server.reset();
    }

    // A started reporter with a panel prefab whose type text starts empty.
    ErrorReporter* NewReporter(const std::string& endpoint)
    {
        oe::GameObject* panel = NewObject("panel");
        panel->AddComponent<ErrorPanel>();
        m_TypeText = NewObject(ErrorPanel::kTypeTextName, panel)->AddComponent<oe::UI::Text>();
        m_TypeText->set_text(S(""));
        // The prefab is a live object in the test world, not an asset, so searches for ErrorPanel
        // find it too: one shown panel makes a count of two.
        m_PanelPrefab = panel;
        ErrorReporter* reporter = NewObject("reporter")->AddComponent<ErrorReporter>();
        reporter->panelPrefab = panel;
        // An empty endpoint is passed as a null string. Both fields are set before Start, which is
        // called by hand here.
        reporter->endpoint = endpoint.empty() ? nullptr : S(endpoint);
        reporter->Start();
        m_Reporters.push_back(reporter);
        return reporter;
    }
    static void LogException(const std::string& message)
    {
        // Feeds the log callback directly, with a fixed stack text, so nothing is really thrown
        // and the stack can be compared exactly.
        oe::Application::CallLogCallback(S(message), S("at Level.Update ()"), oe::LogType::Exception, true);
    }
    // Frames, with the web requests' main-thread work between them, until the server holds that
    // many requests or a few seconds passed; then a few more frames, for any late second post.
    std::vector<LoopbackRequest> Posts(size_t expected)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The expected number is a minimum to wait for, not a limit: the result holds every
        // request since SetUp. Posts(0) skips this wait and runs just the 20 extra pumps, which is
        // how the tests check that nothing was sent.
        while (m_Server->Requests().size() < expected && std::chrono::steady_clock::now() < end)
            Pump();
        for (int32_t i = 0; i < 20; ++i)
            Pump();
        return m_Server->Requests();
    }
    void Pump()
    {
        RunFrame();
        // Work that the web requests hand back to the main thread runs only when this is called,
        // so a request could not finish on frames alone. The sleep gives the other threads time to
        // move on.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::optional<LoopbackHttpServer> m_Server;
    // Reporters still to be ended by TearDown; a test that ends one itself must take it out.
    std::vector<ErrorReporter*> m_Reporters;
    oe::UI::Text* m_TypeText = nullptr;
    oe::GameObject* m_PanelPrefab = nullptr;
};

TEST_F(ErrorReporterTest, TwoExceptionsGiveOneReportWithTheFormFields)
{
    ErrorReporter* reporter = NewReporter(m_Server->Url("/report"));
    // The prefix is 27 characters, so the message is 227 long; the report keeps the first 170,
    // that is the prefix and 143 of the x's.
    const std::string message = "InvalidOperationException: " + std::string(200, 'x');
    LogException(message);
    LogException("NullReferenceException: second");
    const std::vector<LoopbackRequest> posts = Posts(1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    const std::map<std::string, std::string> fields = FormFields(posts[0].body);
    EXPECT_EQ(fields.at("type"), "InvalidOperationException");
    EXPECT_EQ(fields.at("message"), message.substr(0, 170));
    EXPECT_EQ(fields.at("stack"), "at Level.Update ()");
    EXPECT_EQ(fields.at("build"), KestromStringToUTF8(ErrorReporter::BuildDateText()));
    EXPECT_EQ(fields.at("stamp"), KestromStringToUTF8(ErrorReporter::BuildStamp()));
    // Both exceptions are counted, though just the first was reported.
    EXPECT_EQ(reporter->exceptionCount, 2);
    // One panel beside the prefab, naming the first exception's type; the prefab's text untouched.
    ManagedArray<ErrorPanel*>* panels = oe::Object::FindObjectsOfType<ErrorPanel>();
    ASSERT_EQ(panels->Length(), 2u);
    // The search's order is not relied on: whichever panel does not sit on the prefab is the shown
    // copy.
    ErrorPanel* shown =
        panels->Elements()[0]->get_gameObject() == m_PanelPrefab ? panels->Elements()[1] : panels->Elements()[0];
    EXPECT_EQ(KestromStringToUTF8(m_TypeText->get_text()), "");
    oe::Transform* type = TransformUtil::FindDeep(shown->get_transform(), S(ErrorPanel::kTypeTextName));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(KestromStringToUTF8(type->get_gameObject()->GetComponent<oe::UI::Text>()->get_text()),
              "InvalidOperationException");
}

TEST_F(ErrorReporterTest, NoReportWithoutAnHttpsEndpointOrForTheIgnoredType)
{
    // The "@server" entry stands for the loopback URL, known only at run time. Its endpoint is
    // valid, so there the ignored type alone must hold the report back. An empty endpoint means
    // off and gives no warning, while a malformed or plain http one warns once.
    const struct
    {
        std::string endpoint;
        std::string message;
        bool warned;
    } cases[] = {
        {"", "InvalidOperationException: off by default", false},
        {"http://127.0.0.1:1/report", "InvalidOperationException: in clear", true},
        {"https:///report", "InvalidOperationException: no host", true},
        {"@server", std::string(ErrorReporter::kIgnoredType) + ": the player left", false},
    };
    for (const auto& c : cases)
    {
        const std::string endpoint = c.endpoint == "@server" ? m_Server->Url("/report") : c.endpoint;
        // The log keeps growing over the cases, so each one compares against the count before its
        // own reporter started.
        const int32_t warnedBefore = CountLogged(ErrorReporter::kBadEndpoint);
        NewReporter(endpoint);
        LogException(c.message);
        EXPECT_TRUE(Posts(0).empty()) << c.endpoint;
        // The panel comes all the same.
        EXPECT_GE(oe::Object::FindObjectsOfType<ErrorPanel>()->Length(), 2u) << c.endpoint;
        EXPECT_EQ(CountLogged(ErrorReporter::kBadEndpoint) - warnedBefore, c.warned ? 1 : 0) << c.endpoint;
        // Ends this case's reporter before the next one starts; popping it keeps TearDown from
        // calling OnDestroy on it a second time.
        m_Reporters.back()->OnDestroy();
        m_Reporters.pop_back();
    }
}

TEST_F(ErrorReporterTest, TheTypeIsTheTextBeforeAColonPastTheStart)
{
    // The first colon decides, so "A:B:C" gives "A". A colon at index 0 would leave an empty type,
    // so the whole text is kept, as it is when there is no colon.
    const struct
    {
        const char* condition;
        const char* type;
    } cases[] = {
        {"KeyNotFoundException: r9", "KeyNotFoundException"},
        {": at the start", ": at the start"},
        {"no colon at all", "no colon at all"},
        {"A:B:C", "A"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KestromStringToUTF8(ErrorPanel::TypePrefix(S(c.condition))), c.type) << c.condition;
}

TEST_F(ErrorReporterTest, TheBuildDateCountsDaysFrom2000AndHalvedSeconds)
{
    // The version's rule: build = days since 1 January 2000, revision = seconds since midnight / 2.
    const struct
    {
        int32_t build, revision;
        const char* text;
        const char* stamp;
    } cases[] = {
        {0, 0, "2000-01-01 00:00:00", "20000101.0000"},
        {59, 1, "2000-02-29 00:00:02", "20000229.0000"},
        {366, 21600, "2001-01-01 12:00:00", "20010101.1200"},
        {365 * 4 + 1, 43199, "2004-01-01 23:59:58", "20040101.2359"},
    };
    for (const auto& c : cases)
    {
        const KestromDateTime date = ErrorReporter::BuildDateOf(c.build, c.revision);
        EXPECT_EQ(ErrorReporter::DateText(date, false), c.text) << c.build;
        EXPECT_EQ(ErrorReporter::DateText(date, true), c.stamp) << c.build;
    }
}

TEST_F(ErrorReporterTest, TheConsoleGetsTheBuildStampThenEveryLineOfEveryType)
{
    const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.Event::Init", &EventInitStandIn),
        InternalCallOf("OrvixEngine.UISystemProfilerApi::AddMarker", &ProfilerMarkerStandIn),
    };
    // Must come before the InputField is added below, since its construction already makes one of
    // these calls.
    RegisterInternalCallTable(calls);
    InternalCallSlot::ForgetAllResolved();
    oe::GameObject* prefab = NewObject("consolePrefab");
    ErrorConsole* prefabConsole = prefab->AddComponent<ErrorConsole>();
    prefabConsole->field = prefab->AddComponent<oe::UI::InputField>();
    ErrorReporter* reporter = NewObject("reporter")->AddComponent<ErrorReporter>();
    reporter->consolePrefab = prefab;
    reporter->showConsole = true;
    reporter->Start();
    m_Reporters.push_back(reporter);
    EXPECT_EQ(CountLogged(ErrorReporter::kConsoleOnLine), 1);
    ASSERT_NE(reporter->console, nullptr);
    // The console in use must be a copy; the prefab's own field is checked to stay empty further
    // down.
    ASSERT_NE(reporter->console, prefabConsole);
    const std::string stamp = KestromStringToUTF8(ErrorReporter::BuildStamp());
    EXPECT_NE(KestromStringToUTF8(reporter->console->field->get_text()).find("Build " + stamp), std::string::npos);
    EXPECT_EQ(KestromStringToUTF8(prefabConsole->field->get_text()), "");

    // The copy's field shows lines as the authored console does (this world's copy does not carry
    // the field's line mode over).
    reporter->console->field->set_lineMode(oe::UI::InputLineMode::LinesNewlineOnReturn);
    // Clears the build stamp, so the comparison below covers just the lines logged from here on.
    reporter->console->field->set_text(S(""));
    LogException("InvalidOperationException: first");
    oe::Application::CallLogCallback(S("a warning"), S("at Level.Start ()"), oe::LogType::Warning, true);
    LogException("NullReferenceException: second");
    EXPECT_EQ(KestromStringToUTF8(reporter->console->field->get_text()),
              "InvalidOperationException: first\nat Level.Update ()\n"
              "a warning\nat Level.Start ()\n"
              "NullReferenceException: second\nat Level.Update ()\n");
    // The warning reached the console but is not counted as an exception.
    EXPECT_EQ(reporter->exceptionCount, 2);
}

namespace
{
// Kept at file scope because internal calls are plain functions and cannot capture the fixture;
// SetUp resets both for each test.
int32_t s_PanelQuits = 0;
std::vector<std::string> s_PanelOpened;
void PanelQuit()
{
    ++s_PanelQuits;
}
void PanelOpenURL(KestromString* url)
{
    s_PanelOpened.push_back(KestromStringToUTF8(url));
}
} // namespace

// Replaces the engine's quit and open-URL calls with recorders, so a confirmed quit adds to a
// counter instead of ending the test process.
class ErrorPanelTest : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        s_PanelQuits = 0;
        s_PanelOpened.clear();
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Application::Quit", &PanelQuit),
            InternalCallOf("OrvixEngine.Application::OpenURL", &PanelOpenURL),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }
};

TEST_F(ErrorPanelTest, QuitWaitsForTheGatesConfirmationAndTheLinkOpensAtOnce)
{
    ErrorPanel* panel = NewObject("panel")->AddComponent<ErrorPanel>();
    panel->ConfirmQuit();
    EXPECT_TRUE(m_Popup->IsVisible());
    EXPECT_EQ(s_PanelQuits, 0);
    // Closing the popup drops the request, so the quit needs a second ConfirmQuit before Confirmed
    // can carry it out.
    m_Popup->Close();
    EXPECT_EQ(s_PanelQuits, 0);
    panel->ConfirmQuit();
    m_Popup->Confirmed();
    EXPECT_EQ(s_PanelQuits, 1);
    EXPECT_TRUE(s_PanelOpened.empty());

    panel->OpenLink();
    ASSERT_EQ(s_PanelOpened.size(), 1u);
    EXPECT_EQ(s_PanelOpened[0], ErrorPanel::kLink);
    // Still the one quit from before: opening the link does not go through the quit path.
    EXPECT_EQ(s_PanelQuits, 1);
}
