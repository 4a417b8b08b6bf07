// The blob writer's layout: the padded root block, offset pointers of both
// widths, null pointers, byte swapping and folding of identical blocks.
// Expected bytes follow the documented layout rules.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Serialize/Persistence/BlobWriteTransfer.h"

namespace
{
struct Leaf
{
    int32_t a;
    int32_t b;
    static const char* GetTypeString() { return "Leaf"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// An offset pointer as the animation constants hold one: the pointer, then
// its target in a block of its own.
void TransferOffset(Leaf* target, BlobWriteTransfer& transfer)
{
    BlobWriteTransfer::OffsetRecord record;
    transfer.WriteOffsetPointer(target != nullptr, record, alignof(Leaf));
    if (target == nullptr)
        return;
    transfer.Transfer(*target, "data");
    transfer.FoldCopy(record, alignof(Leaf));
}

struct Node
{
    int32_t value;
    Leaf* first;
    Leaf* second;
    static const char* GetTypeString() { return "Node"; }
    void Transfer(BlobWriteTransfer& transfer)
    {
        transfer.Transfer(value, "value");
        TransferOffset(first, transfer);
        TransferOffset(second, transfer);
    }
};
} // namespace

template <> struct BlobSize<Node>
{
    static size_t Get(const BlobWriteTransfer& transfer) { return transfer.HasWideOffsets() ? 24 : 12; }
};

namespace
{
std::vector<uint8_t> Write(Node& node, TransferInstructionFlags flags, int32_t platform, bool fold)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTransfer transfer(blob, flags, platform);
    transfer.SetFoldCopies(fold);
    transfer.TransferRoot(node, "Base");
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

int64_t Load(const std::vector<uint8_t>& blob, size_t at, size_t width)
{
    if (width == 8)
    {
        int64_t value;
        std::memcpy(&value, blob.data() + at, 8);
        return value;
    }
    int32_t value;
    std::memcpy(&value, blob.data() + at, 4);
    return value;
}
} // namespace

TEST(BlobWriteTransfer, OffsetWidthsFollowTheTargetPlatform)
{
    Leaf one{1, 2}, two{3, 4};
    Node node{7, &one, &two};
    struct Case
    {
        int32_t platform;
        size_t width;
        size_t size;
        size_t firstTarget;
        size_t secondTarget;
    } cases[] = {{-2, 8, 48, 32, 40}, {19, 8, 48, 32, 40}, {9, 4, 32, 16, 24}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> blob = Write(node, 0, c.platform, false);
        ASSERT_EQ(c.size, blob.size()) << c.platform;
        EXPECT_EQ(7, Load(blob, 0, 4));
        const size_t first = c.width == 8 ? 8 : 4;
        const size_t second = first + c.width;
        EXPECT_EQ(int64_t(c.firstTarget - first), Load(blob, first, c.width)) << c.platform;
        EXPECT_EQ(int64_t(c.secondTarget - second), Load(blob, second, c.width)) << c.platform;
        EXPECT_EQ(1, Load(blob, c.firstTarget, 4));
        EXPECT_EQ(4, Load(blob, c.secondTarget + 4, 4));
    }
}

TEST(BlobWriteTransfer, NullPointersAndSwappedValues)
{
    Leaf one{1, 2};
    Node node{7, nullptr, &one};
    std::vector<uint8_t> blob = Write(node, 0, -2, false);
    ASSERT_EQ(40u, blob.size());
    EXPECT_EQ(0, Load(blob, 8, 8));
    EXPECT_EQ(32 - 16, Load(blob, 16, 8));

    blob = Write(node, kTransferSwapEndianness, 9, false);
    ASSERT_EQ(24u, blob.size());
    const uint8_t swappedSeven[4] = {0, 0, 0, 7};
    EXPECT_EQ(0, std::memcmp(blob.data(), swappedSeven, 4));
    const uint8_t swappedOffset[4] = {0, 0, 0, 16 - 8};
    EXPECT_EQ(0, std::memcmp(blob.data() + 8, swappedOffset, 4));
    const uint8_t swappedTwo[4] = {0, 0, 0, 2};
    EXPECT_EQ(0, std::memcmp(blob.data() + 20, swappedTwo, 4));
}

TEST(BlobWriteTransfer, IdenticalBlocksFoldOnlyOntoEarlierWholeCopies)
{
    Leaf one{1, 2}, same{1, 2};
    Node node{7, &one, &same};
    EXPECT_EQ(48u, Write(node, 0, -2, false).size());
    std::vector<uint8_t> blob = Write(node, 0, -2, true);
    ASSERT_EQ(40u, blob.size());
    EXPECT_EQ(32 - 16, Load(blob, 16, 8));

    // The bytes 9, 9 also appear across the end of the first leaf and the start
    // of the new one; that run overlaps the dropped copy and must not be used.
    Leaf tail{3, 9}, nines{9, 9};
    Node overlapping{7, &tail, &nines};
    blob = Write(overlapping, 0, -2, true);
    ASSERT_EQ(48u, blob.size());
    EXPECT_EQ(40 - 16, Load(blob, 16, 8));
}
