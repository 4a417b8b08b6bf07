// Vertex format conversion: the per-pair arithmetic, defaults of added
// components, refused pairs, and the resize/copy/default/endian operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/VertexData.h"

namespace
{
// One-channel, one-vertex layouts so a single component can be converted.
struct OneChannel
{
    // Value-initialised so that every stream and channel the constructor does not set stays
    // absent, with dimension 0.
    VertexStreamsLayout streams{};
    ChannelLayout channels{};
    // Starts zeroed, so a target shows exactly what a conversion wrote. The widest channel built
    // here, four 32-bit floats, takes 16 of the 32 bytes; the rest reveals writes past the vertex.
    uint8_t bytes[32] = {};
    OneChannel(int channel, uint8_t format, uint8_t dimension)
    {
        channels.channels[channel] = {0, 0, format, dimension};
        streams[0].channelMask = 1u << channel;
        // Nothing shares the stream, so the stride is just the size of this channel: four 2-byte
        // halves give 8.
        streams[0].stride = uint8_t(GetVertexFormatSize(format) * dimension);
    }
};

// Copies with memcpy because the byte array promises no alignment for T. The index steps in
// sizeof(T), so T has to be as wide as the channel's format.
template <typename T> T Read(const OneChannel& c, int component = 0)
{
    T v;
    std::memcpy(&v, c.bytes + component * sizeof(T), sizeof(T));
    return v;
}

template <typename T> void Write(OneChannel& c, T v, int component = 0)
{
    std::memcpy(c.bytes + component * sizeof(T), &v, sizeof(T));
}

// Both layouts must have been built for this same channel number, because the mask selects one bit
// on both sides.
void Convert(int channel, OneChannel& from, OneChannel& to)
{
    ConvertVertexChannels(1, 1u << channel, from.streams, from.channels, from.bytes, to.streams, to.channels,
                          to.bytes);
}
} // namespace

// Floats are clamped first, then scaled by 255 or 127 and rounded to nearest. UNorm8 takes 0.5 to
// 127.5 and on to 128; SNorm8 takes 0.004 to 0.508 and on to 1. An input of -7.0 is clamped to
// -1.0, so it ends at -127 and not at -128.
TEST(VertexConversion, FloatToByteFormats)
{
    struct Case
    {
        uint8_t format;
        float in;
        int expected;
    };
    const Case cases[] = {
        {kVertexFormatUNorm8, 1.5f, 255}, {kVertexFormatUNorm8, -0.2f, 0}, {kVertexFormatUNorm8, 0.5f, 128},
        {kVertexFormatColor8, 0.5f, 128}, {kVertexFormatSNorm8, -1.0f, -127}, {kVertexFormatSNorm8, 0.004f, 1},
        {kVertexFormatSNorm8, 1.0f, 127},
        // -0.5 maps to exactly -63.0; adding -0.99999994 in single precision would round to -64.
        {kVertexFormatSNorm8, -0.5f, -63}, {kVertexFormatSNorm8, -0.3f, -38}, {kVertexFormatSNorm8, -7.0f, -127},
    };
    for (const Case& c : cases)
    {
        OneChannel from(1, kVertexFormatFloat32, 1), to(1, c.format, 1);
        Write(from, c.in);
        Convert(1, from, to);
        // The bytes are unsigned, so an SNorm8 result has to go back through int8_t; without that,
        // -127 would be compared as 129.
        int got = c.format == kVertexFormatSNorm8 ? int(int8_t(to.bytes[0])) : int(to.bytes[0]);
        EXPECT_EQ(c.expected, got) << "format " << int(c.format) << " from " << c.in;
    }
}

