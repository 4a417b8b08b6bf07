// A script's rebuild of a 65,535-vertex mesh (positions, normals, uvs, colours
// into one interleaved stream) next to copying the same bytes with memcpy, and
// recomputed normals and bounds next to plain loops over the same arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Sets the mesh's channel writes, normals and bounds against hand-written loops on identical
// input. One immutable input set is built on first use and shared, while each mesh benchmark
// creates its own mesh inside a registry scope and fills it before timing. The plain versions
// convert the indices to 16 bits up front. That conversion loses nothing, because with 65535
// vertices the highest index is 65534.
const size_t kVertexCount = 65535;
const size_t kTriangleCount = 100000;

struct MeshInput
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<int32_t> triangles;
    MeshInput() : positions(kVertexCount), normals(kVertexCount), uvs(kVertexCount), colors(kVertexCount)
    {
        for (size_t i = 0; i < kVertexCount; ++i)
        {
            // Vertices lie on a grid 256 wide with a varying height: vertex 300 is at (44, 1, 7),
            // since 300 * 7 = 2100 leaves 7 modulo 13.
            positions[i] = Vector3f(float(i % 256), float(i / 256), float((i * 7) % 13));
            normals[i] = Vector3f(0, 0, 1);
            uvs[i] = Vector2f(float(i % 256) / 255.0f, float(i / 256) / 255.0f);
            // The casts keep the low and the next byte of the index, so vertex 300 gets red 44 and
            // green 1.
            colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 0, 255);
        }
        triangles.resize(kTriangleCount * 3);
        // The corners are t, t + 257 and t + 514, wrapped to the vertex count. Triangle 65100 uses
        // 65100, 65357 and 79. From triangle 65535 on, the pattern repeats.
        for (size_t t = 0; t < kTriangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                triangles[t * 3 + k] = int32_t((t + size_t(k) * 257) % kVertexCount);
    }
};

const MeshInput& Input()
{
    // Built on the first call. The benchmarks call this before their loops, so construction isn't
    // timed.
    static const MeshInput input;
    return input;
}

// Owns one mesh together with the registry it lives in. The registry member is constructed before
// the constructor body registers the classes, and it is destroyed after the destructor body, so
// the mesh is destroyed while its registry still exists.
class MeshScope
{
public:
    MeshScope()
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        // Type indices are assigned once all three classes are registered, and before the mesh is
        // produced.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                  kMemBaseObject, kCreateObjectDefault));
    }
    ~MeshScope() { DestroyObjectImmediate(mesh, true); }
    ObjectRegistryTestScope registry;
    Mesh* mesh;
};

void SetAllChannels(Mesh& mesh, const MeshInput& in)
{
    mesh.SetVertices(in.positions.data(), kVertexCount);
    mesh.SetNormals(in.normals.data(), kVertexCount);
    // The uvs are passed as a plain float array with two components per vertex, which relies on
    // the Vector2f elements being tightly packed.
    mesh.SetUVs(0, &in.uvs[0].x, 2, kVertexCount);
    mesh.SetColors32(in.colors.data(), kVertexCount);
}

void BM_MeshSetChannels(benchmark::State& state)
{
    const MeshInput& in = Input();
    MeshScope scope;
    SetAllChannels(*scope.mesh, in); // the layout exists; later rounds only write
    for (auto _ : state)
    {
        SetAllChannels(*scope.mesh, in);
        benchmark::ClobberMemory();
    }
    // 36 bytes per vertex: 12 for the position, 12 for the normal, 8 for the uv and 4 for the
    // colour. One round writes 2359260 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexCount) * 36);
}
BENCHMARK(BM_MeshSetChannels)->Unit(benchmark::kMicrosecond);

void BM_MemcpyChannelBytes(benchmark::State& state)
{
    const MeshInput& in = Input();
    std::vector<uint8_t> destination(kVertexCount * 36);
    for (auto _ : state)
    {
        // The channels go one after another instead of interleaved, at 0, 12, 24 and 32 times the
        // vertex count.
        uint8_t* out = destination.data();
        std::memcpy(out, in.positions.data(), kVertexCount * 12);
        std::memcpy(out + kVertexCount * 12, in.normals.data(), kVertexCount * 12);
        std::memcpy(out + kVertexCount * 24, in.uvs.data(), kVertexCount * 8);
        std::memcpy(out + kVertexCount * 32, in.colors.data(), kVertexCount * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexCount) * 36);
}
BENCHMARK(BM_MemcpyChannelBytes)->Unit(benchmark::kMicrosecond);

