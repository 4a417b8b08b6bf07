// The byte-skipping radix sort: one pass per differing key byte, stable, the result left in place
// or, in the two-buffer form, where the last pass wrote.
#include "Runtime/Core/Utilities/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
struct Record
{
    uint64_t key;
    uint32_t order;
};

TEST(RadixSortTests, OnePassPerDifferingByteAndStable)
{
    struct Case
    {
        const char* name;
        uint64_t varyingBits; // the bits the random keys may differ in
        uint64_t base;
        int passes;
    };
    const Case cases[] = {
        {"low byte only", 0xFFull, 0, 1},
        {"14-bit depth and three material bits", 0x3FFFull | (0x7ull << 40), 0x0000000100000000ull, 3},
        {"top bit only", 1ull << 63, 0x1234, 1},
        {"every byte", ~0ull, 0, 8},
        {"two separate bytes", 0xFF00000000FF0000ull, 0x00AA0000BB000000ull, 2},
        {"no differing byte", 0, 0x1234, 0},
    };
    std::mt19937_64 random(5);
    for (const Case& c : cases)
    {
        std::vector<Record> records(3000), scratch(3000);
        for (uint32_t i = 0; i < records.size(); ++i)
            records[i] = {c.base ^ (random() & c.varyingBits), i};
        // Make sure each varying byte really varies: a record with all of them set.
        records[17].key = c.base ^ c.varyingBits;
        std::vector<Record> expected = records;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Record& a, const Record& b) { return a.key < b.key; });
        // The two-buffer form on a copy: the result where the last pass wrote, the records after
        // an even number of passes (none included), the scratch after an odd one.
        std::vector<Record> copy = records, copyScratch(records.size(), Record{~0ull, ~0u});
        int bufferPasses = -1;
        const Record* result = RadixSortByKey64Buffers(
            copy.data(), copyScratch.data(), copy.size(), [](const Record& r) { return r.key; }, &bufferPasses);
        const int passes =
            RadixSortByKey64(records.data(), scratch.data(), records.size(), [](const Record& r) { return r.key; });
        EXPECT_EQ(c.passes, passes) << c.name;
        EXPECT_EQ(c.passes, bufferPasses) << c.name;
        EXPECT_EQ(c.passes % 2 == 0 ? copy.data() : copyScratch.data(), result) << c.name;
        for (size_t i = 0; i < records.size(); ++i)
        {
            ASSERT_EQ(expected[i].key, records[i].key) << c.name << " at " << i;
            ASSERT_EQ(expected[i].order, records[i].order) << c.name << " at " << i;
            ASSERT_EQ(expected[i].key, result[i].key) << c.name << " at " << i;
            ASSERT_EQ(expected[i].order, result[i].order) << c.name << " at " << i;
        }
    }
}

TEST(RadixSortTests, NothingToSort)
{
    std::vector<Record> records = {{5, 0}, {5, 1}, {5, 2}};
    std::vector<Record> scratch(3);
    auto key = [](const Record& r) { return r.key; };
    EXPECT_EQ(0, RadixSortByKey64(records.data(), scratch.data(), records.size(), key));
    EXPECT_EQ(1u, records[1].order);
    Record one{9, 4};
    EXPECT_EQ(0, RadixSortByKey64(&one, scratch.data(), 1, key));
    // Without scratch room nothing is touched.
    std::vector<Record> unsorted = {{2, 0}, {1, 1}};
    EXPECT_EQ(0, RadixSortByKey64(unsorted.data(), static_cast<Record*>(nullptr), unsorted.size(), key));
    EXPECT_EQ(2u, unsorted[0].key);
}
} // namespace
