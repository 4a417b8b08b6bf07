/*
 * Turns a list of UI vertices into a mesh by splitting them into one list per channel and building
 * the triangle indices itself.
 */
#include "Game/Demo/QuadMesh.h"

#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"

using namespace OrvixEngine;

Mesh* QuadMesh(ManagedValueList<UIVertex>* quads)
{
    const int32_t count = quads->get_Count();
    auto* positions = ManagedValueList<Vector3>::New(count);
    auto* colors = ManagedValueList<Color32>::New(count);
    auto* uv0s = ManagedValueList<Vector2>::New(count);
    auto* uv1s = ManagedValueList<Vector2>::New(count);
    auto* uv2s = ManagedValueList<Vector2>::New(count);
    auto* uv3s = ManagedValueList<Vector2>::New(count);
    auto* normals = ManagedValueList<Vector3>::New(count);
    auto* tangents = ManagedValueList<Vector4>::New(count);
    auto* indices = ManagedValueList<int32_t>::New(count);
    CanvasRenderer::SplitUIVertexStreams(quads, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents, indices);
    auto* triangles = ManagedValueList<int32_t>::New(count / 4 * 6);
    // The second quad gives 4, 5, 6 and 6, 7, 4. Vertices left over after the last full group of
    // four get no triangle: with 10, only the first 8 are drawn.
    for (int32_t first = 0; first + 3 < count; first += 4)
        for (int32_t corner : {0, 1, 2, 2, 3, 0})
            triangles->Add(first + corner);

    Mesh* mesh = Mesh::New();
    mesh->SetVertices(positions);
    mesh->SetColors(colors);
    mesh->SetUVs(0, uv0s);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    // Set after the vertices, because the indices refer to them.
    mesh->SetTrianglesFromList(triangles, 0);
    return mesh;
}
