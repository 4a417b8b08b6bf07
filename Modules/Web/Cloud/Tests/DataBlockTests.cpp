// Data blocks on disk and the producer that fills them.
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/Cloud/CloudJobScheduler.h"
#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/DataBlock.h"
#include "Modules/Web/Cloud/DataProducer.h"
#include "Modules/Web/Cloud/TestSupport/CloudTestSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"

using namespace OrvixEngine::CloudWebService;

namespace
{
// Runs the data producer on a real scheduler over a temporary folder, and loads a hand-written
// block back from disk. The fixture's tests queue events from the test thread; the scheduler's
// worker stores and closes blocks and reports to the recording listener. Since that happens on
// another thread, a test calls Drain before it looks at the listener, the files or the producer's
// index. The last test drives a DataBlock directly, with neither worker nor producer.
struct ClosedBlock
{
    std::string name;
    std::string key;
    std::vector<std::string> texts;
};

class RecordingListener : public IDataProducerListener
{
public:
    void OnOpenBlockStored(DataBlock* block) override { stored.push_back(block->name.c_str()); }
    void OnBlockClosed(DataBlock* block) override
    {
        // Copies the strings because the block goes back to the producer after this callback and
        // its events may be gone when the test looks.
        ClosedBlock closedBlock{block->name.c_str(), block->groupKey.c_str(), {}};
        for (SerializedEvent* event : block->events)
            closedBlock.texts.push_back(event->GetText().c_str());
        closed.push_back(closedBlock);
    }
    std::vector<std::string> stored;
    std::vector<ClosedBlock> closed;
};

class DataProducerTest : public ::testing::Test
{
protected:
    // The folder and the running scheduler come first because the producer is started with both.
    // The listener is set before any test calls Begin, so no block is missed.
    void SetUp() override
    {
        archived = PathJoin(GetPersistentDataPath(), "ArchivedEvents");
        CreateDirectoryRecursive(archived);
        scheduler.Start();
        producer.Start(archived, &scheduler);
        producer.SetListener(&listener);
    }
    // The producer stops first, while the scheduler it was given still has its worker.
    void TearDown() override
    {
        producer.Stop();
        scheduler.Stop();
    }
    void Queue(const std::string& text, uint32_t flags = 0, int32_t protocol = 0)
    {
        SerializedEvent* event = SerializedEvent::Create(core::string(text.c_str(), text.size()), flags, protocol);
        EXPECT_TRUE(producer.QueueEvent(event));
        // Drops only the creator's reference. The text is read later on the worker, so the
        // producer has to hold its own.
        event->Release();
    }
    // Waits until the worker ran everything queued so far.
    void Drain()
    {
        std::atomic<bool> done{false};
        // With one worker in strict order, this job runs after everything queued before it. The
        // flag lives on this stack frame, so the loop must not give up before the job has written
        // to it.
        scheduler.ScheduleJob([](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }, &done);
        while (!done.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static std::string Read(const core::string& path)
    {
        core::string text;
        ReadStringFromFile(path, text);
        return text.c_str();
    }

    TemporaryDataFolders folders;
    core::string archived;
    CloudJobScheduler scheduler;
    DataProducer producer;
    RecordingListener listener;
};
} // namespace

TEST_F(DataProducerTest, PersistNowStoresAtOnceAndSendNowCloses)
{
    // The folder name is spelled out below, so clock, counter and header text must all stay as
    // they are; another header would change the hash part.
    ManualWallClock clock(1700000000);
    SetDataBlockCounterForTests(17);
    ASSERT_TRUE(producer.Begin(R"({"appid":"a"})", 300, 300));
    Queue(R"({"device":1})", CloudServiceEvent::kPersistNow);
    Drain();
    // The name: the second, the counter in five digits, and XXH32 of the header.
    ASSERT_EQ(listener.stored, std::vector<std::string>{"170000000000017.682a54cd"});
    const core::string folder = PathJoin(archived, "170000000000017.682a54cd");
    EXPECT_EQ(Read(PathJoin(folder, "s")), R"({"appid":"a"})");
    // Flags other than 0 go in front of the text in parentheses, here 2 for kPersistNow, and each
    // event ends with a line feed.
    EXPECT_EQ(Read(PathJoin(folder, "e")), "(2){\"device\":1}\n");
    // The group key is empty with protocol 0, and then no key file is written.
    EXPECT_FALSE(PathExists(PathJoin(folder, "g")));
    EXPECT_TRUE(listener.closed.empty());

    Queue(R"({"plain":2})");
    // Closing takes the whole open block along: the stored event, the plain one and this one make
    // three.
    Queue(R"({"start":3})", CloudServiceEvent::kSendNow);
    Drain();
    ASSERT_EQ(listener.closed.size(), 1u);
    EXPECT_EQ(listener.closed[0].name, "170000000000017.682a54cd");
    EXPECT_EQ(listener.closed[0].texts.size(), 3u);
    EXPECT_EQ(Read(PathJoin(folder, "e")), "(2){\"device\":1}\n{\"plain\":2}\n(1){\"start\":3}\n");
    // An index of kBlockCount, one past the last slot, means that no block is open.
    EXPECT_EQ(producer.GetCurrentIndex(), DataProducer::kBlockCount);
    EXPECT_FALSE(producer.GetBlock(0).inUse) << "a block the listener did not take is freed";
}

TEST_F(DataProducerTest, FullBlocksProtocolChangesAndEnd)
{
    ASSERT_TRUE(producer.Begin("{}", 300, 300));
    for (int i = 0; i < 300; ++i)
        Queue("{\"n\":" + std::to_string(i) + "}");
    Drain();
    ASSERT_EQ(listener.closed.size(), 1u) << "the 300th event closes the block";
    EXPECT_EQ(listener.closed[0].texts.size(), 300u);

    // Each change of protocol closes the open block: the first 2 closes the block with the empty
    // key, the first 3 closes the block with key 2, and the second 3 closes the one before it.
    // With the full block that makes four closed, and the last event is still open.
    Queue("{\"p\":1}");
    Queue("{\"p\":2}", 0, 2);
    Queue("{\"q\":3}", 0, 3);
    Queue("{\"q\":3}", 0, 3);
    Drain();
    ASSERT_EQ(listener.closed.size(), 4u);
    EXPECT_EQ(listener.closed[1].key, "");
    EXPECT_EQ(listener.closed[2].key, "2");
    EXPECT_EQ(Read(PathJoin(PathJoin(archived, listener.closed[2].name.c_str()), "g")), "2");
    EXPECT_EQ(listener.closed[3].texts.size(), 1u) << "protocol 3 events travel alone";

    // Ending with nothing pending writes the open block and frees it without handing it over.
    ASSERT_TRUE(producer.End());
    EXPECT_EQ(listener.closed.size(), 4u);
    EXPECT_EQ(producer.GetCurrentIndex(), DataProducer::kBlockCount);
    FolderContentNames names;
    GetFolderContentsAtPath(archived, kFolderContentsAsListed, names);
    // Four closed blocks and the one that End wrote.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_FALSE(producer.QueueEvent(nullptr));
}

TEST_F(DataProducerTest, BlockTimerCountsFromTheFirstFrameThatSeesIt)
{
    ManualPlatformClock clock(50.0);
    // The last argument is the block's time limit in seconds, here 10.
    ASSERT_TRUE(producer.Begin("{}", 300, 10));
    Queue("{\"t\":1}");
    Drain();
    // This first update at 50 starts the count. At 59 only 9 seconds have passed and the block
    // stays open; at 60 the limit of 10 is reached and it closes.
    producer.UpdateTimer();
    clock.Advance(9.0);
    producer.UpdateTimer();
    Drain();
    EXPECT_TRUE(listener.closed.empty());
    clock.Advance(1.0);
    producer.UpdateTimer();
    Drain();
    ASSERT_EQ(listener.closed.size(), 1u);
}

TEST(DataBlock, LoadReadsFlagsCarriesLinesAndDropsACutLastLine)
{
    TemporaryDataFolders folders;
    const core::string archived = PathJoin(GetPersistentDataPath(), "ArchivedEvents");
    const core::string folder = PathJoin(archived, "170000000000017.682a54cd");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // Six lines give four events. The (2) becomes flags; (x has no number, and 4294967296 is one
    // more than 32 bits hold, so both lines keep their whole text with flags 0. The empty line is
    // skipped, and the last line has no line feed, so it counts as cut off.
    const std::string events = "(2){\"a\":1}\n(x{\"b\"}\n\n{\"c\":3}\n(4294967296){\"d\"}\nlast-without-feed";
    ASSERT_TRUE(WriteBytesToFile(events.data(), events.size(), PathJoin(folder, "e")));
    ASSERT_TRUE(WriteBytesToFile("{\"appid\":\"a\"}", 13, PathJoin(folder, "s")));
    ASSERT_TRUE(WriteBytesToFile("2", 1, PathJoin(folder, "g")));

    DataBlock block;
    // Load looks for the block's name below this folder, so it is set first.
    block.folder = archived;
    // A buffer of 5 bytes splits every line across reads.
    char buffer[5];
    ASSERT_TRUE(block.Load("170000000000017.682a54cd", buffer, sizeof(buffer)));
    // The digits before the dot split into ten for the second and five for the counter: 1700000000
    // and 00017.
    EXPECT_EQ(block.time, 1700000000u);
    EXPECT_EQ(block.counter, 17u);
    struct Expected
    {
        uint32_t flags;
        const char* text;
    };
    const Expected expected[] = {{2, "{\"a\":1}"}, {0, "(x{\"b\"}"}, {0, "{\"c\":3}"}, {0, "(4294967296){\"d\"}"}};
    ASSERT_EQ(block.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(block.events[i]->GetFlags(), expected[i].flags) << i;
        EXPECT_STREQ(block.events[i]->GetText().c_str(), expected[i].text) << i;
    }
    EXPECT_STREQ(block.headerText.c_str(), "{\"appid\":\"a\"}");
    EXPECT_STREQ(block.groupKey.c_str(), "2");

    // Dropping changes only the list in memory; dirty records that the file still has the old
    // lines until RewriteEvents.
    block.DropFront(3);
    EXPECT_EQ(block.events.size(), 1u);
    EXPECT_TRUE(block.dirty);
    ASSERT_TRUE(block.RewriteEvents());
    core::string rewritten;
    ReadStringFromFile(PathJoin(folder, "e"), rewritten);
    // Flags of 0 write no prefix, so the odd text returns to disk unchanged.
    EXPECT_STREQ(rewritten.c_str(), "(4294967296){\"d\"}\n");

    EXPECT_TRUE(block.CreateDoneMarker());
    EXPECT_TRUE(block.HasDoneMarker(block.name));
    EXPECT_TRUE(block.Delete());
    EXPECT_FALSE(PathExists(folder));

    // Nothing readable: not loaded.
    const core::string empty = PathJoin(archived, "1.00000000");
    ASSERT_TRUE(CreateDirectoryRecursive(empty));
    // The event file exists but is empty, and there is no header file.
    ASSERT_TRUE(CreateFileIfMissing(PathJoin(empty, "e")));
    DataBlock unreadable;
    unreadable.folder = archived;
    EXPECT_FALSE(unreadable.Load("1.00000000", buffer, sizeof(buffer)));
}
