// Outline bookkeeping: ratios are areas over the reference area, and a cut's halves measure their
// ratio against the whole shape's area.
#include "Game/Scripts/Geometry/PolygonPath.h"

#include <cmath>
#include <string>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Amounts/FractionAmount.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Starts at ratio 1 with no scaling recorded, so MapPoint returns points unchanged. The fields are
// initialised in the order they are declared, so m_Area has to stay declared before
// m_ReferenceArea, which copies it.
PolygonPath::PolygonPath(OutlineView points)
    : m_Points(PolygonOps::Copy(points)), m_Area(std::fabs(PolygonMath::Area(points))), m_ReferenceArea(m_Area)
{
}

PolygonPath::PolygonPath(OutlineView points, double targetArea)
{
    const double area = std::fabs(PolygonMath::Area(points));
    // An outline already near the target keeps its points and its measured area, and m_Scale stays
    // 1, so MapPoint has nothing to undo or apply.
    if (FloatCompare::NearlyEqual(targetArea, area))
    {
        m_Points = PolygonOps::Copy(points);
        m_Area = m_ReferenceArea = area;
        return;
    }
    // ScaleToArea also fills m_Pivot and m_Scale. MapPoint needs both later to carry other points
    // of the original shape into the scaled one.
    m_Points = PolygonOps::ScaleToArea(points, m_Pivot, m_Scale, targetArea);
    m_Area = m_ReferenceArea = targetArea;
}

Vector2 PolygonPath::GetCentroid() const
{
    return PolygonMath::Centroid(m_Points);
}

// Redefines what counts as 1 without moving any point: an area of 2 set to ratio 0.25 gets a
// reference area of 8. r must not be 0, since it divides.
void PolygonPath::SetRatio(double r)
{
    m_Ratio = r;
    m_ReferenceArea = m_Area / r;
}

Vector2 PolygonPath::MapPoint(Vector2 p) const
{
    if (FloatCompare::NearlyEqual(m_Scale, 1.0))
        return p;
    return PolygonMath::ScalePoint(m_Pivot, p, m_Scale);
}

// r is a ratio of areas, and under uniform scaling lengths follow its square root: 0.25 halves the
// distance to the anchor. The mode and anchor are those the last Resize left, or uniform about the
// origin before any. The point is wrapped as a one-point outline so that ScaleByKind can do the
// work.
Vector2 PolygonPath::MapByRatio(Vector2 p, double r) const
{
    const Vector2 one[1] = {p};
    return ScaleByKind(one, std::sqrt(r)).front();
}

Vector2 PolygonPath::AnchorPoint(int32_t anchorKind) const
{
    switch (anchorKind)
    {
    case 0:
        return PolygonMath::Centroid(m_Points);
    case 1:
        return PolygonMath::BottomCenter(m_Points);
    case 2:
        return PolygonMath::TopCenter(m_Points);
    case 3:
        return PolygonMath::LeftCenter(m_Points);
    case 4:
        return PolygonMath::RightCenter(m_Points);
    default:
        KestromThrow(OrvixEngine::OrvixException::New(
            KestromStringFromUTF8(("Unknown outline anchor: " + std::to_string(anchorKind)).c_str())));
    }
}

Outline PolygonPath::ScaleByKind(OutlineView points, double f) const
{
    switch (m_ScaleMode)
    {
    case 0:
    {
        Outline scaled;
        // ScaleAbout leaves the empty list untouched when the factor is about 1, so the input is
        // copied then; returning `scaled` would lose the outline.
        return PolygonOps::ScaleAbout(points, m_Anchor, f, scaled) ? scaled : PolygonOps::Copy(points);
    }
    case 1:
        return PolygonOps::ScaleX(points, f, m_Anchor.x);
    case 2:
        return PolygonOps::ScaleY(points, f, m_Anchor.y);
    default:
        return PolygonOps::Copy(points);
    }
}

Vector2 PolygonPath::Resize(int32_t mode, int32_t anchorKind, double r)
{
    // ScaleByKind reads both of these fields, so they are set before it runs, and the anchor is
    // taken from the points as they were before resizing.
    m_ScaleMode = mode;
    m_Anchor = AnchorPoint(anchorKind);
    double factor = 1.0;
    // Uniform scaling changes the area by the square of the factor: with reference area 8, area 2
    // and r 1 the factor is sqrt(8 / 2 * 1) = 2. Scaling one axis changes the area linearly, so
    // going from ratio 0.5 to 1 also takes a factor of 2, but on that axis alone.
    if (mode == 0)
        factor = std::sqrt(m_ReferenceArea / m_Area * r);
    else if (mode == 1 || mode == 2)
        factor = r / m_Ratio;
    m_Points = ScaleByKind(m_Points, factor);
    // Area and ratio are measured from the resulting points, not taken from r, because a mode that
    // keeps the points or a factor near 1 may leave them as they were.
    m_Area = std::fabs(PolygonMath::Area(m_Points));
    m_Ratio = m_Area / m_ReferenceArea;
    return m_Anchor;
}

bool PolygonPath::Split(std::vector<PolygonPath>& paths, Vector2 lineStart, Vector2 lineEnd) const
{
    Outline left;
    Outline right;
    if (!PolygonOps::SplitByLine(m_Points, left, right, lineStart, lineEnd))
        return false;
    for (const Outline* half : {&left, &right})
    {
        PolygonPath path(*half);
        // SetRatio divides the area by this ratio, so each half's reference area comes out as
        // UnitScale whatever its own size. A half cut again therefore still counts its ratio
        // against the same unit, not against the piece it came from.
        path.SetRatio(path.m_Area / FractionAmount::UnitScale);
        paths.push_back(path);
    }
    return true;
}

bool PolygonPath::LogDuplicates() const
{
    // Each pair is compared once, so the cost grows with the square of the point count; an outline
    // of no points or one point answers true.
    for (size_t i = 0; i < m_Points.size(); ++i)
        for (size_t j = i + 1; j < m_Points.size(); ++j)
            if (Vector2::OperatorEqual(m_Points[i], m_Points[j]))
            {
                const std::string line = "Outline repeats the point (" + std::to_string(m_Points[i].x) + ", " +
                                         std::to_string(m_Points[i].y) + ")";
                OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
                return false;
            }
    return true;
}