void BM_MeshRecalculateNormals(benchmark::State& state)
{
    const MeshInput& in = Input();
    MeshScope scope;
    SetAllChannels(*scope.mesh, in);
    // The triangles are set before timing, so the loop covers only the recalculation.
    scope.mesh->SetTriangles(0, in.triangles.data(), in.triangles.size(), false);
    for (auto _ : state)
        scope.mesh->RecalculateNormals();
}
BENCHMARK(BM_MeshRecalculateNormals)->Unit(benchmark::kMicrosecond);

void BM_PlainRecalculateNormals(benchmark::State& state)
{
    const MeshInput& in = Input();
    std::vector<uint16_t> indices(in.triangles.begin(), in.triangles.end());
    std::vector<Vector3f> normals(kVertexCount);
    for (auto _ : state)
    {
        // The normals are accumulated below, so the sums of the previous pass have to be cleared
        // first.
        std::fill(normals.begin(), normals.end(), Vector3f(0, 0, 0));
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            const Vector3f& p0 = in.positions[indices[t]];
            // The cross product is left unnormalized. Its length is twice the triangle's area, so
            // larger triangles weigh more in the shared vertex normals. Triangle 0 has corners (0,
            // 0, 0), (1, 1, 5) and (2, 2, 10), which lie on one line, so it adds zero.
            const Vector3f n = Cross(in.positions[indices[t + 1]] - p0, in.positions[indices[t + 2]] - p0);
            normals[indices[t]] += n;
            normals[indices[t + 1]] += n;
            normals[indices[t + 2]] += n;
        }
        for (Vector3f& n : normals)
        {
            const float squared = SqrMagnitude(n);
            // A zero sum stays a zero vector instead of being divided by zero.
            if (squared != 0.0f)
                n = n / std::sqrt(squared);
        }
        benchmark::DoNotOptimize(normals.data());
    }
}
BENCHMARK(BM_PlainRecalculateNormals)->Unit(benchmark::kMicrosecond);

// The same loop over vertices laid out as the mesh keeps them (36 bytes each):
// what the mesh's own code costs beyond its memory layout.
struct InterleavedVertex
{
    // The normal is written by the loop, while uv and color are there only to keep the 36-byte
    // spacing between vertices.
    Vector3f position, normal;
    Vector2f uv;
    ColorRGBA32 color;
};

void BM_PlainRecalculateNormalsInterleaved(benchmark::State& state)
{
    const MeshInput& in = Input();
    std::vector<uint16_t> indices(in.triangles.begin(), in.triangles.end());
    std::vector<InterleavedVertex> vertices(kVertexCount);
    // Only positions are copied in, since the loop reads nothing else from the input.
    for (size_t i = 0; i < kVertexCount; ++i)
        vertices[i].position = in.positions[i];
    for (auto _ : state)
    {
        for (InterleavedVertex& v : vertices)
            v.normal = Vector3f(0, 0, 0);
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            const Vector3f& p0 = vertices[indices[t]].position;
            const Vector3f n =
                Cross(vertices[indices[t + 1]].position - p0, vertices[indices[t + 2]].position - p0);
            vertices[indices[t]].normal += n;
            vertices[indices[t + 1]].normal += n;
            vertices[indices[t + 2]].normal += n;
        }
        for (InterleavedVertex& v : vertices)
        {
            const float squared = SqrMagnitude(v.normal);
            if (squared != 0.0f)
                v.normal = v.normal / std::sqrt(squared);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_PlainRecalculateNormalsInterleaved)->Unit(benchmark::kMicrosecond);

void BM_MeshRecalculateBounds(benchmark::State& state)
{
    const MeshInput& in = Input();
    MeshScope scope;
    SetAllChannels(*scope.mesh, in);
    scope.mesh->SetTriangles(0, in.triangles.data(), in.triangles.size(), false);
    for (auto _ : state)
        scope.mesh->RecalculateBounds();
}
BENCHMARK(BM_MeshRecalculateBounds)->Unit(benchmark::kMicrosecond);

void BM_PlainRecalculateBounds(benchmark::State& state)
{
    const MeshInput& in = Input();
    std::vector<uint16_t> indices(in.triangles.begin(), in.triangles.end());
    for (auto _ : state)
    {
        // Whole mesh over the vertices, then the one sub-mesh over its indices.
        Vector3f lo = in.positions[0], hi = lo;
        for (const Vector3f& p : in.positions)
        {
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
        // Follows all 300000 indices, so a vertex shared by several triangles is visited once for
        // each use.
        Vector3f slo = in.positions[indices[0]], shi = slo;
        for (uint16_t i : indices)
        {
            slo = Min(slo, in.positions[i]);
            shi = Max(shi, in.positions[i]);
        }
        // All four corners are marked as used; otherwise the compiler could drop the loops that
        // compute them.
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(slo);
        benchmark::DoNotOptimize(shi);
    }
}
BENCHMARK(BM_PlainRecalculateBounds)->Unit(benchmark::kMicrosecond);
} // namespace
