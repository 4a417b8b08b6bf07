// The realtime GI module in the player: without the GI kit no manager is made and the IEnlighten slot
// stays null; with the recording kit the manager lives from start-up to shutdown.
#include <gtest/gtest.h>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "StandIns/GIKit/GeoKit.h"
#include "StandIns/GIKit/GeoMemory.h"

void RegisterGIModule(ModuleRegistrar& registrar);

namespace
{
void RunModule(bool kitAvailable, bool& managerMade, bool& slotSet)
{
    SetGIKitRecordingEnabled(kitAvailable);
    static const EngineModule kModules[] = {{"GI", &RegisterGIModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kModules, 1}));
    for (ModuleStep step : host.StartupSteps())
        step();
    managerMade = GetEnlightenRuntimeManager() != nullptr;
    slotSet = GetIEnlighten() != nullptr;
    for (auto step = host.ShutdownSteps().rbegin(); step != host.ShutdownSteps().rend(); ++step)
        (*step)();
    host.Remove();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(Geo::GetMemoryAllocator(), nullptr);
    SetGIKitRecordingEnabled(false);
}
} // namespace

TEST(GIModule, WithoutTheKitNoManagerIsMade)
{
    bool managerMade = true, slotSet = true;
    RunModule(false, managerMade, slotSet);
    EXPECT_FALSE(managerMade);
    EXPECT_FALSE(slotSet);
}

TEST(GIModule, WithTheRecordingKitTheManagerLivesUntilShutdown)
{
    bool managerMade = false, slotSet = false;
    RunModule(true, managerMade, slotSet);
    EXPECT_TRUE(managerMade);
    EXPECT_TRUE(slotSet);
}
