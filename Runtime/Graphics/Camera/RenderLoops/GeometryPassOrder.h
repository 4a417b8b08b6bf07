#pragma once
// The draw order of the deferred geometry pass: render objects by sorting layer and queue, static
// batches first in batch order, the others by lightmap and material with the coarse distance first
// when the camera sorts front to back. The sort job runs it on a worker; it only reads.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"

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

// The coarse camera distance of an object: the top byte (sign and high exponent bits) of its sort
// distance, so that objects in one power-of-two band of distance share a bucket.
inline uint8_t GetSortDistanceBucket(float sortDistance)
{
    uint32_t bits;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return uint8_t(bits >> 24);
}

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

// Whether a draws before b: the sort key is the material key, the group word the group among equal
// material keys (larger first). A strict weak order for every input, NaN distances included. Inline:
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
        if (settings.frontToBack)
        {
            const uint8_t bucketA = GetSortDistanceBucket(a.sortDistance);
            const uint8_t bucketB = GetSortDistanceBucket(b.sortDistance);
            if (bucketA != bucketB)
                return bucketA < bucketB;
        }
        if (nodeA.lightmapIndices != nodeB.lightmapIndices)
            return nodeA.lightmapIndices < nodeB.lightmapIndices;
        if (a.sortKey == b.sortKey)
        {
            if (a.groupWord != b.groupWord)
                return a.groupWord > b.groupWord;
            return IsGeometryPassDistanceBefore(a.sortDistance, b.sortDistance);
        }
    }
    else if (a.sortKey == b.sortKey)
    {
        if (nodeA.staticBatchIndex != nodeB.staticBatchIndex)
            return nodeA.staticBatchIndex < nodeB.staticBatchIndex;
        return nodeA.staticBatchOrder < nodeB.staticBatchOrder;
    }
    return a.sortKey < b.sortKey;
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

// Sorts the objects in that order, keeping the given order among objects the order holds level (the
// result is std::stable_sort's with CompareGeometryPassOrder): the order's fields are packed into
// 64-bit keys that sort as bare integers, and keys level in their packed bits are finished by the
// fields themselves. Falls back to the comparison sort when there is no room for the keys.
void SortGeometryPassOrder(const GeometryPassSortSettings& settings, RenderObjectData* objects, size_t count);
