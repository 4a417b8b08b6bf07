// The global callback registry: fixed members, the log's own array at position
// 0, and the capacity of a member.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
int s_Calls = 0;
bool s_LastPaused = false;

void Count()
{
    ++s_Calls;
}
// The data pointer must be the address of an int that outlives the registration.
void CountWithData(void* data)
{
    ++*static_cast<int*>(data);
}
void Pause(bool paused)
{
    s_LastPaused = paused;
}

class GlobalCallbackRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process, so entries left by other code would be
        // called here too and break the exact counts.
        ClearGlobalCallbackRegistryForTests();
        s_Calls = 0;
    }
    // Runs after the test body, when a registered pointer to one of its locals is already
    // dangling; clearing keeps a later raise from writing through it.
    void TearDown() override { ClearGlobalCallbackRegistryForTests(); }
};
} // namespace

TEST_F(GlobalCallbackRegistryTest, MembersAreDistinctAndTheLogMemberIsTheLogsArray)
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    EXPECT_EQ(&registry, &GetGlobalCallbackRegistry());
    EXPECT_EQ(&registry.logHandlers(), &GetLogHandlerCallbacks());
    EXPECT_EQ(GetGlobalCallbackMember(0), &GetLogHandlerCallbacks());
    EXPECT_EQ(GetGlobalCallbackMember(29), &registry.playerPause);
    EXPECT_EQ(GetGlobalCallbackMember(42), &registry.rendererVisibility[0]);
    EXPECT_EQ(GetGlobalCallbackMember(53), &registry.rendererVisibility[11]);
    EXPECT_EQ(GetGlobalCallbackMember(59), &registry.loadingProgress);
    EXPECT_EQ(GetGlobalCallbackMember(61), nullptr);
    EXPECT_EQ(GetGlobalCallbackMember(-1), nullptr);

    // The set drops duplicates, so it reaches 61 entries only if no two positions give the same
    // address.
    std::set<CallbackArrayBase*> members;
    for (int i = 0; i < GlobalCallbackRegistry::kMemberCount; ++i)
    {
        members.insert(GetGlobalCallbackMember(i));
        // Position 0 is left out because the clear in SetUp does not touch the log's array, which
        // may hold handlers.
        if (i > 0)
        {
            EXPECT_EQ(GetGlobalCallbackMember(i)->GetNumRegistered(), 0u) << i;
        }
    }
    EXPECT_EQ(members.size(), size_t(GlobalCallbackRegistry::kMemberCount));
}

TEST_F(GlobalCallbackRegistryTest, RaisingCallsEntriesInOrderWithTheirArguments)
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.lowMemory.Invoke(); // no entries: nothing happens
    int withData = 0;
    registry.lowMemory.Register(&Count);
    // This entry carries its own data pointer, which is handed back to the function on each raise.
    registry.lowMemory.Register(nullptr, &CountWithData, &withData);
    registry.lowMemory.Invoke();
    // Both counts are 1: the raise before registration reached neither function, and the second
    // raise reached each once.
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(withData, 1);

    registry.playerPause.Register(&Pause);
    registry.playerPause.Invoke(true);
    EXPECT_TRUE(s_LastPaused);
    registry.playerPause.Invoke(false);
    EXPECT_FALSE(s_LastPaused);
}

TEST_F(GlobalCallbackRegistryTest, SixtySixthRegistrationIsRefused)
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    // Registering the same function repeatedly adds a separate entry each time, so one function is
    // enough to fill the member.
    for (int i = 0; i < 65; ++i)
        registry.playerQuit.Register(&Count);
    // Created after the 65 accepted registrations, so the single expected record comes from the
    // refused one.
    LogRecorder log;
    registry.playerQuit.Register(&Count);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
    registry.playerQuit.Invoke();
    // The refusal leaves the 65 existing entries in place, and the extra one is not called.
    EXPECT_EQ(s_Calls, 65);
}
