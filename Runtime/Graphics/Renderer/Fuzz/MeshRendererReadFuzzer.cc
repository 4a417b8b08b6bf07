// Feeds arbitrary bytes to the mesh filter's or the mesh renderer's readers, then resolves what they
// name against a mesh of three sub-meshes and derives the bounds, so that a stored reference or
// static-batch range the load leaves unchecked shows up as a read past the sub-mesh list.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/Fuzz/MeshRendererFuzzSupport.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static MeshRendererFuzzScope* scope = new MeshRendererFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    if ((mode & 4) != 0)
    {
        MeshFilter* filter = scope->NewFilter();
        ReadObjectBytes(*filter, data + 1, size - 1, safe, flags);
        filter->AwakeAfterLoad(0);
        volatile int32_t sink = filter->GetMeshID();
        (void)sink;
        scope->Destroy(filter);
        return 0;
    }
    MeshRenderer* renderer = scope->NewRenderer();
    ReadObjectBytes(*renderer, data + 1, size - 1, safe, flags);
    renderer->CheckConsistency();
    // The mesh a filter would hand over, then the stored range's bounds over its sub-meshes.
    renderer->SetMeshID(scope->GetMesh().GetInstanceID());
    const StaticBatchInfo batch = renderer->GetStaticBatchInfo();
    renderer->SetStaticBatchInfo(batch.firstSubMesh, batch.subMeshCount);
    renderer->UpdateLocalBounds();
    volatile float sink =
        renderer->GetRendererData().m_LocalBounds.GetExtent().x + float(renderer->GetStaticBatchMeshID() != 0);
    (void)sink;
    scope->Destroy(renderer);
    return 0;
}
