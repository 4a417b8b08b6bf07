#pragma once
// A piece's outline made visible and solid: the path rescaled to the piece's amount, ear-clipped (or
// decorated and fanned) into the owner's runtime mesh, and copied into its polygon collider.
#include <cstdint>
#include <vector>

#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"

// The vertex outline and triangle list of one rebuild.
struct PolygonMeshOutline
{
    Outline vertices;
    std::vector<int32_t> triangles;
};

struct PolygonMesh : KestromObject
{
    OrvixEngine::GameObject* owner;
    OrvixEngine::PolygonCollider2D* collider;
    // The native outline this object owns (freed by its finaliser); null before Init.
    void* path;
    double scale;
    bool worldUv;
    bool decorated;
    KestromString* edgeStyle;
    int32_t edgeSeed;
    bool applyCollider;
    int32_t scaleMode;
    int32_t anchorKind;

    static KestromClass* ManagedClass();
    // Scale 1, collider copies on, owned by the game object.
    static PolygonMesh* New(OrvixEngine::GameObject* owner);

    // A missing path raises NullReferenceException.
    void Init(const PolygonPath* path, int32_t scaleMode, int32_t anchorKind, bool worldUv, bool applyCollider,
              OrvixEngine::PolygonCollider2D* collider, bool decorated, double amount, KestromString* edgeStyle,
              int32_t edgeSeed);
    // Rescales and rebuilds unless x is the scale already (exact comparison).
    void SetScale(double x);
    void SetPathRatio(double x);
    // The two halves' paths, first under objectA, second under objectB; nothing unless the path splits.
    void Split(OrvixEngine::GameObject* objectA, OrvixEngine::GameObject* objectB, Vector2 lineStart, Vector2 lineEnd);
    PolygonPath* get_Path() const { return static_cast<PolygonPath*>(path); }

    void Rebuild();
    void ApplyColliderPath();
    // Sorts the path's own points by angle about their mean, then ear clipping (or the decorated
    // outline with a centre fan). Plain C++, so benchmarks and tests run it without an engine.
    static PolygonMeshOutline BuildOutline(Outline& sortedInPlace, bool decorated, const std::string& edgeStyle,
                                           int32_t edgeSeed);

private:
    static void Finalize(KestromObject* mesh);
    void ReplacePath(PolygonPath* replacement);
};
static_assert(sizeof(PolygonMesh) == 80, "the fields follow the header in declaration order");
