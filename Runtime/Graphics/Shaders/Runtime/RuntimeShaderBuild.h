#pragma once
// Turns a shader's stored form into its run-time form: default property values, sub-shaders,
// normal, borrowed and grab passes, then the fallback, the dependencies and the unsupported sweep.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"

class RuntimeShader;
class RuntimeSubShader;
class RuntimePass;
class RuntimePassState;
struct SerializedShaderState;
struct SerializedShader;
struct SerializedSubShader;
struct SerializedPass;

// How a build finds the other shaders it names (borrowed passes, fallback, dependencies).
class RuntimeShaderLookup
{
public:
    struct Result
    {
        bool found = false;
        // Null when the shader exists but has no run-time form of its own.
        const RuntimeShader* runtime = nullptr;
    };
    virtual ~RuntimeShaderLookup() = default;
    // Builds the named shader first when it still waits for its build.
    virtual Result FindShader(const core::string& name) = 0;
};

// The longest shader name a borrowed pass may name.
const size_t kMaxUsePassShaderNameLength = 255;

// Never null. The stage programs' variants come from `programs`, the shader's program data of the
// running device (without it, each stored sub-program's own code).
RuntimeShader* CreateRuntimeShader(const SerializedShader& source, RuntimeShaderLookup& lookup,
                                   const SubProgramShaderSource& programs = SubProgramShaderSource());
// Null, after a message unless the stored form asks for silence, when no sub-shader is left.
RuntimeShader* CreateRuntimeShaderChecked(const SerializedShader& source, RuntimeShaderLookup& lookup,
                                          const SubProgramShaderSource& programs = SubProgramShaderSource());
RuntimeSubShader* CreateRuntimeSubShader(const SerializedSubShader& source, RuntimeShaderLookup& lookup,
                                         const SubProgramShaderSource& programs = SubProgramShaderSource());
// Null when the pass needs deferred shading on a device without it. A stage whose stored program
// leaves no variant the device can use is left empty and marks the state incomplete.
RuntimePass* CreateNormalPass(const SerializedPass& source,
                              const SubProgramShaderSource& programs = SubProgramShaderSource());
RuntimePass* CreateGrabPass(const SerializedPass& source);
// Splits "Shader/Name/PASS" at its last "/"; false when nothing can be borrowed by that name.
bool SplitUsePassName(const core::string& useName, core::string& shaderName, core::string& passName);
// The stored render state as the pass state's value pairs; properties it reads are added to
// referencedProperties (ascending, without repeats).
void ConvertPassState(const SerializedShaderState& source, RuntimePassState& state,
                      dynamic_array<int>& referencedProperties);
