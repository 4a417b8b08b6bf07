// Sessions, the dispatcher and the REST client against a loopback server.
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Modules/Web/Cloud/CloudServicesModule.h"
#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Modules/Web/Cloud/RestClient.h"
#include "Modules/Web/Cloud/TestSupport/CloudTestSupport.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/LocalFileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Hashing/SpookyHash.h"
#include "Runtime/Core/Jobs/JobQueue.h"

using namespace OrvixEngine::CloudWebService;

namespace
{
// The wall clock's value in seconds when each fixture is built. A test that ages stored data moves
// the clock on from this value.
constexpr uint32_t kStartSecond = 1700000000;
// Thirteen characters long. The test with the old stored block writes it to a file with that
// length spelled out as 13, so a change of text must change the count there too.
constexpr const char* kHeader = R"({"appid":"a"})";

// The hash is taken over the exact bytes of the body, so one changed character gives another text.
std::string BodyHash(const std::string& body)
{
    // SpookyHash reads these two as its seeds before it writes the result into them, so both must
    // start at zero for the hash to be repeatable.
    uint64_t a = 0, b = 0;
    SpookyHash::Hash128(body.data(), body.size(), &a, &b);
    return Hash128(a, b).ToHexString().c_str();
}

// The event texts a protocol 1 body carries, one "{...}" each.
std::vector<std::string> EventsOf(const std::string& body)
{
    // Each event is cut at its first closing brace, so this works only for flat events such as
    // {"n":0}. An error event with nested objects would be cut short.
    std::vector<std::string> events;
    const size_t open = body.find("\"events\":[");
    if (open == std::string::npos)
        return events;
    // The searched text is 10 characters long, so this is the first character after the bracket.
    size_t at = open + 10;
    while (at < body.size() && body[at] == '{')
    {
        const size_t end = body.find('}', at);
        events.push_back(body.substr(at, end - at + 1));
        // Steps over the closing brace and the comma. With the first {"n":0} at 10, its brace is
        // at 16 and the next event starts at 18. After the last event the step passes the closing
        // bracket instead, finds no opening brace, and the loop ends.
        at = end + 2;
    }
    return events;
}

// Runs one session against a loopback server under two clocks the test moves by hand. The data
// folder, clocks and server are members, so they exist before SetUp creates the manager, and a
// session started in a test already sees the temporary folder and the fixed time.
class CloudSessionTest : public ::testing::Test
{
protected:
    // The queue is created only when there is none and is not destroyed here, so later suites in
    // the same process find it in place.
    static void SetUpTestSuite()
    {
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
    }
    void SetUp() override
    {
        StartWebRequestModule();
        m_Manager = std::make_unique<ScopedCloudServicesManager>();
        LoopbackRoute accepted;
        accepted.body = "{}";
        server.SetRoute("/v1/events", accepted);
        config.eventsEndPoint = server.Url("/v1/events").c_str();
        // Small enough that 70 events need three requests: 30, 30 and 10.
        config.maxEventsPerRequest = 30;
        // Waits in seconds between attempts. The tests see 2 after a first failure and 30 after a
        // second, so the entry at index 1 is the first one waited for.
        const int32_t schedule[] = {1, 2, 30, 60, 120, 300};
        config.retrySchedule.assign(schedule, schedule + 6);
    }
    void TearDown() override
    {
        // The manager goes before the web module stops, because its sessions' workers may still be
        // using web requests until they are released.
        m_Manager.reset();
        StopWebRequestModule();
    }

