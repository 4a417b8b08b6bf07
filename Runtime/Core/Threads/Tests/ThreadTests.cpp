/*
 * Runs Thread through start, quit request, join, naming, priorities and failed creation, then
 * checks the sleep and tick conversions. Thread bodies get a Body record through the user pointer,
 * report back through it and may be held at its proceed flag while the test looks at the live
 * thread. Most tests join before the record leaves scope, which also makes its plain name field
 * readable. Tests that expect an error message capture both output streams around the call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/TickTimebase.h"

namespace
{
// Shared by a test and its thread, so it has to outlive the run. self is needed only by bodies
// that call back into their own Thread and must be set before Run.
struct Body
{
    std::atomic<int> calls{0};
    std::atomic<bool> proceed{false};
    Thread* self = nullptr;
    // Room for the 15 bytes and terminator that Linux allows for a thread name; pthread_getname_np
    // refuses a smaller buffer.
    char name[16] = {};
    std::atomic<int32_t> schedulingPriority{-1000}; // polled by the test while the thread writes it
};

void* CountAndReturn(void* userData)
{
    Body* body = static_cast<Body*>(userData);
    body->calls.fetch_add(1);
    return body;
}

// Counts only after the quit request was seen, so one call proves that the loop ended in the
// orderly way.
void* LoopUntilQuit(void* userData)
{
    Body* body = static_cast<Body*>(userData);
    while (!body->self->IsQuitSignaled())
        Thread::Sleep(0);
    body->calls.fetch_add(1);
    return nullptr;
}

// Records what the running thread sees of itself, then stays alive until proceed is set so that a
// test can change its priority meanwhile. A test that needs only the values sets proceed before
// Run.
void* RecordNameAndPriority(void* userData)
{
    Body* body = static_cast<Body*>(userData);
    pthread_getname_np(pthread_self(), body->name, sizeof(body->name));
    int policy = 0;
    sched_param parameters;
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    body->schedulingPriority = parameters.sched_priority;
    while (!body->proceed.load())
        Thread::Sleep(0);
    return nullptr;
}

// Ends both captures and joins the texts, so a test need not know which stream the message went
// to. Both captures must have been started.
std::string CapturedLog()
{
    return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
}
} // namespace

TEST(ThreadTest, RunsTheEntryOnceAndJoinClearsRunningAndHandle)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetTempAllocatorSize(), 65536u);

    Body body;
    thread.Run(&CountAndReturn, &body, 0, 0x5);
    EXPECT_EQ(thread.GetProcessorMask(), 0x5);
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsRunning(); }));
    // The body has ended but nobody has joined it yet, so the handle must survive until
    // WaitForExit.
    EXPECT_NE(thread.GetPlatformHandle(), pthread_t(0));

    // The body has returned: waiting without a quit signal just joins.
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPlatformHandle(), pthread_t(0));
    EXPECT_EQ(body.calls.load(), 1);
}

TEST(ThreadTest, WaitForExitWithSignalAsksALoopingBodyToStop)
{
    Thread thread;
    Body body;
    body.self = &thread;
    thread.Run(&LoopUntilQuit, &body);
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    // The request stays set after the exit; only the next Run clears it.
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(body.calls.load(), 1);

    // Run clears the quit request of the previous run.
    body.calls = 0;
    thread.Run(&LoopUntilQuit, &body);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.SignalQuit();
    thread.WaitForExit(false);
    EXPECT_EQ(body.calls.load(), 1);
}

TEST(ThreadTest, NamesAreCutToWhatThePlatformAccepts)
{
    char creatorName[16] = {};
    // A thread without a name of its own inherits its creator's, so this is what the null case
    // expects.
    pthread_getname_np(pthread_self(), creatorName, sizeof(creatorName));

    struct Case
    {
        // The cut is at 15 bytes, not characters. In the third name the two-byte character fills
        // bytes 15 and 16, so cutting there would leave half of it and the result stops at 14.
        const char* name;
        const char* expected; // null: the platform's default (inherited from the creator)
    } cases[] = {
        {"Worker Thread", "Worker Thread"},
        {"AVeryLongThreadNameIndeed", "AVeryLongThread"},
        {"Fourteen chars\xC3\xA9x", "Fourteen chars"}, // never splits a UTF-8 sequence
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        Thread thread;
        thread.SetName(c.name);
        Body body;
        body.proceed = true;
        thread.Run(&RecordNameAndPriority, &body);
        thread.WaitForExit();
        EXPECT_STREQ(body.name, c.expected ? c.expected : creatorName) << (c.name ? c.name : "(null)");
    }
}

TEST(ThreadTest, QualityOfServiceClassIsChosenOnlyWithoutAStackSize)
{
    Thread thread;
    thread.SetPriority(kLowPriority);
    Body body;
    body.proceed = true;
    thread.Run(&CountAndReturn, &body);
    thread.WaitForExit();
    EXPECT_EQ(thread.GetQualityOfServiceClass(), kQualityOfServiceBackground);

    // An explicit stack size switches the same thread to no class at all, although its priority is
    // unchanged.
    thread.Run(&CountAndReturn, &body, 256 * 1024);
    thread.WaitForExit();
    EXPECT_EQ(thread.GetQualityOfServiceClass(), kQualityOfServiceNone);
    EXPECT_EQ(body.calls.load(), 2);
}

TEST(ThreadTest, PriorityTable)
{
    struct Case
    {
        ThreadPriority priority;
        int32_t qualityOfService;
        // The lowest priority gives the minimum, 1 the midpoint (15 + 31) / 2 = 23, 2 the default,
        // 4 and 5 the maximum. The values 3, 6 and -1 fall back to the minimum.
        int32_t scheduling; // for minimum 15, maximum 47, default 31
    } cases[] = {
        {0, 9, 15}, {1, 17, 23}, {2, 21, 31}, {3, 21, 15}, {4, 25, 47}, {5, 33, 47}, {6, 21, 15}, {-1, 21, 15},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetQualityOfServiceClassForPriority(c.priority), c.qualityOfService) << c.priority;
        EXPECT_EQ(ComputeSchedulingPriority(c.priority, 15, 47, 31), c.scheduling) << c.priority;
    }
    // Halfway between minimum and default rounds toward zero.
    EXPECT_EQ(ComputeSchedulingPriority(kBelowNormalPriority, -10, 10, -1), -6);
    // The half distance is what loses its fraction before the minimum is added: -3 / 2 gives -1
    // here, and in the line above 9 / 2 gives 4, so -10 + 4 = -6.
    EXPECT_EQ(ComputeSchedulingPriority(kBelowNormalPriority, 0, 10, -3), -1);
}

TEST(ThreadTest, SetPriorityOnARunningThreadKeepsItInThePolicyRange)
{
    Thread thread;
    Body body;
    thread.Run(&RecordNameAndPriority, &body);
    // -1000 means not written yet. Once it changes, the thread is running and has read its
    // starting priority.
    ASSERT_TRUE(WaitUntil([&] { return body.schedulingPriority != -1000; }));
    EXPECT_EQ(thread.GetDefaultSchedulingPriority(), body.schedulingPriority.load());

    thread.SetPriority(kHighPriority);
    EXPECT_EQ(thread.GetPriority(), kHighPriority);
    thread.SetPriority(kHighPriority); // same value: nothing to do
    thread.SetPriority(kNormalPriority);

    int policy = 0;
    sched_param parameters;
    ASSERT_EQ(pthread_getschedparam(thread.GetPlatformHandle(), &policy, &parameters), 0);
    // Going back to normal has to restore the priority the thread started with.
    EXPECT_EQ(parameters.sched_priority, thread.GetDefaultSchedulingPriority());
    // The body loops until this is set, so joining first would never return.
    body.proceed = true;
    thread.WaitForExit();
}

TEST(ThreadTest, JoiningItselfIsReportedAndTheThreadStillEnds)
{
    // The thread detaches and may touch its record after the test has returned,
    // so every run gets a record that lives until the process ends.
    struct SelfJoin
    {
        Thread thread;
        Body body;
    };
    // A deque does not move its elements when it grows at the end, so pointers held by an earlier
    // run's thread stay valid.
    static std::deque<SelfJoin> s_Records;
    SelfJoin& record = s_Records.emplace_back();
    record.body.self = &record.thread;
    record.thread.SetName("SelfJoiner");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    record.thread.Run(
        [](void* userData) -> void*
        {
            Body* body = static_cast<Body*>(userData);
            // Held until Run has returned in the creating thread, so the self-join does not race
            // with the start.
            while (!body->proceed.load())
                Thread::Sleep(0);
            body->self->WaitForExit(false);
            body->calls.fetch_add(1);
            return nullptr;
        },
        &record.body);
    record.body.proceed = true;
    // The thread cannot be joined any more, so the count after its WaitForExit is the only sign
    // that the call came back.
    bool ended = WaitUntil([&] { return record.body.calls.load() == 1; });
    // Fetched before the assertion, which would otherwise leave the test with both captures still
    // active.
    std::string log = CapturedLog();
    ASSERT_TRUE(ended);
    EXPECT_NE(log.find("***Thread 'SelfJoiner' tried to join itself!***"), std::string::npos) << log;
    EXPECT_NE(log.find("Error joining threads: " + std::to_string(EDEADLK)), std::string::npos) << log;
    EXPECT_EQ(record.thread.GetPlatformHandle(), pthread_t(0));
    record.thread.WaitForExit(); // nothing left to join
}

TEST(ThreadTest, FailedCreationLeavesTheRecordNotRunning)
{
    Thread thread;
    Body body;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // No machine grants a 64 TiB stack.
    thread.Run(&CountAndReturn, &body, size_t(1) << 46);
    std::string log = CapturedLog();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPlatformHandle(), pthread_t(0));
    EXPECT_NE(log.find("Error creating thread"), std::string::npos) << log;
    // With no thread behind the record this has to return at once, and the count below shows that
    // the body never ran.
    thread.WaitForExit();
    EXPECT_EQ(body.calls.load(), 0);
}

TEST(ThreadTest, MainThreadIsRecordedAndCanBeReRecorded)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::GetMainThreadID()));

    Thread thread;
    // Static so that the lambda, which must convert to a plain function pointer and so cannot
    // capture, can reach it.
    static std::atomic<int> s_Answer;
    s_Answer = -1;
    thread.Run(
        [](void*) -> void*
        {
            s_Answer = Thread::CurrentThreadIsMainThread() ? 1 : 0;
            Thread::SetCurrentThreadAsMainThread();
            // Packs both answers into one number: no then yes gives 0 * 10 + 1 = 1, yes both times
            // would give 11.
            s_Answer = s_Answer * 10 + (Thread::CurrentThreadIsMainThread() ? 1 : 0);
            return nullptr;
        },
        nullptr);
    thread.WaitForExit();
    EXPECT_EQ(s_Answer.load(), 1); // not main, then main after re-recording
    EXPECT_FALSE(Thread::CurrentThreadIsMainThread());
    // Puts the record back on this thread, which later tests may rely on.
    Thread::SetCurrentThreadAsMainThread();
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST(ThreadTest, SleepIntervalHasMicrosecondResolutionAndRoundsNegativesDown)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    } cases[] = {
        {1.5, 1, 500000000}, {-0.5, -1, 500000000},  {0.0, 0, 0},         {0.2, 0, 200000000}, {0.0000015, 0, 1000},
        {2.0, 2, 0},         {-1.25, -2, 750000000}, {0.01, 0, 10000000},
    };
    for (const Case& c : cases)
    {
        // Seconds are rounded down and the remainder stays positive: -1.25 becomes -2 s plus
        // 750000000 ns. Parts of a microsecond are dropped, so 1.5 microseconds become 1000 ns.
        timespec interval = Thread::GetSleepInterval(c.seconds);
        EXPECT_EQ(interval.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(interval.tv_nsec, c.nanoseconds) << c.seconds;
    }
    // A negative interval is refused by the platform at once rather than sleeping.
    Thread::Sleep(-0.5);
    Thread::Sleep(0);
    Thread::YieldProcessor();
}

TEST(ThreadTest, TicksConvertThroughTheTimebase)
{
    EXPECT_EQ(MachTicksToNanoseconds(123456789), 123456789u);
    // Multiplied before dividing: 125000 / 3 gives 41666, while dividing first would give 333 *
    // 125 = 41625.
    EXPECT_EQ(ConvertTicksToNanoseconds(1000, 125, 3), 41666u);
    // A zero denominator gives 0 instead of a division by zero.
    EXPECT_EQ(ConvertTicksToNanoseconds(1000, 1, 0), 0u);
    uint64_t before = GetMonotonicTicks();
    // Two readings may be equal; the clock just must not run backwards.
    EXPECT_GE(GetMonotonicTicks(), before);
}
