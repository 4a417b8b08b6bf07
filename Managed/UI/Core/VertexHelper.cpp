/*
 * Collects the vertices and triangle indices of a UI mesh in parallel lists, one for each vertex
 * channel and one for the indices, and writes them to a Mesh in one call. Vertex i is entry i of
 * each channel list, so code that adds a vertex must add to all eight channels or the later ones
 * shift. The lists come from Construct or ConstructFromMesh, which must run before anything is
 * added. FillMesh leaves them as they are, Clear empties them for the next use, and Dispose drops
 * them. Converting to and from streams of whole vertices is left to CanvasRenderer.
 */
#include "Managed/UI/Core/VertexHelper.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;

// A null array adds nothing, so a channel handed over as null leaves its list empty.
template <class E> void AppendAll(ManagedValueList<E>* list, ManagedArray<E>* values)
{
    if (values == nullptr)
        return;
    for (uint64_t i = 0; i < values->Length(); ++i)
        list->Add(values->Elements()[i]);
}

// Checks against the list's count and not its backing array, which can be longer: without this, an
// index past the last vertex could reach a spare slot. It returns a reference, so the same check
// serves reading and writing.
template <class E> E& At(ManagedValueList<E>* list, int32_t i)
{
    if (i < 0 || i >= list->get_Count())
        KestromThrowCorlib("ArgumentOutOfRangeException",
                           "Index was out of range. Must be non-negative and less than the size of the collection.");
    return list->_items->Elements()[i];
}
} // namespace

KestromClass* VertexHelper::ManagedClass()
{
    // AddVert has three overloads, so its address alone is ambiguous; casting to one of these
    // types picks the overload to register.
    typedef void (VertexHelper::*AddFull)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4);
    typedef void (VertexHelper::*AddSimple)(Vector3, Color32, Vector2);
    typedef void (VertexHelper::*AddVertex)(UIVertex);
    static KestromClass* s_Class =
        ManagedClassDefinition<VertexHelper>(UIImage(), "OrvixEngine.UI", "VertexHelper", nullptr)
            .Field<&VertexHelper::m_Positions>("m_Positions", kPrivate)
            .Field<&VertexHelper::m_Colors>("m_Colors", kPrivate)
            .Field<&VertexHelper::m_Uv0>("m_Uv0", kPrivate)
            .Field<&VertexHelper::m_Uv1>("m_Uv1", kPrivate)
            .Field<&VertexHelper::m_Uv2>("m_Uv2", kPrivate)
            .Field<&VertexHelper::m_Uv3>("m_Uv3", kPrivate)
            .Field<&VertexHelper::m_Normals>("m_Normals", kPrivate)
            .Field<&VertexHelper::m_Tangents>("m_Tangents", kPrivate)
            .Field<&VertexHelper::m_Indices>("m_Indices", kPrivate)
            .Method<&VertexHelper::Construct>(".ctor")
            .Method<&VertexHelper::ConstructFromMesh>(".ctor")
            .Method<&VertexHelper::Clear>("Clear")
            .Method<&VertexHelper::get_currentVertexCount>("get_currentVertexCount")
            .Method<&VertexHelper::get_currentIndexCount>("get_currentIndexCount")
            .Method<&VertexHelper::PopulateUIVertex>("PopulateUIVertex")
            .Method<&VertexHelper::SetUIVertex>("SetUIVertex")
            .Method<&VertexHelper::FillMesh>("FillMesh")
            .Method<&VertexHelper::Dispose>("Dispose")
            .Method<static_cast<AddFull>(&VertexHelper::AddVert)>("AddVert")
            .Method<static_cast<AddSimple>(&VertexHelper::AddVert)>("AddVert")
            .Method<static_cast<AddVertex>(&VertexHelper::AddVert)>("AddVert")
            .Method<&VertexHelper::AddTriangle>("AddTriangle")
            .Method<&VertexHelper::AddUIVertexQuad>("AddUIVertexQuad")
            .Method<&VertexHelper::AddUIVertexStream>("AddUIVertexStream")
            .Method<&VertexHelper::AddUIVertexTriangleStream>("AddUIVertexTriangleStream")
            .Method<&VertexHelper::GetUIVertexStream>("GetUIVertexStream")
            .Implementing(KestromCorlib().idisposable)
            .Done();
    return s_Class;
}

// Allocation does not make the lists, so Construct has to follow before the helper is handed out.
VertexHelper* VertexHelper::New()
{
    auto* helper = static_cast<VertexHelper*>(KestromAllocateObject(ManagedClass()));
    helper->Construct();
    return helper;
}

VertexHelper* VertexHelper::New(Mesh* mesh)
{
    auto* helper = static_cast<VertexHelper*>(KestromAllocateObject(ManagedClass()));
    helper->ConstructFromMesh(mesh);
    return helper;
}

