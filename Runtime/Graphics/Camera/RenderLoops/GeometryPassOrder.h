#pragma once
// The draw order of the deferred geometry pass: render objects by sorting layer and queue, static
// batches first in batch order, the others by lightmap and material with the coarse distance first
// when the camera sorts front to back. The sort job runs it on a worker; it only reads.
#include <cstdint>

// One render object of a camera's list, as the render loops sort it.
struct RenderObjectData
{
    uint32_t sortingKey = 0;      // sorting layer and order in layer, unsigned: smaller first
    int16_t renderQueue = 0;      // smaller first
    uint8_t distanceBucket = 0;   // coarse camera distance, used when sorting front to back
    uint32_t materialSortKey = 0; // shader and material: equal keys draw alike
    uint32_t sortGroup = 0;       // among equal material keys, larger first
    float sortDistance = 0.0f;    // then larger first; NaN after every number
    int32_t nodeIndex = 0;        // the render node (and its keys below) the object draws
};

// What the order reads of a render node, kept apart from the node so the sort stays in cache.
struct GeometryPassNodeKeys
{
    uint32_t lightmapIndices = 0;  // the node's lightmap index word
    uint32_t staticBatchIndex = 0; // which static batch
    uint16_t staticBatchKey = 0;   // non-zero: the node is part of a static batch
    uint16_t staticBatchOrder = 0; // the node's first sub-mesh within its batch
};

struct GeometryPassSortSettings
{
    bool frontToBack = false;
    const GeometryPassNodeKeys* nodes = nullptr; // indexed by RenderObjectData::nodeIndex
};

// The distance step: larger first, NaN after every number and equal to NaN. A plain `a > b` makes
// NaN equal to everything, which breaks the transitivity the sort relies on.
inline bool IsGeometryPassDistanceBefore(float a, float b)
{
    if (a > b)
        return true;
    const bool aIsNaN = a != a;
    const bool bIsNaN = b != b;
    return bIsNaN && !aIsNaN;
}

// Whether a draws before b; a strict weak order for every input, NaN distances included. Inline:
// the sort job calls it some n log n times.
inline bool CompareGeometryPassOrder(const GeometryPassSortSettings& settings, const RenderObjectData& a,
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
            return IsGeometryPassDistanceBefore(a.sortDistance, b.sortDistance);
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

// The same as a comparison object for the standard sorts.
struct GeometryPassOrderLess
{
    GeometryPassSortSettings settings;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const
    {
        return CompareGeometryPassOrder(settings, a, b);
    }
};
