#pragma once
// Turning a drag into a cut line on an outline, and keeping the preset cuts that still cross an
// outline, mapped into its coordinates. Stateless.
#include <vector>

#include "Game/Scripts/Cutting/CutGuide.h"

class PolygonPath;
struct KestromObject;

struct CutLogic
{
    // The drag's start snapped by the guide; the end is where the line leaves the outline (status 1)
    // or the drag's end while still inside (status 0). False when the drag is no cut; the input's
    // start and end are read through ICutInput.
    static bool ValidateCut(KestromObject* input, const PolygonPath& path, bool presetMode, const CutGuide& guide,
                            CutResult& result);
    // The same over a drag given as two points.
    static bool ValidateDrag(Vector2 dragStart, Vector2 dragEnd, const PolygonPath& path, bool presetMode,
                             const CutGuide& guide, CutResult& result);
    static std::vector<PresetCut> FilterPresetCuts(const PolygonPath& path, std::span<const PresetCut> cuts,
                                                   double ratio);
};