// Starts with room for one quad: 4 vertices and the 6 indices of its two triangles. Each call
// makes new lists.
void VertexHelper::Construct()
{
    m_Positions = ManagedValueList<Vector3>::New(4);
    m_Colors = ManagedValueList<Color32>::New(4);
    m_Uv0 = ManagedValueList<Vector2>::New(4);
    m_Uv1 = ManagedValueList<Vector2>::New(4);
    m_Uv2 = ManagedValueList<Vector2>::New(4);
    m_Uv3 = ManagedValueList<Vector2>::New(4);
    m_Normals = ManagedValueList<Vector3>::New(4);
    m_Tangents = ManagedValueList<Vector4>::New(4);
    m_Indices = ManagedValueList<int32_t>::New(6);
}

// The mesh counts its uv channels from one and the helper from zero, so get_uv2 fills m_Uv1 and
// get_uv4 fills m_Uv3. The mesh must not be null. If it has fewer entries in one channel than
// vertices, that list stays shorter, and PopulateUIVertex raises for an index past its end.
void VertexHelper::ConstructFromMesh(Mesh* mesh)
{
    Construct();
    AppendAll(m_Positions, mesh->get_vertices());
    AppendAll(m_Colors, mesh->get_colors32());
    AppendAll(m_Uv0, mesh->get_uv());
    AppendAll(m_Uv1, mesh->get_uv2());
    AppendAll(m_Uv2, mesh->get_uv3());
    AppendAll(m_Uv3, mesh->get_uv4());
    AppendAll(m_Normals, mesh->get_normals());
    AppendAll(m_Tangents, mesh->get_tangents());
    // Only index set 0 is taken over.
    AppendAll(m_Indices, mesh->GetIndices(0));
}

// The list objects stay, so the helper can be filled again without another Construct.
void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0->Clear();
    m_Uv1->Clear();
    m_Uv2->Clear();
    m_Uv3->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

// With lists of equal length, a bad index raises on the first line, before the vertex has been
// touched.
void VertexHelper::PopulateUIVertex(UIVertex* vertex, int32_t i)
{
    vertex->position = At(m_Positions, i);
    vertex->color = At(m_Colors, i);
    vertex->uv0 = At(m_Uv0, i);
    vertex->uv1 = At(m_Uv1, i);
    vertex->uv2 = At(m_Uv2, i);
    vertex->uv3 = At(m_Uv3, i);
    vertex->normal = At(m_Normals, i);
    vertex->tangent = At(m_Tangents, i);
}

// Overwrites a vertex in place, uv2 and uv3 included. AddVert stores zeros in those two, so this
// is the way to give an added vertex its own values.
void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    At(m_Positions, i) = vertex.position;
    At(m_Colors, i) = vertex.color;
    At(m_Uv0, i) = vertex.uv0;
    At(m_Uv1, i) = vertex.uv1;
    At(m_Uv2, i) = vertex.uv2;
    At(m_Uv3, i) = vertex.uv3;
    At(m_Normals, i) = vertex.normal;
    At(m_Tangents, i) = vertex.tangent;
}

void VertexHelper::FillMesh(Mesh* mesh)
{
    // A count equal to the limit is already too many: 64999 vertices pass and 65000 raise. The
    // mesh is emptied before the exception, so it does not go on holding its earlier geometry.
    if (m_Positions->get_Count() >= kVertexLimit)
    {
        mesh->Clear();
        KestromThrowCorlib("ArgumentException", "A UI mesh takes at most 64999 vertices.");
    }
    // One engine call for the whole mesh: every graphic that changed is written each frame.
    mesh->SetVertexStreams(m_Positions, m_Normals, m_Colors, m_Uv0, m_Uv1, m_Uv2, m_Uv3, m_Tangents, m_Indices);
}

// Lets go of the lists without emptying them. Adding, clearing or counting afterwards would go
// through null, so the helper is finished unless it is constructed again.
void VertexHelper::Dispose()
{
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0 = nullptr;
    m_Uv1 = nullptr;
    m_Uv2 = nullptr;
    m_Uv3 = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

// The other overloads and AddUIVertexQuad end up here. uv2 and uv3 have no parameters but still
// get a zero each, which keeps all eight channel lists the same length.
void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0->Add(uv0);
    m_Uv1->Add(uv1);
    m_Uv2->Add(Vector2{0.0f, 0.0f});
    m_Uv3->Add(Vector2{0.0f, 0.0f});
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2{0.0f, 0.0f}, DefaultNormal(), DefaultTangent());
}

