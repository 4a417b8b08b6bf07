// The serialized form of a streamed resource range: bytes, tree, big-endian and
// partial stored layouts.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/AsyncRead/StreamedResource.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

StreamedResource MakeResource(const char* source, uint64_t offset, uint64_t size)
{
    StreamedResource resource;
    resource.m_Source = source;
    resource.m_Offset = offset;
    resource.m_Size = size;
    return resource;
}

// An older layout that stored only the path and the offset.
struct SourceAndOffset
{
    core::string m_Source;
    uint64_t m_Offset = 0;
    static const char* GetTypeString() { return "StreamedResource"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};
} // namespace

TEST(StreamedResourceTransfer, BinaryFormRoundTrips)
{
    StreamedResource resource = MakeResource("ab", 1, 0x0102030405060708);
    ByteArray bytes = WriteToBytes(resource);
    EXPECT_EQ(ToVector(bytes), (Bytes{2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
    StreamedResource read;
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read, resource);
    EXPECT_NE(read, MakeResource("ab", 1, 2));
}

TEST(StreamedResourceTransfer, TypeTreeHidesEveryField)
{
    StreamedResource resource;
    TypeTree tree;
    BuildTypeTree(resource, tree);
    EXPECT_STREQ(tree.Root().Type(), "StreamedResource");
    const struct
    {
        const char* name;
        const char* type;
    } fields[] = {{"m_Source", "string"}, {"m_Offset", "UInt64"}, {"m_Size", "UInt64"}};
    TypeTreeIterator child = tree.Root().Children();
    for (const auto& field : fields)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.Type(), field.type);
        EXPECT_EQ(child->m_MetaFlag & kFieldHiddenFlag, uint32_t(kFieldHiddenFlag));
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull());
}

TEST(StreamedResourceTransfer, ConvertingReads)
{
    StreamedResource layout;
    TypeTree tree;
    BuildTypeTree(layout, tree);
    // Big-endian data: the 64-bit values are swapped, the characters are not.
    ByteArray big = MakeBytes({0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8});
    StreamedResource read;
    SafeReadFromBytes(tree, big, read, kTransferSwapEndianness);
    EXPECT_EQ(read, MakeResource("ab", 1, 0x0102030405060708));

    // A field the stored layout lacks keeps its value.
    SourceAndOffset older;
    older.m_Source = "sounds.resource";
    older.m_Offset = 64;
    ByteArray bytes = WriteToBytes(older);
    BuildTypeTree(older, tree);
    StreamedResource kept = MakeResource("", 0, 99);
    SafeReadFromBytes(tree, bytes, kept);
    EXPECT_EQ(kept, MakeResource("sounds.resource", 64, 99));
}

TEST(StreamedResource, EqualWhenPathOffsetAndSizeAre)
{
    StreamedResource a;
    a.m_Source = "sharedassets0.resource";
    a.m_Offset = 16;
    a.m_Size = 4096;
    StreamedResource b;
    b.m_Source = a.m_Source;
    b.m_Offset = a.m_Offset;
    b.m_Size = a.m_Size;
    EXPECT_TRUE(a == b);
    b.m_Size = 4095;
    EXPECT_TRUE(a != b);
    b.m_Size = a.m_Size;
    b.m_Offset = 0;
    EXPECT_FALSE(a == b);
    b.m_Offset = a.m_Offset;
    b.m_Source = "sharedassets1.resource";
    EXPECT_FALSE(a == b);
}
