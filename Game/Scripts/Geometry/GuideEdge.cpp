// Guide edge queries over the outline helpers.
#include "Game/Scripts/Geometry/GuideEdge.h"

#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/VectorUtil.h"

void GuideEdge::SortSnapPoints()
{
    // The sort centres on the mean of the points, which an empty list does not have.
    if (!m_SnapPoints.empty())
        PolygonOps::SortByAngle(m_SnapPoints);
}

bool GuideEdge::Matches(Vector2 p, Vector2 q) const
{
    if (VectorUtil::NearlyEqual(m_Start, p))
        return VectorUtil::NearlyEqual(m_End, q);
    if (VectorUtil::NearlyEqual(m_Start, q))
        return VectorUtil::NearlyEqual(m_End, p);
    return false;
}

// Raises ArgumentOutOfRangeException when the edge has no snap points, so ask HasSnapPoints first.
Vector2 GuideEdge::NearestSnapPoint(Vector2 point) const
{
    return PolygonMath::NearestPoint(m_SnapPoints, point);
}
