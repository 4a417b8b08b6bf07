#pragma once
// A cut given with a level: its two ends, compared end by end (a reversed cut is another cut).
#include "Game/Scripts/Geometry/GeometryTypes.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct PresetCut
{
    Vector2 start;
    Vector2 end;

    static KestromClass* ManagedClass();
    static bool Equals(const PresetCut& a, const PresetCut& b);
    Vector2 ClosestPoint(Vector2 point) const;
};
static_assert(sizeof(PresetCut) == 16, "two points");
