// The mesh builder: every rebuild clears the filter's one mesh and writes vertices, triangles, texture
// coordinates, normals and bounds again, then the collider path.
#include "Game/Scripts/Pieces/PolygonMesh.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Geometry/EdgeProfileBuilder.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/Triangulator.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;
using OrvixEngine::Mesh;
using OrvixEngine::MeshFilter;

namespace
{
// Builds a managed array by calling element once for each index in rising order; a count of zero
// gives an empty array. The vertex, triangle, texture coordinate and collider data all pass
// through here.
template <class E, class F> ManagedArray<E>* ArrayOf(size_t count, F element)
{
    ManagedArray<E>* array = ManagedArray<E>::New(count);
    for (size_t i = 0; i < count; ++i)
        array->Elements()[i] = element(i);
    return array;
}
} // namespace

KestromClass* PolygonMesh::ManagedClass()
{
    // The record is built once, on first use, and the finaliser is attached inside the
    // initialiser, so no caller can allocate a PolygonMesh from a record that lacks it. Without
    // the finaliser the native path would leak with each collected object.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<PolygonMesh>(GameImage(), "", "PolygonMesh", nullptr)
                                  .Field<&PolygonMesh::owner>("owner", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::collider>("collider", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::path>("path", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::scale>("scale", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::worldUv>("worldUv", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::decorated>("decorated", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::edgeStyle>("edgeStyle", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::edgeSeed>("edgeSeed", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::applyCollider>("applyCollider", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::scaleMode>("scaleMode", kKestromFieldPrivate)
                                  .Field<&PolygonMesh::anchorKind>("anchorKind", kKestromFieldPrivate)
                                  .Method<&PolygonMesh::SetScale>("SetScale")
                                  .Method<&PolygonMesh::SetPathRatio>("SetPathRatio")
                                  .Method<&PolygonMesh::Rebuild>("Rebuild")
                                  .Method<&PolygonMesh::ApplyColliderPath>("ApplyColliderPath")
                                  .Done();
        klass->finalizer = &PolygonMesh::Finalize;
        return klass;
    }();
    return s_Class;
}

PolygonMesh* PolygonMesh::New(GameObject* owner)
{
    auto* mesh = static_cast<PolygonMesh*>(KestromAllocateObject(ManagedClass()));
    mesh->owner = owner;
    mesh->scale = 1.0;
    mesh->applyCollider = true;
    return mesh;
}

void PolygonMesh::Finalize(KestromObject* object)
{
    PolygonMesh* mesh = static_cast<PolygonMesh*>(object);
    delete mesh->get_Path();
    // Clearing the pointer makes a repeated call harmless, since deleting null does nothing.
    mesh->path = nullptr;
}

// The object takes ownership of replacement. The old path dies here, so references from get_Path
// and to its points must not be kept across this call.
void PolygonMesh::ReplacePath(PolygonPath* replacement)
{
    delete get_Path();
    path = replacement;
}

void PolygonMesh::Init(const PolygonPath* newPath, int32_t newScaleMode, int32_t newAnchorKind, bool newWorldUv,
                       bool newApplyCollider, OrvixEngine::PolygonCollider2D* newCollider, bool newDecorated,
                       double amount, KestromString* newEdgeStyle, int32_t newEdgeSeed)
{
    // The copy is made before ReplacePath deletes the old path, so even this mesh's own path may
    // be passed in. The null check also comes first, so a missing path raises before any setting
    // has changed.
    ReplacePath(new PolygonPath(*NotNull(newPath)));
    scaleMode = newScaleMode;
    anchorKind = newAnchorKind;
    worldUv = newWorldUv;
    applyCollider = newApplyCollider;
    collider = newCollider;
    decorated = newDecorated;
    scale = amount;
    edgeStyle = newEdgeStyle;
    edgeSeed = newEdgeSeed;
    // Resize is called directly because scale already equals amount, and SetScale would return at
    // its equality test without resizing or building anything.
    get_Path()->Resize(scaleMode, anchorKind, amount);
    Rebuild();
}

void PolygonMesh::SetScale(double x)
{
    if (x == scale)
        return;
    // The scale is stored before the path test. Without a path there is nothing to resize, and a
    // later Init replaces the stored value with its own amount.
    scale = x;
    if (get_Path() == nullptr)
        return;
    get_Path()->Resize(scaleMode, anchorKind, x);
    Rebuild();
}

void PolygonMesh::SetPathRatio(double x)
{
    // Only the number held by the path changes; neither points, mesh nor collider are rebuilt.
    // Raises when there is no path yet.
    NotNull(get_Path())->SetRatio(x);
}

void PolygonMesh::Split(GameObject* objectA, GameObject* objectB, Vector2 lineStart, Vector2 lineEnd)
{
    std::vector<PolygonPath> halves;
    // Both halves must exist before either object is touched, so a line that does not split the
    // path leaves both as they were.
    if (!NotNull(get_Path())->Split(halves, lineStart, lineEnd) || halves.size() < 2)
        return;
    // InitFromPath copies the half, so the local vector may go away afterwards. An object without
    // a PolygonShape is skipped, and the other still gets its half.
    if (PolygonShape* first = objectA->GetComponentInChildren<PolygonShape>())
        first->InitFromPath(halves[0]);
    if (PolygonShape* second = objectB->GetComponentInChildren<PolygonShape>())
        second->InitFromPath(halves[1]);
}

PolygonMeshOutline PolygonMesh::BuildOutline(Outline& points, bool decorated, const std::string& edgeStyle,
                                             int32_t edgeSeed)
{
    // The sort changes the caller's points, which in Rebuild are the path's own, so the collider
    // copied later and the label placement see the same order as the mesh.
    PolygonOps::SortByAngle(points);
    PolygonMeshOutline outline;
    if (!decorated)
    {
        outline.triangles = Triangulator::Triangulate(points);
        outline.vertices = points;
        return outline;
    }
    // The decorated outline goes only into the result; points keeps the plain corners. The
    // triangles are then made from the decorated vertices, because their indices must refer to the
    // list that is returned.
    outline.vertices = EdgeProfileBuilder().Decorate(points, edgeStyle, edgeSeed);
    outline.triangles = Triangulator::TriangulateFan(outline.vertices);
    return outline;
}

void PolygonMesh::Rebuild()
{
    MeshFilter* filter = NotNull(owner)->GetComponent<MeshFilter>();
    Mesh* mesh = NotNull(filter)->get_mesh();
    // The filter's mesh is reused when it has one. A new one is made only if it is missing or
    // destroyed, and set_mesh below attaches it.
    if (!OrvixEngine::Object::op_Implicit(mesh))
        mesh = Mesh::New();
    // The old triangles go before new vertices come in, since they index the previous vertex list,
    // which may have been longer.
    mesh->Clear();
    PolygonPath* outlinePath = NotNull(get_Path());
    // Has to run before ApplyColliderPath, because it sorts the path's points in place.
    const PolygonMeshOutline built =
        BuildOutline(outlinePath->MutablePoints(), decorated, KestromStringToUTF8(edgeStyle), edgeSeed);
    const size_t count = built.vertices.size();
    mesh->set_vertices(ArrayOf<Vector3>(count,
                                        [&](size_t i) {
                                            return Vector3{built.vertices[i].x, built.vertices[i].y, 0.0f};
                                        }));
    mesh->set_triangles(ArrayOf<int32_t>(built.triangles.size(), [&](size_t i) { return built.triangles[i]; }));
    OrvixEngine::Transform* transform = owner->get_transform();
    mesh->set_uv(ArrayOf<Vector2>(
        count,
        [&](size_t i)
        {
            // Local coordinates make the texture move with the piece. World coordinates are
            // sampled now, so after the piece moves they stay as they are until the next rebuild.
            if (!worldUv)
                return built.vertices[i];
            const Vector3 world = transform->TransformPoint(Vector3{built.vertices[i].x, built.vertices[i].y, 0.0f});
            return Vector2{world.x, world.y};
        }));
    // Normals and bounds are derived from the vertices and triangles, so both must be in place by
    // now.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    HelperObjects::MarkUnsaved(mesh);
    filter->set_mesh(mesh);
    ApplyColliderPath();
}

void PolygonMesh::ApplyColliderPath()
{
    // A missing or destroyed collider is not an error here; the piece is then only visible.
    if (!applyCollider || !OrvixEngine::Object::op_Implicit(collider))
        return;
    // The collider gets the path's plain points, not the built vertices, so a decorated edge is
    // drawn but does not affect contacts or the mass that PiecePhysics computes from the collider.
    const Outline& points = NotNull(get_Path())->get_Points();
    collider->set_pathCount(1);
    collider->SetPath(0, ArrayOf<Vector2>(points.size(), [&](size_t i) { return points[i]; }));
}

namespace
{
const KestromImageRegistrar s_PolygonMeshRegistrar([] { PolygonMesh::ManagedClass(); });
} // namespace
