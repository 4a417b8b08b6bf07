// Feeds arbitrary bytes to the mesh readers, then uses the geometry the way
// scripts and drawing do (triangles, bounds, normals, skin caches, a compressed
// copy), so a check missed after reading shows up as a read out of range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Fuzz/MeshFuzzSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static MeshFuzzScope* scope = new MeshFuzzScope();
    // Bit 0: safe reader; bit 1: the other byte order; bit 2: an in-memory copy.
    const uint8_t mode = data[0];
    const uint32_t flags = ((mode & 2) ? 0x200u : 0u) | ((mode & 4) ? 0x4000u : 0u);
    Mesh* mesh = scope->NewMesh();
    ReadMeshBytes(*mesh, data + 1, size - 1, (mode & 1) != 0, flags);

    std::vector<int32_t> triangles;
    mesh->GetAllTriangles(triangles);
    for (size_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        mesh->GetSubMeshDrawRange(s, (mode & 8) != 0);
    mesh->RecalculateBounds();
    mesh->GetBoneWeights(2);
    mesh->GetBoneWeights(1);
    if (mesh->GetVertexCount() < 4096)
    {
        mesh->RecalculateNormals();
        CompressedMesh compressed;
        compressed.Compress(*mesh, 1 + (mode >> 4) % 3);
        Mesh* decoded = scope->NewMesh();
        compressed.Decompress(*decoded);
        scope->Destroy(decoded);
    }
    scope->Destroy(mesh);
    return 0;
}
