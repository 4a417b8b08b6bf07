#pragma once
// The lighting class initialisation the render settings' class runs: the light manager, the probe
// managers (through hooks, empty until those managers exist) and the engine's built-in textures
// (through a hook, since lighting cannot reach the textures' layer); it also gives the graphics
// settings the walk that has every light recompute when a light switch changes, and the light
// records the settings' linear-intensity switch. The clean-up stops the light manager first, then
// the probe managers in the order they started.
struct LightingStartupHooks
{
    void (*initializeBuiltinTextures)() = nullptr;
    void (*initializeReflectionProbes)() = nullptr;
    void (*cleanupReflectionProbes)() = nullptr;
    void (*initializeLightProbeProxyVolumes)() = nullptr;
    void (*cleanupLightProbeProxyVolumes)() = nullptr;
};

LightingStartupHooks& GetLightingStartupHooks();

// Both are idempotent: a second initialisation or clean-up does nothing.
void InitializeLightingClass();
void CleanupLightingClass();
