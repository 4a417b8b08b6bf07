// The lighting class initialisation and clean-up: their orders, and that running either twice is harmless.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"

namespace
{
std::string s_Calls;
}

TEST(LightingStartup, LightManagerStartsAndStopsFirst)
{
    s_Calls.clear();
    const LightingStartupHooks previous = GetLightingStartupHooks();
    LightingStartupHooks& hooks = GetLightingStartupHooks();
    // The reflection probes answer in upper case while the light manager exists.
    hooks.initializeReflectionProbes = [] { s_Calls += GetLightManager() != nullptr ? "R" : "r"; };
    hooks.initializeLightProbeProxyVolumes = [] { s_Calls += "P"; };
    hooks.initializeBuiltinTextures = [] { s_Calls += "T"; };
    hooks.cleanupReflectionProbes = [] { s_Calls += GetLightManager() != nullptr ? "X" : "x"; };
    hooks.cleanupLightProbeProxyVolumes = [] { s_Calls += "p"; };
    InitializeLightingClass();
    InitializeLightingClass();
    EXPECT_NE(GetLightManager(), nullptr);
    CleanupLightingClass();
    CleanupLightingClass();
    EXPECT_EQ(GetLightManager(), nullptr);
    // Started: the light manager, the reflection probes, the proxy volumes, the built-in textures. Stopped:
    // the light manager, then the probe managers in the same order.
    EXPECT_EQ(s_Calls, "RPTxp");
    GetLightingStartupHooks() = previous;
}
