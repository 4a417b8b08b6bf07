// Channel addressing: format and dimension checks, absent channels and the
// begin/end pointers over a two-stream layout.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"

namespace
{
// Checks channel addresses, strides and refusals against one small vertex buffer that is rebuilt
// for every test. SetUp stores five vertices with position and uv interleaved in stream 0 and
// colour alone in stream 1, so both an offset within a stream and the start of a later stream are
// exercised. The raw pointer lookup is tested first, then the begin and end lookups that add
// format checks, and last the typed iterators built on them.
class VertexChannelAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Position and uv in stream 0, colour in stream 1.
        const uint32_t masks[kMaxVertexStreams] = {0x09, 0x04, 0, 0};
        VertexChannelFormat formats[kShaderChannelCount] = {};
        formats[kShaderChannelVertex] = {kVertexFormatFloat32, 3};
        formats[kShaderChannelColor] = {kVertexFormatColor8, 4};
        formats[kShaderChannelTexCoord0] = {kVertexFormatFloat32, 2};
        // 0x0D is the union of the stream masks 0x09 and 0x04. Three floats and two floats give
        // stream 0 a stride of 12 + 8 = 20, and four colour bytes give stream 1 a stride of 4.
        vertices.Resize(5, 0x0D, 0, masks, formats);
    }
    VertexData vertices;
};

TEST_F(VertexChannelAccessTest, DataPointerAddressesStreamOffsetAndStride)
{
    ASSERT_NE(nullptr, vertices.GetDataPtr());
    uint8_t* base = vertices.GetDataPtr();
    // Stream 0: 20 bytes a vertex; stream 1 starts at 5 * 20 = 100 rounded up to 112.
    ChannelPointer uv = GetChannelDataPointer(vertices, kShaderChannelTexCoord0, 2);
    // uv starts 12 bytes into each element, after position, so vertex 2 is at 12 + 40 = 52.
    EXPECT_EQ(base + 12 + 2 * 20, uv.pointer);
    EXPECT_EQ(20u, uv.stride);
    ChannelPointer color = GetChannelDataPointer(vertices, kShaderChannelColor, 3);
    // Colour has offset 0 in its own stream, so vertex 3 is at 112 + 12 = 124.
    EXPECT_EQ(base + 112 + 3 * 4, color.pointer);
    EXPECT_EQ(4u, color.stride);
}

TEST_F(VertexChannelAccessTest, DataPointerOfNoChannelIsNullWithStrideOne)
{
    VertexData empty;
    struct Case
    {
        const VertexData* data;
        int channel;
    } cases[] = {{&vertices, -1}, {&vertices, kShaderChannelNormal}, {&empty, kShaderChannelVertex}};
    for (const Case& c : cases)
    {
        ChannelPointer p = GetChannelDataPointer(*c.data, c.channel, 0);
        EXPECT_EQ(nullptr, p.pointer) << c.channel;
        // A failed raw lookup reports stride 1, unlike the checked iterators below, which report
        // 0.
        EXPECT_EQ(1u, p.stride) << c.channel;
    }
}

TEST_F(VertexChannelAccessTest, IteratorsCheckFormatAndMinimumDimension)
{
    // The format has to match exactly while the dimension is a minimum: three stored floats
    // satisfy a request for 2 or 3 but not for 4.
    struct Case
    {
        int channel;
        uint32_t format, minDimension;
        bool found;
    } cases[] = {
        {kShaderChannelVertex, kVertexFormatFloat32, 3, true},
        {kShaderChannelVertex, kVertexFormatFloat32, 2, true},
        {kShaderChannelVertex, kVertexFormatFloat32, 4, false}, // right format, too small
        {kShaderChannelVertex, kVertexFormatFloat16, 3, false},
        {kShaderChannelColor, kVertexFormatColor8, 4, true},
        {kShaderChannelNormal, kVertexFormatFloat32, 3, false}, // absent
        {-1, kVertexFormatFloat32, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " format " << c.format << " dim "
                                        << c.minDimension);
        ChannelPointer begin = GetChannelIterator(vertices, c.channel, c.format, c.minDimension);
        ChannelPointer end = GetChannelEndIterator(vertices, c.channel, c.format, c.minDimension);
        if (!c.found)
        {
            EXPECT_EQ(nullptr, begin.pointer);
            EXPECT_EQ(0u, begin.stride);
            EXPECT_EQ(nullptr, end.pointer);
            EXPECT_EQ(0u, end.stride);
            continue;
        }
        ASSERT_NE(nullptr, begin.pointer);
        EXPECT_EQ(begin.stride, end.stride);
        // End is five strides past begin: 100 bytes for position and 20 for colour.
        EXPECT_EQ(begin.pointer + 5 * begin.stride, end.pointer);
    }
}

TEST_F(VertexChannelAccessTest, TypedIteratorsWalkInterleavedElementsAndRefuseOtherForms)
{
    int n = 0;
    // The loop stops on equality, so begin and end must lie a whole number of strides apart. Each
    // step moves 20 bytes and skips the uv between positions.
    for (StrideIterator<Vector3f> it = GetChannelIterator<Vector3f>(vertices, kShaderChannelVertex),
                                  end = GetChannelEndIterator<Vector3f>(vertices, kShaderChannelVertex);
         it != end; ++it, ++n)
        *it = Vector3f(float(n), 0.0f, 0.0f);
    EXPECT_EQ(5, n);
    // The writes went to the positions only: uv of vertex 0 sits 12 bytes after position 0.
    StrideIterator<Vector2f> uv = GetChannelIterator<Vector2f>(vertices, kShaderChannelTexCoord0);
    ASSERT_FALSE(uv.IsNull());
    // uv of vertex 4 is at byte 4 * 20 + 12 = 92, right after the last position written at 80 to
    // 91, and must still read zero.
    EXPECT_EQ(0.0f, uv[4].x);
    // A fresh iterator indexed with 3 reads byte 60, where the loop stored 3.
    EXPECT_EQ(3.0f, GetChannelIterator<Vector3f>(vertices, kShaderChannelVertex)[3].x);

    StrideIterator<ColorRGBA32> color = GetChannelIterator<ColorRGBA32>(vertices, kShaderChannelColor);
    ASSERT_FALSE(color.IsNull());
    EXPECT_EQ(4u, color.GetStride());
    // Positions hold three floats, too few for four-float elements; colours are bytes, not floats.
    EXPECT_TRUE(GetChannelIterator<Vector4f>(vertices, kShaderChannelVertex).IsNull());
    EXPECT_TRUE(GetChannelIterator<Vector4f>(vertices, kShaderChannelColor).IsNull());
    EXPECT_TRUE(GetChannelEndIterator<Vector3f>(vertices, kShaderChannelNormal).IsNull());
}
} // namespace