    // The dispatch configuration comes last, once the session has begun with its header. The
    // checks are EXPECT rather than ASSERT because ASSERT returns without a value and cannot be
    // used in a function that returns a pointer.
    CloudServiceSession* StartSession(const DispatchConfig& dispatch)
    {
        CloudServiceSession* session = GetCloudWebServicesManager()->GetOrCreateSession(kCloudServiceAnalytics);
        EXPECT_TRUE(session->Start("project", 0));
        EXPECT_TRUE(session->BeginSession(kHeader, 300, 300));
        session->SetDispatchConfig(dispatch, WebRequestHeaderList());
        return session;
    }
    // Numbers the events so that order, loss and repetition show in the bodies: first 0 and count
    // 70 give {"n":0} to {"n":69}.
    static void Queue(CloudServiceSession* session, int first, int count, uint32_t flags = 0)
    {
        for (int i = first; i < first + count; ++i)
        {
            const std::string text = "{\"n\":" + std::to_string(i) + "}";
            SerializedEvent* event = SerializedEvent::Create(core::string(text.c_str(), text.size()), flags);
            EXPECT_TRUE(session->QueueEvent(event));
            // Drops the reference Create gave. The session has to hold its own for as long as it
            // needs the event.
            event->Release();
        }
    }
    // Returns as soon as enough requests have arrived, and more may follow. Tests that need an
    // exact number compare the size again after WaitIdle.
    bool WaitForRequests(size_t count)
    {
        return PumpUntil([&] { return server.Requests().size() >= count; });
    }
    // Both conditions are needed: a block waiting for its next attempt shows as a retry delay, and
    // work is left until that is zero. The ten-second limit of PumpUntil runs on the real steady
    // clock, so holding the manual clock still does not stretch it.
    bool WaitIdle(CloudServiceSession* session)
    {
        return PumpUntil(
            [&] { return session->GetDispatcher().IsIdle() && session->GetDispatcher().GetRetryDelay() == 0; });
    }
    // Each stored block is one folder in the archive, so the number of entries is the number of
    // blocks not yet removed.
    static size_t StoredBlockCount(CloudServiceSession* session)
    {
        FolderContentNames names;
        GetFolderContentsAtPath(session->GetArchivedFolder(), kFolderContentsAsListed, names);
        return names.size();
    }

    // Declared first and so destroyed last: the folder is deleted only after the other members are
    // gone.
    TemporaryDataFolders folders;
    std::unique_ptr<ScopedCloudServicesManager> m_Manager;
    // Retry delays run on this clock, so a retry falls due only when a test calls Advance.
    ManualPlatformClock clock{100.0};
    ManualWallClock wallClock{kStartSecond};
    LoopbackHttpServer server;
    DispatchConfig config;
};
} // namespace

// Sends 70 events with at most 30 to a request and checks the headers and the order of the events
// across all three bodies.
TEST_F(CloudSessionTest, BatchesOfABlockThenItsFolderIsGone)
{
    CloudServiceSession* session = StartSession(config);
    Queue(session, 0, 70);
    ASSERT_TRUE(session->Flush());
    ASSERT_TRUE(WaitForRequests(3));
    ASSERT_TRUE(WaitIdle(session));
    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const char* counts[] = {"30", "30", "10"};
    // Runs on across the requests instead of restarting, so the final comparison with 70 also
    // catches an event that is missing or sent twice.
    int next = 0;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        const LoopbackRequest& request = requests[i];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/v1/events");
        EXPECT_EQ(request.Header("event_count"), counts[i]);
        // The identifier must match the body as received, so it has to be computed from the same
        // bytes that are posted.
        EXPECT_EQ(request.Header("data_block_id"), BodyHash(request.body));
        // The first attempt counts as 1, not 0.
        EXPECT_EQ(request.Header("data_retry_count"), "1");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        EXPECT_EQ(request.Header("expired_session_dropped"), "0");
        for (const std::string& event : EventsOf(request.body))
            EXPECT_EQ(event, "{\"n\":" + std::to_string(next++) + "}");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(request.body.rfind(std::string("{\"header\":") + kHeader + ",\"events\":[", 0), 0u);
    }
    EXPECT_EQ(next, 70);
    // The folder may be removed a little after the dispatcher turns idle, so the test waits for it
    // instead of checking once.
    EXPECT_TRUE(PumpUntil([&] { return StoredBlockCount(session) == 0; }));
    EXPECT_TRUE(session->Stop());
}

