// Registry set-up and component production for the mesh filter and renderer fuzzer and its seeds.
#include "Runtime/Graphics/Renderer/Fuzz/MeshRendererFuzzSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up an object registry for mesh filters and mesh renderers, plus one shared mesh they can
// refer to. The constructor registers the classes, assigns type indices and only then produces the
// mesh, which lives as long as the scope. One file-wide pointer holds the registry, so scopes must
// not overlap.
ObjectRegistryTestScope* g_MeshRendererRegistry = nullptr;
} // namespace

MeshRendererFuzzScope::MeshRendererFuzzScope()
{
    g_MeshRendererRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterNamedObjectClass();
    RegisterMeshClass();
    RegisterRendererClass();
    RegisterMeshRendererClass();
    RegisterMeshFilterClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    // Three one-triangle sub-meshes: stored static-batch ranges fall inside, across and past them.
    m_Mesh = static_cast<Mesh*>(ProduceFuzzObject(Mesh::GetClassTypeRecord()));
    const Vector3f positions[9] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0},
                                   {2, 1, 0}, {4, 0, 0}, {5, 0, 0}, {4, 1, 0}};
    // The nine vertices go in first, because the triangles set below index them.
    m_Mesh->SetVertices(positions, 9);
    m_Mesh->SetSubMeshCount(3);
    for (int s = 0; s < 3; ++s)
    {
        // Each sub-mesh takes its own three vertices: s = 1 gives 3, 4, 5, the triangle spanning x
        // from 2 to 3. No vertex is shared, so each sub-mesh has distinct bounds.
        const int32_t triangle[3] = {3 * s, 3 * s + 1, 3 * s + 2};
        m_Mesh->SetTriangles(s, triangle, 3);
    }
}

MeshRendererFuzzScope::~MeshRendererFuzzScope()
{
    // The mesh was produced inside the registry, so it is destroyed while that registry still
    // exists.
    Destroy(m_Mesh);
    delete g_MeshRendererRegistry;
    g_MeshRendererRegistry = nullptr;
}

MeshFilter* MeshRendererFuzzScope::NewFilter()
{
    return static_cast<MeshFilter*>(ProduceFuzzObject(MeshFilter::GetClassTypeRecord()));
}

MeshRenderer* MeshRendererFuzzScope::NewRenderer()
{
    return static_cast<MeshRenderer*>(ProduceFuzzObject(MeshRenderer::GetClassTypeRecord()));
}

void MeshRendererFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
