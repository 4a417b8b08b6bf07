// CombinedAllocation: layout alignment, parent-relative slots and copies.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Containers/CombinedAllocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Plans layouts, commits them and checks where each pointer lands relative to the block. Commit
// writes through the recorded slots, so the local pointers must outlive it. Each test frees the
// whole block once, with the label it was committed under.
TEST(CombinedAllocation, ArraysOfDifferentAlignmentsShareOneAlignedBlock)
{
    int32_t* ints = nullptr;
    double* wides = nullptr;
    CombinedAllocation layout;
    EXPECT_EQ(layout.GetAlignment(), 4u);
    layout.AddArray(&ints, 3, sizeof(int32_t), 4);
    layout.AddArray(&wides, 2, 16, 16);
    EXPECT_EQ(layout.GetAlignment(), 16u);
    // The three ints end at byte 12, the next array starts at 16 for its alignment, and its 32
    // bytes bring the total to 48.
    EXPECT_EQ(layout.GetTotalSize(), 16u + 32u);

    void* block = layout.Commit(kMemTempAlloc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(static_cast<void*>(ints), block);
    EXPECT_EQ(reinterpret_cast<char*>(wides), static_cast<char*>(block) + 16);
    EXPECT_GE(reinterpret_cast<char*>(wides), reinterpret_cast<char*>(ints + 3));
    FreeMemory(block, kMemTempAlloc);
}

// The pointer field serves as a slot inside the block.
struct Node
{
    int32_t count;
    float* values;
};

TEST(CombinedAllocation, ParentRelativeSlotsAndCopies)
{
    float old[2] = {1.5f, 2.5f};
    Node* nodes = nullptr;
    float* copied = old;

    CombinedAllocation layout;
    const int32_t parent = layout.AddArray(&nodes, 1, sizeof(Node), alignof(Node));
    // The slot is only the field's offset; Commit adds the parent array's place, so this fills
    // nodes[0].values.
    layout.AddArray(offsetof(Node, values), parent, 4, sizeof(float), alignof(float));
    // copied still points at old, so Commit copies both floats before redirecting it.
    layout.AddArray(reinterpret_cast<uintptr_t>(&copied), -1, 2, sizeof(float), alignof(float), sizeof(old));

    char* block = static_cast<char*>(layout.Commit(kMemTempAlloc));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(nodes), block);
    EXPECT_EQ(reinterpret_cast<char*>(nodes[0].values), block + sizeof(Node));
    EXPECT_EQ(reinterpret_cast<char*>(copied), block + sizeof(Node) + 4 * sizeof(float));
    EXPECT_EQ(copied[0], 1.5f);
    EXPECT_EQ(copied[1], 2.5f);
    FreeMemory(block, kMemTempAlloc);
}
} // namespace
