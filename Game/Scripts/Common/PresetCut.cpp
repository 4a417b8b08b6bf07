// Preset cut equality by the engine's vector equality, and the nearest point of the cut.
#include "Game/Scripts/Common/PresetCut.h"

#include "Game/Scripts/Geometry/PolygonMath.h"

bool PresetCut::Equals(const PresetCut& a, const PresetCut& b)
{
    return Vector2::OperatorEqual(a.start, b.start) && Vector2::OperatorEqual(a.end, b.end);
}

Vector2 PresetCut::ClosestPoint(Vector2 point) const
{
    return PolygonMath::ClosestPointOnSegment(start, end, point, true);
}