// A 500 answer keeps the block for another attempt, while a 404 gives it up after one. In both
// cases the stored folder has to go in the end.
TEST_F(CloudSessionTest, AnswersDecideRetries)
{
    struct Case
    {
        int firstStatus;
        bool retried;
    };
    const Case cases[] = {{500, true}, {404, false}};
    for (const Case& c : cases)
    {
        // Each case has its own server, so its request count starts at zero and the changed route
        // does not reach the next case.
        LoopbackHttpServer local;
        LoopbackRoute first;
        first.status = c.firstStatus;
        first.reason = "Answer";
        local.SetRoute("/v1/events", first);
        DispatchConfig dispatch = config;
        dispatch.eventsEndPoint = local.Url("/v1/events").c_str();
        CloudServiceSession* session = StartSession(dispatch);
        Queue(session, 0, 3);
        session->Flush();
        ASSERT_TRUE(PumpUntil([&] { return local.Requests().size() == 1; })) << c.firstStatus;
        if (c.retried)
        {
            // The server holds the request before it answers: the route changes only once the
            // dispatcher has the first answer, or a slow answer would already be the accepting one.
            ASSERT_TRUE(PumpUntil([&] { return session->GetDispatcher().GetRetryDelay() == 2; }));
            LoopbackRoute accepted;
            local.SetRoute("/v1/events", accepted);
            // Half of the two-second delay.
            clock.Advance(1.0);
            // The condition never holds, so this just pumps for 50 real milliseconds, long enough
            // for a request sent too early to show up in the count below.
            PumpUntil([] { return false; }, 0.05);
            EXPECT_EQ(local.Requests().size(), 1u) << "not before two seconds";
            clock.Advance(1.0);
            ASSERT_TRUE(PumpUntil([&] { return local.Requests().size() == 2; }));
            EXPECT_EQ(local.Requests()[1].Header("data_retry_count"), "2");
            // The retry sends the same bytes again. Only the retry count in the headers goes up.
            EXPECT_EQ(local.Requests()[1].body, local.Requests()[0].body);
        }
        ASSERT_TRUE(WaitIdle(session)) << c.firstStatus;
        // Longer than the schedule's largest entry of 300 seconds, so any retry still planned
        // would fall due now and raise the count.
        clock.Advance(400.0);
        PumpUntil([] { return false; }, 0.05);
        EXPECT_EQ(local.Requests().size(), c.retried ? 2u : 1u) << c.firstStatus;
        EXPECT_TRUE(PumpUntil([&] { return StoredBlockCount(session) == 0; })) << c.firstStatus;
        session->Release();
    }
}

TEST_F(CloudSessionTest, TheTwentyFirstRequestInARowWaitsAMinute)
{
    // One event to a request turns 21 events into 21 requests without a pause between them.
    config.maxEventsPerRequest = 1;
    CloudServiceSession* session = StartSession(config);
    Queue(session, 0, 21);
    session->Flush();
    ASSERT_TRUE(WaitForRequests(20));
    ASSERT_TRUE(PumpUntil([&] { return session->GetDispatcher().GetRetryDelay() == 60; }));
    // One second short of the minute, so the twenty-first request must still be held back.
    clock.Advance(59.0);
    PumpUntil([] { return false; }, 0.05);
    EXPECT_EQ(server.Requests().size(), 20u);
    // Index 19 is the twentieth request, the last one before the pause.
    EXPECT_EQ(server.Requests()[19].Header("continuous_request"), "20");
    clock.Advance(1.0);
    ASSERT_TRUE(WaitForRequests(21));
    // The run starts again at 1 after the pause. The retry count below stays at 1 too, since the
    // wait is not a failed attempt.
    EXPECT_EQ(server.Requests()[20].Header("continuous_request"), "1");
    EXPECT_EQ(server.Requests()[20].Header("data_retry_count"), "1");
    ASSERT_TRUE(WaitIdle(session));
}

TEST_F(CloudSessionTest, OldStoredBlocksAreDroppedUnsentAndCounted)
{
    // A block stored 31 days before now.
    const core::string archived = PathJoin(
        PathJoin(PathJoin(PathJoin(GetPersistentDataPath(), "Orvix"), "project"), "Analytics"), "ArchivedEvents");
    // The folder is laid down before the session starts, as if an earlier run had left it.
    const core::string old = PathJoin(archived, "170000000000001.682a54cd");
    ASSERT_TRUE(CreateDirectoryRecursive(old));
    // The ten bytes are the nine of the event text and its line break. The file "e" holds the
    // events and "s" the header.
    ASSERT_TRUE(WriteBytesToFile("{\"old\":1}\n", 10, PathJoin(old, "e")));
    ASSERT_TRUE(WriteBytesToFile(kHeader, 13, PathJoin(old, "s")));
    // 31 days are 2678400 seconds. The clock has to move before the session starts, because the
    // age is judged against the time then in force.
    wallClock.Set(kStartSecond + 31 * 86400);

    CloudServiceSession* session = StartSession(config);
    // Waiting for the folder to go before queueing puts the drop ahead of the request whose header
    // must report it.
    ASSERT_TRUE(PumpUntil([&] { return !PathExists(old); }));
    Queue(session, 0, 1);
    session->Flush();
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(WaitIdle(session));
    // A single request, holding just the new event, shows that the old block was not sent.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("expired_session_dropped"), "1");
    EXPECT_EQ(EventsOf(server.Requests()[0].body), std::vector<std::string>{"{\"n\":0}"});
}