TEST(VertexConversion, ToFloatFormats)
{
    {
        // The byte -128 is divided by 127 without clamping, so the float lies slightly below -1.
        OneChannel from(1, kVertexFormatSNorm8, 1), to(1, kVertexFormatFloat32, 1);
        from.bytes[0] = uint8_t(int8_t(-128));
        Convert(1, from, to);
        EXPECT_FLOAT_EQ(-1.007874f, Read<float>(to));
    }
    {
        // Full scale has to arrive at exactly 1.0, which is 0x3C00 as a half.
        OneChannel from(1, kVertexFormatUNorm8, 1), to(1, kVertexFormatFloat16, 1);
        from.bytes[0] = 255;
        Convert(1, from, to);
        EXPECT_EQ(0x3C00, Read<uint16_t>(to));
    }
    {
        // Compared exactly, not within a tolerance: the result must be the same float as the
        // division by 255.
        OneChannel from(1, kVertexFormatColor8, 1), to(1, kVertexFormatFloat32, 1);
        from.bytes[0] = 51;
        Convert(1, from, to);
        EXPECT_EQ(51.0f / 255.0f, Read<float>(to));
    }
    {
        // The half goes through the same rounding as a float source: 0.5 * 255 = 127.5 becomes
        // 128.
        OneChannel from(1, kVertexFormatFloat16, 1), to(1, kVertexFormatUNorm8, 1);
        Write<uint16_t>(from, 0x3800); // 0.5
        Convert(1, from, to);
        EXPECT_EQ(128, to.bytes[0]);
    }
    {
        OneChannel from(1, kVertexFormatSNorm8, 1), to(1, kVertexFormatFloat16, 1);
        from.bytes[0] = 127;
        Convert(1, from, to);
        EXPECT_EQ(0x3C00, Read<uint16_t>(to));
    }
}

// The signedness of the source decides how a value is widened, then the target keeps the low bytes
// without saturating. SInt8 0xFF is -1 and fills UInt32 with ones, UInt8 200 stays 200 in SInt16,
// and UInt16 0xFFFF becomes 0xFF in SInt8 instead of stopping at 127.
TEST(VertexConversion, IntegerPairsWidenThenTruncate)
{
    struct Case
    {
        uint8_t from, to;
        uint32_t in;
        uint32_t expected;
    };
    const Case cases[] = {
        {kVertexFormatUInt16, kVertexFormatSInt8, 0xFFFF, 0xFF},
        {kVertexFormatSInt8, kVertexFormatUInt32, 0xFF, 0xFFFFFFFF},
        {kVertexFormatUInt8, kVertexFormatSInt16, 200, 200},
        {kVertexFormatSInt16, kVertexFormatSInt32, 0x8000, 0xFFFF8000},
        {kVertexFormatUInt32, kVertexFormatUInt16, 0x12345678, 0x5678},
    };
    for (const Case& c : cases)
    {
        OneChannel from(4, c.from, 1), to(4, c.to, 1);
        // Copies all four bytes whatever the source width. On a little-endian machine the low
        // bytes come first, so a narrower source reads its value from the front and the rest lies
        // beyond its single component.
        std::memcpy(from.bytes, &c.in, 4);
        Convert(4, from, to);
        // Must start at zero, because a narrow target fills only its own low bytes and the
        // comparison covers all 32 bits.
        uint32_t got = 0;
        std::memcpy(&got, to.bytes, GetVertexFormatSize(c.to));
        EXPECT_EQ(c.expected, got) << int(c.from) << " to " << int(c.to);
    }
}

// What an added component receives depends on the path taken: converting between formats supplies
// a default that varies by channel, while equal formats are copied and padded with zero, even for
// a position.
TEST(VertexConversion, AddedComponents)
{
    // Different formats: the fourth component of a position gets 1.0, others 0.
    for (int channel : {0, 1})
    {
        OneChannel from(channel, kVertexFormatFloat32, 3), to(channel, kVertexFormatFloat16, 4);
        Write(from, 0.5f, 0);
        Write(from, -2.0f, 1);
        Write(from, 3.0f, 2);
        Convert(channel, from, to);
        EXPECT_EQ(FloatToHalf(0.5f), Read<uint16_t>(to, 0));
        EXPECT_EQ(FloatToHalf(-2.0f), Read<uint16_t>(to, 1));
        EXPECT_EQ(FloatToHalf(3.0f), Read<uint16_t>(to, 2));
        EXPECT_EQ(channel == 0 ? 0x3C00 : 0, Read<uint16_t>(to, 3)) << channel;
    }
    // Same format: a plain copy, the added component is zero.
    OneChannel from(0, kVertexFormatFloat32, 3), to(0, kVertexFormatFloat32, 4);
    Write(from, 1.0f, 0);
    // Puts a stale value in the added component, so the zero expected below has to be written by
    // the conversion and cannot be left over from the initial state.
    Write(to, 9.0f, 3);
    Convert(0, from, to);
    EXPECT_EQ(1.0f, Read<float>(to, 0));
    EXPECT_EQ(0.0f, Read<float>(to, 3));
}

