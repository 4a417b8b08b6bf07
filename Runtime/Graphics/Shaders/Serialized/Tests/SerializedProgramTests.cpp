// The stored layout of sub-programs and their parameter records: byte-exact streams of the
// documented layouts, narrowed integers, counts checked against the data, and round trips
// through the binary and the type-tree readers.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Little-endian helpers for spelling out expected streams.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // The lowest byte goes first: 0x120 becomes 20 01 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The offsets are used by other tests that patch or inspect single bytes: blob index at 0, channel
// count at 4, source map at 8, keyword count at 12, tier at 16, program type at 17, the first
// parameter count at 20 and the requirements at 52.
std::vector<uint8_t> EmptySubProgramBytes()
{
    std::vector<uint8_t> out;
    PutU32(out, 0xFFFFFFFFu);            // no blob entry
    PutU32(out, 0);                      // no channels
    PutU32(out, 0);                      // source map
    PutU32(out, 0);                      // no keywords
    out.insert(out.end(), {3, 0, 0, 0}); // every tier, kind 0, padding
    for (int i = 0; i < 8; ++i)
        PutU32(out, 0); // the eight parameter arrays
    PutU32(out, 0);     // requirements
    return out;
}

// Puts one record into each of the eight parameter arrays and refers to names by index, so no
// registry is needed. The constant buffer and its binding share name index 7.
SerializedSubProgram MakeFullSubProgram()
{
    SerializedSubProgram sub;
    sub.m_BlobIndex = 7;
    sub.m_Channels.m_Channels.push_back({0, 12});
    // A negative source checks that the stored byte is sign-extended when read.
    sub.m_Channels.m_Channels.push_back({-1, 27});
    sub.m_Channels.m_SourceMap = 5;
    sub.m_KeywordIndices.push_back(2);
    sub.m_KeywordIndices.push_back(9);
    sub.m_ShaderHardwareTier = 1;
    sub.m_GpuProgramType = 23;
    VectorParameter vector;
    vector.m_NameIndex = 3;
    vector.m_Index = 16;
    vector.m_ArraySize = 2;
    vector.m_Type = 1;
    vector.m_Dim = 4;
    sub.m_VectorParams.push_back(vector);
    MatrixParameter matrix;
    matrix.m_NameIndex = 4;
    matrix.m_Index = 64;
    matrix.m_Type = 0;
    matrix.m_RowCount = 4;
    sub.m_MatrixParams.push_back(matrix);
    TextureParameter texture;
    texture.m_NameIndex = 5;
    texture.m_Index = 1;
    texture.m_SamplerIndex = -1;
    texture.m_Dim = 2;
    sub.m_TextureParams.push_back(texture);
    BufferBinding buffer;
    buffer.m_NameIndex = 6;
    buffer.m_Index = 2;
    sub.m_BufferParams.push_back(buffer);
    ConstantBuffer block;
    block.m_NameIndex = 7;
    block.m_MatrixParams.push_back(matrix);
    block.m_VectorParams.push_back(vector);
    block.m_Size = 96;
    sub.m_ConstantBuffers.push_back(block);
    BufferBinding blockBinding;
    blockBinding.m_NameIndex = 7;
    blockBinding.m_Index = 1;
    sub.m_ConstantBufferBindings.push_back(blockBinding);
    UAVParameter uav;
    uav.m_NameIndex = 8;
    uav.m_Index = 3;
    uav.m_OriginalIndex = 5;
    sub.m_UAVParams.push_back(uav);
    sub.m_Samplers.push_back({0xFFFFFF02u, 4});
    sub.m_ShaderRequirements = 0x21;
    return sub;
}

// Wraps the sub-program in a named field, so that it appears in a type tree as the child "sub" of
// the root.
struct SubProgramHolder
{
    SerializedSubProgram sub;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(sub, "sub"); }
};

// Every field of a read record shows in its bytes written again; the layout itself is pinned by
// the golden streams above.
void ExpectSameSubProgram(SubProgramHolder& read, ByteArray& written)
{
    // A failed ASSERT returns from this helper only, and does so before the element accesses below
    // could index an empty array.
    ASSERT_EQ(ToVector(WriteToBytes(read)), ToVector(written));
    // Comparing bytes cannot catch a missing sign extension: a channel source read as 255 instead
    // of -1 is written as 0xFF again. The values are therefore checked directly as well.
    EXPECT_EQ(read.sub.m_Samplers[0].sampler, 0xFFFFFF02u);
    EXPECT_EQ(read.sub.m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(read.sub.m_Channels.m_Channels[1].source, -1);
    EXPECT_EQ(read.sub.m_ConstantBuffers[0].m_VectorParams[0].m_Dim, 4);
}
} // namespace

