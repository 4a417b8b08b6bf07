#pragma once
// What the shader subsystem keeps beside the shader objects: the error shader whose run-time form
// stands in for shaders that cannot run, the clear shader, and the queues of shaders whose
// variants proved unsupported while drawing.
#include "Runtime/Core/Strings/CoreString.h"

class Shader;
class RuntimeShader;

extern const char kErrorShaderResourceName[];
extern const char kClearShaderResourceName[];

// Finds a built-in shader by resource name; the player installs one over its built-in resources.
typedef Shader* (*BuiltinShaderLoader)(const char* resourceName);
void SetBuiltinShaderLoader(BuiltinShaderLoader loader);

// Loads the error shader on first use; its run-time form becomes the shared default one. Null
// when no loader is installed or the resources lack it.
Shader* GetErrorShader();
Shader* GetErrorShaderCached();
Shader* GetClearShader();
// The form every shader uses until it is built, and again when its own cannot run.
RuntimeShader* GetDefaultRuntimeShader();
// Graphics clean-up: destroys the shared default form and forgets the cached shaders.
void CleanupShaderDefaults();

// Variant selection found a keyword set the device cannot run: the shader loses its unsupported
// sub-shaders, or falls back to the error shader, at the next shader-work step.
void QueueShaderForErrorFallback(Shader* shader);
void QueueShaderForSubShaderRemoval(Shader* shader);
void ProcessPendingShaderChanges();
// Empties both queues without running them.
void ClearPendingShaderChanges();

// What shader changes tell the layers above the shaders; unset members do nothing, as while those
// layers are not there.
struct ShaderObjectHooks
{
    // Materials drawing with the shader (null: every material) take up its current form.
    void (*resetMaterialsUsingShader)(Shader* shader) = nullptr;
    // The scripting API forgets its cached pass when it was one of this shader's.
    void (*resetScriptingPassCache)(Shader* shader) = nullptr;
};
void SetShaderObjectHooks(const ShaderObjectHooks& hooks);
// The installed hooks, so that each layer can fill its own member and keep the others.
const ShaderObjectHooks& GetShaderObjectHooks();

// The variant choice's retreat to the error shader: its first pass's state, and the reports that
// queue the drawing shader (a Shader) for the next shader-work step.
void InstallShaderObjectStageHooks();
