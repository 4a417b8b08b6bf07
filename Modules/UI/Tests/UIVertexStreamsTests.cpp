// The UI vertex stream operations: split and recombine, identity indices, and refused indices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/UI/UIVertexStreams.h"

using namespace UI;

namespace
{
// Derives several channels from x so that a mixed-up vertex shows: Vertex(2) has position (2, 4,
// 0), first color byte 2 and uv0 (2, 1). Keep x within 0 to 255, because converting a float
// outside that range to uint8_t is undefined.
UI::UIVertex Vertex(float x)
{
    UI::UIVertex v = {};
    v.position = Vector3f(x, 2 * x, 0);
    v.color[0] = uint8_t(x);
    v.color[3] = 255;
    v.uv0 = Vector2f(x, 1);
    v.tangent = Vector4f(1, 0, 0, -1);
    return v;
}
} // namespace

TEST(UIVertexStreams, SplitThenCreateWithRepeatedIndices)
{
    const std::vector<UI::UIVertex> vertices = {Vertex(1), Vertex(2)};
    UIVertexChannels channels;
    SplitUIVertexStreams(vertices, channels);
    ASSERT_EQ(channels.positions.size(), 2u);
    EXPECT_EQ(channels.positions[1], Vector3f(2, 4, 0));
    std::vector<UI::UIVertex> made;
    // The output has one vertex per index, not per source vertex: {0, 0, 1} over two vertices
    // gives three, copies of vertex 0, 0 and 1.
    ASSERT_TRUE(CreateUIVertexStream(channels, {0, 0, 1}, made));
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(std::memcmp(&made[0], &made[1], sizeof(UI::UIVertex)), 0) << "the first two identical";
    EXPECT_EQ(made[2].position, Vector3f(2, 4, 0));
    EXPECT_EQ(made[2].color[0], 2);
}

TEST(UIVertexStreams, IndicesOfNoVerticesAreEmpty)
{
    // Starts filled so that the empty result shows old contents being cleared.
    std::vector<int32_t> indices = {7, 8};
    SplitIndicesStreams({}, indices);
    EXPECT_TRUE(indices.empty());
    SplitIndicesStreams({Vertex(0), Vertex(1), Vertex(2)}, indices);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2}));
}

TEST(UIVertexStreams, BadIndicesOrShortListsAreRefusedAndTheOutputKept)
{
    UIVertexChannels channels;
    SplitUIVertexStreams({Vertex(1), Vertex(2)}, channels);
    const std::vector<UI::UIVertex> before = {Vertex(9)};
    // With two vertices, 2 is the first index past the end and -1 tests the negative side. In {0,
    // 2} the good index comes first, which would expose output written before all indices were
    // checked.
    for (const std::vector<int32_t>& indices : {std::vector<int32_t>{0, 2}, std::vector<int32_t>{-1}})
    {
        std::vector<UI::UIVertex> out = before;
        EXPECT_FALSE(CreateUIVertexStream(channels, indices, out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].position, before[0].position);
    }
    // Tangents now hold one element and the other lists two, so index 1 is refused while index 0,
    // present in every list, still works.
    channels.tangents.pop_back(); // one list shorter than the others
    std::vector<UI::UIVertex> out = before;
    EXPECT_FALSE(CreateUIVertexStream(channels, {1}, out));
    EXPECT_TRUE(CreateUIVertexStream(channels, {0}, out));
}
