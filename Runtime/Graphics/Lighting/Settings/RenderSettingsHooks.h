#pragma once
// What the render settings and the skybox need of parts they may not reach: the built-in resource
// file, the reflection probes and the light manager. Until an owner installs its part, that part
// answers "none": no built-in resource, no default reflection, no main light, nothing refreshed.
#include <cstdint>

class Object;

struct RenderSettingsHooks
{
    // The instance ID of a built-in resource of the class, or 0 when it is missing.
    int32_t (*findBuiltinResourceID)(int32_t classID, const char* name) = nullptr;
    // The reflection probes' default reflection (a cubemap or null) and its intensity.
    void (*setDefaultReflection)(Object* cubemap, float intensity) = nullptr;
    // The brightest enabled directional light, or null.
    Object* (*findMainLight)() = nullptr;
    // Mode 0 refreshes every light's halo and flare, 1 the halos only, 2 the flares only.
    void (*refreshLightHalosAndFlares)(int32_t mode) = nullptr;
    // A light's direction (the world direction of its local (0, 0, -1)) and final colour; false when
    // the object is not a light.
    bool (*getLightDirectionAndColor)(Object& light, float direction[3], float color[4]) = nullptr;
    // Whether a reflection probe is being rendered now (the skybox then sees no sun colour).
    bool (*isRenderingReflectionProbe)() = nullptr;
};

RenderSettingsHooks& GetRenderSettingsHooks();
// Gives back the previous hooks, so that tests and the player can put them back.
RenderSettingsHooks SetRenderSettingsHooks(const RenderSettingsHooks& hooks);
