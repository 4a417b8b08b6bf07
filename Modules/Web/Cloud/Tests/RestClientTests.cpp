// The REST client, its file sink and the session's file requests against a loopback server.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Modules/Web/Cloud/RestClient.h"
#include "Modules/Web/Cloud/TestSupport/CloudTestSupport.h"
#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Jobs/JobQueue.h"

using namespace OrvixEngine::CloudWebService;

namespace
{
// Checks cloud sessions, the REST client and its download sinks with real HTTP requests to a
// server in the same process. The fixture starts the web request module and a services manager
// around each test. Requests finish while PumpUntil runs, so tests start a call, pump until the
// listener or sink reports, and then compare results, files on disk and what the server received.
// Session tests go through the manager; the others drive clients and sinks directly.
struct Finished
{
    std::string name;
    std::string entityTag;
    bool changed;
    int32_t responseCode;
    size_t requestsSeen;
};

class RecordingHandler : public ICloudServiceHandlerListener
{
public:
    explicit RecordingHandler(LoopbackHttpServer& server) : m_Server(server) {}
    void OnDownloadFinished(const core::string& name, const core::string& entityTag, bool changed,
                            int32_t responseCode) override
    {
        // Also records how many requests the server has seen by now, which shows whether the next
        // one left before this report.
        finished.push_back({name.c_str(), entityTag.c_str(), changed, responseCode, m_Server.Requests().size()});
    }
    void OnDataLoaded(const core::string& name, const core::string& contents, bool readResult) override
    {
        // The wait in the test reads loaded under the same mutex. finished has no lock, so its
        // callback has to come on the thread that pumps.
        std::lock_guard<std::mutex> lock(mutex);
        // A failed read is marked with a final exclamation mark, so a missing file gives
        // "missing=!" and differs from an empty one.
        loaded.push_back(std::string(name.c_str()) + "=" + contents.c_str() + (readResult ? "" : "!"));
    }
    std::vector<Finished> finished;
    std::mutex mutex;
    std::vector<std::string> loaded;

private:
    LoopbackHttpServer& m_Server;
};

class CloudRestTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The background queue is shared by the whole process, so it is created only if nothing
        // has done so yet.
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
    }
    void SetUp() override
    {
        StartWebRequestModule();
        m_Manager = std::make_unique<ScopedCloudServicesManager>();
    }
    // Reverse of SetUp: the manager and its sessions go while the web request module still runs.
    void TearDown() override
    {
        m_Manager.reset();
        StopWebRequestModule();
    }
    static std::string ReadText(const core::string& path)
    {
        core::string text;
        ReadStringFromFile(path, text);
        // The size is passed because contents may hold zero bytes; the large body below starts
        // with one and would otherwise read as empty.
        return std::string(text.c_str(), text.size());
    }
    static WebRequestHeaderList Headers(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        WebRequestHeaderList list;
        for (const auto& pair : pairs)
            list.push_back({pair.first, pair.second});
        return list;
    }

    // Declared first, so it is constructed before the manager and the server and destroyed after
    // them.
    TemporaryDataFolders folders;
    std::unique_ptr<ScopedCloudServicesManager> m_Manager;
    LoopbackHttpServer server;
};
} // namespace

