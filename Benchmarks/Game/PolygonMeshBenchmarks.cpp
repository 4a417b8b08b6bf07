// A piece's rebuild of the 64-point disc (the points sorted by angle about their mean, ear clipping,
// the mesh's vertices, triangles and texture coordinates, normals and bounds, the collider's path)
// through the managed API, beside plain C++ doing the same sort and clipping and the same native
// mesh and PolygonCollider2D calls. And a cut's geometry on the 64-point round outline: the game's
// split, the two halves' sort and ear clipping and their two collider paths, beside Clipper's two
// half-plane clips, two GLU tessellations and the same two collider paths.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/Game/CutReference.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Geometry/Triangulator.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Modules/Physics2D/Bindings/Collider2DBindings.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Core/Math/Tessellator.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The shape catalogue's "disc": 64 points on a circle of radius 2.25.
Outline Disc()
{
    Outline points;
    for (int i = 0; i < 64; ++i)
    {
        // Starts at angle 0, where Round() is offset by half a step: i = 0 gives (2.25, 0) and i =
        // 16 gives a quarter turn, about (0, 2.25). The points run counter-clockwise, computed in
        // double and narrowed to float at the end.
        const double angle = 2.0 * M_PI * double(i) / 64.0;
        points.push_back({float(2.25 * std::cos(angle)), float(2.25 * std::sin(angle))});
    }
    return points;
}

template <class T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Handed to StartWithEngineClasses as a callback by the world's constructor. The collider base
// class is registered ahead of the polygon collider.
void RegisterPieceClasses()
{
    RegisterMeshClass();
    RegisterMeshFilterClass();
    RegisterCollider2DClass();
    RegisterPolygonCollider2DClass();
}

// The core world with a piece's game object: its mesh filter and polygon collider, and a second
// collider for a cut's other half. The object is inactive, so the colliders keep their paths without
// a 2D world to build shapes in.
struct PieceWorld : CoreApiWorld
{
    ::GameObject* piece = nullptr;
    MeshFilter* filter = nullptr;
    PolygonCollider2D* collider = nullptr;
    PolygonCollider2D* otherHalf = nullptr;

    // Resolved through the filter's current mesh ID at each call, so it finds whichever mesh a
    // benchmark last set there. It can be null, as in the cut benchmarks, which set no mesh;
    // callers check.
    Mesh* BuiltMesh() const { return static_cast<Mesh*>(PPtrResolveInstanceID(filter->GetMeshID())); }

    PieceWorld()
    {
        // Set up before the engine classes start and cleaned up after they stop; the destructor
        // mirrors this order.
        InitializeMeshVertexFormatManager();
        GameImage();
        StartWithEngineClasses(kGameImage, &RegisterPieceClasses);
        RegisterMeshInternalCalls();
        RegisterRenderingInternalCalls();
        RegisterCollider2DInternalCalls();
        piece = NewGameObject("Disc");
        // Comes before the components are added, so neither collider is ever attached to an active
        // object.
        piece->Deactivate(kNormalDeactivate);
        filter = Produce<MeshFilter>();
        collider = Produce<PolygonCollider2D>();
        piece->AddComponentInternal(filter);
        piece->AddComponentInternal(collider);
        otherHalf = Produce<PolygonCollider2D>();
        piece->AddComponentInternal(otherHalf);
    }
    ~PieceWorld()
    {
        // The mesh goes first, because it can only be found through the filter, which belongs to
        // the piece destroyed next.
        if (Mesh* mesh = BuiltMesh())
            DestroyObjectImmediate(mesh, true);
        DestroyObjectImmediate(piece, true);
        KestromCollect();
        StopWithEngineClasses();
        CleanupMeshVertexFormatManager();
    }
};

void BM_PolygonMeshRebuildDisc(benchmark::State& state)
{
    PieceWorld world;
    auto* owner = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(world.piece));
    PolygonMesh* mesh = PolygonMesh::New(owner);
    mesh->collider = static_cast<OrvixEngine::PolygonCollider2D*>(GetOrCreateScriptingWrapper(world.collider));
    mesh->edgeStyle = KestromStringFromUTF8("zigzag");
    const PolygonPath disc(Disc());
    // A heap copy held by a raw pointer; the benchmark deletes it itself after the loop.
    mesh->path = new PolygonPath(disc);
    for (auto _ : state)
    {
        mesh->Rebuild();
        benchmark::ClobberMemory();
    }
    // Checked once after the timed loop, so the check costs the measurement nothing. The null test
    // has to come first, since the vertex count is read from the same pointer.
    Mesh* built = world.BuiltMesh();
    if (built == nullptr || built->GetVertexCount() != 64 || world.collider->GetPolygon().GetPathCount() != 1)
        state.SkipWithError("the disc was not built");
    delete mesh->get_Path();
    // Cleared so that the managed object keeps no pointer to the deleted path while the world
    // shuts down.
    mesh->path = nullptr;
}
BENCHMARK(BM_PolygonMeshRebuildDisc)->Unit(benchmark::kMicrosecond);

