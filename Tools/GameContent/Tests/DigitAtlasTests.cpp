// The label digits' sheet as FreeType draws it from DejaVu Sans Bold: eleven disjoint rectangles on
// the texture, ink inside them only, glyphs upright, digits on one line and the bar flat.
#include <gtest/gtest.h>

#include "Tools/GameContent/DigitAtlas.h"

namespace
{
int Alpha(const DigitSheet& sheet, int x, int y)
{
    return sheet.rgba[size_t(y * sheet.width + x) * 4 + 3];
}

// The ink's extent in a cell: the rows and columns holding any coverage.
struct Ink
{
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    long lowerHalf = 0, upperHalf = 0;
};

Ink InkOf(const DigitSheet& sheet, const DigitSheet::Cell& cell)
{
    Ink ink;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
        for (int x = cell.x; x < cell.x + cell.width; ++x)
            if (const int a = Alpha(sheet, x, y))
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
                (2 * (y - cell.y) < cell.height ? ink.lowerHalf : ink.upperHalf) += a;
            }
    return ink;
}

bool Inside(const DigitSheet::Cell& cell, int x, int y)
{
    return x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height;
}

class DigitSheetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Drawn = DrawDigitSheet(kDigitFontPath, s_Sheet); }
    void SetUp() override { ASSERT_TRUE(s_Drawn) << "fonts-dejavu-core provides " << kDigitFontPath; }

    static inline DigitSheet s_Sheet;
    static inline bool s_Drawn = false;
};

TEST_F(DigitSheetTest, ElevenDisjointCellsHoldAllTheInk)
{
    ASSERT_EQ(s_Sheet.rgba.size(), size_t(s_Sheet.width * s_Sheet.height) * 4);
    for (size_t i = 0; i < s_Sheet.cells.size(); ++i)
    {
        const DigitSheet::Cell& cell = s_Sheet.cells[i];
        EXPECT_GT(cell.width, 0) << i;
        EXPECT_GT(cell.height, 0) << i;
        EXPECT_GE(cell.x, 0) << i;
        EXPECT_GE(cell.y, 0) << i;
        EXPECT_LE(cell.x + cell.width, s_Sheet.width) << i;
        EXPECT_LE(cell.y + cell.height, s_Sheet.height) << i;
        EXPECT_GE(InkOf(s_Sheet, cell).right, 0) << "cell " << i << " has no ink";
        for (size_t j = 0; j < i; ++j)
        {
            const DigitSheet::Cell& other = s_Sheet.cells[j];
            const bool apart = cell.x >= other.x + other.width || other.x >= cell.x + cell.width ||
                               cell.y >= other.y + other.height || other.y >= cell.y + cell.height;
            EXPECT_TRUE(apart) << "cells " << j << " and " << i << " overlap";
        }
    }
    // A texel outside every cell would be drawn by no sprite, or bleed into a neighbour's edge.
    int stray = 0;
    for (int y = 0; y < s_Sheet.height; ++y)
        for (int x = 0; x < s_Sheet.width; ++x)
            if (Alpha(s_Sheet, x, y) != 0 &&
                std::none_of(s_Sheet.cells.begin(), s_Sheet.cells.end(),
                             [&](const DigitSheet::Cell& cell) { return Inside(cell, x, y); }))
                ++stray;
    EXPECT_EQ(stray, 0);
    // Colour is white everywhere: the renderer's colour alone tints a digit.
    for (size_t i = 0; i < s_Sheet.rgba.size(); i += 4)
        ASSERT_EQ(s_Sheet.rgba[i] & s_Sheet.rgba[i + 1] & s_Sheet.rgba[i + 2], 0xFF) << i / 4;
}

TEST_F(DigitSheetTest, DigitsStandUprightOnOneLineAndTheBarIsFlat)
{
    // Row 0 is the texture's bottom: the 7's stroke along its top and the L-shaped 4's foot show
    // whether the rows were turned over on the way from FreeType's top-down bitmap.
    const Ink seven = InkOf(s_Sheet, s_Sheet.cells[7]);
    EXPECT_GT(seven.upperHalf, seven.lowerHalf);
    const Ink six = InkOf(s_Sheet, s_Sheet.cells[6]), nine = InkOf(s_Sheet, s_Sheet.cells[9]);
    EXPECT_GT(six.lowerHalf, six.upperHalf) << "the 6's bowl sits low";
    EXPECT_GT(nine.upperHalf, nine.lowerHalf) << "the 9's bowl sits high";
    // Digits share their rows, so a row of them stands on one baseline.
    for (int i = 1; i < kDigitBarIndex; ++i)
        EXPECT_EQ(s_Sheet.cells[size_t(i)].height, s_Sheet.cells[0].height) << i;
    // DejaVu Sans's digits all have the same advance; the 1's ink is the narrowest.
    for (int i = 1; i < kDigitBarIndex; ++i)
        EXPECT_EQ(s_Sheet.cells[size_t(i)].width, s_Sheet.cells[0].width) << i;
    const Ink one = InkOf(s_Sheet, s_Sheet.cells[1]), zero = InkOf(s_Sheet, s_Sheet.cells[0]);
    EXPECT_LT(one.right - one.left, zero.right - zero.left);
    const Ink bar = InkOf(s_Sheet, s_Sheet.cells[kDigitBarIndex]);
    EXPECT_GT(bar.right - bar.left, 4 * (bar.top - bar.bottom + 1));
    EXPECT_LT(s_Sheet.cells[kDigitBarIndex].height, s_Sheet.cells[0].height);
}

TEST(DigitSheetFontTest, AMissingFontIsReportedNotDrawn)
{
    DigitSheet sheet;
    EXPECT_FALSE(DrawDigitSheet("/nonexistent/font.ttf", sheet));
    EXPECT_TRUE(sheet.rgba.empty());
}
} // namespace