// The sum is four 4-byte values, 4 bytes for tier, type and padding, eight counts of 4 bytes and
// the requirements: 16 + 4 + 32 + 4 = 56.
TEST(SerializedProgramTest, EmptySubProgramIsFiftySixBytes)
{
    SerializedSubProgram sub;
    EXPECT_EQ(ToVector(WriteToBytes(sub)), EmptySubProgramBytes());
}

// Each case fills one part of an otherwise empty sub-program and names the bytes that part
// takes at the front of the stream, padding included.
TEST(SerializedProgramTest, ChannelAndKeywordArraysArePaddedToFourBytes)
{
    struct Case
    {
        const char* what;
        int channels;
        int keywords;
        size_t expectedSize;
        std::vector<uint8_t> expectedAfterBlobIndex;
    };
    // The first case reads as count 3, the pairs (0, 12), (1, 13) and (2, 14), two zero bytes,
    // source map 9 and keyword count 0. The second has channel count 0, source map 9, count 5, the
    // indices 1 to 5 as two bytes each, and two zero bytes.
    const Case cases[] = {
        {"three channels: 4 + 6 bytes, 2 of padding, then the source map", 3, 0, 56 + 6 + 2, {3,  0, 0,  0, 0, 12, 1,
                                                                                              13, 2, 14, 0, 0, 9,  0,
                                                                                              0,  0, 0,  0, 0, 0}},
        {"five keyword indices: 4 + 10 bytes, 2 of padding", 0, 5, 56 + 10 + 2, {0, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0,
                                                                                 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SerializedSubProgram sub;
        for (int i = 0; i < c.channels; ++i)
            sub.m_Channels.m_Channels.push_back({i, 12 + i});
        // A source map that is not zero marks where the channel padding ends; with 0 a missing or
        // surplus pad byte could go unseen.
        sub.m_Channels.m_SourceMap = 9;
        for (int i = 0; i < c.keywords; ++i)
            sub.m_KeywordIndices.push_back(uint16_t(i + 1));
        const std::vector<uint8_t> bytes = ToVector(WriteToBytes(sub));
        // The range below would run past the end of a shorter stream, so the size is checked
        // first. The 4 skips the blob index.
        ASSERT_GE(bytes.size(), 4 + c.expectedAfterBlobIndex.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + c.expectedAfterBlobIndex.size()),
                  c.expectedAfterBlobIndex);
        EXPECT_EQ(bytes.size(), c.expectedSize);
    }
}

// The size is name index 4, matrix count 4, one matrix 16, vector count 4, two vectors 32 and
// block size 4. That puts the vector count at 4 + 4 + 16 = 24 and the block size at 28 + 32 = 60.
TEST(SerializedProgramTest, ConstantBufferOfOneMatrixAndTwoVectorsIsSixtyFourBytes)
{
    ConstantBuffer block;
    block.m_NameIndex = 1;
    block.m_MatrixParams.resize(1);
    block.m_VectorParams.resize(2);
    block.m_Size = 96;
    const std::vector<uint8_t> bytes = ToVector(WriteToBytes(block));
    ASSERT_EQ(bytes.size(), 64u);
    // Matrices come first: the count 1 right after the name index, the vectors' count 2 after one
    // 16-byte matrix record.
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[24], 2);
    EXPECT_EQ(bytes[60], 96);
}

TEST(SerializedProgramTest, NarrowFieldsAreSignExtendedOnReadAndTruncatedOnWrite)
{
    struct Case
    {
        int32_t written;
        uint8_t storedByte;
        int32_t readBack;
    };
    // Only the low byte is stored: 384 is 0x180, so 0x80 is written and reads back as -128.
    // Likewise 255 comes back as -1, so only values from -128 to 127 survive a round trip.
    const Case cases[] = {{3, 3, 3}, {-1, 0xFF, -1}, {255, 0xFF, -1}, {2, 2, 2}, {384, 0x80, -128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        SerializedSubProgram sub;
        sub.m_ShaderHardwareTier = c.written;
        sub.m_GpuProgramType = c.written;
        ByteArray bytes = WriteToBytes(sub);
        // Tier and program type sit at 16 and 17 because the blob index, the empty channel array,
        // the source map and the empty keyword array take 4 bytes each before them.
        EXPECT_EQ(bytes[16], c.storedByte);
        EXPECT_EQ(bytes[17], c.storedByte);
        SerializedSubProgram read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.m_ShaderHardwareTier, c.readBack);
        EXPECT_EQ(read.m_GpuProgramType, c.readBack);
    }
}

