// Stored type trees: the flat form both ways, the nested form of old files, byte
// order, and the limits that reject broken headers.
#include <gtest/gtest.h>

#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeIO.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
struct Sample
{
    IntBoolAligned pair;
    core::string name;
    static const char* GetTypeString() { return "Sample"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(pair, "pair");
        transfer.Transfer(name, "m_Name");
    }
};

// Builds nested-form records: type, name, then the numbers of the version.
class NestedWriter
{
public:
    NestedWriter(int32_t version, bool bigEndian) : m_Version(version), m_BigEndian(bigEndian) {}

    void Node(const char* type, const char* name, int32_t byteSize, int32_t index, int32_t isArray, int32_t version,
              uint32_t metaFlags, uint32_t childCount)
    {
        Text(type);
        Text(name);
        Int(byteSize);
        if (m_Version != 3)
        {
            if (m_Version == 2)
                Int(0x7777);
            Int(index);
        }
        Int(isArray);
        Int(version);
        if (m_Version != 3)
            Int(int32_t(metaFlags));
        Int(int32_t(childCount));
    }
    ByteArray bytes = ByteArray(kMemTempAlloc);

private:
    void Text(const char* text)
    {
        for (const char* c = text; *c; ++c)
            bytes.push_back(uint8_t(*c));
        bytes.push_back(0);
    }
    void Int(int32_t value)
    {
        uint32_t bits = uint32_t(value);
        if (m_BigEndian)
            bits = SwapEndianBits(bits);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&bits);
        bytes.insert(bytes.end(), p, p + 4);
    }
    int32_t m_Version;
    bool m_BigEndian;
};

bool Read(TypeTree& tree, const ByteArray& bytes, int32_t version, bool swap, size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    const bool ok = ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap);
    if (consumed)
        *consumed = size_t(cursor - bytes.data());
    return ok;
}
} // namespace

TEST(TypeTreeIO, FlatFormRoundTrip)
{
    Sample sample;
    TypeTree built;
    BuildTypeTree(sample, built);
    ByteArray bytes(kMemTempAlloc);
    WriteTypeTree(built, bytes);
    EXPECT_EQ(bytes.size(), 8 + 24 * built.GetNodes().size() + built.GetStringBuffer().size());

    for (int32_t version : {10, 12, 17})
    {
        TypeTree read;
        size_t consumed = 0;
        ASSERT_TRUE(Read(read, bytes, version, false, &consumed)) << version;
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_TRUE(TypeTreesEqual(built, read));
        EXPECT_STREQ(FindNodeByPath(read.Root(), "pair.flag").Type(), "bool");
    }
}

TEST(TypeTreeIO, FlatFormBigEndian)
{
    Sample sample;
    TypeTree built;
    BuildTypeTree(sample, built);
    ByteArray bytes(kMemTempAlloc);
    WriteTypeTree(built, bytes);
    // Swap every field wider than a byte: the two counts and each node's numbers.
    uint8_t* p = bytes.data();
    SwapEndianArray(p, 2, 4);
    for (size_t i = 0; i < built.GetNodes().size(); ++i)
    {
        uint8_t* node = p + 8 + 24 * i;
        SwapEndianArray(node, 1, 2);
        SwapEndianArray(node + 4, 5, 4);
    }
    TypeTree read;
    ASSERT_TRUE(Read(read, bytes, 17, true));
    EXPECT_TRUE(TypeTreesEqual(built, read));
}

TEST(TypeTreeIO, TruncatedOrOversizedFlatFormIsUnreadable)
{
    Sample sample;
    TypeTree built;
    BuildTypeTree(sample, built);
    ByteArray bytes(kMemTempAlloc);
    WriteTypeTree(built, bytes);
    bytes.pop_back();
    TypeTree read;
    EXPECT_FALSE(Read(read, bytes, 17, false));

    // A count whose 24-byte nodes would wrap a 32-bit size must not pass the check.
    ByteArray huge = MakeBytes({0xAB, 0xAA, 0xAA, 0x0A, 0, 0, 0, 0, 1, 2, 3, 4});
    EXPECT_FALSE(Read(read, huge, 17, false));
    EXPECT_FALSE(Read(read, MakeBytes({1, 0, 0}), 17, false));
}

