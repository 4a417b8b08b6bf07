// The module's registration: its frame step (slot 12), the manager's life, the internal calls'
// registration, and a player that makes no request never loading libcurl.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "Modules/Web/CurlLibrary.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
bool ProcessMapsLibcurl()
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), maps) != nullptr)
        found = std::strstr(line, "libcurl") != nullptr;
    std::fclose(maps);
    return found;
}

TEST(WebModuleTest, RegistrationFillsTheWebRequestStepAndTheManagersLife)
{
    EXPECT_EQ(kPlayerLoopStepWebRequestUpdate, 12);
    ModuleHost host;
    const EngineModule modules[] = {{"Web", &RegisterWebModule}};
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[kPlayerLoopStepWebRequestUpdate], &PlayerLoopWebRequestUpdate);
    EXPECT_EQ(host.RegistrationSteps().size(), 1u);
    ASSERT_EQ(host.StartupSteps().size(), 1u);
    ASSERT_EQ(host.ShutdownSteps().size(), 1u);
    PlayerLoopWebRequestUpdate(); // without a manager: nothing to do
    host.StartupSteps()[0]();
    ASSERT_NE(GetWebRequestManager(), nullptr);
    EXPECT_TRUE(GetWebRequestManager()->IsInitialized());
    PlayerLoopWebRequestUpdate();
    host.ShutdownSteps()[0]();
    EXPECT_EQ(GetWebRequestManager(), nullptr);
    host.Remove();
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[kPlayerLoopStepWebRequestUpdate], nullptr) << "the slot is given back";
}

// The player's life of the module without a request: registration, start-up, frames, shutdown.
// Exits 0 when libcurl stayed out of the process.
void RunModuleWithoutRequests()
{
    ModuleHost host;
    const EngineModule modules[] = {{"Web", &RegisterWebModule}};
    host.Install(EngineModuleList{modules, 1});
    for (ModuleStep step : host.RegistrationSteps())
        step();
    for (ModuleStep step : host.StartupSteps())
        step();
    for (int frame = 0; frame < 3; ++frame)
        GetPlayerLoopCallbacks().steps[kPlayerLoopStepWebRequestUpdate]();
    const bool loaded = IsCurlLibraryLoaded() || ProcessMapsLibcurl();
    for (ModuleStep step : host.ShutdownSteps())
        step();
    host.Remove();
    std::exit(loaded ? 1 : 0);
}

TEST(WebModuleTest, AModuleThatMakesNoRequestLoadsNoLibcurl)
{
    // In a fresh process, so that no earlier test has loaded it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunModuleWithoutRequests(), ::testing::ExitedWithCode(0), "");
}
} // namespace
