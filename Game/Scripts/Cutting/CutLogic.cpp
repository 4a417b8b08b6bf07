// Cut validation and preset-cut filtering.
#include "Game/Scripts/Cutting/CutLogic.h"

#include "Game/Scripts/Cutting/SnapCutInput.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"

bool CutLogic::ValidateCut(KestromObject* input, const PolygonPath& path, bool presetMode, const CutGuide& guide,
                           CutResult& result)
{
    // Reads both points once and passes them on, so an input object and a plain pair of points
    // follow the same rules.
    return ValidateDrag(ICutInput::GetStartOf(input), ICutInput::GetEndOf(input), path, presetMode, guide, result);
}

bool CutLogic::ValidateDrag(Vector2 dragStart, Vector2 dragEnd, const PolygonPath& path, bool presetMode,
                            const CutGuide& guide, CutResult& result)
{
    const OutlineView outline = path.get_Points();
    // A drag that begins on the piece may snap to the whole guide; one that begins outside is tied
    // to the edge it enters through.
    if (PolygonOps::ContainsPoint(outline, true, dragStart))
    {
        if (!guide.SnapStart(outline, result, dragStart))
            return false;
    }
    else
    {
        // The first crossing is the one nearest the drag's start. A drag that begins outside and
        // never meets the outline is no cut.
        const std::vector<EdgeCrossing> entry = PolygonOps::EdgeCrossings(outline, dragStart, dragEnd);
        if (entry.empty())
            return false;
        const EdgeCrossing& first = entry.front();
        if (!guide.SnapStartOnEdge(presetMode, result, first.point, first.edgeStart, first.edgeEnd))
            return false;
    }
    // The start must be settled first, since SnapEnd picks preset cuts by comparing their ends
    // with it.
    result.end = guide.SnapEnd(result.start, dragEnd);
    // Crossings come ordered by distance from the start: the first is the start itself, the second
    // where the line leaves the piece.
    const std::vector<EdgeCrossing> crossings = PolygonOps::EdgeCrossings(outline, result.start, result.end);
    // On a square from 0 to 10, start (0,5) and end (14,5) cross at (0,5) and (10,5), so the end
    // is pulled back to (10,5) and the cut is complete. With end (6,5) only the start crosses, and
    // the cut is partial.
    if (crossings.size() >= 2)
    {
        result.end = crossings[1].point;
        result.status = CutStatus::Complete;
        return true;
    }
    if (PolygonOps::ContainsPoint(outline, true, result.end))
    {
        result.status = CutStatus::Partial;
        return true;
    }
    // By now result already holds a new start and end, while status is untouched, so callers must
    // go by the return value.
    return false;
}

std::vector<PresetCut> CutLogic::FilterPresetCuts(const PolygonPath& path, std::span<const PresetCut> cuts,
                                                  double ratio)
{
    const OutlineView outline = path.get_Points();
    std::vector<PresetCut> kept;
    for (const PresetCut& cut : cuts)
    {
        Vector2 start = path.MapPoint(cut.start);
        Vector2 end = path.MapPoint(cut.end);
        if (ratio != 1.0)
        {
            start = path.MapByRatio(start, ratio);
            end = path.MapByRatio(end, ratio);
        }
        // One or two crossings can be kept; none, or more than two, drops the cut.
        const std::vector<EdgeCrossing> crossings = PolygonOps::EdgeCrossings(outline, start, end);
        PresetCut mapped{};
        if (crossings.size() == 1)
        {
            // The crossing becomes the start whichever end lies inside, so a cut can change
            // direction: on the same square, (5,5) to (15,5) is kept as (10,5) to (5,5).
            mapped.start = crossings[0].point;
            if (PolygonOps::ContainsPoint(outline, false, start))
                mapped.end = start;
            else if (PolygonOps::ContainsPoint(outline, false, end))
                mapped.end = end;
            else
                continue;
        }
        else if (crossings.size() == 2)
        {
            // Overhang is trimmed at both sides: (-2,5) to (12,5) becomes (0,5) to (10,5).
            mapped.start = crossings[0].point;
            mapped.end = crossings[1].point;
        }
        else
            continue;
        // A line that runs along the outline itself would separate nothing.
        if (PolygonMath::IsSegmentOnOutline(outline, mapped.start, mapped.end))
            continue;
        kept.push_back(mapped);
    }
    return kept;
}