// A refused pair must leave its target untouched and log both format numbers and both dimensions.
// Equal component widths do not make a pair convertible, as Color8 to UNorm8 shows.
TEST(VertexConversion, UnsupportedPairsAreLoggedAndSkipped)
{
    struct Case
    {
        uint8_t from, to;
        const char* message;
    };
    const Case cases[] = {
        {kVertexFormatColor8, kVertexFormatUNorm8, "(format 2 to 3, dimensions 4 to 4)"},
        {kVertexFormatFloat32, kVertexFormatUNorm16, "(format 0 to 5, dimensions 4 to 4)"},
        {kVertexFormatUInt8, kVertexFormatFloat32, "(format 7 to 0, dimensions 4 to 4)"},
        {kVertexFormatUNorm8, kVertexFormatSNorm8, "(format 3 to 4, dimensions 4 to 4)"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        GfxLogCapture log;
        OneChannel from(2, c.from, 4), to(2, c.to, 4);
        // A non-zero source makes any byte that is copied by mistake visible in the zeroed target.
        std::memset(from.bytes, 0x7F, sizeof(from.bytes));
        Convert(2, from, to);
        EXPECT_TRUE(log.Contains(std::string("Unsupported conversion of vertex data ") + c.message)) << c.message;
        for (uint8_t b : to.bytes)
            ASSERT_EQ(0, b);
    }
}

namespace
{
// Gives vertex v the position (v, v + 0.5, -v), so one component is enough to tell which vertex it
// came from. It steps by the channel's stride and therefore works for interleaved and split
// streams, but channel 0 must hold at least three 32-bit floats.
void FillPositions(VertexData& data)
{
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
    {
        float p[3] = {float(v), float(v) + 0.5f, -float(v)};
        std::memcpy(data.GetChannelPointer(0) + v * data.GetChannelStride(0), p, sizeof(p));
    }
}
} // namespace

// Follows the same vertices through growing, a change of stream layout and a resize to zero.
TEST(VertexDataResize, KeepsContents)
{
    VertexData data;
    uint32_t single[4] = {0xFF, 0, 0, 0};
    // Mask 0x05 selects channels 0 and 2: 12 bytes of position and 4 of colour, a stride of 16.
    data.Resize(10, 0x05, 0, single, GetDefaultChannelFormats());
    FillPositions(data);
    data.InitChannelsToDefault(0, 10, 0x04);
    // No channels are added and the third argument is 0, so the existing position and colour stay
    // while the count doubles.
    data.Resize(20, 0, 0, single, GetDefaultChannelFormats());
    ASSERT_EQ(20u, data.GetVertexCount());
    float p[3];
    std::memcpy(p, data.GetChannelPointer(0) + 9 * 16, sizeof(p));
    EXPECT_EQ(9.5f, p[1]);
    // Runs from vertex 10 at byte 160 to 16 bytes past the 320 bytes of data, so both the new
    // vertices and the padding behind them have to be zero.
    for (uint32_t i = 10 * 16; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(0, data.GetDataPtr()[i]) << i;

    // Moving colour to a second stream carries every vertex over.
    uint32_t split[4] = {0x01, 0x04, 0, 0};
    data.Resize(20, 0, 0, split, GetDefaultChannelFormats());
    // Twenty positions of 12 bytes end at 240, already a multiple of 16, so the second stream
    // follows with no gap.
    EXPECT_EQ(240u, data.GetStream(1).offset);
    std::memcpy(p, data.GetChannelPointer(0) + 9 * 12, sizeof(p));
    EXPECT_EQ(-9.0f, p[2]);
    EXPECT_EQ(0xFF, data.GetChannelPointer(2)[9 * 4 + 3]);
    // Vertex 10 came from growing the buffer, so its colour is zero and not the 0xFF that
    // InitChannelsToDefault wrote to the first ten.
    EXPECT_EQ(0, data.GetChannelPointer(2)[10 * 4]);

    // Zero vertices leave no buffer at all, hence the null pointer.
    data.Resize(0, 0, 0, split, GetDefaultChannelFormats());
    EXPECT_EQ(nullptr, data.GetDataPtr());
}

TEST(VertexDataResize, CopySubsetExtractAndDefaults)
{
    VertexData data;
    uint32_t single[4] = {0xFF, 0, 0, 0};
    data.Resize(4, 0x0F, 0, single, GetDefaultChannelFormats());
    // Has to run before FillPositions, because the mask 0x07 includes the positions and would
    // overwrite them.
    data.InitChannelsToDefault(0, 4, 0x07);
    FillPositions(data);
    // Both pointers lead into interleaved vertices, so the loop below steps by the whole vertex
    // size of 12 + 12 + 4 + 8 = 36 bytes.
    const uint8_t* normal = data.GetChannelPointer(1);
    const uint8_t* color = data.GetChannelPointer(2);
    for (uint32_t v = 0; v < 4; ++v)
        for (int b = 0; b < 12; ++b)
        {
            ASSERT_EQ(0, normal[v * data.GetVertexSize() + b]);
            // The loop covers the 12 bytes of a normal, but a colour has only 4; reading further
            // would reach the texture coordinate.
            if (b < 4)
            {
                ASSERT_EQ(0xFF, color[v * data.GetVertexSize() + b]);
            }
        }

    VertexData subset;
    // Copying only channel 0 packs the data again: the stride falls from 36 to 12, so vertex 3 is
    // found at byte 36. The copy takes the label passed here.
    subset.CopyConstruct(data, 0x01, kMemGfxDevice);
    EXPECT_EQ(kMemGfxDevice, subset.GetOwnerLabel());
    EXPECT_EQ(12u, subset.GetVertexSize());
    float p[3];
    std::memcpy(p, subset.GetChannelPointer(0) + 3 * 12, sizeof(p));
    EXPECT_EQ(3.5f, p[1]);

    // Extraction into a caller's array in its own format and dimension.
    float positions[4][4];
    VertexData target;
    // Wraps the caller's array as a four-component position channel, so the conversion writes
    // directly into it. The array is uninitialised, and its fourth component has to be set to 0
    // because the formats match.
    target.InitFromExternalChannel(positions, 4, 0, {kVertexFormatFloat32, 4});
    target.ConvertChannelsFrom(4, 0x01, data);
    EXPECT_EQ(2.0f, positions[2][0]);
    EXPECT_EQ(0.0f, positions[2][3]);
}

// Bytes are reversed within each component, never across a whole channel: floats in groups of
// four, halves in pairs. The four colour bytes 13 to 16 keep their order.
TEST(VertexDataResize, SwapEndianessReversesFloatComponents)
{
    VertexData data;
    uint32_t single[4] = {0xFF, 0, 0, 0};
    std::vector<VertexChannelFormat> formats(GetDefaultChannelFormats(), GetDefaultChannelFormats() + 8);
    formats[3] = {kVertexFormatFloat16, 2};
    data.Resize(2, 0x0D, 0, single, formats.data());
    // Checks the second vertex, so the swap also has to step correctly by the 20-byte stride (12 +
    // 4 + 4).
    uint8_t* v1 = data.GetDataPtr() + data.GetVertexSize();
    const uint8_t vertex[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::memcpy(v1, vertex, sizeof(vertex));
    data.SwapEndianess();
    const uint8_t expected[20] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 13, 14, 15, 16, 18, 17, 20, 19};
    EXPECT_EQ(0, std::memcmp(expected, v1, sizeof(expected)));
}
