#pragma once
// The managed shader, sorting-layer, texture and render-texture API's internal calls, registered
// under their managed names ("OrvixEngine.Texture2D::SetPixels") when the engine registers its
// internal calls.
#include <vector>

class ModuleRegistrar;

struct GraphicsInternalCall
{
    const char* name;
    const void* function;
};

template <class R, class... Args> GraphicsInternalCall GraphicsCall(const char* name, R (*function)(Args...))
{
    return {name, reinterpret_cast<const void*>(function)};
}

// One list per binding file, full names.
std::vector<GraphicsInternalCall> GetShaderInternalCalls();
std::vector<GraphicsInternalCall> GetTextureInternalCalls();

void RegisterGraphicsInternalCalls();
// Adds RegisterGraphicsInternalCalls to the engine's internal-call registrations (once).
void RegisterGraphicsBindings();
void RegisterGraphicsBindingsModule(ModuleRegistrar& registrar);