TEST_F(CloudSessionTest, EventsQueuedWhileTheServerIsDownArriveOnceAfterARestart)
{
    DispatchConfig down = config;
    {
        // The server lives only inside these braces. Its address is kept after it is gone, so the
        // session posts to a port where it no longer listens.
        LoopbackHttpServer gone;
        down.eventsEndPoint = gone.Url("/v1/events").c_str();
    }
    CloudServiceSession* session = StartSession(down);
    Queue(session, 0, 8);
    session->Flush();
    ASSERT_TRUE(PumpUntil([&] { return session->GetDispatcher().GetRetryDelay() == 2; }));
    // Makes the first retry due. It fails as well, which moves the delay on to 30.
    clock.Advance(2.0);
    ASSERT_TRUE(PumpUntil([&] { return session->GetDispatcher().GetRetryDelay() == 30; }))
        << "the second failure waits the schedule's next entry";
    EXPECT_TRUE(session->EndSession());
    session->StopDispatching();
    ASSERT_TRUE(session->Stop());
    // The unsent events stay on disk as one block, which the second start has to pick up.
    EXPECT_EQ(StoredBlockCount(session), 1u);

    // A new session on the same folder with the server up.
    ASSERT_TRUE(session->Start("project", 0));
    EXPECT_EQ(session->GetPendingRequestCount(), 0u);
    ASSERT_TRUE(session->BeginSession(kHeader, 300, 300));
    // Nothing is queued or flushed after this, so the request that arrives can come only from the
    // stored block.
    session->SetDispatchConfig(config, WebRequestHeaderList());
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(WaitIdle(session));
    std::vector<std::string> received;
    for (const LoopbackRequest& request : server.Requests())
        for (const std::string& event : EventsOf(request.body))
            received.push_back(event);
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back("{\"n\":" + std::to_string(i) + "}");
    // Comparing the whole list in order catches a lost event, a repeated one and a changed order
    // at once.
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(PumpUntil([&] { return StoredBlockCount(session) == 0; }));
}

TEST_F(CloudSessionTest, TheManagerKeepsOneSessionPerTypeAndUpdatesStartedOnes)
{
    CloudWebServicesManager* manager = GetCloudWebServicesManager();
    ASSERT_NE(manager, nullptr);
    // Pins the class number and name, so that a change to either is noticed.
    EXPECT_EQ(manager->GetTypeRecord()->classID, 301);
    EXPECT_STREQ(manager->GetTypeRecord()->className, "CloudWebServicesManager");
    CloudServiceSession* editor = manager->GetOrCreateSession(kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetServiceName().c_str(), "Editor");
    ASSERT_TRUE(editor->Start("project", 0));
    // An editor session leaves the update list on its first update; a stopped one as well.
    EXPECT_TRUE(editor->Update());
    CloudServiceSession* analytics = StartSession(config);
    // False keeps the session on the update list, in contrast to the editor's true above.
    EXPECT_FALSE(analytics->Update());
    PlayerLoopCloudServicesUpdate();

    // Destroying the manager releases its sessions, which stop their workers; the frame step then
    // does nothing.
    m_Manager.reset();
    EXPECT_EQ(GetCloudWebServicesManager(), nullptr);
    PlayerLoopCloudServicesUpdate();
}