// Passes on everything except uv2 and uv3; whatever the vertex carries in those is replaced by
// zeros.
void VertexHelper::AddVert(UIVertex vertex)
{
    AddVert(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}

// The indices are stored as given, so a triangle may be added before its vertices.
void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    m_Indices->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

// Needs at least four vertices, in order around the quad. Both triangles share the edge between
// the first and third corner.
void VertexHelper::AddUIVertexQuad(ManagedArray<UIVertex>* verts)
{
    // Taken before the vertices go in, so it is the index of the first corner. With 8 vertices
    // present the triangles are 8, 9, 10 and 10, 11, 8.
    const int32_t start = get_currentVertexCount();
    for (int32_t i = 0; i < 4; ++i)
        AddVert(verts->Elements()[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

// Gives the same vertices and indices as one AddUIVertexQuad per quad, but extends each list once
// instead of once for each vertex. The scale and offset are applied on the way, so the caller's
// vertices stay unchanged.
void VertexHelper::AddUIVertexQuads(const UIVertex* verts, int32_t count, float scale, Vector2 offset)
{
    // Drops a partial last quad: 10 - 10 % 4 = 8. A negative count stays at or below zero, because
    // the remainder takes its sign, and the next check returns.
    count -= count % 4;
    if (count <= 0)
        return;
    // Has to be read before space is appended, since that raises the count.
    const int32_t start = get_currentVertexCount();
    // The pointers lead into the lists' own storage, which may move when a list grows, so nothing
    // else is appended until the loops below are done.
    Vector3* positions = m_Positions->AppendSpace(count);
    Color32* colors = m_Colors->AppendSpace(count);
    Vector2* uv0 = m_Uv0->AppendSpace(count);
    Vector2* uv1 = m_Uv1->AppendSpace(count);
    Vector2* uv2 = m_Uv2->AppendSpace(count);
    Vector2* uv3 = m_Uv3->AppendSpace(count);
    Vector3* normals = m_Normals->AppendSpace(count);
    Vector4* tangents = m_Tangents->AppendSpace(count);
    // Six indices for each quad: 8 / 4 * 6 = 12. The count is a multiple of 4 by now, so the
    // division is exact.
    int32_t* indices = m_Indices->AppendSpace(count / 4 * 6);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIVertex& v = verts[i];
        positions[i] = Vector3{v.position.x * scale + offset.x, v.position.y * scale + offset.y, v.position.z * scale};
        colors[i] = v.color;
        uv0[i] = v.uv0;
        uv1[i] = v.uv1;
        // Written out, so the result matches AddVert whatever the new entries held before.
        uv2[i] = Vector2{0.0f, 0.0f};
        uv3[i] = Vector2{0.0f, 0.0f};
        normals[i] = v.normal;
        tangents[i] = v.tangent;
    }
    for (int32_t quad = 0; quad < count / 4; ++quad)
    {
        // With start = 3, the second quad has first = 7 and writes 7, 8, 9, 9, 10, 7 from position
        // 6 of the new indices.
        const int32_t first = start + 4 * quad;
        int32_t* out = indices + 6 * quad;
        out[0] = first;
        out[1] = first + 1;
        out[2] = first + 2;
        out[3] = first + 2;
        out[4] = first + 3;
        out[5] = first;
    }
}

// Either list may be null, and the other is still added. Indices are copied unchanged, so they
// count from the helper's first vertex and not from the stream's: with 4 vertices already present,
// the stream's first vertex is index 4.
void VertexHelper::AddUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<int32_t>* indices)
{
    if (verts != nullptr)
        CanvasRenderer::AddUIVertexStream(verts, m_Positions, m_Colors, m_Uv0, m_Uv1, m_Uv2, m_Uv3, m_Normals,
                                          m_Tangents);
    if (indices != nullptr)
        for (int32_t i = 0; i < indices->get_Count(); ++i)
            m_Indices->Add(indices->_items->Elements()[i]);
}

void VertexHelper::AddUIVertexTriangleStream(ManagedValueList<UIVertex>* verts)
{
    if (verts == nullptr)
        return;
    // The normals follow the uv lists here, whereas SetVertexStreams takes them second. Positions
    // and normals have the same type, so the compiler would not notice a swap.
    CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0, m_Uv1, m_Uv2, m_Uv3, m_Normals,
                                         m_Tangents, m_Indices);
}

// The opposite direction to the two methods above: the helper's lists are the source and the
// caller's stream is filled. A null stream does nothing.
void VertexHelper::GetUIVertexStream(ManagedValueList<UIVertex>* stream)
{
    if (stream == nullptr)
        return;
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0, m_Uv1, m_Uv2, m_Uv3, m_Normals,
                                         m_Tangents, m_Indices);
}

namespace
{
// Has the class defined through the registrar, without waiting for the first helper to be created.
const KestromImageRegistrar s_VertexHelperRegistrar([] { VertexHelper::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
