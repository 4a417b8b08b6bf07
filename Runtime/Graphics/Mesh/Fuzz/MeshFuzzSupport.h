#pragma once
// What the mesh fuzzer and its seed writer share: an object registry with the
// mesh class, and the two readers over a byte range. The first input byte picks
// the reader; the type tree the safe reader follows is the running mesh's own.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Mesh;

class MeshFuzzScope
{
public:
    MeshFuzzScope();
    ~MeshFuzzScope();
    Mesh* NewMesh();
    void Destroy(Mesh* mesh);
};

// Reads bytes into the mesh: binary when safe is false, else through the mesh's type tree.
void ReadMeshBytes(Mesh& mesh, const uint8_t* bytes, size_t size, bool safe, uint32_t flags);
dynamic_array<uint8_t> WriteMeshBytes(Mesh& mesh, uint32_t flags);
