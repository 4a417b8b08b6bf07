#pragma once
// Turns a stored sub-program into a run-time variant: the device checks (tier, requirements,
// program type), the program data entry it names, and the parameter layout handed to the device.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct SerializedSubProgram;
class RuntimeSubProgram;

// What a shader lends the creation of its variants.
struct SubProgramShaderSource
{
    const uint8_t* programData = nullptr; // the decompressed data of this platform; null: none
    size_t programDataSize = 0;
    const char* name = nullptr; // for messages; null or empty: "<unknown shader>"
    int32_t instanceID = 0;
};

// The variant, or null when the device cannot use it (wrong tier, missing requirement bits,
// unusable program type, too many textures or random-write targets). A missing or malformed
// entry is warned about and the record's own code is used instead. referencedProperties is the
// pass's ascending list of the property IDs its programs read; the variant's parameters join it.
RuntimeSubProgram* CreateRuntimeSubProgram(const SerializedSubProgram& record, dynamic_array<int>* referencedProperties,
                                           const SubProgramShaderSource& shader);

// Whether the engine device can run programs of the type.
bool CheckGpuProgramUsable(int programType);

// Tests: the texture and random-write limit warnings are logged once per text; this forgets
// which were.
void ResetSubProgramLimitWarnings();
