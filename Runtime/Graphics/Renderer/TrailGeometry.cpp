// Sizes and positions of a trail's geometry.
#include "Runtime/Graphics/Renderer/TrailGeometry.h"

#include <algorithm>

#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/TrailPoints.h"

// Sizes a trail's vertex data and unrolls its ring of points into a flat list; both count the
// transform's position as one more than the points.
int TrailVertexCount(const LineParameters& parameters, int pointCount)
{
    if (pointCount < 1)
        return 0;
    const int64_t corners = std::max(parameters.numCornerVertices, 0);
    int64_t count = 2 * int64_t(pointCount + 1) + 2 * corners * (pointCount - 1);
    if (parameters.numCapVertices >= 1)
        count += 4 * int64_t(parameters.numCapVertices) + 8;
    return int(count);
}

int TrailVertexStride(const LineParameters& parameters)
{
    return parameters.generateLightingData ? int(sizeof(LineLitVertex)) : int(sizeof(LineVertex));
}

void FillTrailPositions(Vector3f* positions, const Vector3f& currentPosition, const TrailPoint* points, int ringSize,
                        int oldestIndex, int pointCount)
{
    // Written before the count is checked, so the first entry is valid even without points.
    positions[0] = currentPosition;
    if (pointCount < 1)
        return;
    // With ring size 5, oldest 3 and 4 points, the newest is (3 + 3) % 5 = 1, then 0, 4, 3.
    int index = (oldestIndex + pointCount - 1) % ringSize;
    for (int i = 1; i <= pointCount; ++i)
    {
        positions[i] = Vector3f(points[index].x, points[index].y, points[index].z);
        index = index == 0 ? ringSize - 1 : index - 1;
    }
}
