// Runtime-initialize registry: order, re-entry, clean-up, a start after clean-up and the table limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Registers functions that write their calls into this one list and compares the whole list, so a
// wrong order, a repeat and a missing call all show in a single check. Each test works on the
// empty table that RuntimeInitializeTestScope provides, so the process's own hooks are neither run
// nor lost. The text after the prefix comes from the entry's user data, which shows that each
// function received its own pointer.
std::vector<std::string> g_Calls;

void Record(const char* prefix, void* userData)
{
    // userData must point to a null-terminated string; a null pointer here would be undefined
    // behaviour.
    g_Calls.push_back(std::string(prefix) + static_cast<const char*>(userData));
}
void Init(void* userData)
{
    Record("init ", userData);
}
void Cleanup(void* userData)
{
    Record("cleanup ", userData);
}

// These are writable arrays because a string literal is const and does not convert to the void*
// that Register takes.
char kMinus2[] = "-2";
char kMinus1[] = "-1";
char kZero[] = "0";
char kOne[] = "1";
char kLate[] = "late";

class RuntimeInitializeTest : public ::testing::Test
{
protected:
    // The scope replaces only the registry's table, so the list of calls has to be emptied
    // separately.
    void SetUp() override { g_Calls.clear(); }
    // As a member it is built before SetUp and the test body, and puts the real table back when
    // the fixture is destroyed.
    RuntimeInitializeTestScope m_Scope;
};

TEST_F(RuntimeInitializeTest, InitialisesByOrderAndCleansUpInReverse)
{
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, -1, kMinus1);
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"init -1", "init 0", "init 1", "cleanup 1", "cleanup 0", "cleanup -1"}));
    // Neither the initialisation nor the clean-up removes entries; both only change their done
    // marks.
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 3);
}

TEST_F(RuntimeInitializeTest, RegistrarObjectRegisters)
{
    // The object keeps no link to its entry, which stays in the table until the scope ends,
    // whatever happens to the object.
    RegisterRuntimeInitializeAndCleanup registrar(Init, nullptr, 0, kZero);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 1);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 0"}));
}

TEST_F(RuntimeInitializeTest, LaterRunExecutesOnlyNewEntries)
{
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Order -2 sorts ahead of the finished entry 1, which is skipped as done. The second run
    // therefore adds -2 and 0, and the third finds nothing left to run.
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, -2, kMinus2);
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 1", "init -2", "init 0"}));
}

// The core started again after its shutdown (a process that runs the player twice) initialises every
// entry again, in order.
TEST_F(RuntimeInitializeTest, StartAfterCleanupInitialisesEveryEntryAgain)
{
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // The clean-up cleared the done marks and the start above set them again, so this call adds
    // nothing to the list.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 0", "init 1", "cleanup 1", "cleanup 0", "init 0", "init 1"}));
}

void RegistersLate(void* userData)
{
    Record("init ", userData);
    // Entries are sorted only when a run begins, so order -2 cannot move this one forward in the
    // walk already going on.
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, -2, kLate);
}

TEST_F(RuntimeInitializeTest, EntryRegisteredDuringInitialisationRunsInTheSameCallAfterTheOthers)
{
    // The walk starts with two entries. Running "0" at index 0 appends "late" at index 2, and
    // because the count is read again after each call the walk goes on to it after "1".
    RegisterRuntimeInitializeAndCleanup::Register(RegistersLate, nullptr, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 0", "init 1", "init late"}));
}

void RunsNested(void* userData)
{
    Record("init ", userData);
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, -2, kLate);
    // Sorts the table again while the outer walk is in the middle of it. The entry that is running
    // here is already marked done, so the nested run passes over it.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

TEST_F(RuntimeInitializeTest, NestedRunStartsNoEntryTwice)
{
    // The outer walk runs -1, then 0 at index 1. The nested run sorts to late, -1, 0, 1, runs
    // "late", skips the two done entries and runs "1". Back outside, indexes 2 and 3 hold "0" and
    // "1", both done, so nothing runs twice.
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, -1, kMinus1);
    RegisterRuntimeInitializeAndCleanup::Register(RunsNested, nullptr, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init -1", "init 0", "init late", "init 1"}));
}

TEST_F(RuntimeInitializeTest, MissingFunctionsAreSkipped)
{
    // Each entry lacks one of its functions. The clean-up of the first still runs, although that
    // entry had nothing to initialise.
    RegisterRuntimeInitializeAndCleanup::Register(nullptr, Cleanup, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 1, kOne);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 1", "cleanup 0"}));
}

TEST_F(RuntimeInitializeTest, CleanupRunsWithoutInitialisation)
{
    // The clean-up does not look at the done mark, so a clean-up function must cope with its
    // initialise function never having run.
    RegisterRuntimeInitializeAndCleanup::Register(Init, Cleanup, 0, kZero);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"cleanup 0"}));
}

// GoogleTest runs suites whose names end in DeathTest before the others. This one does not use the
// fixture, so it makes its own scope.
TEST(RuntimeInitializeDeathTest, FiveHundredAndFirstRegistrationEndsTheProcess)
{
    // Exactly 500 entries fit, since the limit is tested before an entry is written. The next
    // registration calls exit(-1), which the parent process sees as 255 because only the low eight
    // bits of the status are kept.
    RuntimeInitializeTestScope scope;
    for (int i = 0; i < RegisterRuntimeInitializeAndCleanup::kMaxEntries; ++i)
        RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 0, kZero);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 500);
    // The log writes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 0, kOne);
        },
        ::testing::ExitedWithCode(255),
        "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 500 MaxLimit 500");
    // The exit took place in the death test's child process, so the table here still holds its 500
    // entries.
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 500);
}
} // namespace
