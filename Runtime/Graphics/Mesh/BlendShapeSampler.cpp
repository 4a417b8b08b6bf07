// Channel weights to frame weights, and one frame's deltas added by binary
// search in its run of vertices sorted by index.
#include "Runtime/Graphics/Mesh/BlendShapeSampler.h"

#include <algorithm>

#include "Runtime/Graphics/Mesh/BlendShapeData.h"

namespace
{
// Weights at or below this count as zero, for whole channels and for single frames alike.
const float kMinimumWeight = 0.0001f;
}

// Turns each channel's weight into weights for one or two neighbouring frames and adds them
// through ApplyFrame. Results accumulate, so several channels can move the same vertex.
void BlendShapeSampler::ApplyChannels(const BlendShapeSamplingContext& context, const uint32_t vertices[4],
                                      float positions[12], float normals[12])
{
    const BlendShapeData& shapes = *context.shapes;
    // The smaller count wins, so neither the weights nor the channels are read past their end.
    const size_t channelCount = std::min(context.channelCount, shapes.channels.size());
    for (size_t i = 0; i < channelCount; ++i)
    {
        const float w = context.weights[i];
        // Written as a negated comparison so that a NaN weight is skipped as well.
        if (!(w > kMinimumWeight))
            continue;
        const MeshBlendShapeChannel& channel = shapes.channels[i];
        const size_t f = size_t(channel.frameIndex);
        const size_t k = size_t(channel.frameCount);
        // Frames outside the arrays would be read past their ends.
        if (channel.frameIndex < 0 || channel.frameCount <= 0 || f + k > shapes.shapes.size() ||
            f + k > shapes.fullWeights.size())
            continue;
        const float w0 = shapes.fullWeights[f];
        // Below the first full weight the frame is scaled from zero: 25 of 50 applies half. A
        // single frame also comes here with larger weights, which ApplyFrame limits to 1.
        if (w < w0 || k == 1)
        {
            // A zero full weight would divide by zero: such a frame applies fully.
            ApplyFrame(f, shapes, context, vertices, positions, normals, w0 > 0.0f ? w / w0 : 1.0f);
            continue;
        }
        size_t j = 0;
        // Stops at the segment whose upper full weight is not below w.
        while (j < k - 1 && shapes.fullWeights[f + j + 1] < w)
            ++j;
        if (j == k - 1)
        {
            // Past the last frame's full weight there is no next segment: the last frame applies fully.
            ApplyFrame(f + j, shapes, context, vertices, positions, normals, 1.0f);
            continue;
        }
        const float wj = shapes.fullWeights[f + j], wn = shapes.fullWeights[f + j + 1];
        // With full weights 50 and 100, a weight of 75 gives t = 0.5, half of each frame. Equal
        // full weights would divide by zero, so the upper frame applies alone.
        const float t = wn > wj ? (w - wj) / (wn - wj) : 1.0f;
        ApplyFrame(f + j, shapes, context, vertices, positions, normals, 1.0f - t);
        ApplyFrame(f + j + 1, shapes, context, vertices, positions, normals, t);
    }
}

void BlendShapeSampler::ApplyFrame(size_t frame, const BlendShapeData& shapes, const BlendShapeSamplingContext& context,
                                   const uint32_t vertices[4], float positions[12], float normals[12], float weight)
{
    if (!(weight > kMinimumWeight) || frame >= shapes.shapes.size())
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& shape = shapes.shapes[frame];
    // Summed in 64 bits, because two large 32-bit values could wrap and pass the test.
    if (uint64_t(shape.firstVertex) + shape.vertexCount > shapes.vertices.size())
        return;
    const BlendShapeVertex* first = shapes.vertices.data() + shape.firstVertex;
    const BlendShapeVertex* last = first + shape.vertexCount;
    const bool normalsToo = context.applyNormals && shape.hasNormals && normals != nullptr;
    for (int v = 0; v < 4; ++v)
    {
        // Needs the run sorted by index. If an index occurs twice, only its first entry is
        // applied.
        const BlendShapeVertex* found = std::lower_bound(
            first, last, vertices[v], [](const BlendShapeVertex& entry, uint32_t index) { return entry.index < index; });
        // A vertex without an entry in this shape keeps its values.
        if (found == last || found->index != vertices[v])
            continue;
        positions[v] += found->vertex.x * weight;
        positions[4 + v] += found->vertex.y * weight;
        positions[8 + v] += found->vertex.z * weight;
        if (normalsToo)
        {
            normals[v] += found->normal.x * weight;
            normals[4 + v] += found->normal.y * weight;
            normals[8 + v] += found->normal.z * weight;
        }
    }
}
