#pragma once
// The managed shader, sorting-layer, texture and render-texture API's internal calls, registered
// under their managed names ("OrvixEngine.Texture2D::SetPixels") when the engine registers its
// internal calls.
#include <vector>

#include "Runtime/Mono/ScriptingClassApi.h"

class ModuleRegistrar;

// One list per binding file, full names.
std::vector<InternalCallEntry> GetShaderInternalCalls();
std::vector<InternalCallEntry> GetTextureInternalCalls();

void RegisterGraphicsInternalCalls();
// Adds RegisterGraphicsInternalCalls to the engine's internal-call registrations (once).
void RegisterGraphicsBindings();
void RegisterGraphicsBindingsModule(ModuleRegistrar& registrar);
