#pragma once
// The managed camera, renderer, mesh-filter, line, GL, blit and gizmo API's internal calls,
// registered under their managed names ("OrvixEngine.Camera::get_main") when the engine registers
// its internal calls.
#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingClassApi.h"

class ModuleRegistrar;

// One list per binding file, full names.
std::vector<InternalCallEntry> GetCameraInternalCalls();
std::vector<InternalCallEntry> GetRendererInternalCalls();
std::vector<InternalCallEntry> GetDrawingInternalCalls();

class Camera;

void RegisterRenderingInternalCalls();
// Calls the managed Camera.FireOn... of the kind (CameraManagedCallback) with the camera; installed
// as the camera render's managed callback by the module's registration.
void InvokeManagedCameraCallback(Camera& camera, int32_t kind);
// Script behaviours with "OnRenderImage" join their camera's image-filter chain from now on.
void InstallScriptImageFilters();
// Adds RegisterRenderingInternalCalls to the engine's internal-call registrations (once).
void RegisterRenderingBindings();
void RegisterRenderingBindingsModule(ModuleRegistrar& registrar);
