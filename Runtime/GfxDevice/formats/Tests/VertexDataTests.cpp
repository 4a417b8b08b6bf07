// Vertex layouts: offsets, strides, stream alignment, the batching flag, the
// single-stream builders and the reading of stored (also legacy and damaged) layouts.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/VertexData.h"

namespace
{
// Bit n stands for channel n, so bits 0, 2 and 3 give 0x0D.
const uint32_t kPosColorUV = 0x0D; // position, colour, texcoord0

// Changes the table in place and returns a copy of the entry. The table must already have an entry
// for the channel, since the index is not checked.
VertexChannelFormat Formats(int channel, uint8_t format, uint8_t dimension,
                            std::vector<VertexChannelFormat>& table)
{
    table[channel] = {format, dimension};
    return table[channel];
}
} // namespace

// Channels are packed in channel order without gaps: 12 bytes of position, 4 of colour and 8 of
// texcoord give offsets 0, 12 and 16 and a stride of 24. A channel that is not in the mask is
// recorded with dimension 0.
TEST(VertexDataLayout, SingleStreamOffsetsStrideAndSize)
{
    VertexData data;
    uint32_t masks[4] = {0xFF, 0, 0, 0};
    data.UpdateStreams(10, kPosColorUV, 0, masks, GetDefaultChannelFormats());
    EXPECT_EQ(0, data.GetChannel(0).offset);
    EXPECT_EQ(12, data.GetChannel(2).offset);
    EXPECT_EQ(16, data.GetChannel(3).offset);
    EXPECT_EQ(24, data.GetStream(0).stride);
    EXPECT_EQ(24u, data.GetVertexSize());
    EXPECT_EQ(240u, data.GetDataSize());
    EXPECT_EQ(kPosColorUV, data.GetChannelMask());
    EXPECT_EQ(0, data.GetChannel(1).dimension);
}

// Stream 0 holds 10 * 20 = 200 bytes, and stream 1 starts at the next multiple of 16, 208. The end
// of the last stream is not rounded: 208 + 10 * 4 = 248.
TEST(VertexDataLayout, SecondStreamStartsOnSixteenBytes)
{
    VertexData data;
    uint32_t masks[4] = {0x09, 0x04, 0, 0};
    data.UpdateStreams(10, kPosColorUV, 0, masks, GetDefaultChannelFormats());
    EXPECT_EQ(20, data.GetStream(0).stride);
    EXPECT_EQ(0u, data.GetStream(0).offset);
    EXPECT_EQ(4, data.GetStream(1).stride);
    EXPECT_EQ(208u, data.GetStream(1).offset);
    EXPECT_EQ(1, data.GetChannel(2).stream);
    EXPECT_EQ(0, data.GetChannel(2).offset);
    EXPECT_EQ(248u, data.GetDataSize());
}

// Both the formats and the vertex size matter. One 2-byte texcoord makes a vertex of 14 bytes,
// which is not batchable; a second one brings it to 16 and is accepted, although it starts at
// offset 14. A half position or tangent is refused even where the vertex size is a multiple of 4.
TEST(VertexDataLayout, BatchableFlag)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        std::vector<std::pair<int, VertexChannelFormat>> formats;
        bool batchable;
    };
    const Case cases[] = {
        {"half position", 0x01, {{0, {kVertexFormatFloat16, 4}}}, false},
        {"one 2-byte texcoord", 0x09, {{3, {kVertexFormatFloat16, 1}}}, false},
        {"two 2-byte texcoords", 0x19, {{3, {kVertexFormatFloat16, 1}}, {4, {kVertexFormatFloat16, 1}}}, true},
        {"byte colour", 0x05, {}, true},
        {"half tangent", 0x81, {{7, {kVertexFormatFloat16, 4}}}, false},
    };
    for (const Case& c : cases)
    {
        // Each case starts again from the default table, so the overrides of one case do not reach
        // the next.
        std::vector<VertexChannelFormat> formats(GetDefaultChannelFormats(), GetDefaultChannelFormats() + 8);
        for (auto& f : c.formats)
            formats[f.first] = f.second;
        VertexData data;
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        data.UpdateStreams(4, c.mask, 0, masks, formats.data());
        EXPECT_EQ(c.batchable, data.IsBatchable()) << c.name;
    }
}

