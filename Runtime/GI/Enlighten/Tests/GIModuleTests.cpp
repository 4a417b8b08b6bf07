// The realtime GI module in the player: without the GI kit no manager is made and the IEnlighten slot
// stays null; with the recording kit the manager lives from start-up to shutdown.
#include <gtest/gtest.h>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "StandIns/GIKit/GeoKit.h"
#include "StandIns/GIKit/GeoMemory.h"

// Runs the GI module's start-up and shutdown steps through a ModuleHost, once with the kit off and
// once with it on, and samples the manager, the IEnlighten slot and the light falloff hook in
// between. The checks after shutdown are the same for both runs, so each test also shows that
// these globals are null again at the end.
void RegisterGIModule(ModuleRegistrar& registrar);

namespace
{
void RunModule(bool kitAvailable, bool& managerMade, bool& slotSet, bool& lightsGetTable)
{
    SetGIKitRecordingEnabled(kitAvailable);
    static const EngineModule kModules[] = {{"GI", &RegisterGIModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kModules, 1}));
    for (ModuleStep step : host.StartupSteps())
        step();
    managerMade = GetEnlightenRuntimeManager() != nullptr;
    slotSet = GetIEnlighten() != nullptr;
    OrvixInputLightFalloffTable* table = nullptr;
    lightsGetTable = LightDataHookCurrentFalloffTable(table) && table != nullptr;
    // Shutdown steps are taken from the back of the list, so what was added last is stopped first.
    for (auto step = host.ShutdownSteps().rbegin(); step != host.ShutdownSteps().rend(); ++step)
        (*step)();
    host.Remove();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(Geo::GetMemoryAllocator(), nullptr);
    EXPECT_EQ(GetLightDataHooks().currentFalloffTable, nullptr);
    SetGIKitRecordingEnabled(false);
}
} // namespace

TEST(GIModule, WithoutTheKitNoManagerIsMade)
{
    // Each flag starts as the opposite of what is expected. A failed ASSERT in RunModule returns
    // only from that helper, and the expectations below then fail too.
    bool managerMade = true, slotSet = true, lightsGetTable = true;
    RunModule(false, managerMade, slotSet, lightsGetTable);
    EXPECT_FALSE(managerMade);
    EXPECT_FALSE(slotSet);
    EXPECT_FALSE(lightsGetTable);
}

TEST(GIModule, WithTheRecordingKitTheManagerLivesUntilShutdown)
{
    bool managerMade = false, slotSet = false, lightsGetTable = false;
    RunModule(true, managerMade, slotSet, lightsGetTable);
    EXPECT_TRUE(managerMade);
    EXPECT_TRUE(slotSet);
    EXPECT_TRUE(lightsGetTable);
}
