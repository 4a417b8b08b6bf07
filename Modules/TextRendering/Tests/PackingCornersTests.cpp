// The free corners of a packing block: their order (x + y, then x), no corner twice, erasing corners
// anywhere in the list, and a cursor that keeps to its corner, for blocks of a few texels up to sides
// of a million.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "Modules/TextRendering/PackingCorners.h"

namespace TextRendering
{
namespace
{
// The reach the test gives a corner once it is entered.
int32_t TagOf(int32_t x, int32_t y)
{
    return (x * 31 + y) & 0xFFFF;
}

// Tags the corner entered last (the only one of unknown reach).
void TagNewCorner(PackingCorners& corners)
{
    for (size_t c = 0; c < corners.Size(); ++c)
        if (corners[c].reach == PackingCorners::kUnknownReach)
            corners[c].reach = TagOf(corners[c].X(), corners[c].y);
}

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
    for (size_t c = 0; c < corners.Size(); ++c)
        out.emplace_back(corners[c].X(), corners[c].y);
    return out;
}
} // namespace

TEST(PackingCornersTest, OrderedWithoutDuplicates)
{
    PackingCorners corners;
    corners.Clear();
    EXPECT_EQ(corners.Size(), 0u);
    EXPECT_EQ(corners.GetCursor(), 0u);
    const std::pair<int32_t, int32_t> entered[] = {{3, 0}, {0, 3}, {1, 1}, {2, 1}, {0, 0}, {1, 2}, {3, 0}, {0, 2}};
    for (const auto& c : entered)
        corners.Insert(c.first, c.second);
    // x + y first; on a diagonal the smaller x first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {0, 2}, {1, 1}, {0, 3}, {1, 2}, {2, 1}, {3, 0}};
    EXPECT_EQ(InOrder(corners), expected);
    EXPECT_EQ(corners.Size(), expected.size());
}

// Random inserts, erases and replacements beside an ordered set, for sides of 16 texels, 3000 and a
// million. The cursor stays on its corner while others come and go before and after it, and moves to
// the next one when its own is erased; at the end it stays at the end. What the search keeps in a
// corner (its reach) moves with it.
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
            // The cursor's corner in the set, or the set's end.
            CornerSet::iterator cursor = expected.end();
            for (int step = 0; step < 2000; ++step)
            {
                const uint32_t what = expected.empty() ? 0 : next(8);
                if (what < 5)
                {
                    const int32_t x = int32_t(next(side)), y = int32_t(next(side));
                    corners.Insert(x, y);
                    TagNewCorner(corners);
                    expected.insert({x, y});
                }
                else if (what < 7)
                {
                    // Erase the corner at a random place of the list, or put another one in its stead
                    // (the same one again, now and then).
                    const size_t c = next(uint32_t(expected.size()));
                    const std::pair<int32_t, int32_t> erased(corners[c].X(), corners[c].y);
                    if (cursor != expected.end() && *cursor == erased)
                        ++cursor;
                    expected.erase(erased);
                    if (what == 5)
                        corners.Erase(c);
                    else
                    {
                        const bool same = next(4) == 0;
                        const int32_t x = same ? erased.first : int32_t(next(side));
                        const int32_t y = same ? erased.second : int32_t(next(side));
                        corners.Replace(c, x, y);
                        TagNewCorner(corners);
                        expected.insert({x, y});
                    }
                }
                else
                {
                    const size_t c = next(uint32_t(expected.size()) + 1);
                    corners.SetCursor(c);
                    cursor = c < expected.size() ? expected.find({corners[c].X(), corners[c].y}) : expected.end();
                }
                ASSERT_EQ(corners.Size(), expected.size()) << "step " << step;
                const size_t at = size_t(std::distance(expected.begin(), cursor));
                ASSERT_EQ(corners.GetCursor(), at) << "step " << step;
                if (step % 100 == 99)
                {
                    ASSERT_EQ(InOrder(corners),
                              (std::vector<std::pair<int32_t, int32_t>>(expected.begin(), expected.end())))
                        << "step " << step;
                    for (size_t c = 0; c < corners.Size(); ++c)
                        ASSERT_EQ(corners[c].reach, TagOf(corners[c].X(), corners[c].y)) << "step " << step;
                }
            }
        }
    }
}
} // namespace TextRendering