// Calls UpdateStreams repeatedly on one object, because each call builds on the channels and
// formats left by the previous one.
TEST(VertexDataLayout, KeepMaskAndExistingFormats)
{
    VertexData data;
    uint32_t masks[4] = {0xFF, 0, 0, 0};
    std::vector<VertexChannelFormat> formats(GetDefaultChannelFormats(), GetDefaultChannelFormats() + 8);
    Formats(0, kVertexFormatFloat16, 4, formats);
    data.UpdateStreams(4, 0x01, 0, masks, formats.data());
    // Adding the normal keeps position's own half format even with default formats passed.
    data.UpdateStreams(4, 0x02, 0, masks, GetDefaultChannelFormats());
    EXPECT_EQ(0x03u, data.GetChannelMask());
    EXPECT_EQ(kVertexFormatFloat16, data.GetChannel(0).format);
    // The kept position takes four halves, 8 bytes, so the normal starts at 8 and not at the 12 of
    // a default position.
    EXPECT_EQ(8, data.GetChannel(1).offset);
    // The keep mask drops what it does not keep.
    data.UpdateStreams(4, 0, 0x01, masks, GetDefaultChannelFormats());
    // Passing 0x01 as the third argument turns the mask 0x03 into 0x02: position is gone, and the
    // normal moves down to offset 0.
    EXPECT_EQ(0x02u, data.GetChannelMask());
    EXPECT_EQ(0, data.GetChannel(0).dimension);
    EXPECT_EQ(0, data.GetChannel(1).offset);
}

// The builders work on plain arrays, return the stride and fill in only the entries whose bit is
// set in the mask.
TEST(VertexDataLayout, SingleStreamBuilders)
{
    VertexChannelFormat pairs[8] = {};
    pairs[0] = {kVertexFormatFloat32, 3};
    pairs[2] = {kVertexFormatColor8, 4};
    pairs[3] = {kVertexFormatFloat32, 2};
    VertexChannel records[8];
    // The value 9 marks records that have not been written, so the loop below can tell that
    // unselected channels were left alone.
    for (VertexChannel& r : records)
        r = {9, 9, 9, 9};
    EXPECT_EQ(24, BuildSingleStreamChannels(0x0D, pairs, records));
    EXPECT_EQ(12, records[2].offset);
    EXPECT_EQ(16, records[3].offset);
    EXPECT_EQ(0, records[0].stream);
    for (int c : {1, 4, 5, 6, 7})
        EXPECT_EQ(9, records[c].dimension) << c;

    uint8_t offsets[8] = {};
    EXPECT_EQ(24, BuildSingleStreamOffsets(0x0D, pairs, offsets));
    EXPECT_EQ(16, offsets[3]);
    // The offsets array is optional; null still returns the stride.
    EXPECT_EQ(24, BuildSingleStreamOffsets(0x0D, pairs, nullptr));

    VertexChannelFormat other[8] = {};
    other[2] = {kVertexFormatFloat32, 4}; // ignored: channel 2 is in mask A
    other[1] = {kVertexFormatFloat32, 3};
    // Channel 2 is in both masks and keeps its format from the first table. The merged channels
    // are laid out in channel order, not table by table: position 0, normal 12, colour 24,
    // texcoord 28, which makes 36 bytes.
    EXPECT_EQ(36, BuildSingleStreamChannelsMerged(0x0D, pairs, 0x06, other, records));
    EXPECT_EQ(12, records[1].offset);
    EXPECT_EQ(kVertexFormatColor8, records[2].format);
    EXPECT_EQ(24, records[2].offset);
}

// Wrapping outside memory copies nothing and takes no ownership. The inner scope makes the
// destructor run while the stack array is still alive.
TEST(VertexDataLayout, ExternalChannelIsNotFreed)
{
    float uvs[8] = {};
    {
        VertexData view;
        view.InitFromExternalChannel(uvs, 4, kShaderChannelTexCoord0, {kVertexFormatFloat32, 2});
        EXPECT_EQ(8u, view.GetVertexSize());
        EXPECT_EQ(32u, view.GetDataSize());
        EXPECT_EQ(reinterpret_cast<uint8_t*>(uvs), view.GetDataPtr());
        // The mask is derived from the channel number: channel 3 gives 1 << 3 = 0x08.
        EXPECT_EQ(0x08u, view.GetChannelMask());
    }
    SUCCEED(); // ASan reports a free of stack memory otherwise
}

TEST(VertexDataLayout, BufferIsZeroedWithPadding)
{
    VertexData data;
    uint32_t masks[4] = {0xFF, 0, 0, 0};
    data.UpdateStreams(3, 0x01, 0, masks, GetDefaultChannelFormats());
    // A separate step after UpdateStreams, which settles the layout and size that the allocation
    // needs.
    data.AllocateBuffer();
    ASSERT_NE(nullptr, data.GetDataPtr());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32);
    // Three positions take 36 bytes, and the 16 bytes of padding after them must be zero as well.
    for (size_t i = 0; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(0, data.GetDataPtr()[i]);
    VertexData other;
    // Exchanges the buffer along with the layout; the other object was empty, so the first one is
    // left with a null pointer.
    other.Swap(data);
    EXPECT_EQ(nullptr, data.GetDataPtr());
    EXPECT_EQ(36u, other.GetDataSize());
}

