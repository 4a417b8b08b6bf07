// libFuzzer target: random convex outlines cut by random chords, as a cut does it: the line's
// crossings with the outline are the chord's ends (ends within 0.01 of a corner left out, see
// ChordEndNearCorner). Either both halves are empty, or their areas sum
// to the whole within 0.001; each half has at least 3 points.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Game/Scripts/Fuzz/OutlineRecipe.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/Triangulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OutlineRecipe recipe;
    if (!ReadOutlineRecipe(data, size, recipe))
        return 0;
    const std::vector<EdgeCrossing> crossings =
        PolygonOps::EdgeCrossings(recipe.points, recipe.lineStart, recipe.lineEnd);
    if (crossings.size() < 2 || ChordEndNearCorner(recipe.points, crossings[0].point, crossings[1].point))
        return 0;
    Outline left, right;
    const bool split = PolygonOps::SplitByLine(recipe.points, left, right, crossings[0].point, crossings[1].point);
    if (!split)
    {
        if (!left.empty() || !right.empty())
            __builtin_trap();
        return 0;
    }
    if (left.size() < 3 || right.size() < 3)
        __builtin_trap();
    const double whole = PolygonMath::Area(recipe.points);
    if (std::fabs(PolygonMath::Area(left) + PolygonMath::Area(right) - whole) >= 0.001)
        __builtin_trap();
    // Each half is convex and so clips into n - 2 triangles.
    for (const Outline* half : {&left, &right})
        if (Triangulator::Triangulate(*half).size() > 3 * (half->size() - 2))
            __builtin_trap();
    return 0;
}
