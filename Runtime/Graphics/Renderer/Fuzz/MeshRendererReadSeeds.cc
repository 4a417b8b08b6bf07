// Writes the mesh filter and renderer fuzzer's seed corpus with their own writers: a filter naming
// the scope's mesh, a default renderer and renderers with static-batch ranges inside and across
// the mesh's sub-meshes and with additional streams, each for the binary and the safe reader.
// Usage: MeshRendererReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/Fuzz/MeshRendererFuzzSupport.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The first byte picks the reader (bit 0: safe), the flags (bit 1) and the filter (bit 2).
void WriteSeeds(const std::string& folder, const std::string& name, Object& object, uint8_t kind)
{
    for (uint8_t mode = 0; mode < 4; ++mode)
    {
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        seed.push_back(uint8_t(mode | kind));
        const dynamic_array<uint8_t> bytes = WriteObjectBytes(object, (mode & 2) ? 0x200u : 0u);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
    }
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
    MeshRendererFuzzScope scope;

    MeshFilter* filter = scope.NewFilter();
    filter->SetMeshPointer(&scope.GetMesh());
    WriteSeeds(folder, "filter", *filter, 4);
    scope.Destroy(filter);

    MeshRenderer* renderer = scope.NewRenderer();
    renderer->SetDefaultValues();
    WriteSeeds(folder, "renderer-default", *renderer, 0);
    renderer->SetMaterialCount(3);
    renderer->SetStaticBatchInfo(1, 2);
    WriteSeeds(folder, "renderer-batched", *renderer, 0);
    renderer->SetAdditionalVertexStreamsID(scope.GetMesh().GetInstanceID());
    renderer->SetStaticBatchInfo(2, 3);
    WriteSeeds(folder, "renderer-streams-past-the-end", *renderer, 0);
    scope.Destroy(renderer);
    return 0;
}
