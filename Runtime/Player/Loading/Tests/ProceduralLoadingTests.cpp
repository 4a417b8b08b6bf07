// Loading's procedural-processor seam: without hooks (the player) there is no processor, so nothing
// is busy, nothing is stepped and an object load's done test is its own; with hooks the processor
// is stepped only while busy, with the integration's blocking flag, and holds loads open.
#include <gtest/gtest.h>

#include "Runtime/Player/Loading/ProceduralLoading.h"

namespace
{
struct Recorded
{
    int loads = 0;
    int updates = 0;
    int waits = 0;
    bool lastBlocking = false;
    bool busy = false;
};
Recorded g_Recorded;
} // namespace

TEST(ProceduralLoadingTest, WithoutAProcessorLoadsAreTheirOwn)
{
    ResetProceduralLoadingHooks();
    ProceduralLoadingCountLoad();
    ProceduralLoadingUpdateIfBusy(true);
    ProceduralLoadingWaitForAll();
    EXPECT_FALSE(ProceduralLoadingIsBusy());
    EXPECT_TRUE(ProceduralLoadingDone(true));
    EXPECT_FALSE(ProceduralLoadingDone(false));
}

TEST(ProceduralLoadingTest, ABusyProcessorIsSteppedAndHoldsLoadsOpen)
{
    g_Recorded = Recorded();
    ProceduralLoadingHooks hooks;
    hooks.addLoad = [] { ++g_Recorded.loads; };
    hooks.isBusy = [] { return g_Recorded.busy; };
    hooks.update = [](bool blocking)
    {
        ++g_Recorded.updates;
        g_Recorded.lastBlocking = blocking;
    };
    hooks.waitForAll = [] { ++g_Recorded.waits; };
    SetProceduralLoadingHooks(hooks);
    ProceduralLoadingUpdateIfBusy(true);
    EXPECT_EQ(g_Recorded.updates, 0) << "idle: not stepped";
    g_Recorded.busy = true;
    ProceduralLoadingUpdateIfBusy(true);
    EXPECT_EQ(g_Recorded.updates, 1);
    EXPECT_TRUE(g_Recorded.lastBlocking);
    EXPECT_FALSE(ProceduralLoadingDone(true));
    ProceduralLoadingCountLoad();
    ProceduralLoadingWaitForAll();
    EXPECT_EQ(g_Recorded.loads, 1);
    EXPECT_EQ(g_Recorded.waits, 1);
    ResetProceduralLoadingHooks();
}
