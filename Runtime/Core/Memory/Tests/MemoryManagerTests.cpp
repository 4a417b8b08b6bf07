#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/Core/Memory/MemoryManager.h"

TEST(MemoryManager, AllocationIsAlignedTo16)
{
    void* p = AllocateMemory(3, 1, kMemDefault, 0, "", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    FreeMemory(p, kMemDefault);
}
