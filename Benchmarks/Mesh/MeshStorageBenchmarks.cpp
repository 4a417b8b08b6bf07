// Loading a 65,535-vertex mesh: decoding a level-1 compressed record (position,
// normal, tangent, uv, colour) next to memcpy of the decoded vertex bytes, and
// the binary read of the uncompressed stored mesh next to memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
// Measures two ways of filling a mesh, decoding a compressed record and reading stored binary
// data, and pairs each with a memcpy of plain bytes as a reference for throughput. Each benchmark
// first makes a MeshRegistry, then builds its input with FillMesh before the timed loop starts, so
// set-up is not measured. FillMesh computes everything from the vertex index, so the runs work on
// the same data. Meshes made from a registry are destroyed before that registry goes out of scope.
const uint32_t kVertexCount = 65535;

class MeshRegistry
{
public:
    MeshRegistry()
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        // Indices are assigned once the three classes are registered; NewMesh may only be called
        // after this.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    Mesh* NewMesh()
    {
        // The static cast holds because the record passed in is the one of Mesh. The caller has to
        // destroy the result with DestroyObjectImmediate.
        return static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                  kMemBaseObject, kCreateObjectDefault));
    }
    // As a member it is constructed before the constructor body runs, so the scope is in place
    // when the classes register.
    ObjectRegistryTestScope scope;
};

void FillMesh(Mesh& mesh)
{
    std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount);
    std::vector<Vector4f> tangents(kVertexCount);
    std::vector<float> uvs(size_t(kVertexCount) * 2);
    std::vector<ColorRGBA32> colors(kVertexCount);
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        // Lays the vertices out in rows of 256: vertex 1000 gets x = 232, y = 3 and z = 6.
        positions[i] = Vector3f(float(i % 256), float(i / 256), float(i % 7));
        // The y part is fixed at 1, so the vector has a length above zero and can be normalized
        // whatever the index is.
        normals[i] = Normalize(Vector3f(float(i % 5) - 2.0f, 1.0f, float(i % 3) - 1.0f));
        tangents[i] = Vector4f(Normalize(Vector3f(1.0f, float(i % 3), 0.5f)), (i & 1) ? 1.0f : -1.0f);
        uvs[2 * i] = float(i % 256) / 255.0f;
        uvs[2 * i + 1] = float(i / 256) / 255.0f;
        // The low and high byte of the index give each vertex its own colour; vertex 1000 gets 232
        // and 3.
        colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 128, 255);
    }
    mesh.SetVertices(positions.data(), kVertexCount);
    mesh.SetNormals(normals.data(), kVertexCount);
    mesh.SetTangents(tangents.data(), kVertexCount);
    mesh.SetUVs(0, uvs.data(), 2, kVertexCount);
    mesh.SetColors32(colors.data(), kVertexCount);
    std::vector<int32_t> triangles(size_t(kVertexCount - 2) * 3);
    // Triangle t uses vertices t, t + 1 and t + 2, so the last one is 65532, 65533, 65534 and
    // there are 196,599 indices in all.
    for (uint32_t t = 0; t + 2 < kVertexCount; ++t)
        for (int k = 0; k < 3; ++k)
            triangles[size_t(t) * 3 + k] = int32_t(t + uint32_t(k));
    mesh.SetTriangles(0, triangles.data(), triangles.size());
}

void BM_CompressedMeshDecompress(benchmark::State& state)
{
    MeshRegistry registry;
    Mesh* source = registry.NewMesh();
    FillMesh(*source);
    CompressedMesh compressed;
    compressed.Compress(*source, 1);
    Mesh* target = registry.NewMesh();
    for (auto _ : state)
    {
        // The same target is decoded into each time, so iterations after the first overwrite a
        // mesh that is already filled.
        compressed.Decompress(*target);
        benchmark::ClobberMemory();
    }
    // Read after the loop, because the target has no decoded vertices before the first Decompress.
    // The rate counts decoded bytes, not compressed ones.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target->GetVertexData().GetDataSize()));
    DestroyObjectImmediate(target, true);
    DestroyObjectImmediate(source, true);
}
BENCHMARK(BM_CompressedMeshDecompress)->Unit(benchmark::kMicrosecond);

void BM_MemcpyDecodedVertexBytes(benchmark::State& state)
{
    MeshRegistry registry;
    Mesh* source = registry.NewMesh();
    FillMesh(*source);
    const size_t size = source->GetVertexData().GetDataSize();
    // The vector zeroes its storage here, so the destination has been written once before timing
    // begins.
    std::vector<uint8_t> destination(size);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source->GetVertexData().GetDataPtr(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    DestroyObjectImmediate(source, true);
}
BENCHMARK(BM_MemcpyDecodedVertexBytes)->Unit(benchmark::kMicrosecond);

dynamic_array<uint8_t> StoredMeshBytes(MeshRegistry& registry)
{
    Mesh* source = registry.NewMesh();
    FillMesh(*source);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    source->TransferBinaryWrite(transfer);
    // Writing is finished before the array is returned, since callers take bytes.size() as the
    // full stored size.
    transfer.GetCachedWriter().FinishWriting();
    DestroyObjectImmediate(source, true);
    return bytes;
}

void BM_MeshBinaryRead(benchmark::State& state)
{
    MeshRegistry registry;
    dynamic_array<uint8_t> bytes = StoredMeshBytes(registry);
    Mesh* target = registry.NewMesh();
    for (auto _ : state)
    {
        // The reader and transfer are built anew in each iteration so that reading starts at
        // offset 0 again; their set-up is part of the measured time.
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemBaseObject);
        transfer.GetCachedReader().Init(&source, 0, bytes.size());
        target->TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroyObjectImmediate(target, true);
}
BENCHMARK(BM_MeshBinaryRead)->Unit(benchmark::kMicrosecond);

void BM_MemcpyStoredMeshBytes(benchmark::State& state)
{
    MeshRegistry registry;
    dynamic_array<uint8_t> bytes = StoredMeshBytes(registry);
    std::vector<uint8_t> destination(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpyStoredMeshBytes)->Unit(benchmark::kMicrosecond);
} // namespace
