// The render passes' introsort: the same order as std::sort over inputs that break plain
// quicksorts (sorted, reversed, equal keys, organ pipes, an adversary that forges a killer input
// for whatever pivot choice it plays against), and no quadratic case: once the depth budget is
// spent the range goes to heap sort, and the comparison count stays within n log n bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Utilities/Introsort.h"

namespace
{
struct Record
{
    uint64_t key;
    uint32_t id;
};

bool KeyLess(const Record& a, const Record& b)
{
    return a.key < b.key;
}

std::vector<uint64_t> Keys(const std::vector<Record>& records)
{
    std::vector<uint64_t> keys;
    for (const Record& record : records)
        keys.push_back(record.key);
    return keys;
}

std::vector<Record> MakeRecords(const std::vector<uint64_t>& keys)
{
    std::vector<Record> records;
    for (size_t i = 0; i < keys.size(); ++i)
        records.push_back({keys[i], uint32_t(i)});
    return records;
}

// McIlroy's adversary: every record starts as "gas" (unknown, larger than everything solid); when
// two gas records meet, one is frozen to the next solid value, chosen so that the sort's pivot
// candidate stays gas as long as possible. The values given out form an input on which the sort
// (deterministic, so it compares the same way again) does as badly as its pivot choice allows.
struct Adversary
{
    explicit Adversary(size_t n) : values(n, int64_t(n)), gas(int64_t(n)) {}

    bool Less(uint32_t x, uint32_t y)
    {
        ++comparisons;
        if (values[x] == gas && values[y] == gas)
            values[x == candidate ? x : y] = solid++;
        if (values[x] == gas)
            candidate = x;
        else if (values[y] == gas)
            candidate = y;
        return values[x] < values[y];
    }

    std::vector<int64_t> values;
    int64_t gas;
    int64_t solid = 0;
    uint32_t candidate = 0;
    size_t comparisons = 0;
};

std::vector<uint64_t> AdversaryInput(size_t n, size_t& comparisons, IntrosortStats& stats)
{
    Adversary adversary(n);
    std::vector<uint32_t> ids(n);
    for (size_t i = 0; i < n; ++i)
        ids[i] = uint32_t(i);
    Introsort(
        ids.data(), ids.size(), [&](uint32_t a, uint32_t b) { return adversary.Less(a, b); }, &stats);
    comparisons = adversary.comparisons;
    std::vector<uint64_t> keys;
    for (int64_t value : adversary.values)
        keys.push_back(uint64_t(value));
    return keys;
}
} // namespace

TEST(IntrosortTest, AgreesWithStdSortOnInputsThatBreakPlainQuicksorts)
{
    std::mt19937_64 random(67);
    struct Case
    {
        const char* what;
        std::vector<uint64_t> keys;
    };
    std::vector<Case> cases;
    for (size_t n : {0u, 1u, 2u, 3u, 31u, 32u, 64u, 65u, 1000u, 20000u})
    {
        std::vector<uint64_t> keys(n);
        for (uint64_t& key : keys)
            key = random();
        cases.push_back({"random", keys});
        std::vector<uint64_t> few(n);
        for (uint64_t& key : few)
            key = random() % 3;
        cases.push_back({"three distinct keys", few});
    }
    std::vector<uint64_t> sorted(5000), reversed(5000), equal(5000, 42), pipe(5000), sawtooth(5000);
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        sorted[i] = i;
        reversed[i] = sorted.size() - i;
        pipe[i] = std::min(i, sorted.size() - 1 - i);
        sawtooth[i] = i % 37;
    }
    cases.push_back({"sorted", sorted});
    cases.push_back({"reversed", reversed});
    cases.push_back({"equal keys", equal});
    cases.push_back({"organ pipe", pipe});
    cases.push_back({"sawtooth", sawtooth});
    size_t ignored = 0;
    IntrosortStats adversaryStats;
    cases.push_back({"adversary's killer input", AdversaryInput(5000, ignored, adversaryStats)});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(c.keys.size()));
        std::vector<Record> records = MakeRecords(c.keys);
        Introsort(records.data(), records.size(), &KeyLess);
        std::vector<uint64_t> expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Keys(records), expected);
        // A permutation: every record is still there exactly once.
        std::vector<bool> seen(records.size(), false);
        for (const Record& record : records)
        {
            ASSERT_LT(record.id, seen.size());
            EXPECT_FALSE(seen[record.id]);
            seen[record.id] = true;
        }
    }
}

// Against the adversary a quicksort's partitions peel off a few records each; the budget runs
// out after some forty levels and heap sort finishes, so the comparisons stay within a small
// multiple of n log2 n (a quadratic sort of 5000 records would need millions).
TEST(IntrosortTest, KillerInputFallsBackToHeapSortInsteadOfGoingQuadratic)
{
    for (size_t n : {2000u, 5000u, 20000u})
    {
        SCOPED_TRACE(n);
        size_t comparisons = 0;
        IntrosortStats stats;
        const std::vector<uint64_t> keys = AdversaryInput(n, comparisons, stats);
        EXPECT_GE(stats.heapSorts, 1u);
        const double bound = 4.0 * double(n) * std::log2(double(n));
        EXPECT_LT(double(comparisons), bound);

        // Played back as plain keys, the forged input takes the same path.
        std::vector<Record> records = MakeRecords(keys);
        IntrosortStats replay;
        Introsort(records.data(), records.size(), &KeyLess, &replay);
        EXPECT_EQ(replay.heapSorts, stats.heapSorts);
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), &KeyLess));
    }
}

// Friendly inputs never spend the budget: random, sorted and all-equal keys are partitioned
// near the middle every time.
TEST(IntrosortTest, OrdinaryInputsNeverReachHeapSort)
{
    std::mt19937_64 random(3);
    std::vector<uint64_t> randomKeys(100000), sortedKeys(100000), equalKeys(100000, 7);
    for (size_t i = 0; i < randomKeys.size(); ++i)
    {
        randomKeys[i] = random();
        sortedKeys[i] = i;
    }
    for (const std::vector<uint64_t>* keys : {&randomKeys, &sortedKeys, &equalKeys})
    {
        std::vector<Record> records = MakeRecords(*keys);
        IntrosortStats stats;
        Introsort(records.data(), records.size(), &KeyLess, &stats);
        EXPECT_EQ(stats.heapSorts, 0u);
        EXPECT_GT(stats.partitions, 0u);
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), &KeyLess));
    }
}

// Up to 31 records are only insertion-sorted; 32 take one partition first.
TEST(IntrosortTest, ShortRangesAreInsertionSortedWithoutPartitioning)
{
    for (size_t n : {31u, 32u})
    {
        std::vector<uint64_t> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = (i * 17) % n;
        std::vector<Record> records = MakeRecords(keys);
        IntrosortStats stats;
        Introsort(records.data(), records.size(), &KeyLess, &stats);
        EXPECT_EQ(stats.partitions, n == 31 ? 0u : 1u);
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), &KeyLess));
    }
}