void BM_PlainRebuildDisc(benchmark::State& state)
{
    PieceWorld world;
    Mesh* mesh = Produce<Mesh>();
    // Also hands the mesh to the world's destructor, which finds it through the filter and
    // destroys it.
    world.filter->SetMesh(mesh->GetInstanceID());
    Outline points = Disc();
    // Both buffers live outside the loop and are only cleared in it, so later passes reuse their
    // capacity.
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    for (auto _ : state)
    {
        mesh->Clear(true);
        // Sorts in place, and the points outlive the pass, so every pass after the first sorts an
        // outline that is already in order.
        PolygonOps::SortByAngle(points);
        const std::vector<int32_t> triangles = Triangulator::Triangulate(points);
        positions.clear();
        uv.clear();
        for (const Vector2& p : points)
        {
            positions.push_back(Vector3f(p.x, p.y, 0.0f));
            uv.push_back(Vector2f(p.x, p.y));
        }
        mesh->SetVertices(positions.data(), positions.size());
        // The indices refer to the vertices set just above, and the normals below need both. A
        // 64-gon splits into 62 triangles, which is 186 indices.
        mesh->SetTriangles(0, triangles.data(), triangles.size());
        mesh->SetUVs(0, &uv[0].x, 2, uv.size());
        mesh->RecalculateNormals();
        mesh->RecalculateBoundsAndNotify();
        world.filter->SetMesh(mesh->GetInstanceID());
        world.collider->SetPathCount(1);
        // The cast relies on Vector2 and Vector2f having the same layout, two floats x and y.
        world.collider->SetPath(0, reinterpret_cast<const Vector2f*>(points.data()), int(points.size()));
        benchmark::ClobberMemory();
    }
    if (mesh->GetVertexCount() != 64)
        state.SkipWithError("the disc was not built");
}
BENCHMARK(BM_PlainRebuildDisc)->Unit(benchmark::kMicrosecond);

// Shared by both cut benchmarks, so the collider's cost is the same on either side of the
// comparison.
void SetColliderPath(PolygonCollider2D* collider, const Outline& points)
{
    collider->SetPathCount(1);
    collider->SetPath(0, reinterpret_cast<const Vector2f*>(points.data()), int(points.size()));
}

void BM_CutGeometryGame(benchmark::State& state)
{
    PieceWorld world;
    const PolygonPath path(Round());
    Vector2 a, b;
    Chord(path.get_Points(), a, b);
    PolygonCollider2D* const colliders[2] = {world.collider, world.otherHalf};
    std::vector<PolygonPath> halves;
    for (auto _ : state)
    {
        // Emptied each pass because the check below expects exactly the two halves of this split.
        halves.clear();
        if (!path.Split(halves, a, b) || halves.size() != 2)
        {
            state.SkipWithError("the outline did not split");
            // The benchmark library requires leaving the loop after SkipWithError.
            break;
        }
        for (size_t h = 0; h < 2; ++h)
        {
            // Takes the half's points as mutable; the halves are split afresh each pass, so no
            // change made here carries over to the next.
            const PolygonMeshOutline built = PolygonMesh::BuildOutline(halves[h].MutablePoints(), false, "", 0);
            benchmark::DoNotOptimize(built.triangles.data());
            SetColliderPath(colliders[h], built.vertices);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutGeometryGame)->Unit(benchmark::kMicrosecond);

void BM_CutGeometryReference(benchmark::State& state)
{
    PieceWorld world;
    const ClipperCut cut = MakeClipperCut();
    PolygonCollider2D* const colliders[2] = {world.collider, world.otherHalf};
    ClipperLib::Paths solution;
    Outline half;
    for (auto _ : state)
    {
        for (size_t h = 0; h < 2; ++h)
        {
            // Half 0 lies to the left of the direction a to b and half 1 to the right, from the
            // side signs 1 and -1. Execute replaces what the previous clip left in solution.
            ClipByHalfPlane(cut.subject, cut.halfPlanes[h], solution);
            // A line through a convex outline leaves one piece on each side, so any other count
            // means the clip failed. The check also guards solution[0] below.
            if (solution.size() != 1)
            {
                state.SkipWithError("the clip did not give one half");
                return;
            }
            half.clear();
            // Back from integers to floats: an X of 1500000 becomes 1.5.
            for (const ClipperLib::IntPoint& p : solution[0])
                half.push_back(FromClipper(p));
            // A new one for each half, so the contours of the two halves never mix.
            Tessellator tessellator;
            tessellator.AddContour(&half[0].x, int(sizeof(Vector2)), int(half.size()));
            benchmark::DoNotOptimize(tessellator.Tessellate(kTessWindingOdd, 3));
            benchmark::DoNotOptimize(tessellator.GetElements());
            SetColliderPath(colliders[h], half);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutGeometryReference)->Unit(benchmark::kMicrosecond);
} // namespace
