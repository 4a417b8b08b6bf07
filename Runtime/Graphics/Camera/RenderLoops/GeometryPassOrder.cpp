// The deferred geometry pass's comparison of two render objects.
#include "Runtime/Graphics/Camera/RenderLoops/GeometryPassOrder.h"

namespace
{
// Larger first, NaN after every number and equal to NaN: a plain `a > b` makes NaN equal to
// everything, which breaks the transitivity the sort relies on.
inline bool DistanceBefore(float a, float b)
{
    if (a > b)
        return true;
    const bool aIsNaN = a != a;
    const bool bIsNaN = b != b;
    return bIsNaN && !aIsNaN;
}
} // namespace

bool CompareGeometryPassOrder(const GeometryPassSortSettings& settings, const RenderObjectData& a,
                              const RenderObjectData& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;

    const GeometryPassNodeKeys& nodeA = settings.nodes[a.nodeIndex];
    const GeometryPassNodeKeys& nodeB = settings.nodes[b.nodeIndex];
    const bool batchedA = nodeA.staticBatchKey != 0;
    const bool batchedB = nodeB.staticBatchKey != 0;
    if (batchedA != batchedB)
        return batchedA;

    if (!batchedA)
    {
        if (settings.frontToBack && a.distanceBucket != b.distanceBucket)
            return a.distanceBucket < b.distanceBucket;
        if (nodeA.lightmapIndices != nodeB.lightmapIndices)
            return nodeA.lightmapIndices < nodeB.lightmapIndices;
        if (a.materialSortKey == b.materialSortKey)
        {
            if (a.sortGroup != b.sortGroup)
                return a.sortGroup > b.sortGroup;
            return DistanceBefore(a.sortDistance, b.sortDistance);
        }
    }
    else if (a.materialSortKey == b.materialSortKey)
    {
        if (nodeA.staticBatchIndex != nodeB.staticBatchIndex)
            return nodeA.staticBatchIndex < nodeB.staticBatchIndex;
        return nodeA.staticBatchOrder < nodeB.staticBatchOrder;
    }
    return a.materialSortKey < b.materialSortKey;
}
