// The main-display index and the relative mouse position the platform has none of.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Rendering/DisplayQueries.h"

TEST(DisplayQueries, OnlyIndexZeroIsTheMainDisplay)
{
    const struct
    {
        int32_t index;
        bool main;
    } cases[] = {{0, true}, {1, false}, {7, false}, {8, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsMainDisplayIndex(c.index), c.main) << c.index;
}

TEST(DisplayQueries, RelativeMousePositionIsNeverAvailable)
{
    for (int32_t display : {0, 1, -1})
    {
        int32_t x = 123, y = -45;
        EXPECT_FALSE(GetRelativeMousePosition(display, x, y)) << display;
        EXPECT_EQ(x, 0) << display;
        EXPECT_EQ(y, 0) << display;
    }
}
