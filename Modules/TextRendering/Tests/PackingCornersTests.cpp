// The free corners of a packing block: their order (x + y, then x), no corner twice, and erasing
// corners anywhere in the list, for blocks of a few texels up to sides whose diagonals are grouped.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Modules/TextRendering/PackingCorners.h"

namespace TextRendering
{
namespace
{
struct ByDiagonal
{
    bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const
    {
        const int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
        return sa != sb ? sa < sb : a.first < b.first;
    }
};
typedef std::set<std::pair<int32_t, int32_t>, ByDiagonal> CornerSet;

std::vector<std::pair<int32_t, int32_t>> InOrder(const PackingCorners& corners)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t c = corners.First(); c != PackingCorners::kEnd; c = corners.Next(c))
        out.emplace_back(corners.X(c), corners.Y(c));
    return out;
}
} // namespace

TEST(PackingCornersTest, OrderedWithoutDuplicates)
{
    PackingCorners corners;
    corners.Clear();
    EXPECT_EQ(corners.First(), PackingCorners::kEnd);
    const std::pair<int32_t, int32_t> entered[] = {{3, 0}, {0, 3}, {1, 1}, {2, 1}, {0, 0}, {1, 2}, {3, 0}, {0, 2}};
    for (const auto& c : entered)
        corners.Insert(c.first, c.second);
    // x + y first; on a diagonal the smaller x first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {0, 2}, {1, 1}, {0, 3}, {1, 2}, {2, 1}, {3, 0}};
    EXPECT_EQ(InOrder(corners), expected);
    EXPECT_EQ(corners.Size(), expected.size());
}

// Random inserts and erases beside an ordered set: sides of 16 texels (one table), 3000 (the tables
// widen) and a million (diagonals grouped). A corner's node stays the same while others come and go.
TEST(PackingCornersTest, MatchesAnOrderedSet)
{
    uint32_t state = 99;
    auto next = [&state](uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    for (const uint32_t side : {16u, 3000u, 1000000u})
    {
        SCOPED_TRACE(side);
        PackingCorners corners;
        CornerSet expected;
        for (int round = 0; round < 3; ++round)
        {
            corners.Clear();
            expected.clear();
            int32_t kept = PackingCorners::kEnd;
            std::pair<int32_t, int32_t> keptCorner;
            for (int step = 0; step < 2000; ++step)
            {
                if (next(3) != 0 || expected.empty())
                {
                    const int32_t x = int32_t(next(side)), y = int32_t(next(side));
                    corners.Insert(x, y);
                    expected.insert({x, y});
                }
                else
                {
                    // Erase the corner at a random place of the list.
                    int32_t c = corners.First();
                    for (uint32_t skip = next(uint32_t(expected.size())); skip > 0; --skip)
                        c = corners.Next(c);
                    if (c == kept)
                        kept = PackingCorners::kEnd;
                    expected.erase({corners.X(c), corners.Y(c)});
                    corners.Erase(c);
                }
                if (kept == PackingCorners::kEnd && !expected.empty())
                {
                    kept = corners.First();
                    keptCorner = {corners.X(kept), corners.Y(kept)};
                }
                ASSERT_EQ(corners.Size(), expected.size()) << "step " << step;
                if (kept != PackingCorners::kEnd)
                {
                    ASSERT_EQ(std::make_pair(corners.X(kept), corners.Y(kept)), keptCorner) << "step " << step;
                }
                if (step % 100 == 99)
                {
                    ASSERT_EQ(InOrder(corners), (std::vector<std::pair<int32_t, int32_t>>(expected.begin(), expected.end())))
                        << "step " << step;
                }
            }
        }
    }
}
} // namespace TextRendering
