// The lighting class initialisation: its order, and that running it twice or cleaning up twice is harmless.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"

namespace
{
std::string s_Calls;
}

TEST(LightingStartup, StartsTheLightManagerThenTheProbeManagersThenTheBuiltinTextures)
{
    s_Calls.clear();
    const LightingStartupHooks previous = GetLightingStartupHooks();
    LightingStartupHooks& hooks = GetLightingStartupHooks();
    hooks.initializeReflectionProbes = [] { s_Calls += GetLightManager() != nullptr ? "R" : "r"; };
    hooks.initializeLightProbeProxyVolumes = [] { s_Calls += "P"; };
    hooks.initializeBuiltinTextures = [] { s_Calls += "T"; };
    hooks.cleanupLightProbeProxyVolumes = [] { s_Calls += "p"; };
    hooks.cleanupReflectionProbes = [] { s_Calls += "x"; };
    InitializeLightingClass();
    InitializeLightingClass();
    EXPECT_NE(GetLightManager(), nullptr);
    CleanupLightingClass();
    CleanupLightingClass();
    EXPECT_EQ(GetLightManager(), nullptr);
    EXPECT_EQ(s_Calls, "RPTpx");
    GetLightingStartupHooks() = previous;
}