TEST_F(CloudRestTest, FileRequestsRunOneAtATimeWithTheirEntityTags)
{
    struct Case
    {
        const char* name;
        const char* ifNoneMatch;
        const char* etag;
        bool changed;
    };
    // changed follows from comparing the tag sent with the tag received, not from the status,
    // which is 200 each time. Equal tags ("second") mean unchanged; a different tag, no tag sent
    // or no tag received means changed.
    const Case cases[] = {
        {"config", nullptr, "\"v1\"", true},
        {"second", "\"v1\"", "\"v1\"", false},
        {"third", "\"v0\"", "\"v1\"", true},
        {"untagged", "\"v0\"", nullptr, true},
    };
    for (const Case& c : cases)
    {
        LoopbackRoute route;
        route.body = std::string("body of ") + c.name;
        // The delay keeps each reply open long enough that requests not held back would reach the
        // server before the first report.
        route.delayMsec = 30;
        if (c.etag != nullptr)
            route.headers.push_back({"ETag", c.etag});
        server.SetRoute(std::string("/") + c.name, route);
    }
    CloudServiceSession* session = GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceAnalytics);
    RecordingHandler handler(server);
    session->SetListener(&handler);
    ASSERT_TRUE(session->Start("project", 0));
    for (const Case& c : cases)
    {
        WebRequestHeaderList headers =
            c.ifNoneMatch != nullptr ? Headers({{"If-None-Match", c.ifNoneMatch}}) : WebRequestHeaderList();
        // All four are posted before any pumping, so the session has to queue them. The empty last
        // argument makes each a GET; the later request with a body goes out as POST.
        ASSERT_TRUE(session->PostRestRequest(c.name, server.Url(std::string("/") + c.name).c_str(), headers, ""));
    }
    ASSERT_TRUE(PumpUntil([&] { return handler.finished.size() == 4; }));
    for (size_t i = 0; i < 4; ++i)
    {
        const Finished& finished = handler.finished[i];
        EXPECT_EQ(finished.name, cases[i].name);
        EXPECT_EQ(finished.entityTag, cases[i].etag != nullptr ? cases[i].etag : "");
        EXPECT_EQ(finished.changed, cases[i].changed) << cases[i].name;
        EXPECT_EQ(finished.responseCode, 200);
        EXPECT_EQ(finished.requestsSeen, i + 1) << "the next request starts after the report";
        EXPECT_EQ(ReadText(PathJoin(session->GetSessionFolder(), cases[i].name)),
                  std::string("body of ") + cases[i].name);
    }
    EXPECT_EQ(server.Requests()[0].method, "GET");

    // A failed fetch keeps the last good file and leaves no partial one.
    LoopbackRoute broken;
    broken.status = 500;
    broken.body = "server error";
    server.SetRoute("/config", broken);
    ASSERT_TRUE(session->PostRestRequest("config", server.Url("/config").c_str(), WebRequestHeaderList(), "{\"a\":1}"));
    ASSERT_TRUE(PumpUntil([&] { return handler.finished.size() == 5; }));
    EXPECT_EQ(handler.finished[4].responseCode, 500);
    EXPECT_EQ(server.Requests().back().method, "POST");
    EXPECT_EQ(server.Requests().back().body, "{\"a\":1}");
    // The error reply is reported with its code, but its body does not replace the file from the
    // first fetch.
    EXPECT_EQ(ReadText(PathJoin(session->GetSessionFolder(), "config")), "body of config");
    EXPECT_FALSE(PathExists(PathJoin(session->GetSessionFolder(), "config.part")));

    // Files written and read through the session.
    EXPECT_TRUE(session->WriteFile("values", "{\"v\":1}", 7));
    core::string values;
    EXPECT_TRUE(session->ReadFile("values", values));
    EXPECT_STREQ(values.c_str(), "{\"v\":1}");
    EXPECT_TRUE(session->ReadFileAsync("values"));
    // True means only that the read was queued. That the file is missing shows up later, as a
    // false readResult in the callback.
    EXPECT_TRUE(session->ReadFileAsync("missing"));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            std::lock_guard<std::mutex> lock(handler.mutex);
            return handler.loaded.size() == 2;
        }));
    EXPECT_EQ(handler.loaded, (std::vector<std::string>{"values={\"v\":1}", "missing=!"}));

    // A stop and a start: a new worker, the same folders, no requests left.
    const core::string folder = session->GetSessionFolder();
    // Posted but never pumped, so it is still pending when Stop has to drop it.
    ASSERT_TRUE(session->PostRestRequest("config", server.Url("/config").c_str(), WebRequestHeaderList(), ""));
    ASSERT_TRUE(session->Stop());
    EXPECT_EQ(session->GetPendingRequestCount(), 0u);
    ASSERT_TRUE(session->Start("project", 0));
    EXPECT_NE(session->GetScheduler().GetQueue(), nullptr);
    EXPECT_STREQ(session->GetSessionFolder().c_str(), folder.c_str());
    EXPECT_EQ(session->GetPendingRequestCount(), 0u);
    EXPECT_FALSE(session->PostRestRequest("ArchivedEvents", server.Url("/config").c_str(), WebRequestHeaderList(), ""))
        << "a folder is no target file";
}

TEST_F(CloudRestTest, SessionIdsThatCannotNameOneFolderAreRefused)
{
    struct Case
    {
        std::string id;
        bool accepted;
    };
    // Separators, control characters (0x01 and 0x7f) and two dots in a row are refused, the dots
    // even inside a name as in "x..y". A single dot is fine, as "a.b_c" shows.
    const Case cases[] = {{"", false},      {"a/b", false},   {"a\\b", false},     {"..", false},  {"x..y", false},
                          {"a\x01", false}, {"a\x7f", false}, {"project-1", true}, {"a.b_c", true}};
    CloudServiceSession* session = GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceAnalytics);
    for (const Case& c : cases)
    {
        EXPECT_EQ(session->Start(core::string(c.id.c_str(), c.id.size()), CloudServiceSession::kClearSessionFolder),
                  c.accepted)
            << c.id;
        // Each case starts from a stopped session, whether or not the one before was accepted.
        session->Stop();
    }
    // Neither the unknown type nor the count is a real service, so both give null; a known type
    // gives the same session every time.
    EXPECT_EQ(GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceUnknownType), nullptr);
    EXPECT_EQ(GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceTypeCount), nullptr);
    EXPECT_EQ(GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceAnalytics), session);
}