// Covers the three record counts that are accepted: eight, six and none. In each case the offsets
// come from the formats, and a caller sees current channel numbers.
TEST(VertexDataRead, StoredLayouts)
{
    // Eight records: stored offsets are ignored and recomputed.
    VertexChannel eight[8] = {};
    eight[0] = {0, 99, kVertexFormatFloat32, 3};
    eight[2] = {1, 77, kVertexFormatColor8, 4};
    std::vector<uint8_t> bytes(200, 0xAB);
    VertexData data;
    ASSERT_TRUE(data.ReadStored(0x05, 10, eight, 8, bytes.data(), bytes.size()));
    EXPECT_EQ(0, data.GetChannel(0).offset);
    // Ten positions take 120 bytes, so the colour stream starts at 128 and the stored offset 77
    // plays no part.
    EXPECT_EQ(128u, data.GetStream(1).offset);
    // The layout needs only 128 + 40 = 168 bytes, but the size stays at the 200 bytes that were
    // stored, and the zero padding begins after those.
    EXPECT_EQ(200u, data.GetDataSize());
    EXPECT_EQ(0xAB, data.GetDataPtr()[199]);
    EXPECT_EQ(0, data.GetDataPtr()[200]);

    // Six records: the sixth is the tangent, a Color8 colour gets four components.
    VertexChannel six[6] = {};
    six[0] = {0, 0, kVertexFormatFloat32, 3};
    six[2] = {0, 12, kVertexFormatColor8, 1};
    six[5] = {0, 16, kVertexFormatFloat32, 4};
    std::vector<uint8_t> sixBytes(64);
    VertexData legacy;
    ASSERT_TRUE(legacy.ReadStored(0x25, 2, six, 6, sixBytes.data(), sixBytes.size()));
    // Old bit 5 becomes bit 7, so 0x25 turns into 0x85 while bits 0 and 2 keep their places.
    EXPECT_EQ(0x85u, legacy.GetChannelMask());
    EXPECT_EQ(4, legacy.GetChannel(7).dimension);
    // The colour was stored with dimension 1 but takes four bytes, so the tangent follows at 12 +
    // 4 = 16.
    EXPECT_EQ(16, legacy.GetChannel(7).offset);
    EXPECT_EQ(4, legacy.GetChannel(2).dimension);

    // No records: the old mask is renumbered and default formats are used.
    std::vector<uint8_t> plain(4 * 40);
    VertexData old;
    ASSERT_TRUE(old.ReadStored(0x23, 4, nullptr, 0, plain.data(), plain.size()));
    EXPECT_EQ(0x83u, old.GetChannelMask());
    // Mask 0x23 means position, normal and tangent: 12 + 12 + 16 = 40 bytes for each vertex.
    EXPECT_EQ(40u, old.GetVertexSize());
    EXPECT_EQ(kVertexFormatFloat32, old.GetChannel(7).format);
    EXPECT_EQ(4, old.GetChannel(7).dimension);
}

// Each case spoils one property of a layout that otherwise fits: ten positions of 12 bytes need
// 120 bytes, and 119 is one too few. Refusal has to log its reason and leave an empty channel
// mask. The dimension of 200 comes with 8000 bytes, exactly what it would need, so only the range
// check can refuse it.
TEST(VertexDataRead, DamagedStoredDataIsRefused)
{
    struct Case
    {
        const char* name;
        VertexChannel position;
        size_t recordCount;
        size_t byteCount;
        const char* error;
    };
    const Case cases[] = {
        {"stream above 3", {4, 0, kVertexFormatFloat32, 3}, 8, 120, "Invalid vertex channel"},
        {"format above 12", {0, 0, 13, 3}, 8, 120, "Invalid vertex channel"},
        {"dimension above 4", {0, 0, kVertexFormatFloat32, 200}, 8, 8000, "Invalid vertex channel"},
        {"too few bytes", {0, 0, kVertexFormatFloat32, 3}, 8, 119, "smaller than its channel layout"},
        {"seven records", {0, 0, kVertexFormatFloat32, 3}, 7, 120, "Unknown shader channel count"},
    };
    for (const Case& c : cases)
    {
        GfxLogCapture log;
        // Always eight records, even when a case passes a count of seven, so only the count
        // differs and not the memory behind it.
        VertexChannel records[8] = {};
        records[0] = c.position;
        std::vector<uint8_t> bytes(c.byteCount);
        VertexData data;
        data.ReadStored(0x01, 10, records, c.recordCount, bytes.data(), bytes.size());
        EXPECT_TRUE(log.Contains(c.error)) << c.name;
        EXPECT_EQ(0u, data.GetChannelMask()) << c.name;
    }
}
