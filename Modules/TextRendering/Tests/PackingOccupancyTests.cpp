// The packing block's texel bitmap beside a plain grid of texels: marks clipped to the block, the fit
// test, where slides left and down stop, and the free run of a row, with and without a length that
// is enough, for blocks of one band (32 texels, part of a word), two and eight bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Modules/TextRendering/PackingOccupancy.h"

namespace TextRendering
{
namespace
{
// Every texel a byte; the questions answered by looking at texels one at a time.
class PlainGrid
{
public:
    explicit PlainGrid(int32_t side) : m_Side(side), m_Texels(size_t(side) * side, 0) {}
    void Mark(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        for (int32_t j = std::max(y, 0); j < std::min(y + height, m_Side); ++j)
            for (int32_t i = std::max(x, 0); i < std::min(x + width, m_Side); ++i)
                m_Texels[size_t(j) * m_Side + i] = 1;
    }
    bool At(int32_t x, int32_t y) const { return m_Texels[size_t(y) * m_Side + x] != 0; }
    bool AnyMarked(int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        for (int32_t j = y; j < y + height; ++j)
            for (int32_t i = x; i < x + width; ++i)
                if (At(i, j))
                    return true;
        return false;
    }
    int32_t StopLeftOf(int32_t at, int32_t y, int32_t height) const
    {
        for (int32_t i = at - 1; i >= 0; --i)
            if (AnyMarked(i, y, 1, height))
                return i + 1;
        return 0;
    }
    int32_t StopBelow(int32_t at, int32_t x, int32_t width) const
    {
        for (int32_t j = at - 1; j >= 0; --j)
            if (AnyMarked(x, j, width, 1))
                return j + 1;
        return 0;
    }
    int32_t FreeRunRight(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= m_Side || y >= m_Side)
            return 0;
        int32_t i = x;
        while (i < m_Side && !At(i, y))
            ++i;
        return i - x;
    }

private:
    int32_t m_Side;
    std::vector<uint8_t> m_Texels;
};
} // namespace

TEST(PackingOccupancyTest, MatchesAPlainGrid)
{
    uint32_t state = 5;
    auto next = [&state](uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return int32_t((state >> 8) % range);
    };
    for (const int32_t side : {32, 128, 512})
    {
        SCOPED_TRACE(side);
        PackingOccupancy occupancy;
        occupancy.Reset(side);
        EXPECT_EQ(occupancy.GetBlockSize(), side);
        PlainGrid grid(side);
        const int32_t largest = std::min(side, 70);
        for (int step = 0; step < 60; ++step)
        {
            // Cells partly outside the block are marked where they are inside it.
            const int32_t x = next(uint32_t(side + 20)) - 10, y = next(uint32_t(side + 20)) - 10;
            const int32_t width = 1 + next(uint32_t(largest)), height = 1 + next(uint32_t(largest));
            occupancy.Mark(x, y, width, height);
            grid.Mark(x, y, width, height);
            for (int query = 0; query < 40; ++query)
            {
                const int32_t qx = next(uint32_t(side)), qy = next(uint32_t(side));
                const int32_t qw = 1 + next(uint32_t(side - qx)), qh = 1 + next(uint32_t(side - qy));
                SCOPED_TRACE(testing::Message() << "step " << step << " at " << qx << "," << qy << " size " << qw
                                                << "x" << qh);
                ASSERT_EQ(occupancy.AnyMarked(qx, qy, qw, qh), grid.AnyMarked(qx, qy, qw, qh));
                // Slides are asked for from a free spot.
                if (!grid.AnyMarked(qx, qy, qw, qh))
                {
                    ASSERT_EQ(occupancy.StopLeftOf(qx, qy, qh), grid.StopLeftOf(qx, qy, qh));
                    ASSERT_EQ(occupancy.StopBelow(qy, qx, qw), grid.StopBelow(qy, qx, qw));
                }
                const int32_t run = grid.FreeRunRight(qx, qy);
                ASSERT_EQ(occupancy.FreeRunRight(qx, qy), run);
                // A run shorter than enough is told exactly; a longer one as at least enough.
                const int32_t enough = 1 + next(uint32_t(side));
                const int32_t told = occupancy.FreeRunRight(qx, qy, enough);
                if (run < enough)
                    ASSERT_EQ(told, run) << "enough " << enough;
                else
                {
                    ASSERT_GE(told, enough) << "enough " << enough;
                    ASSERT_LE(told, run) << "enough " << enough;
                }
            }
        }
        // Rows and columns outside the block have no free run.
        EXPECT_EQ(occupancy.FreeRunRight(side, 0), 0);
        EXPECT_EQ(occupancy.FreeRunRight(0, side), 0);
        EXPECT_EQ(occupancy.FreeRunRight(-1, 0), 0);
        // A reset block is free again.
        occupancy.Reset(side);
        EXPECT_FALSE(occupancy.AnyMarked(0, 0, side, side));
        EXPECT_EQ(occupancy.FreeRunRight(0, side - 1, side), side);
    }
}
} // namespace TextRendering
