#pragma once
// Blend-shape deltas of four vertices at a time, for callers that deform and
// skin sampled vertices together. Accumulators hold x of the four vertices, then
// y, then z; the caller fills them with the undeformed values.
#include <cstddef>
#include <cstdint>

struct BlendShapeData;

struct BlendShapeSamplingContext
{
    size_t channelCount = 0;
    const float* weights = nullptr; // one per channel, in channel order
    const BlendShapeData* shapes = nullptr;
    bool applyNormals = false;
};

class BlendShapeSampler
{
public:
    static void ApplyChannels(const BlendShapeSamplingContext& context, const uint32_t vertices[4],
                              float positions[12], float normals[12]);
    static void ApplyFrame(size_t frame, const BlendShapeData& shapes, const BlendShapeSamplingContext& context,
                           const uint32_t vertices[4], float positions[12], float normals[12], float weight);
};
