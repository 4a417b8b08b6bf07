// Program data blocks and binary sub-program entries: the table's bounds, the parse into a
// stored sub-program record, and the entries it must refuse. Entries are written with the
// authoring library's writer in the layout the loader reads.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"

namespace
{
// Records are allocated by the engine under the kMemShader label, so they have to be released
// through EngineDelete with that same label and not by the default delete.
struct RecordDeleter
{
    void operator()(SerializedSubProgram* record) const { EngineDelete(record, kMemShader); }
};
using RecordPtr = std::unique_ptr<SerializedSubProgram, RecordDeleter>;

// Takes ownership of the parsed record. A refused entry gives a null pointer, which the tests
// compare with nullptr.
RecordPtr Read(const std::vector<uint8_t>& entry)
{
    return RecordPtr(ReadBinarySubProgram(entry.data(), entry.size()));
}

std::vector<uint8_t> Entry(const BinarySubProgramDesc& desc)
{
    std::vector<uint8_t> out;
    WriteBinarySubProgram(desc, out);
    return out;
}

// Overwrites four bytes in place, lowest byte first: 0x20000000 is stored as 00 00 00 20. The
// vector does not grow, so at + 4 must not pass its end.
void PutWordAt(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// Entries register their keywords: the registry lives for each test.
class ShaderProgramData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This must be read before initialising, which would make the answer true in every case.
        // TearDown then removes the registry only if this fixture created it.
        m_OwnsKeywords = !AreShaderKeywordsInitialized();
        InitializeShaderKeywords();
    }
    void TearDown() override
    {
        if (m_OwnsKeywords)
            CleanupShaderKeywords();
    }
    bool m_OwnsKeywords = false;
};

// Describes an entry that uses each part of the format at least once. The parse test checks these
// values one by one and the truncation test cuts the result at each length, so a change here has
// to be carried over to the parse test.
BinarySubProgramDesc FullDesc()
{
    BinarySubProgramDesc desc;
    desc.programType = 5;
    desc.keywords = {"FOG_EXP", "ab"};
    desc.code = "void main(){}"; // 13 bytes: 3 filler bytes follow
    desc.sourceMap = 0x100;
    desc.channels = {{0, 12}, {3, 16}, {2, 12}, {5, -1}};
    // The first group does not become a constant buffer. Its parameters go straight into the
    // record, and its name and size have no place there, hence the arbitrary values.
    BinarySubProgramDesc::Group loose;
    loose.name = "ignored";
    loose.size = 999;
    // After the name and a type come rows, columns, the matrix flag, the array size and the index.
    // "_Mat" is thus a matrix of 3 rows and 4 columns, array size 2, at index 32.
    loose.parameters = {{"_Color", 0, 1, 4, false, 0, 16}, {"_Mat", 0, 3, 4, true, 2, 32}};
    BinarySubProgramDesc::Group buffer;
    buffer.name = "PerDraw";
    buffer.size = 72;
    buffer.parameters = {{"_Scale", 0, 1, 2, false, 0, 64}, {"_World", 0, 4, 4, true, 0, 0}};
    desc.groups = {loose, buffer};
    // Each binding is a name, a kind, an index and an extra word. Kinds 0 to 4 end up as texture,
    // constant buffer, buffer, UAV and sampler. Kind 9 is none of these and leaves no trace in the
    // record, but does not make the entry malformed.
    desc.bindings = {{"_MainTex", 0, 1, 0xFFFFFF02u},
                     {"_Other", 0, 2, 0x304},
                     {"PerDraw", 1, 3, 0},
                     {"_Data", 2, 4, 0},
                     {"_Out", 3, 5, 6},
                     {"unused", 4, 7, 0x55},
                     {"_Odd", 9, 8, 0}};
    return desc;
}

