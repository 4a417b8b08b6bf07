// The particle renderer fuzzer's and seed program's registry, renderers made the way loading makes
// them, and the stored layouts of the older versions the type-tree reader converts from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
class ParticleSystemRenderer;

class ParticleRendererFuzzScope
{
public:
    ParticleRendererFuzzScope();
    ~ParticleRendererFuzzScope();
    ParticleRendererFuzzScope(const ParticleRendererFuzzScope&) = delete;
    ParticleRendererFuzzScope& operator=(const ParticleRendererFuzzScope&) = delete;

    ParticleSystemRenderer* NewRenderer();
    void Destroy(Object* object);
};

// Reads bytes into the renderer through the stored tree of that version (1 to 3).
void ReadOlderRendererBytes(ParticleSystemRenderer& renderer, int version, const uint8_t* bytes, size_t size);
// The bytes of such a renderer: stretched, pivot (2, 4, 6), stream mask 31 (up to version 2), a long
// stream list (version 3) and mask interaction 2.
dynamic_array<uint8_t> WriteOlderRendererBytes(int version);