// The sizes include each record's padding. The constant buffer offsets and the corrupt vector
// count in the other tests rely on the 16-byte records.
TEST(SerializedProgramTest, ParameterRecordsHaveTheirStoredSizes)
{
    VectorParameter vector;
    MatrixParameter matrix;
    TextureParameter texture;
    BufferBinding buffer;
    UAVParameter uav;
    SamplerParameter sampler;
    EXPECT_EQ(WriteToBytes(vector).size(), 16u);
    EXPECT_EQ(WriteToBytes(matrix).size(), 16u);
    EXPECT_EQ(WriteToBytes(texture).size(), 16u);
    EXPECT_EQ(WriteToBytes(buffer).size(), 8u);
    EXPECT_EQ(WriteToBytes(uav).size(), 12u);
    EXPECT_EQ(WriteToBytes(sampler).size(), 8u);
}

TEST(SerializedProgramTest, FullSubProgramRoundTripsThroughBothReaders)
{
    SubProgramHolder written;
    written.sub = MakeFullSubProgram();
    ByteArray bytes = WriteToBytes(written);

    SubProgramHolder binary;
    // The returned count must equal the stream's length, which shows that the reader neither
    // stopped early nor lost its place.
    EXPECT_EQ(ReadFromBytes(bytes, binary), bytes.size());
    ExpectSameSubProgram(binary, bytes);

    // The tree is built from the filled object that wrote the bytes, so it describes exactly the
    // layout the second reader has to follow.
    TypeTree tree;
    BuildTypeTree(written, tree);
    SubProgramHolder safe;
    SafeReadFromBytes(tree, bytes, safe);
    ExpectSameSubProgram(safe, bytes);
}

TEST(SerializedProgramTest, TypeTreeCarriesVersionAndAlignmentWhereTheLayoutPads)
{
    SubProgramHolder holder;
    holder.sub = MakeFullSubProgram();
    TypeTree tree;
    BuildTypeTree(holder, tree);
    const TypeTreeIterator sub = tree.Root().FindChild("sub");
    ASSERT_FALSE(sub.IsNull());
    EXPECT_STREQ(sub.Type(), "SerializedSubProgram");
    EXPECT_EQ(sub->m_Version, 2);
    struct Case
    {
        const char* field;
        bool aligned;
    };
    // The flag belongs to the last narrow field before the padding. The tier byte is followed
    // directly by the program type, so only the latter is aligned and one pad of two bytes serves
    // both.
    const Case cases[] = {{"m_BlobIndex", false},         {"m_KeywordIndices", true}, {"m_ShaderHardwareTier", false},
                          {"m_GpuProgramType", true},     {"m_VectorParams", true},   {"m_Samplers", true},
                          {"m_ShaderRequirements", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        const TypeTreeIterator node = sub.FindChild(c.field);
        ASSERT_FALSE(node.IsNull());
        // A container carries the flag on its "Array" child.
        const TypeTreeIterator array = node.FindChild("Array");
        // The flag is accepted on either node; a plain field has no "Array" child and counts with
        // its own flag alone.
        const uint32_t flags = node->m_MetaFlag | (array.IsNull() ? 0u : array->m_MetaFlag);
        EXPECT_EQ((flags & kAlignBytesFlag) != 0, c.aligned);
    }
    // Children() steps to the "Array" node, whose "data" child describes one element of the
    // vector.
    const TypeTreeIterator vectorData = sub.FindChild("m_VectorParams").Children().FindChild("data");
    ASSERT_FALSE(vectorData.IsNull());
    // Inside a vector record the padding follows m_Dim, not m_Type, so the two narrow fields lie
    // next to each other.
    EXPECT_NE(vectorData.FindChild("m_Dim")->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_EQ(vectorData.FindChild("m_Type")->m_MetaFlag & kAlignBytesFlag, 0u);
}

// A count that the remaining bytes cannot hold is corrupt: nothing is allocated for it.
TEST(SerializedProgramTest, CountsBeyondTheDataReadAsEmpty)
{
    SerializedSubProgram sub;
    std::vector<uint8_t> bytes = EmptySubProgramBytes();
    // The vector parameter count claims three records (48 bytes) where 32 bytes remain.
    bytes[20] = 3;
    ByteArray data(kMemTempAlloc);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    ReadFromBytes(data, sub);
    EXPECT_TRUE(sub.m_VectorParams.empty());

    // The first count is put back to 0, so that only the channel count is wrong now. After it 56 -
    // 8 = 48 bytes remain, far fewer than the 510 claimed.
    bytes[20] = 0;
    bytes[4] = 0xFF; // a channel count of 255: 510 bytes
    data.assign(bytes.data(), bytes.data() + bytes.size());
    SerializedSubProgram channels;
    ReadFromBytes(data, channels);
    EXPECT_TRUE(channels.m_Channels.m_Channels.empty());
}
