// Writes the particle renderer fuzzer's seed corpus: the defaults and a configured renderer (custom
// streams, sorting, stretched) from the renderer's own writer for the binary and the safe reader,
// and the stored forms of versions 1 to 3 for their reader.
// Usage: ParticleSystemRendererReadSeeds <folder>.
#include <cstdio>
#include <cstring>
#include <string>

#include "Modules/ParticleSystem/Renderer/Fuzz/ParticleRendererFuzzSupport.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Byte 0 picks the reader: bit 0 safe, bit 1 flags, bits 2 and 3 an older version (1 to 3).
void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> seed(kMemTempAlloc);
    seed.push_back(mode);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
}

void WriteRendererSeeds(const std::string& folder, const std::string& name, ParticleSystemRenderer& renderer)
{
    for (uint8_t mode : {0, 1, 2, 3})
        WriteSeed(folder, name, mode, WriteObjectBytes(renderer, (mode & 2) ? 0x200u : 0u));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ParticleRendererFuzzScope scope;
    ParticleSystemRenderer* renderer = scope.NewRenderer();
    WriteRendererSeeds(folder, "default", *renderer);

    ParticleRendererSettings& settings = renderer->EditSettings();
    settings.renderMode = 1;
    settings.sortMode = 1;
    settings.pivot = Vector3f(0.5f, 0.0f, 0.1f);
    settings.useCustomVertexStreams = 1;
    const uint8_t list[] = {0, 1, 3, 4, 10, 11, 19, 20, 26, 2, 45};
    std::memcpy(settings.vertexStreams, list, sizeof(list));
    renderer->SetMaskInteraction(1);
    WriteRendererSeeds(folder, "custom", *renderer);
    scope.Destroy(renderer);

    for (int version = 1; version <= 3; ++version)
        WriteSeed(folder, "version" + std::to_string(version), uint8_t(version << 2), WriteOlderRendererBytes(version));
    return 0;
}