TEST_F(CloudRestTest, ClientCallsAndTheFileSink)
{
    // Before the web module runs a call cannot start and leaves no request.
    StopWebRequestModule();
    WebRequestRestClient idle;
    idle.SetUrl(server.Url("/x").c_str());
    // Get and Post return true on failure. The ASSERT_FALSE on later calls therefore means that
    // the request did start.
    EXPECT_TRUE(idle.Get());
    EXPECT_EQ(idle.GetRequest(), nullptr);
    StartWebRequestModule();

    const core::string root = GetPersistentDataPath();
    RestFileDownloader folderSink;
    EXPECT_FALSE(folderSink.SetFilePath(root)) << "an existing folder";
    RestFileDownloader nested;
    // Setting the path also creates the missing parent folders, here a and a/b.
    EXPECT_TRUE(nested.SetFilePath(PathJoin(root, "a/b/c.bin")));
    EXPECT_TRUE(IsDirectoryCreated(PathJoin(root, "a/b")));

    // 64 MiB in chunks into a file.
    std::string body(64u << 20, '\0');
    // The shifted term alters the pattern every 8192 bytes. Without it each 1 MiB chunk would be
    // the same; with it the first chunk starts with 0 and the second with 128, so swapping
    // neighbours is noticed.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char((i * 7 + (i >> 13)) & 0xFF);
    LoopbackRoute big;
    big.body = body;
    big.chunkSize = 1u << 20;
    server.SetRoute("/big", big);
    WebRequestRestClient client;
    client.SetUrl(server.Url("/big").c_str());
    client.SetRequestHeader("x-token", "1");
    // Header names match without regard to case, so this replaces the value 1 instead of adding a
    // second header.
    client.SetRequestHeader("X-Token", "2");
    client.SetDownloader(&nested);
    // There is no response code before a request has started.
    EXPECT_EQ(client.GetResponseCode(), 0);
    ASSERT_FALSE(client.Get());
    // Client and sink finish separately, and the file is complete only once the sink is done too.
    ASSERT_TRUE(PumpUntil([&] { return client.IsDone() && nested.IsDone(); }, 60.0));
    EXPECT_FALSE(nested.IsFailed());
    EXPECT_EQ(client.GetResponseCode(), 200);
    // Asked twice because reading the code must not use it up.
    EXPECT_EQ(client.GetResponseCode(), 200);
    EXPECT_EQ(server.Requests().back().Header("X-Token"), "2");
    EXPECT_EQ(nested.GetBytesWritten(), body.size());
    EXPECT_TRUE(ReadText(PathJoin(root, "a/b/c.bin")) == body) << "the file holds the served bytes";
    EXPECT_STREQ(client.GetResponseHeader("transfer-encoding"), "chunked");

    // A POST without a body sends none.
    LoopbackRoute echo;
    server.SetRoute("/post", echo);
    RestDownloader plain;
    client.SetUrl(server.Url("/post").c_str());
    // The client is used again, so it needs a new sink; the old one still points at c.bin.
    client.SetDownloader(&plain);
    // The null pointer decides, not the length of 5: no upload handler is made and the body stays
    // empty.
    client.SetPostData(nullptr, 5);
    ASSERT_FALSE(client.Post());
    ASSERT_TRUE(PumpUntil([&] { return client.IsDone() && plain.IsDone(); }));
    EXPECT_EQ(client.GetRequest()->GetUploadHandler(), nullptr);
    EXPECT_EQ(server.Requests().back().method, "POST");
    EXPECT_EQ(server.Requests().back().body, "");
    // plain is declared after client and so destroyed before it; the cleanup runs while that sink
    // still exists.
    client.Cleanup();
}

TEST_F(CloudRestTest, ASinkThatCannotOpenItsFileTakesNothingButStillCompletes)
{
    struct Listener : IRestDownloaderListener
    {
        void OnDownloaderDone(RestDownloader* downloader) override { done.push_back(downloader); }
        std::vector<RestDownloader*> done;
    } listener;
    const core::string path = PathJoin(GetPersistentDataPath(), "config");
    ASSERT_TRUE(WriteBytesToFile("good", 4, path));
    RestFileDownloader sink;
    sink.SetListener(&listener);
    // Succeeds because the partial file is not opened until the first write.
    ASSERT_TRUE(sink.SetFilePath(path));
    // The partial file's place is taken by a folder.
    ASSERT_TRUE(CreateDirectoryRecursive(path + ".part"));
    // Returning 0 tells the caller that no bytes were taken. The second write gets the same
    // answer.
    EXPECT_EQ(sink.Write("new", 3), 0u);
    EXPECT_EQ(sink.Write("new", 3), 0u);
    sink.OnSuccess();
    EXPECT_TRUE(sink.IsDone());
    EXPECT_FALSE(sink.IsFailed());
    // Exactly one report, even though both writes were refused.
    EXPECT_EQ(listener.done, std::vector<RestDownloader*>{&sink});
    // With no partial file there is nothing to move into place, so the old contents stay.
    EXPECT_EQ(ReadText(path), "good");
}