TEST_F(ShaderProgramData, EntriesAreFoundOnlyInsideTheBlock)
{
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5}, second = {6, 7, 8, 9};
    // A block starts with a 4-byte count, followed by an offset and a length of 4 bytes each for
    // every entry. Entry 1 therefore has its offset at byte 4 + 8 and its length at 8 + 8, the
    // positions patched below.
    const std::vector<uint8_t> block = WriteProgramData({first, second});
    const uint8_t* entry = nullptr;
    size_t length = 0;
    ASSERT_TRUE(FindProgramDataEntry(block.data(), block.size(), 1, entry, length));
    EXPECT_EQ(std::vector<uint8_t>(entry, entry + length), second);
    ASSERT_TRUE(FindProgramDataEntry(block.data(), block.size(), 0, entry, length));
    EXPECT_EQ(std::vector<uint8_t>(entry, entry + length), first);

    // A lookup has three outcomes: not found, found with a length, and found with length 0 for an
    // entry whose offset or length is bad.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
        uint32_t index;
        bool found;
        size_t length;
    };
    std::vector<uint8_t> fiveEntries = WriteProgramData({first, first, first, first, first});
    std::vector<uint8_t> countPastTable = block;
    // At 8 bytes an entry, 0x20000000 entries take 0x100000000 bytes, which becomes 0 in 32-bit
    // arithmetic. The bounds check must not be done in a way that lets this count look small.
    PutWordAt(countPastTable, 0, 0x20000000u); // the table would need 2 GiB
    std::vector<uint8_t> offsetOutside = block;
    PutWordAt(offsetOutside, 4 + 8, uint32_t(block.size() + 1));
    std::vector<uint8_t> lengthOutside = block;
    // The length alone would fit in the block, but the entry starts after the count and the table,
    // so offset plus length passes the end.
    PutWordAt(lengthOutside, 8 + 8, uint32_t(block.size()));
    std::vector<uint8_t> wrappingLength = block;
    // Added to an offset in 32 bits, this length wraps to the offset minus 16, which would seem to
    // lie inside the block. The check has to hold without relying on that sum.
    PutWordAt(wrappingLength, 8 + 8, 0xFFFFFFF0u);
    const Case cases[] = {
        {"empty block", {}, 0, false, 0},
        {"shorter than the count", {1, 0, 0}, 0, false, 0},
        {"index 5 of 5 entries", fiveEntries, 5, false, 0},
        {"index 4 of 5 entries", fiveEntries, 4, true, 5},
        {"count whose table passes the block", countPastTable, 0, false, 0},
        {"offset outside: found, malformed", offsetOutside, 1, true, 0},
        {"length outside: found, malformed", lengthOutside, 1, true, 0},
        {"length that wraps: found, malformed", wrappingLength, 1, true, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindProgramDataEntry(c.block.data(), c.block.size(), c.index, entry, length), c.found) << c.what;
        // The same length variable serves all rows and still holds 5 from the lookup above when
        // the first row runs. A failed lookup therefore has to set it to 0 itself.
        EXPECT_EQ(length, c.length) << c.what;
    }
}

TEST_F(ShaderProgramData, ProgramTypeNeedsTheMagicAndEightBytes)
{
    std::vector<uint8_t> entry = Entry(FullDesc());
    EXPECT_EQ(GetBinarySubProgramType(entry.data(), entry.size()), 5);
    // The magic and the type fill the first 8 bytes, so the type can be read from the header
    // alone, without the rest of the entry.
    EXPECT_EQ(GetBinarySubProgramType(entry.data(), 8), 5);
    EXPECT_EQ(GetBinarySubProgramType(entry.data(), 7), 0);
    // An entry of exactly 8 bytes reports its type but does not parse.
    EXPECT_EQ(ReadBinarySubProgram(entry.data(), 8), nullptr);
    // Flipping one bit of the first byte spoils the magic. The type is then reported as 0 and the
    // parse is refused, although the rest of the entry is unchanged.
    entry[0] ^= 1;
    EXPECT_EQ(GetBinarySubProgramType(entry.data(), entry.size()), 0);
    EXPECT_EQ(Read(entry), nullptr);
}

