#pragma once
// "ALLOC_DEBUG", the whole allocator set when the program runs with the
// "-debugallocator" switch: every block gets its own memory mapping and ends right
// before a guard page, so a write past its end faults at once.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class DebugAllocator final : public BaseAllocator
{
public:
    enum GuardMode
    {
        kGuardNone = 0,
        kGuardReadOnly = 1,
        kGuardInaccessible = 2,
    };

    // The mode the "debugallocator" switch's value selects: "0..." none, "1..." read-only, else inaccessible.
    static GuardMode GuardModeFromSwitchValue(const char* value);

    DebugAllocator(const char* name, GuardMode guardMode);
    ~DebugAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

    GuardMode GetGuardMode() const { return m_GuardMode; }
    size_t GetPageSize() const { return m_PageSize; }

private:
    void* MapNear(size_t total);

    size_t m_PageSize;
    size_t m_Granularity;
    GuardMode m_GuardMode;
    Mutex m_StatisticsMutex;
    std::atomic<uintptr_t> m_AddressCursor;
};
