// The serialized form of vertex data: byte-exact writing, reading back, and
// damaged stored data read without touching memory outside the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/VertexDataTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
typedef dynamic_array<uint8_t> ByteArray;

ByteArray Write(VertexData& data)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(data, "m_VertexData");
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

void Read(ByteArray& bytes, VertexData& data)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    transfer.TransferRoot(data, "m_VertexData");
    transfer.GetCachedReader().End();
}

void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

TEST(VertexDataTransfer, GoldenBytesRoundTrip)
{
    // Two vertices of position and colour, colour in stream 1 (at 32: 24 rounded up to 16).
    VertexData data;
    uint32_t masks[4] = {0x01, 0x04, 0, 0};
    data.Resize(2, 0x05, 0, masks, GetDefaultChannelFormats());
    for (size_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i + 1);

    // Expected from the stored layout: mask, count, 8 records, then the byte count and bytes padded to 4.
    std::vector<uint8_t> expected;
    Append32(expected, 0x05);
    Append32(expected, 2);
    Append32(expected, 8);
    const uint8_t records[32] = {0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 2, 4};
    expected.insert(expected.end(), records, records + 32);
    Append32(expected, 40);
    for (int i = 0; i < 40; ++i)
        expected.push_back(uint8_t(i + 1));

    ByteArray bytes = Write(data);
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    VertexData back;
    Read(bytes, back);
    EXPECT_EQ(0x05u, back.GetChannelMask());
    EXPECT_EQ(32u, back.GetStream(1).offset);
    ASSERT_EQ(40u, back.GetDataSize());
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr(), back.GetDataPtr(), 40));
}

TEST(VertexDataTransfer, DamagedRecordsReadAsEmptyData)
{
    GfxLogCapture log;
    std::vector<uint8_t> stored;
    Append32(stored, 0x01);
    Append32(stored, 1000000); // a vertex count far beyond the bytes that follow
    Append32(stored, 8);
    const uint8_t records[32] = {0, 0, 0, 3};
    stored.insert(stored.end(), records, records + 32);
    Append32(stored, 12);
    for (int i = 0; i < 12; ++i)
        stored.push_back(0);
    ByteArray bytes(kMemTempAlloc);
    for (uint8_t b : stored)
        bytes.push_back(b);
    VertexData data;
    Read(bytes, data);
    EXPECT_TRUE(log.Contains("smaller than its channel layout"));
    EXPECT_EQ(0u, data.GetChannelMask());
    EXPECT_EQ(0u, data.GetVertexCount());
    EXPECT_EQ(nullptr, data.GetDataPtr());
}
