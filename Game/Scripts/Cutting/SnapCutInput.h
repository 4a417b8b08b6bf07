#pragma once
// The drag a piece's cutter turns into a cut: captured by the piece when the pointer goes down
// strictly inside its outline, or when a press that began outside every piece enters it (the start
// then moves to the entry point). Start and end are piece-local.
#include "Game/Scripts/Cutting/PointerInput.h"
#include "Game/Scripts/Geometry/GeometryTypes.h"

struct PolygonMesh;

struct ICutInput : KestromObject
{
    static KestromClass* ManagedClass();

    Vector2 GetStart() { return {0, 0}; }
    Vector2 GetEnd() { return {0, 0}; }

    static Vector2 GetStartOf(KestromObject* input);
    static Vector2 GetEndOf(KestromObject* input);
};

struct SnapCutInput : PointerInput
{
    // The piece's mesh; its current outline is read at each use, so a rebuild of the mesh never
    // leaves the input holding a freed outline.
    PolygonMesh* path;
    Vector2 start;
    Vector2 end;

    static KestromClass* ManagedClass();
    static SnapCutInput* New(OrvixEngine::GameObject* owner, PolygonMesh* path);
    void Construct(OrvixEngine::GameObject* owner, PolygonMesh* path);

    Vector2 GetStart();
    Vector2 GetEnd();
    void OnIdle();
    void OnPressed();
    void ForceDrag();
    void OnDragging();
    void OnReleased();
    static bool IsCaptureSnapInput();

    Vector2 PointerToLocal();
    bool CheckRelease();

private:
    OutlineView Outline() const;
};
static_assert(sizeof(SnapCutInput) == 56, "path, start and end follow the base");