TEST_F(ShaderProgramData, AnEntryParsesIntoTheRecord)
{
    // The entry's bytes are a temporary that is gone after this statement. The code and the names
    // checked below must therefore have been copied into the record.
    RecordPtr record = Read(Entry(FullDesc()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_GpuProgramType, 5);
    // The description sets neither tier, requirements nor blob index. These are the values a
    // record has when it comes from a binary entry.
    EXPECT_EQ(record->m_ShaderHardwareTier, 3);
    EXPECT_EQ(record->m_ShaderRequirements, 0);
    EXPECT_EQ(record->m_BlobIndex, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(record->m_ProgramCode.begin(), record->m_ProgramCode.end()), "void main(){}");
    // Keywords are registered; "FOG_EXP" is a built-in one with a fixed index.
    ShaderKeywordSet keywords;
    keywords.Enable(GetOrAddShaderKeyword("FOG_EXP"));
    keywords.Enable(GetOrAddShaderKeyword("ab"));
    EXPECT_EQ(record->m_KeywordSet, keywords);
    EXPECT_EQ(record->m_KeywordSet.Count(), 2);
    EXPECT_EQ(GetOrAddShaderKeyword("FOG_EXP"), 17);

    // Target 12 bound twice: the later source wins; target -1 binds nothing but sets its bit.
    ASSERT_EQ(record->m_Channels.m_Channels.size(), 2u);
    EXPECT_EQ(record->m_Channels.m_Channels[0].source, 2);
    EXPECT_EQ(record->m_Channels.m_Channels[0].target, 12);
    EXPECT_EQ(record->m_Channels.m_Channels[1].source, 3);
    EXPECT_EQ(record->m_Channels.m_Channels[1].target, 16);
    // The map starts from the stored 0x100 and gains one bit per source: 1 + 8 + 4 + 32 = 0x2D, so
    // the result is 0x12D. Source 0 keeps its bit even though it lost target 12 to source 2.
    EXPECT_EQ(record->m_Channels.m_SourceMap, 0x100 | 1 << 0 | 1 << 3 | 1 << 2 | 1 << 5);

    // Group 0 gives loose parameters; a matrix keeps its row count, a vector its column count.
    ASSERT_EQ(record->m_VectorParams.size(), 1u);
    EXPECT_STREQ(record->m_VectorParams[0].m_Name.c_str(), "_Color");
    EXPECT_EQ(record->m_VectorParams[0].m_Index, 16);
    EXPECT_EQ(record->m_VectorParams[0].m_Dim, 4);
    ASSERT_EQ(record->m_MatrixParams.size(), 1u);
    EXPECT_STREQ(record->m_MatrixParams[0].m_Name.c_str(), "_Mat");
    EXPECT_EQ(record->m_MatrixParams[0].m_RowCount, 3);
    EXPECT_EQ(record->m_MatrixParams[0].m_ArraySize, 2);
    ASSERT_EQ(record->m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& buffer = record->m_ConstantBuffers[0];
    EXPECT_STREQ(buffer.m_Name.c_str(), "PerDraw");
    EXPECT_EQ(buffer.m_Size, 72);
    ASSERT_EQ(buffer.m_VectorParams.size(), 1u);
    EXPECT_EQ(buffer.m_VectorParams[0].m_Dim, 2);
    EXPECT_EQ(buffer.m_VectorParams[0].m_Index, 64);
    ASSERT_EQ(buffer.m_MatrixParams.size(), 1u);
    EXPECT_EQ(buffer.m_MatrixParams[0].m_RowCount, 4);

    // Texture extras: 0xFFFFFF02 is "no sampler", dimension 2; 0x304 sampler 3, dimension 4.
    ASSERT_EQ(record->m_TextureParams.size(), 2u);
    // The low byte of the extra word is the dimension. The upper 24 bits are the sampler index as
    // a signed number, so all ones read as -1.
    EXPECT_EQ(record->m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(record->m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(record->m_TextureParams[0].m_Index, 1);
    EXPECT_EQ(record->m_TextureParams[1].m_SamplerIndex, 3);
    EXPECT_EQ(record->m_TextureParams[1].m_Dim, 4);
    ASSERT_EQ(record->m_ConstantBufferBindings.size(), 1u);
    EXPECT_STREQ(record->m_ConstantBufferBindings[0].m_Name.c_str(), "PerDraw");
    EXPECT_EQ(record->m_ConstantBufferBindings[0].m_Index, 3);
    ASSERT_EQ(record->m_BufferParams.size(), 1u);
    EXPECT_EQ(record->m_BufferParams[0].m_Index, 4);
    ASSERT_EQ(record->m_UAVParams.size(), 1u);
    EXPECT_EQ(record->m_UAVParams[0].m_Index, 5);
    EXPECT_EQ(record->m_UAVParams[0].m_OriginalIndex, 6);
    ASSERT_EQ(record->m_Samplers.size(), 1u);
    // For a sampler the extra word is the sampler value itself and is not split, while the index
    // becomes the bind point.
    EXPECT_EQ(record->m_Samplers[0].sampler, 0x55u);
    EXPECT_EQ(record->m_Samplers[0].bindPoint, 7);
}

TEST_F(ShaderProgramData, EveryTruncationIsMalformed)
{
    const std::vector<uint8_t> entry = Entry(FullDesc());
    ASSERT_NE(Read(entry), nullptr);
    // Tries every proper prefix, from 0 bytes to one byte short. None may parse, so each read has
    // to be checked against the end, including the very last one.
    for (size_t length = 0; length < entry.size(); ++length)
        EXPECT_EQ(ReadBinarySubProgram(entry.data(), length), nullptr) << length;
}

TEST_F(ShaderProgramData, CountsAndChannelSourcesOutsideTheirRangeAreMalformed)
{
    // Word positions in an entry with no keywords, empty code and no channels: magic 0, type 1,
    // skipped 2-5, keyword count 6, code length 7, source map 8, channel count 9, group count 10,
    // binding count 11.
    struct Case
    {
        const char* what;
        size_t word;
        uint32_t value;
    };
    // The empty entry ends right after the binding count, so even a count of 1 points past its
    // end. The large values also test that multiplying a count by an element size cannot slip past
    // the check.
    const Case cases[] = {
        {"keyword count past the entry", 6, 0xFFFFFFFFu}, {"code length past the entry", 7, 0x7FFFFFFFu},
        {"channel count past the entry", 9, 0x10000000u}, {"group count past the entry", 10, 0x40000000u},
        {"binding count past the entry", 11, 1},
    };
    const std::vector<uint8_t> empty = Entry(BinarySubProgramDesc());
    // Pins the layout the word positions rely on: 12 words, 48 bytes. If the format gains a word,
    // this stops the test before it patches the wrong field.
    ASSERT_EQ(empty.size(), 12u * 4);
    ASSERT_NE(Read(empty), nullptr);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> entry = empty;
        PutWordAt(entry, c.word * 4, c.value);
        EXPECT_EQ(Read(entry), nullptr) << c.what;
    }

    // A source is a bit of the 32-bit source map and an index of the 32 input slots.
    for (int source : {-1, 32, 1000})
    {
        BinarySubProgramDesc desc;
        desc.channels = {{source, 12}};
        EXPECT_EQ(Read(Entry(desc)), nullptr) << source;
    }
    // 31 is the highest source allowed and sets the top bit, 0x80000000. The target of -1 keeps
    // the channel list empty, so the map is the only sign that the channel was read.
    BinarySubProgramDesc highest;
    highest.channels = {{31, -1}};
    RecordPtr record = Read(Entry(highest));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(uint32_t(record->m_Channels.m_SourceMap), 0x80000000u);
    EXPECT_TRUE(record->m_Channels.m_Channels.empty());
}
} // namespace
