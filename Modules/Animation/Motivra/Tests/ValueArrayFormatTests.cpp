// Stored forms of the value descriptions and value arrays.
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

TEST(ValueArrayFormat, PositionsTakeTwelveBytesInTheStreamAndSixteenInTheArena)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ValueArray values;
    ASSERT_TRUE(OffsetPtrArrayResize(values.m_PositionCount, values.m_PositionValues, 3u, &allocator));
    // The fourth lane gets 99 so that the test can tell whether it reaches the stream.
    for (uint32_t i = 0; i < 3; ++i)
        values.m_PositionValues[i] = Float3Storage{float(i), 10.0f + i, 20.0f + i, 99.0f};
    BlobBytes bytes = WriteBlob(values, &allocator);
    // 4 + 36 for the positions, five empty counts, no padding.
    ASSERT_EQ(bytes.size(), 4u + 36u + 5u * 4u);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 0), 3u);
    float z2;
    // Skips the count and two packed triples: 4 + 24 + 8 = 36 is the z of the last position. The
    // bytes are copied out because the stream only promises four-byte steps.
    std::memcpy(&z2, bytes.data() + 4 + 2 * 12 + 8, 4);
    EXPECT_EQ(z2, 22.0f);

    // Reading takes its own arena, so the checks below look at newly laid out elements and not at
    // the arrays that were written.
    ChainedAllocator arena(kMemTempAlloc);
    ValueArray read;
    ASSERT_TRUE(ReadBlob(bytes, read, &arena));
    ASSERT_EQ(read.m_PositionCount, 3u);
    const char* first = reinterpret_cast<const char*>(read.m_PositionValues.Get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Three elements at 16 bytes each span 48 bytes in memory, against 36 in the stream.
    EXPECT_EQ(reinterpret_cast<const char*>(&read.m_PositionValues[2] + 1) - first, 48);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read.m_PositionValues[i].y, 10.0f + i);
        // The lane absent from the stream is set to zero on reading; the 99 is gone.
        EXPECT_EQ(read.m_PositionValues[i].w, 0.0f);
    }
}

// Holds nothing but a pointer to a value array, so that its stream is exactly what a null array
// writes.
struct DefaultValuesOwner
{
    OffsetPtr<ValueArray> m_DefaultValues;
    static const char* GetTypeString() { return "DefaultValuesOwner"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(m_DefaultValues, "m_DefaultValues"); }
};

TEST(ValueArrayFormat, FiveBoolsArePaddedAndNullArrayWritesSixZeroCounts)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ValueArray values;
    // Five is not a multiple of four, which forces padding behind the flags.
    ASSERT_TRUE(OffsetPtrArrayResize(values.m_BoolCount, values.m_BoolValues, 5u, &allocator));
    values.m_BoolValues[1] = true;
    values.m_BoolValues[4] = true;
    BlobBytes bytes = WriteBlob(values, &allocator);
    // Six counts take 24 bytes, the flags 5, and 3 more bring the size to 32.
    ASSERT_EQ(bytes.size(), 6u * 4u + 5u + 3u);
    // The bool count comes last, after five other counts of four bytes each. The flags start at
    // byte 24, so byte 25 is flag 1 and byte 29 the first padding byte after flag 4.
    EXPECT_EQ(bytes[20], 5u);
    EXPECT_EQ(bytes[25], 1u);
    EXPECT_EQ(bytes[29], 0u);
    ValueArray read;
    ASSERT_TRUE(ReadBlob(bytes, read, &allocator));
    ASSERT_EQ(read.m_BoolCount, 5u);
    EXPECT_TRUE(read.m_BoolValues[4]);
    EXPECT_FALSE(read.m_BoolValues[3]);

    DefaultValuesOwner owner;
    // Writing a null pointer is not read-only: it puts an empty array into the owner, as the check
    // for a non-null pointer below shows. The allocator passed in is there for such cases.
    BlobBytes empty = WriteBlob(owner, &allocator);
    ASSERT_EQ(empty.size(), 24u);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(empty[i], 0u);
    ASSERT_FALSE(owner.m_DefaultValues.IsNull());
    EXPECT_EQ(owner.m_DefaultValues->m_FloatCount, 0u);
}

