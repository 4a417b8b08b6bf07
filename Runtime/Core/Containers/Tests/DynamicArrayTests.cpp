// dynamic_array: growth rules, labels, foreign memory, element lifetimes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace
{
// Copies contents into std::vector for comparison, while capacity, address, label and ownership
// are checked directly to show whether a buffer was kept, replaced or merely wrapped. The foreign
// memory tests wrap an array the container must not free. Tracked counts live objects, so a
// missing or doubled construction or destruction changes the total.
template <typename T, size_t A> std::vector<T> Elements(const dynamic_array<T, A>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

TEST(DynamicArray, PushBackDoublesTheCapacity)
{
    dynamic_array<int> a;
    EXPECT_EQ(a.get_memory_label(), kMemDynamicArray);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    // Growth happens only when the array is full: pushes 1, 2, 3, 5 and 9 give capacities 1, 2, 4,
    // 8 and 16.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(Elements(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DynamicArray, ResizeGrowthRules)
{
    struct Case
    {
        size_t start, target;
        bool exact;
        size_t capacity;
    };
    const Case cases[] = {
        {4, 5, false, 8}, // twice the capacity
        {4, 8, false, 8}, // exactly twice
        {4, 9, false, 9}, // beyond twice: the request
        {4, 5, true, 5},  // exact
        {4, 3, false, 4}, // shrinking keeps the buffer
        {0, 3, false, 3},
    };
    for (const Case& c : cases)
    {
        dynamic_array<float> a;
        // The exact resize makes the starting capacity equal to start, so the next call's growth
        // rule is measured from a known value.
        a.resize(c.start, true);
        a.resize(c.target, c.exact);
        // Growth that is not exact takes the larger of the request and twice the capacity: 4 to 5
        // gives 8, and 4 to 9 gives 9.
        EXPECT_EQ(a.capacity(), c.capacity) << c.start << "->" << c.target;
        EXPECT_EQ(a.size(), c.target);
    }
}

TEST(DynamicArray, ResizeInitializedFillsOnlyNewElements)
{
    dynamic_array<int> a;
    a.push_back(1);
    a.push_back(2);
    a.resize_initialized(5, 9);
    EXPECT_EQ(Elements(a), (std::vector<int>{1, 2, 9, 9, 9}));
    // Shrinking adds no elements, so the fill value 7 must not appear.
    a.resize_initialized(1, 7);
    EXPECT_EQ(Elements(a), (std::vector<int>{1}));
}

TEST(DynamicArray, CopiesTakeTheSourceLabelAssignmentKeepsItsOwn)
{
    dynamic_array<int> source(kMemFont);
    source.push_back(1);
    source.push_back(2);

    dynamic_array<int> copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemFont);
    EXPECT_EQ(Elements(copy), Elements(source));
    EXPECT_NE(copy.data(), source.data());

    dynamic_array<int> assigned(kMemTexture);
    assigned.push_back(5);
    assigned = source;
    EXPECT_EQ(assigned.get_memory_label(), kMemTexture);
    EXPECT_EQ(Elements(assigned), Elements(source));

    const int* before = assigned.data();
    // Self-assignment must keep both buffer and contents; releasing the old buffer first would
    // destroy the source.
    assigned = assigned;
    EXPECT_EQ(assigned.data(), before);
    EXPECT_EQ(Elements(assigned), Elements(source));
}

// A sanitizer build turns any free or reallocation of the stack buffer below
// into a failure.
class ForeignMemoryTest : public ::testing::Test
{
protected:
    // Belongs to the fixture, so an array may wrap it but must not free or reallocate it.
    int m_Foreign[4] = {10, 11, 12, 13};
};

TEST_F(ForeignMemoryTest, GrowthCopiesAndNeverFreesForeignMemory)
{
    dynamic_array<int> a(kMemFont);
    a.assign_external(m_Foreign, m_Foreign + 4);
    EXPECT_FALSE(a.owns_data());
    EXPECT_EQ(a.capacity(), 4u);
    EXPECT_EQ(a.data(), m_Foreign);

    // The wrapped range is full at four elements, so this push copies them to an owned buffer of
    // twice the capacity and leaves the foreign values as they were.
    a.push_back(14);
    EXPECT_TRUE(a.owns_data());
    EXPECT_NE(a.data(), m_Foreign);
    EXPECT_EQ(a.capacity(), 8u);
    EXPECT_EQ(Elements(a), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(m_Foreign[3], 13);
}

TEST_F(ForeignMemoryTest, DestructionAndDeallocationFreeNothing)
{
    {
        dynamic_array<int> a;
        a.assign_external(m_Foreign, m_Foreign + 4);
    }
    dynamic_array<int> b;
    b.assign_external(m_Foreign, m_Foreign + 4);
    b.clear_dealloc();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.capacity(), 0u);
    // With no buffer left, the array counts as owning again and the foreign state is gone.
    EXPECT_TRUE(b.owns_data());

    dynamic_array<int> c;
    c.push_back(1);
    c.assign_external(m_Foreign, m_Foreign + 2); // frees its own buffer, wraps the foreign one
    EXPECT_EQ(Elements(c), (std::vector<int>{10, 11}));
}

TEST_F(ForeignMemoryTest, MoveSwapAndCopyKeepOwnership)
{
    dynamic_array<int> wrapper;
    wrapper.assign_external(m_Foreign, m_Foreign + 4);

    // Copying a wrapper produces an owned buffer, whereas moving it hands over the foreign pointer
    // together with its non-owning state.
    dynamic_array<int> copy(wrapper);
    EXPECT_TRUE(copy.owns_data());
    EXPECT_NE(copy.data(), m_Foreign);

    dynamic_array<int> moved(std::move(wrapper));
    EXPECT_FALSE(moved.owns_data());
    EXPECT_EQ(moved.data(), m_Foreign);

    dynamic_array<int> owner;
    owner.push_back(1);
    // Pointer and ownership must be swapped together, or one array would free foreign memory and
    // the other would leak its own.
    owner.swap(moved);
    EXPECT_FALSE(owner.owns_data());
    EXPECT_TRUE(moved.owns_data());

    dynamic_array<int> target;
    target.push_back(2);
    target = std::move(owner);
    EXPECT_FALSE(target.owns_data());
    EXPECT_EQ(target.data(), m_Foreign);

    // Reserving beyond the foreign size copies; shrinking requests change nothing.
    target.reserve(2);
    EXPECT_EQ(target.data(), m_Foreign);
    target.reserve(6);
    EXPECT_TRUE(target.owns_data());
    EXPECT_EQ(Elements(target), (std::vector<int>{10, 11, 12, 13}));
}

TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<core::string> a;
    a.push_back(core::string("an element long enough for the heap"));
    // The argument refers to an element of the full buffer that this push replaces, so its value
    // must be taken before the old element is destroyed.
    a.push_back(a[0]);
    a.push_back(a[1]);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_STREQ(a[2].c_str(), "an element long enough for the heap");
    a.push_back(a[2]);
    // Confirms four elements in a capacity of four, so that the next call really has to grow.
    ASSERT_EQ(a.size(), a.capacity());
    a.emplace_back(a[3]); // grows with its argument inside the old buffer
    ASSERT_EQ(a.size(), 5u);
    EXPECT_STREQ(a[4].c_str(), "an element long enough for the heap");

    dynamic_array<int> b;
    b.push_back(7);
    // The source range lies in the array itself, whose single place is taken, so the insertion has
    // to grow while still reading from the old elements.
    b.insert(b.begin(), b.begin(), b.end());
    EXPECT_EQ(Elements(b), (std::vector<int>{7, 7}));
}

// Constructors add one to the shared count and the destructor takes one away, while assignment
// leaves it alone. A moved-from object still counts until it is destroyed.
struct Tracked
{
    static int s_Live;
    int value;
    Tracked() : value(0) { ++s_Live; }
    Tracked(int v) : value(v) { ++s_Live; }
    Tracked(const Tracked& o) : value(o.value) { ++s_Live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++s_Live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --s_Live; }
};
int Tracked::s_Live = 0;

std::vector<int> Values(const dynamic_array<Tracked>& a)
{
    std::vector<int> values;
    for (const Tracked& t : a)
        values.push_back(t.value);
    return values;
}

TEST(DynamicArray, ElementsAreConstructedAndDestroyedExactlyOnce)
{
    Tracked::s_Live = 0;
    {
        dynamic_array<Tracked> a;
        for (int i = 0; i < 5; ++i)
            a.emplace_back(i);
        EXPECT_EQ(Tracked::s_Live, 5);

        const Tracked extra[] = {Tracked(8), Tracked(9)};
        a.insert(a.begin() + 1, extra, extra + 2);
        EXPECT_EQ(Values(a), (std::vector<int>{0, 8, 9, 1, 2, 3, 4}));
        a.erase(a.begin(), a.begin() + 2);
        EXPECT_EQ(Values(a), (std::vector<int>{9, 1, 2, 3, 4}));
        a.resize(2);
        // The resize to 2 left 9 and 1; this adds two copies of 6, and the pop that follows leaves
        // three elements.
        a.resize_initialized(4, Tracked(6));
        EXPECT_EQ(Values(a), (std::vector<int>{9, 1, 6, 6}));
        a.pop_back();

        dynamic_array<Tracked> copy(a);
        // Assigning over three existing elements must replace them without leaving extra live
        // objects behind.
        copy = a;
        EXPECT_EQ(Tracked::s_Live, 3 + 3 + 2); // a, copy, and the two extras
        a.clear();
        EXPECT_EQ(Tracked::s_Live, 3 + 2);
    }
    EXPECT_EQ(Tracked::s_Live, 0);
}

TEST(DynamicArray, ResizeForOverwriteConstructsNothingAndDestroysWhatItDrops)
{
    Tracked::s_Live = 0;
    {
        dynamic_array<Tracked> a;
        a.emplace_back(1);
        a.emplace_back(2);
        // Growing past the capacity moves the kept elements and leaves the new ones to the caller.
        ASSERT_TRUE(a.resize_for_overwrite(5));
        EXPECT_EQ(a.size(), 5u);
        EXPECT_GE(a.capacity(), 5u);
        // Size is 5 but only two objects exist. Places 2 to 4 are raw storage and must be
        // constructed before they are read or the array destroys them.
        EXPECT_EQ(Tracked::s_Live, 2);
        // Placement new starts each object's lifetime; plain assignment would act on objects that
        // do not exist yet.
        for (int i = 2; i < 5; ++i)
            ::new (static_cast<void*>(&a[size_t(i)])) Tracked(i + 1);
        EXPECT_EQ(Tracked::s_Live, 5);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5}));

        // Shrinking destroys exactly the dropped elements.
        ASSERT_TRUE(a.resize_for_overwrite(3));
        EXPECT_EQ(Tracked::s_Live, 3);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));

        // Within the capacity nothing moves.
        const Tracked* before = a.data();
        // The shrink destroyed the element at index 3, so its place is raw again and needs a new
        // object before Values reads it.
        ASSERT_TRUE(a.resize_for_overwrite(4));
        EXPECT_EQ(a.data(), before);
        ::new (static_cast<void*>(&a[3])) Tracked(9);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 9}));
    }
    EXPECT_EQ(Tracked::s_Live, 0);
}