namespace
{
// The local file system, except that block folders under the archived events (and what they hold)
// cannot be deleted while refusing is set; they count as locked then.
class UndeletableBlocks : public LocalFileSystem
{
public:
    // Installs itself on construction and remembers the backend it replaced, so the destructor can
    // put that one back.
    UndeletableBlocks() : m_Previous(SetFileSystemBackend(this)) {}
    ~UndeletableBlocks() override { SetFileSystemBackend(m_Previous); }
    // Only block paths are refused. Every other delete still reaches the local file system.
    bool Delete(const core::string& path, bool recursive) override
    {
        if (refusing.load() && IsBlockPath(path))
            return false;
        return LocalFileSystem::Delete(path, recursive);
    }
    bool IsLocked(const core::string& path) override { return refusing.load() && IsBlockPath(path); }
    // Atomic because the test changes it on the main thread while a session's worker may be
    // reading it in Delete.
    std::atomic<bool> refusing{true};

private:
    static bool IsBlockPath(const core::string& path)
    {
        // Matches a block folder whose name starts with 1 and the files in it, but not the archive
        // folder itself.
        return std::string(path.c_str()).find("/ArchivedEvents/1") != std::string::npos;
    }
    FileSystemBackend* m_Previous;
};
// The dispatcher's count of failed deletes of a block, read on the session's worker, which owns it.
uint32_t FailedDeleteCount(CloudServiceSession* session, const std::string& block)
{
    // Lives on this function's stack and reaches the job by pointer. A count of -1 means the job
    // has not run yet.
    struct Query
    {
        CloudServiceSession* session;
        core::string name;
        std::atomic<int64_t> count{-1};
    } query{session, block.c_str()};
    // The lambda captures nothing, so it converts to a plain function pointer and gets its data
    // through the void pointer.
    session->GetScheduler().ScheduleJob(
        [](void* data)
        {
            Query& q = *static_cast<Query*>(data);
            const std::map<core::string, uint32_t>& failed = q.session->GetDispatcher().GetFailedDeletes();
            const auto found = failed.find(q.name);
            // A block without an entry counts as 0, which also ends the wait below.
            q.count.store(found != failed.end() ? int64_t(found->second) : 0);
        },
        &query);
    PumpUntil([&] { return query.count.load() >= 0; });
    // A wait that timed out leaves -1, which is returned as 0.
    return static_cast<uint32_t>(std::max<int64_t>(query.count.load(), 0));
}
} // namespace

TEST_F(CloudSessionTest, ASentBlockThatCannotBeDeletedIsMarkedAndReportedOnce)
{
    UndeletableBlocks fileSystem;
    CloudServiceSession* session = StartSession(config);
    Queue(session, 0, 2);
    session->Flush();
    // The first request carries the block and the second reports the failed delete.
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(WaitIdle(session));
    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("event_count"), "2");
    EXPECT_EQ(requests[1].Header("event_count"), "0");
    // One error event in the block's envelope.
    EXPECT_EQ(requests[1].body.rfind(std::string("{\"header\":") + kHeader + ",\"events\":[{\"type\":\"error\"", 0), 0u)
        << requests[1].body;
    // These five characters close, in order, the files list, the custom parameters, the event, the
    // events list and the envelope.
    EXPECT_EQ(requests[1].body.substr(requests[1].body.size() - 5), "]}}]}");
    FolderContentNames names;
    GetFolderContentsAtPath(session->GetArchivedFolder(), kFolderContentsAsListed, names);
    ASSERT_EQ(names.size(), 1u);
    const std::string block = PathLastComponent(*names.begin()).c_str();
    // The mark left in a block that was sent but could not be removed.
    EXPECT_TRUE(PathExists(PathJoin(*names.begin(), "d")));
    const std::string body = requests[1].body;
    EXPECT_NE(body.find(R"("type":"error","ts":0,"name":"delete_failed","custom_params":{"path":")"), std::string::npos)
        << body;
    // Both files show result 0 and locked 1 because the backend above refuses the delete and calls
    // the same paths locked.
    EXPECT_NE(body.find("\"folder\":\"" + block +
                        "\",\"files\":[{\"name\":\"e\",\"result\":0,\"locked\":1},"
                        "{\"name\":\"s\",\"result\":0,\"locked\":1}]"),
              std::string::npos)
        << body;

    // Later scans only try the delete again; once it works the folder goes, and nothing is resent.
    session->Flush();
    // The first failure follows the sending and the second comes from a later scan, so a count of
    // 2 shows that the delete was tried again.
    ASSERT_TRUE(PumpUntil([&] { return FailedDeleteCount(session, block) >= 2; }));
    fileSystem.refusing.store(false);
    session->Flush();
    ASSERT_TRUE(PumpUntil([&] { return StoredBlockCount(session) == 0; }));
    ASSERT_TRUE(WaitIdle(session));
    // Still the block and its one report: the repeated deletes caused neither a resend nor a
    // second report.
    EXPECT_EQ(server.Requests().size(), 2u);
    // Stops the session while the test's own backend is still installed. That backend is removed
    // when the body ends, before TearDown runs.
    EXPECT_TRUE(session->Stop());
}