TEST(ValueArrayFormat, TypeTreeMarksVectorsAndDescribesConstants)
{
    ValueArray values;
    TypeTree tree;
    BuildBlobTree(values, tree);
    // An array node holds its element description in a child named data, which is why each lookup
    // goes down two levels.
    TypeTreeIterator positions = tree.Root().FindChild("m_PositionValues");
    ASSERT_FALSE(positions.IsNull());
    TypeTreeIterator element = positions.Children().FindChild("data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.Type(), "float3");
    // Tests this one bit, so other meta flags on the node do not matter.
    EXPECT_EQ(element->m_MetaFlag & kSmallFixedVectorFlag, kSmallFixedVectorFlag);
    // The tree describes the stream, so a position has three children even though its storage has
    // four lanes.
    EXPECT_EQ(element.CountChildren(), 3u);
    TypeTreeIterator rotations = tree.Root().FindChild("m_QuaternionValues").Children().FindChild("data");
    EXPECT_STREQ(rotations.Type(), "float4");
    EXPECT_EQ(rotations.CountChildren(), 4u);
    EXPECT_STREQ(tree.Root().FindChild("m_BoolValues").Children().FindChild("data").Type(), "bool");
}

// An older description without the kind.
struct OldValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Index = 0;
    // The type string and field names match the current type, so a reader that goes by the stored
    // tree can pair the fields up.
    static const char* GetTypeString() { return "ValueConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Index, "m_Index");
    }
};
struct OldValueArrayConstant
{
    std::vector<OldValueConstant> m_ValueArray;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(m_ValueArray, "m_ValueArray"); }
};

TEST(ValueArrayFormat, StoredConstantWithoutKindKeepsNoKind)
{
    OldValueArrayConstant old;
    old.m_ValueArray = {{11u, 2u}, {12u, 5u}};
    BlobBytes bytes = WriteBlob(old, nullptr);
    TypeTree stored;
    BuildBlobTree(old, stored);

    ChainedAllocator arena(kMemTempAlloc);
    ValueArrayConstant read;
    // Reads with the tree of the old layout, where an entry is 8 bytes, and matches fields by
    // name.
    SafeReadBlob(stored, bytes, read, &arena);
    ASSERT_EQ(read.m_Count, 2u);
    EXPECT_EQ(read.m_ValueArray[1].m_ID, 12u);
    EXPECT_EQ(read.m_ValueArray[1].m_Index, 5u);
    // A field the stream does not have keeps the value the entry was constructed with, here the
    // one that stands for no kind.
    EXPECT_EQ(read.m_ValueArray[0].m_Type, uint32_t(kLastType));
    EXPECT_EQ(read.m_ValueArray[1].m_Type, uint32_t(kLastType));

    // The current layout reads back through its own tree too.
    ValueArrayConstant current;
    ASSERT_TRUE(OffsetPtrArrayResize(current.m_Count, current.m_ValueArray, 1u, &arena));
    // The kind sits between the ID and the index, so braces written for the old two-field form
    // would put an index into the kind.
    current.m_ValueArray[0] = ValueConstant{5u, kTriggerType, 3u};
    BlobBytes currentBytes = WriteBlob(current, &arena);
    // 4 bytes of count and one entry of three 4-byte fields.
    EXPECT_EQ(currentBytes.size(), 16u);
    TypeTree tree;
    BuildBlobTree(current, tree);
    ValueArrayConstant again;
    SafeReadBlob(tree, currentBytes, again, &arena);
    ASSERT_EQ(again.m_Count, 1u);
    EXPECT_EQ(again.m_ValueArray[0].m_Type, uint32_t(kTriggerType));
}

} // namespace
