// Writes the cooked-mesh fuzzer's seed corpus with the module's own cooking: a cube and a strip of
// quads, each as a triangle mesh and as a convex hull. Usage: CookedMeshReadSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>

#include "Modules/Physics/Fuzz/PhysicsFuzzSupport.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

// Builds two small meshes, cooks each as a triangle mesh and as a convex hull, and writes every
// non-empty result to the folder as one seed. The mesh systems and the physics scope have to be up
// before the first mesh is produced. The exit code is 2 for a wrong argument count, 1 when no cook
// gave bytes and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ResetMeshDrawCaps();
    InitializeMeshVertexFormatManager();
    // The mesh classes are registered through the callback because the scope assigns runtime type
    // indices right after it. Classes registered later would miss that step.
    PhysicsFuzzScope scope(
        []
        {
            RegisterEditorExtensionClass();
            RegisterNamedObjectClass();
            RegisterMeshClass();
        });
    PhysicsModule module;
    const Vector3f cube[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const int32_t cubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    const Vector3f strip[8] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0.2f}, {1, 1, 0.2f},
                               {2, 0, 0}, {2, 1, 0}, {3, 0, 0.5f}, {3, 1, 0.5f}};
    // Six triangles over eight vertices. The winding alternates, as in 0 1 2 then 2 1 3, so that
    // neighbours face the same way.
    const int32_t stripTriangles[18] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
    struct Source
    {
        const Vector3f* vertices;
        const int32_t* triangles;
        size_t triangleIndices;
    } sources[] = {{cube, cubeTriangles, 36}, {strip, stripTriangles, 18}};
    int index = 0;
    for (const Source& source : sources)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(source.vertices, 8);
        mesh->SetTriangles(0, source.triangles, source.triangleIndices);
        for (bool convex : {false, true})
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            module.CookMeshToBytes(*mesh, convex, false, false, bytes);
            // A failed cook is skipped without using up a number, so the seed names stay
            // consecutive.
            if (bytes.empty())
                continue;
            // The fuzzer reads bit 0 of the first byte as the mesh kind and passes on the rest, so
            // this byte has to agree with the cook.
            std::string seed(1, static_cast<char>(convex ? 1 : 0));
            seed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            WriteSeed(folder, "seed" + std::to_string(index++), seed);
        }
        // Both cooks read the mesh, so it is destroyed only after the inner loop.
        DestroyObjectImmediate(mesh, true);
    }
    CleanupMeshVertexFormatManager();
    return index > 0 ? 0 : 1;
}
