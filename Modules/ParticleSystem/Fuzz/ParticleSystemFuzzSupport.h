// The particle system fuzzer's and seed program's registry, particle systems made the way loading
// makes them, and the version-1 stored layout the type-tree reader converts from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class ParticleSystem;
class Object;

class ParticleSystemFuzzScope
{
public:
    ParticleSystemFuzzScope();
    ~ParticleSystemFuzzScope();
    ParticleSystemFuzzScope(const ParticleSystemFuzzScope&) = delete;
    ParticleSystemFuzzScope& operator=(const ParticleSystemFuzzScope&) = delete;

    ParticleSystem* NewSystem();
    void Destroy(Object* object);
};

// Reads bytes into the system through the stored tree of the version-1 layout.
void ReadVersionOneBytes(ParticleSystem& system, const uint8_t* bytes, size_t size);
// The bytes of a version-1 system: a start delay of 2.5, an inherit-velocity amount of 0.5.
dynamic_array<uint8_t> WriteVersionOneBytes();
