// Collider outlines through Clipper: conversion in both directions and the union.
#include "Modules/Physics2D/ColliderClipperPaths.h"

#include <cmath>
#include <polyclipping/clipper.hpp>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Clipper refuses (throws on) coordinates beyond this magnitude.
static const double kClipperRange = 4611686018427387903.0;

// Appends to paths without clearing them, so calls for several polygons add up. The offset is
// added before the matrix is applied and is therefore scaled and turned with the points; the
// resulting z is dropped.
void ConvertPolygonToClipperPaths(const Polygon2D& polygon, ColliderClipperPaths& paths, const Matrix4x4f& matrix,
                                  const Vector2f& offset)
{
    paths.reserve(paths.size() + size_t(polygon.GetPathCount()));
    for (const Polygon2D::Path& source : polygon.GetPaths())
    {
        ClipperLib::Path path;
        path.reserve(source.size());
        bool usable = true;
        for (const Vector2f& point : source)
        {
            const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
            // Scaled in double, as a float would lose low digits of the large products. The
            // negated less-than below also rejects NaN, for which the comparison is false.
            const double x = double(p.x) * kClipperScale;
            const double y = double(p.y) * kClipperScale;
            // The integer conversion of a value out of range is undefined; such a path is left out.
            if (!(std::fabs(x) < kClipperRange) || !(std::fabs(y) < kClipperRange))
            {
                // Only this path is given up; the loop goes on with the next one.
                usable = false;
                break;
            }
            path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(x), ClipperLib::cInt(y)));
        }
        if (usable)
            paths.push_back(std::move(path));
    }
}

void UnionClipperPaths(const ColliderClipperPaths& input, ColliderClipperPaths& output)
{
    // The library reports misuse by throwing; the engine stays exception-free around it.
    try
    {
        ClipperLib::Clipper clipper;
        // The last argument marks the paths as closed outlines.
        clipper.AddPaths(input, ClipperLib::ptSubject, true);
        ClipperLib::Paths merged;
        // Under the non-zero rule overlapping outlines of the same direction merge, while one
        // wound the other way inside another gives 1 - 1 = 0 and stays a hole.
        clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // The distance is in Clipper's integer units, not world units: vertices closer than about
        // the diagonal of one unit are merged.
        ClipperLib::CleanPolygons(merged, 1.415);
        // Added only at the end, so a throw from the Clipper calls above leaves output as it was.
        output.insert(output.end(), merged.begin(), merged.end());
    }
    catch (const std::exception& exception)
    {
        ErrorString(FormatString("Collider outline union failed: %s", exception.what()).c_str());
    }
}

void ConvertClipperPathsToPolygon(const ColliderClipperPaths& paths, Polygon2D& polygon, float scale)
{
    // The count is set first, so that each index passed to SetPath exists; empty input leaves no
    // paths. For a round trip, scale has to be the inverse of kClipperScale.
    polygon.SetPathCount(int(paths.size()));
    dynamic_array<Vector2f> points(kMemTempAlloc);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        points.clear();
        points.reserve(paths[i].size());
        for (const ClipperLib::IntPoint& point : paths[i])
            points.push_back(Vector2f(float(point.X) * scale, float(point.Y) * scale));
        polygon.SetPath(int(i), points.data(), int(points.size()));
    }
}
