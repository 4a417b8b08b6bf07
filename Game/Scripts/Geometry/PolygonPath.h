#pragma once
// A piece outline with its area bookkeeping: the area that counts as ratio 1, the scaling it was
// built with, and the split by a cut into two paths whose ratios are shares of the whole shape.
#include <cstdint>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

class PolygonPath
{
public:
    explicit PolygonPath(OutlineView points);
    // Scaled about the points' mean to the target area, unless already within 0.001 of it.
    PolygonPath(OutlineView points, double targetArea);

    const Outline& get_Points() const { return m_Points; }
    // The path's own list, for the mesh's sort by angle in place (the area does not change).
    Outline& MutablePoints() { return m_Points; }
    double get_Area() const { return m_Area; }
    double get_ReferenceArea() const { return m_ReferenceArea; }
    double GetRatio() const { return m_Area / m_ReferenceArea; }
    Vector2 GetCentroid() const;
    void SetRatio(double r);

    Vector2 MapPoint(Vector2 p) const;
    Vector2 MapByRatio(Vector2 p, double r) const;
    // 0 mean, 1 bottom, 2 top, 3 left, 4 right centre; any other raises OrvixException.
    Vector2 AnchorPoint(int32_t anchorKind) const;
    Outline ScaleByKind(OutlineView points, double f) const;
    // Mode 0 uniform, 1 x only, 2 y only (area becomes r x reference area), other modes keep it.
    Vector2 Resize(int32_t mode, int32_t anchorKind, double r);
    // Appends the left then the right half; false, appending nothing, when the chord does not cut.
    bool Split(std::vector<PolygonPath>& paths, Vector2 lineStart, Vector2 lineEnd) const;
    // Logs the first pair of equal points and answers false; true when all differ.
    bool LogDuplicates() const;

private:
    Outline m_Points;
    double m_Area = 0.0;
    double m_ReferenceArea = 0.0;
    double m_Ratio = 1.0;
    Vector2 m_Pivot{0.0f, 0.0f};
    double m_Scale = 1.0;
    int32_t m_ScaleMode = 0;
    Vector2 m_Anchor{0.0f, 0.0f};
};
