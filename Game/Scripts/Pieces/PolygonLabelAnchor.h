#pragma once
// Where a label sits inside a piece: the outline's centre of mass, and a box shrunk until it fits
// inside the outline.
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

struct PolygonLabelAnchor : KestromObject
{
    OrvixEngine::Transform* owner;
    // The piece's mesh builder, whose current path is the outline (held, so the path outlives us).
    PolygonMesh* mesh;

    // The box's share of the outline's bounds it starts from.
    static constexpr float kFitFactor = 0.9f;

    static KestromClass* ManagedClass();
    static PolygonLabelAnchor* New(OrvixEngine::Transform* owner, PolygonMesh* mesh);

    Vector2 GetAnchor();
    // The box, in target's space, grown to the outline's bounds and shrunk by 0.9 until it lies
    // inside the outline without crossing it (41 tries at most).
    OrvixEngine::Bounds FitBounds(OrvixEngine::Transform* target, OrvixEngine::Bounds box);
    static OrvixEngine::Bounds FitBoxInside(OutlineView outline, OrvixEngine::Bounds box);
    // Never written: raises NotImplementedException.
    Vector2 GetEdgeAnchor();
};
static_assert(sizeof(PolygonLabelAnchor) == 32, "owner and mesh follow the header");