TEST(DynamicArray, InsertAndEraseOfPlainElements)
{
    dynamic_array<int> a{1, 2, 3};
    a.insert(a.begin() + 1, 9);
    EXPECT_EQ(Elements(a), (std::vector<int>{1, 9, 2, 3}));
    a.insert(a.end(), 4);
    a.erase(a.begin());
    EXPECT_EQ(Elements(a), (std::vector<int>{9, 2, 3, 4}));
    a.erase(a.begin() + 1, a.end());
    EXPECT_EQ(Elements(a), (std::vector<int>{9}));
    // An empty range at the end is valid and removes nothing.
    a.erase(a.end(), a.end());
    EXPECT_EQ(Elements(a), (std::vector<int>{9}));

    // Never allocated: begin() and end() are null, which the sanitizers reject as memmove arguments.
    dynamic_array<int> empty;
    EXPECT_EQ(empty.erase(empty.begin(), empty.end()), empty.begin());
    EXPECT_TRUE(empty.empty());
}

TEST(DynamicArray, ClearDeallocReleasesTheBuffer)
{
    dynamic_array<int> a;
    a.resize(10);
    // clear drops the elements but keeps the buffer for reuse; clear_dealloc gives it up.
    a.clear();
    EXPECT_EQ(a.capacity(), 10u);
    a.clear_dealloc();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
}

TEST(DynamicArray, CountsThatWouldWrapAreRefused)
{
    dynamic_array<uint64_t> a;
    a.push_back(1);
    LogRecorder log;
    // SIZE_MAX / 4 elements of 8 bytes need about twice SIZE_MAX bytes. Both this and the reserve
    // are refused, each logging one error and leaving the single element and the capacity
    // unchanged.
    a.resize(SIZE_MAX / 4);
    a.reserve(SIZE_MAX);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.capacity(), 1u);
    EXPECT_EQ(a[0], 1u);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "dynamic_array: requested element count exceeds the maximum size");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

// The alignment comes from the element type here.
struct alignas(32) Wide
{
    float values[8];
};

TEST(DynamicArray, BufferHonoursTheAlignment)
{
    dynamic_array<Wide> a;
    a.resize(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % 32, 0u);
    // The second template argument asks for 64-byte alignment, although char itself needs only 1.
    dynamic_array<char, 64> b;
    b.push_back('x');
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data()) % 64, 0u);
}
} // namespace
