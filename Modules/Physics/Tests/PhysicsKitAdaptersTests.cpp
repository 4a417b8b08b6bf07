// The adapters handed to the kit: the error stream's filtering and double report, the worker count
// the kit is told, and kit tasks run once each on the job queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
struct LoggedLine
{
    std::string message;
    std::string file;
    int32_t line;
    int32_t mode;
};

class LineRecorder
{
public:
    // Records log lines for as long as it lives. The previous console hook is saved before it is
    // replaced, so that the destructor can put it back.
    LineRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &LineRecorder::Record, this);
        SetConsoleHook(&LineRecorder::Swallow);
    }
    // The log holds a pointer to this object, so it must be unregistered before the lines are
    // destroyed.
    ~LineRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&LineRecorder::Record, this);
    }
    std::vector<LoggedLine> lines;

private:
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        // A record may come without a file, and a std::string must not be built from a null
        // pointer, so null becomes the empty string.
        static_cast<LineRecorder*>(self)->lines.push_back(
            {record.message, record.file != nullptr ? record.file : "", record.line, record.mode});
    }
    static bool Swallow(int, const char*, va_list) { return false; }
    ConsoleHookFunc m_PreviousHook;
};

// Counts its runs and releases. The counters are atomic because workers may change them while the
// test thread reads them. Reference calls do nothing, since the test owns the tasks.
class CountingTask : public physx::PxBaseTask
{
public:
    void run() override { ++runs; }
    const char* getName() const override { return "Counting"; }
    void addReference() override {}
    void removeReference() override {}
    physx::PxI32 getReference() const override { return 0; }
    void release() override { ++releases; }
    std::atomic<int> runs{0};
    std::atomic<int> releases{0};
};
} // namespace

TEST(PhysicsKitAdapters, WarningsOfTheKitNeverReachTheLog)
{
    LineRecorder log;
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::ePERF_WARNING, "slow", "kit.cpp", 3);
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::eDEBUG_WARNING, "odd", "kit.cpp", 4);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PhysicsKitAdapters, DebugInfoIsLoggedPlainThenAsAnErrorWithFileAndLine)
{
    LineRecorder log;
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::eDEBUG_INFO, "hello", "kit.cpp", 12);
    // One report of this code gives two lines: a plain one without a file, then an error that
    // carries file and line.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].message, "[Physics.PhysX] hello");
    EXPECT_EQ(LogTypeFromMode(log.lines[0].mode), kLogTypeLog);
    EXPECT_EQ(log.lines[0].file, "");
    EXPECT_EQ(log.lines[1].message, "[Physics.PhysX] hello");
    EXPECT_EQ(LogTypeFromMode(log.lines[1].mode), kLogTypeError);
    EXPECT_EQ(log.lines[1].file, "kit.cpp");
    EXPECT_EQ(log.lines[1].line, 12);

    log.lines.clear();
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::eINVALID_OPERATION, "bad", "kit.cpp", 13);
    // Any doubling here would be wrong: an invalid operation is logged once, directly as an error.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(LogTypeFromMode(log.lines[0].mode), kLogTypeError);
}

TEST(PhysicsKitAdapters, AnOverlongKitMessageIsCutToTheBuffer)
{
    LineRecorder log;
    const std::string longText(20000, 'x');
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::eINTERNAL_ERROR, longText.c_str(), "kit.cpp", 1);
    ASSERT_EQ(log.lines.size(), 1u);
    // 10239 characters and a terminator fill 10240 bytes. The 16-character prefix counts towards
    // the limit, so 10223 of the 20000 characters remain.
    EXPECT_EQ(log.lines[0].message.size(), 10239u);
}

TEST(PhysicsKitAdapters, OneWorkerIsReportedAsTwo)
{
    EXPECT_EQ(GetPhysxJobDispatcher().getWorkerCount(), 1u) << "no job system: the caller alone";
    CreateJobSystem("Orvix Job System", "Worker Thread", 1);
    EXPECT_EQ(GetPhysxJobDispatcher().getWorkerCount(), 2u);
    // The job system is shared by the whole process, and other tests here count on starting
    // without one.
    DestroyJobSystem();
}

TEST(PhysicsKitAdapters, EverySubmittedTaskRunsOnceAndIsReleased)
{
    // With 0 no job system is created at all. Nothing could then run a queued task later, so
    // submitTask itself has to finish the work or the loop below would never end.
    for (int workers : {0, 4})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        // Tasks are submitted by reference, so the vector is sized once and must outlive every
        // release.
        std::vector<CountingTask> tasks(64);
        for (CountingTask& task : tasks)
            GetPhysxJobDispatcher().submitTask(task);
        bool done = false;
        // Waits for the release rather than the run, because the dispatcher may still touch a task
        // until it has released it.
        while (!done)
        {
            done = true;
            for (CountingTask& task : tasks)
                done = done && task.releases == 1;
            // This thread helps to empty the queue instead of only spinning until the workers are
            // done.
            if (!done && IsJobSystemCreated())
                ExecuteOneJobQueueJob();
        }
        for (CountingTask& task : tasks)
        {
            EXPECT_EQ(task.runs, 1);
            EXPECT_EQ(task.releases, 1);
        }
        if (workers > 0)
            DestroyJobSystem();
    }
}

TEST(PhysicsKitAdapters, KitBlocksComeFromThePhysicsLabelSixteenByteAligned)
{
    // 40 is not a multiple of 16, so the alignment has to come from the allocator and not from the
    // size asked for.
    void* block = GetNovodexAllocator().allocate(40, "type", "file", 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    GetNovodexAllocator().deallocate(block);
}
