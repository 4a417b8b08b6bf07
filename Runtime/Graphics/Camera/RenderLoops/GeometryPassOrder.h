#pragma once
// The draw order of the deferred geometry pass: render objects by sorting layer and queue, static
// batches first in batch order, the others by lightmap and material with the coarse distance first
// when the camera sorts front to back. The sort job runs it on a worker; it only reads.
#include <cstdint>

// One render object of a camera's list, as the render loops sort it.
struct RenderObjectData
{
    uint32_t sortingKey = 0;    // sorting layer and order in layer, unsigned: smaller first
    int16_t renderQueue = 0;    // smaller first
    uint8_t distanceBucket = 0; // coarse camera distance, used when sorting front to back
    uint8_t subShaderIndex = 0;
    uint32_t materialSortKey = 0; // shader and material: equal keys draw alike
    uint32_t sortGroup = 0;       // among equal material keys, larger first
    float sortDistance = 0.0f;    // then larger first; NaN after every number
    int32_t nodeIndex = 0;        // the render node (and its keys below) the object draws
    int32_t materialIndex = 0;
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

// Whether a draws before b; a strict weak order for every input, NaN distances included.
bool CompareGeometryPassOrder(const GeometryPassSortSettings& settings, const RenderObjectData& a,
                              const RenderObjectData& b);

// The same as a comparison object for the standard sorts.
struct GeometryPassOrderLess
{
    GeometryPassSortSettings settings;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const
    {
        return CompareGeometryPassOrder(settings, a, b);
    }
};
