#pragma once
// VertexHelper: the mesh a UI graphic builds, one list per vertex channel plus a triangle list,
// appended to vertex by vertex, quad by quad or as whole vertex streams, and written into an
// engine Mesh. Graphics share one helper and clear it before each build.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

namespace OrvixEngine::UI
{
struct VertexHelper : KestromObject
{
    ManagedValueList<Vector3>* m_Positions;
    ManagedValueList<Color32>* m_Colors;
    ManagedValueList<Vector2>* m_Uv0;
    ManagedValueList<Vector2>* m_Uv1;
    ManagedValueList<Vector2>* m_Uv2;
    ManagedValueList<Vector2>* m_Uv3;
    ManagedValueList<Vector3>* m_Normals;
    ManagedValueList<Vector4>* m_Tangents;
    ManagedValueList<int32_t>* m_Indices;

    // A mesh takes at most this many vertices less one.
    static constexpr int32_t kVertexLimit = 65000;
    static Vector4 DefaultTangent() { return {1.0f, 0.0f, 0.0f, -1.0f}; }
    static Vector3 DefaultNormal() { return {0.0f, 0.0f, -1.0f}; }

    static KestromClass* ManagedClass();
    static VertexHelper* New();
    // The mesh's channels and its first sub-mesh's indices.
    static VertexHelper* New(Mesh* mesh);
    void Construct();
    void ConstructFromMesh(Mesh* mesh);

    void Clear();
    int32_t get_currentVertexCount() { return m_Positions->get_Count(); }
    int32_t get_currentIndexCount() { return m_Indices->get_Count(); }
    // Out-of-range indices raise ArgumentOutOfRangeException.
    void PopulateUIVertex(UIVertex* vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);
    // Clears the mesh, then raises ArgumentException past the vertex limit (the mesh stays empty).
    void FillMesh(Mesh* mesh);
    void Dispose();

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    // uv2 and uv3 of the vertex are not kept.
    void AddVert(UIVertex vertex);
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    void AddUIVertexQuad(ManagedArray<UIVertex>* verts);
    // count vertices (whole quads, each two triangles as AddUIVertexQuad makes them), their
    // positions scaled by scale and then moved by offset in x and y; uv2 and uv3 not kept. Every
    // channel is filled in one pass (a text's thousands of glyph quads).
    void AddUIVertexQuads(const UIVertex* verts, int32_t count, float scale, Vector2 offset);
    void AddUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<int32_t>* indices);
    void AddUIVertexTriangleStream(ManagedValueList<UIVertex>* verts);
    void GetUIVertexStream(ManagedValueList<UIVertex>* stream);
};
} // namespace OrvixEngine::UI
