// Blend-shape sampling: channel weights to frame weights (threshold, one frame,
// segments, past the last frame, zero and equal full weights) and the deltas of
// four vertices with and without normals.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/BlendShapeSampler.h"

namespace
{
// One channel of the given full weights; frame i moves vertex 2 by (i + 1) in x
// and its normal by 1 in z, and vertex 5 by 10 in y.
BlendShapeData MakeShapes(std::initializer_list<float> fullWeights)
{
    BlendShapeData data;
    uint32_t frame = 0;
    for (float full : fullWeights)
    {
        MeshBlendShape shape;
        shape.firstVertex = uint32_t(data.vertices.size());
        shape.vertexCount = 2;
        shape.hasNormals = frame == 0;
        data.shapes.push_back(shape);
        BlendShapeVertex a;
        a.index = 2;
        a.vertex = Vector3f(float(frame + 1), 0, 0);
        a.normal = Vector3f(0, 0, 1);
        BlendShapeVertex b;
        b.index = 5;
        b.vertex = Vector3f(0, 10, 0);
        data.vertices.push_back(a);
        data.vertices.push_back(b);
        data.fullWeights.push_back(full);
        ++frame;
    }
    MeshBlendShapeChannel channel;
    channel.frameCount = int32_t(frame);
    data.channels.push_back(channel);
    return data;
}

struct Sample
{
    float positions[12] = {};
    float normals[12] = {};
};

Sample Apply(const BlendShapeData& data, float weight, bool normals = false)
{
    BlendShapeSamplingContext context;
    context.channelCount = 1;
    context.weights = &weight;
    context.shapes = &data;
    context.applyNormals = normals;
    const uint32_t vertices[4] = {0, 2, 3, 5};
    Sample sample;
    BlendShapeSampler::ApplyChannels(context, vertices, sample.positions, sample.normals);
    return sample;
}

TEST(BlendShapeSamplerTest, ChannelWeightsPickAndBlendFrames)
{
    struct Case
    {
        const char* name;
        std::initializer_list<float> fullWeights;
        float weight;
        float x; // vertex 2's x delta: frame i moves it by i + 1
        float y; // vertex 5's y delta: every frame moves it by 10
    } cases[] = {
        {"below the threshold", {100}, 0.00005f, 0, 0},
        {"just above it", {100}, 0.015f, 0.00015f, 0.0015f},
        {"half of one frame", {100}, 50, 0.5f, 5},
        {"one frame clamps at full", {100}, 150, 1, 10},
        {"between two frames", {50, 100}, 75, 0.5f * 1 + 0.5f * 2, 10},
        {"below the first frame", {50, 100}, 25, 0.5f, 5},
        {"past the last frame", {50, 100}, 150, 2, 10},
        {"a zero full weight", {0}, 5, 1, 10},
        {"after two equal full weights", {50, 50, 100}, 60, 0.8f * 2 + 0.2f * 3, 10},
        {"at two equal full weights", {50, 50, 100}, 50, 2, 10}, // the segment has no width: its end applies
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BlendShapeData data = MakeShapes(c.fullWeights);
        const Sample sample = Apply(data, c.weight);
        EXPECT_NEAR(c.x, sample.positions[1], 1e-5f);
        EXPECT_NEAR(c.y, sample.positions[4 + 3], 1e-4f);
        // Vertices 0 and 3 appear in no frame.
        EXPECT_EQ(0.0f, sample.positions[0]);
        EXPECT_EQ(0.0f, sample.positions[2]);
        EXPECT_EQ(0.0f, sample.positions[4 + 2]);
    }
}

TEST(BlendShapeSamplerTest, NormalsMoveOnlyWhenAskedAndPresent)
{
    const BlendShapeData data = MakeShapes({50, 100});
    EXPECT_EQ(0.0f, Apply(data, 50, false).normals[8 + 1]);
    EXPECT_NEAR(1.0f, Apply(data, 50, true).normals[8 + 1], 1e-6f);
    // At 100 only the second frame applies, and it has no normals.
    EXPECT_EQ(0.0f, Apply(data, 100, true).normals[8 + 1]);
}

TEST(BlendShapeSamplerTest, FramesOutsideTheArraysAreSkipped)
{
    BlendShapeData data = MakeShapes({100});
    data.channels[0].frameCount = 3;
    EXPECT_EQ(0.0f, Apply(data, 100).positions[1]);
    data = MakeShapes({100});
    data.shapes[0].vertexCount = 7;
    EXPECT_EQ(0.0f, Apply(data, 100).positions[1]);
}
} // namespace
