#pragma once
// The managed light and skybox API's internal calls, registered under their managed names when the
// engine registers its internal calls.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The colour as the record holds it (four floats, no colour-space conversion either way).
void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* value);
void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value);
// A null or non-material argument clears the skybox's material.
void Skybox_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material);

void RegisterLightingInternalCalls();
// Adds RegisterLightingInternalCalls to the engine's internal-call registrations (once).
void RegisterLightingBindings();
