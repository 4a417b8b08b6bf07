#pragma once
// An allocator for tests of creators and releasers: it counts live blocks, checks that each release
// names a live block, and refuses every allocation after `limit` of them.
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace motivra::testing
{

// Counts live blocks; refuses every allocation after `limit` of them.
class CountingAllocator final : public memory::Allocator
{
public:
    explicit CountingAllocator(size_t limit = SIZE_MAX) : m_Limit(limit) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        if (m_Made == m_Limit)
            return nullptr;
        ++m_Made;
        size_t boundary = 16;
        while (boundary < alignment)
            boundary *= 2;
        void* block = std::aligned_alloc(boundary, (size + boundary) & ~(boundary - 1));
        m_Live.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        EXPECT_EQ(m_Live.erase(pointer), 1u);
        std::free(pointer);
    }
    size_t Live() const { return m_Live.size(); }
    size_t Made() const { return m_Made; }

private:
    size_t m_Limit;
    size_t m_Made = 0;
    std::set<void*> m_Live;
};

} // namespace motivra::testing
