#pragma once
// What the render settings and the skybox need of parts they may not reach: the built-in resource
// file and the reflection probes. Until an owner installs its part, that part answers "none": no
// built-in resource, no default reflection, no probe being rendered.
#include <cstdint>

class Object;

struct RenderSettingsHooks
{
    // The instance ID of a built-in resource of the class, or 0 when it is missing.
    int32_t (*findBuiltinResourceID)(int32_t classID, const char* name) = nullptr;
    // The reflection probes' default reflection (a cubemap or null) and its intensity.
    void (*setDefaultReflection)(Object* cubemap, float intensity) = nullptr;
    // Whether a reflection probe is being rendered now (the skybox then sees no sun colour).
    bool (*isRenderingReflectionProbe)() = nullptr;
};

RenderSettingsHooks& GetRenderSettingsHooks();
// Gives back the previous hooks, so that tests and the player can put them back.
RenderSettingsHooks SetRenderSettingsHooks(const RenderSettingsHooks& hooks);
