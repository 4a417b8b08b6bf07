#pragma once
// One outline edge as the cut guide sees it: its ends and the snap points lying on it.
#include "Game/Scripts/Geometry/GeometryTypes.h"

class GuideEdge
{
public:
    GuideEdge(float startX, float startY, float endX, float endY) : m_Start{startX, startY}, m_End{endX, endY} {}

    Vector2 get_Start() const { return m_Start; }
    Vector2 get_End() const { return m_End; }
    const Outline& get_SnapPoints() const { return m_SnapPoints; }
    bool HasSnapPoints() const { return !m_SnapPoints.empty(); }
    void AddSnapPoint(Vector2 point) { m_SnapPoints.push_back(point); }
    void SortSnapPoints();
    // Whether the edge joins p and q in either direction (each coordinate within 0.001).
    bool Matches(Vector2 p, Vector2 q) const;
    Vector2 NearestSnapPoint(Vector2 point) const;

private:
    Vector2 m_Start;
    Vector2 m_End;
    Outline m_SnapPoints;
};