TEST(TypeTreeIO, NestedFormOfEachOldVersion)
{
    for (int32_t version : {2, 3, 9, 11})
    {
        for (bool bigEndian : {false, true})
        {
            NestedWriter writer(version, bigEndian);
            writer.Node("Sample", "Base", -1, 0, 0, 3, 0x8000, 2);
            writer.Node("SInt32", "count", 4, 1, 0, 1, 0, 0);
            writer.Node("vector", "items", -1, 2, 0, 1, 0x8000, 1);
            writer.Node("Array", "Array", -1, 3, 1, 1, 0x4000, 2);
            writer.Node("UInt32", "size", 4, 4, 0, 1, 0, 0);
            writer.Node("Custom", "data", 4, 5, 0, 1, 0, 0);
            TypeTree tree;
            size_t consumed = 0;
            ASSERT_TRUE(Read(tree, writer.bytes, version, bigEndian, &consumed)) << version;
            EXPECT_EQ(consumed, writer.bytes.size());
            ASSERT_EQ(tree.GetNodes().size(), 6u);
            const TypeTreeIterator root = tree.Root();
            EXPECT_EQ(root->m_Version, 3);
            EXPECT_STREQ(root.FindChild("count").Type(), "int");
            const TypeTreeIterator array = FindNodeByPath(root, "items.Array");
            EXPECT_TRUE(array->IsArray());
            EXPECT_STREQ(array.FindChild("size").Type(), "unsigned int");
            EXPECT_STREQ(array.FindChild("data").Type(), "Custom");
            EXPECT_EQ(array->m_Level, 2);
            EXPECT_EQ(array->m_MetaFlag, version == 3 ? 0u : uint32_t(kAlignBytesFlag));
            EXPECT_EQ(array->m_Index, version == 3 ? -1 : 3);
        }
    }
}

TEST(TypeTreeIO, NestedFormLimitsRejectTheHeader)
{
    LogCapture log;
    NestedWriter wide(9, false);
    wide.Node("Sample", "Base", -1, 0, 0, 1, 0, 5001);
    TypeTree tree;
    EXPECT_FALSE(Read(tree, wide.bytes, 9, false));
    EXPECT_TRUE(log.Contains("Fatal error while reading file. Header is invalid!"));

    NestedWriter deep(9, false);
    for (int level = 0; level < 51; ++level)
        deep.Node("Deep", "d", -1, level, 0, 1, 0, 1);
    EXPECT_FALSE(Read(tree, deep.bytes, 9, false));

    NestedWriter exactly5000(9, false);
    exactly5000.Node("Sample", "Base", -1, 0, 0, 1, 0, 5000);
    for (int i = 0; i < 5000; ++i)
        exactly5000.Node("int", "x", 4, i + 1, 0, 1, 0, 0);
    EXPECT_TRUE(Read(tree, exactly5000.bytes, 9, false));

    NestedWriter truncated(9, false);
    truncated.Node("Sample", "Base", -1, 0, 0, 1, 0, 1);
    EXPECT_FALSE(Read(tree, truncated.bytes, 9, false));
}

TEST(TypeTreeIO, StringOffsetsOutsideTheBufferReadAsEmpty)
{
    TypeTree tree;
    tree.GetNodes()[0].m_NameStrOffset = 1000;
    tree.GetNodes()[0].m_TypeStrOffset = 0x80000000u | 3; // not the start of a common name
    EXPECT_STREQ(tree.Root().Name(), "");
    EXPECT_STREQ(tree.Root().Type(), "");
    tree.GetStringBuffer().push_back('a'); // no terminating NUL
    tree.GetNodes()[0].m_NameStrOffset = 0;
    EXPECT_STREQ(tree.Root().Name(), "");
}
