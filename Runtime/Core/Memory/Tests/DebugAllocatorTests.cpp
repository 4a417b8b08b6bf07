// The debug allocator: guard pages per mode, block placement, ownership, statistics, and
// the "debugallocator" switch selecting it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// Restores the process's arguments when a test has replaced them.
class CommandLineScope
{
public:
    // The old count and pointer are read by the initializers, before the body replaces them. The
    // new array is a member, so it lasts until the destructor has put the old arguments back.
    explicit CommandLineScope(std::vector<const char*> arguments)
        : m_PreviousCount(CommandLine::GetArgumentCount()), m_Previous(CommandLine::GetArguments()),
          m_Arguments(std::move(arguments))
    {
        CommandLine::Initialize(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    ~CommandLineScope() { CommandLine::Initialize(m_PreviousCount, m_Previous); }

private:
    int m_PreviousCount;
    const char* const* m_Previous;
    std::vector<const char*> m_Arguments;
};

void WriteByte(volatile char* ptr)
{
    *ptr = 1;
}

// The volatile access keeps the compiler from dropping a read whose result is unused, and the
// death test depends on that read taking place.
char ReadByte(const volatile char* ptr)
{
    return *ptr;
}
} // namespace

TEST(DebugAllocator, BlocksEndRightBeforeTheirGuardPage)
{
    DebugAllocator allocator("TEST", DebugAllocator::kGuardInaccessible);
    const size_t page = allocator.GetPageSize();
    // The sizes cover less than a page, exactly 4096 bytes and more than that, the alignments 16
    // up to 4096.
    const struct
    {
        size_t size;
        int alignment;
    } cases[] = {{100, 16}, {1, 16}, {4096, 16}, {5000, 64}, {3, 4096}};
    for (const auto& c : cases)
    {
        char* ptr = static_cast<char*>(allocator.Allocate(c.size, c.alignment));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % static_cast<uintptr_t>(c.alignment), 0u);
        const uintptr_t end = reinterpret_cast<uintptr_t>(ptr) + c.size;
        const uintptr_t guard = (end + page - 1) & ~(page - 1);
        // A gap smaller than the alignment means the block could not sit any closer to the guard.
        // For 100 bytes at 16 the gap is 12, for 5000 at 64 it is 56, and for 4096 at 16 it is 0.
        EXPECT_LT(guard - end, static_cast<uintptr_t>(c.alignment)) << c.size;
        EXPECT_EQ(allocator.GetBlockSize(ptr), c.size);
        // Touches every requested byte, so a guard page overlapping the block would fault here.
        memset(ptr, 0xEE, c.size);
        allocator.Deallocate(ptr);
    }
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
}

TEST(DebugAllocator, OwnsOnlyBlocksWithItsTag)
{
    DebugAllocator allocator("TEST", DebugAllocator::kGuardNone);
    char* ptr = static_cast<char*>(allocator.Allocate(64, 16));
    EXPECT_TRUE(allocator.Owns(ptr));
    EXPECT_FALSE(allocator.Owns(nullptr));
    // The tested pointer lies 16 bytes into the array, so the bytes in front of it are the test's
    // own zeroes, not a header written by the allocator.
    alignas(16) char fake[32] = {};
    EXPECT_FALSE(allocator.Owns(fake + 16));
    {
        LogRecorder log;
        // A foreign pointer must yield one message and leave the statistics alone; the count of 1
        // checked further down would expose a wrong decrement.
        allocator.Deallocate(fake + 16);
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    char* moved = static_cast<char*>(allocator.Reallocate(ptr, 200, 16));
    EXPECT_TRUE(allocator.Owns(moved));
    EXPECT_EQ(allocator.GetAllocationCount(), 1);
    // The new size replaces the old one: 200, not 64 + 200.
    EXPECT_EQ(allocator.GetUsedBytes(), 200u);
    allocator.Deallocate(moved);
}

TEST(DebugAllocator, AlignmentsTooLargeForTheHeaderAreRefused)
{
    DebugAllocator allocator("TEST", DebugAllocator::kGuardNone);
    LogRecorder log;
    // An alignment of 1048576 must be answered with null and one message.
    EXPECT_EQ(allocator.Allocate(10, 1 << 20), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

// A missing or empty value gives the inaccessible guard, and "12" counts as "1" rather than as a
// value of its own.
TEST(DebugAllocator, TheSwitchValueSelectsTheGuardMode)
{
    const struct
    {
        const char* value;
        DebugAllocator::GuardMode mode;
    } cases[] = {{nullptr, DebugAllocator::kGuardInaccessible},
                 {"", DebugAllocator::kGuardInaccessible},
                 {"0", DebugAllocator::kGuardNone},
                 {"1", DebugAllocator::kGuardReadOnly},
                 {"12", DebugAllocator::kGuardReadOnly},
                 {"2", DebugAllocator::kGuardInaccessible}};
    for (const auto& c : cases)
        EXPECT_EQ(DebugAllocator::GuardModeFromSwitchValue(c.value), c.mode) << (c.value ? c.value : "null");
}

TEST(DebugAllocator, TheCommandLineSwitchBuildsTheDebugConfiguration)
{
    // Declared before the manager, so the switch is in place when CreateAllocators runs and
    // outlasts the manager.
    CommandLineScope arguments({"player", "-debugallocator", "1"});
    LocalMemoryManager manager;
    manager->CreateAllocators();
    EXPECT_TRUE(manager->IsDebugAllocatorInUse());
    // An assertion, because the next lines index the list and cast its first entry to
    // DebugAllocator.
    ASSERT_EQ(manager->GetAllocatorCount(), 2);
    DebugAllocator* debug = static_cast<DebugAllocator*>(manager->GetAllocatorAt(0));
    EXPECT_STREQ(debug->GetName(), "ALLOC_DEBUG");
    EXPECT_EQ(debug->GetGuardMode(), DebugAllocator::kGuardReadOnly);
}

TEST(DebugAllocatorDeathTest, WritingPastTheEndFaultsAsTheModeSays)
{
    // In this style the death test child starts the test program afresh instead of continuing from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        DebugAllocator::GuardMode mode;
        bool readFaults;
        bool writeFaults;
    } cases[] = {{DebugAllocator::kGuardInaccessible, true, true},
                 {DebugAllocator::kGuardReadOnly, false, true},
                 {DebugAllocator::kGuardNone, false, false}};
    for (const auto& c : cases)
    {
        DebugAllocator allocator("TEST", c.mode);
        char* ptr = static_cast<char*>(allocator.Allocate(100, 16));
        // The block ends within 15 bytes of the guard page; step onto it.
        char* beyond = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + 100 + allocator.GetPageSize() - 1) &
                                               ~(allocator.GetPageSize() - 1));
        // The last byte of the block must be writable in all three modes.
        WriteByte(ptr + 99);
        // EXPECT_DEATH performs the access in a child process, so this process survives and can
        // still free the block. The empty pattern accepts any error output.
        if (c.readFaults)
            EXPECT_DEATH(ReadByte(beyond), "") << c.mode;
        else
            ReadByte(beyond);
        if (c.writeFaults)
            EXPECT_DEATH(WriteByte(beyond), "") << c.mode;
        else
            WriteByte(beyond);
        allocator.Deallocate(ptr);
    }
}
