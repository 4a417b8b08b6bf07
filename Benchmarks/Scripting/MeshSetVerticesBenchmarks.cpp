// A script's Mesh.SetVertices of 65,000 positions from a list, through the managed mesh and its
// registered calls, next to the engine's Mesh::SetVertices of the same positions from an array.
// The managed side hands the list's backing array over uncopied, so the two should be close.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Each benchmark builds its own MeshWorld first, so the classes and calls are registered before a
// mesh is made. It then fills its positions outside the timed loop and rewrites the same mesh with
// them on each iteration. Both take their data from PositionAt, so the two sides write equal
// positions, and both destroy the mesh while the world is still in scope.
const int32_t kPositionCount = 65000;

Vector3f PositionAt(int32_t i)
{
    // Lays the points out on a grid 256 wide, so no two are equal: index 300 gives (44, 1, 0) and
    // the last, 64999, gives (231, 253, 0).
    return Vector3f(float(i % 256), float(i / 256), 0.0f);
}

class MeshWorld
{
public:
    MeshWorld()
    {
        InitializeMeshVertexFormatManager();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        // Comes after the three class registrations so that those classes are in the registry when
        // the indices are handed out.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        RegisterMeshInternalCalls();
    }
    ~MeshWorld() { CleanupMeshVertexFormatManager(); }
    // As a member it is constructed before the constructor body registers anything, and destroyed
    // after the destructor body has run.
    ObjectRegistryTestScope registry;
};

void BM_ManagedMeshSetVerticesFromList(benchmark::State& state)
{
    MeshWorld world;
    OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
    ManagedValueList<OrvixEngine::Vector3>* positions = ManagedValueList<OrvixEngine::Vector3>::New(kPositionCount);
    for (int32_t i = 0; i < kPositionCount; ++i)
    {
        const Vector3f p = PositionAt(i);
        positions->Add({p.x, p.y, p.z});
    }
    for (auto _ : state)
    {
        mesh->SetVertices(positions);
        // Makes the compiler treat memory as read here, so the writes of one iteration cannot be
        // dropped as overwritten by the next.
        benchmark::ClobberMemory();
    }
    // Looks through the managed object at the native mesh behind it. Only the vertex count is
    // checked, not the values.
    if (static_cast<::Mesh*>(mesh->m_CachedPointer)->GetVertexCount() != uint32_t(kPositionCount))
        state.SkipWithError("positions not written");
    state.SetItemsProcessed(state.iterations() * kPositionCount);
    DestroyObjectImmediate(mesh->m_CachedPointer, true);
}
BENCHMARK(BM_ManagedMeshSetVerticesFromList)->Unit(benchmark::kMicrosecond);

void BM_NativeMeshSetVertices(benchmark::State& state)
{
    MeshWorld world;
    ::Mesh* mesh = static_cast<::Mesh*>(Object::Produce(::Mesh::GetClassTypeRecord(), ::Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    for (int32_t i = 0; i < kPositionCount; ++i)
        positions.push_back(PositionAt(i));
    for (auto _ : state)
    {
        mesh->SetVertices(positions.data(), positions.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPositionCount);
    DestroyObjectImmediate(mesh, true);
}
BENCHMARK(BM_NativeMeshSetVertices)->Unit(benchmark::kMicrosecond);
} // namespace
