// Layout groups over real rect transforms: the linear groups, the grid and the shared base (child
// collection, alignment offsets, set-if-changed properties and the deferred rebuild request).
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Layout/LinearLayoutGroup.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"

namespace UITest
{
namespace
{
// Placements are read back from the rect transforms and not from the groups' own fields, so the
// checks cover what the layout did to the children. Left and Top take anchorMin as the anchor
// point, which holds where anchorMin and anchorMax coincide on that axis.
class LayoutGroupTest : public GraphicWorld
{
protected:
    static RectTransform* RectOf(GameObject* gameObject)
    {
        return static_cast<RectTransform*>(gameObject->get_transform());
    }
    // Insets from the parent's left and top edges and the size, read back from the rect.
    static float Left(GameObject* child)
    {
        RectTransform* rect = RectOf(child);
        // The rect is relative to the pivot and anchoredPosition runs from the anchor to the
        // pivot, so their sum plus the anchor's place in the parent is the inset. A child 100 wide
        // with a centred pivot at x = 50 from a left anchor gives -50 + 50 + 0 = 0.
        return rect->get_rect().GetXMin() + rect->get_anchoredPosition().x +
               rect->GetParentSize().x * rect->get_anchorMin().x;
    }
    static float Top(GameObject* child)
    {
        RectTransform* rect = RectOf(child);
        const float parentHeight = rect->GetParentSize().y;
        // Y grows upwards, so this is the height of the child's top edge above the parent's bottom
        // edge, and the return turns it into an inset from the top. In a parent 300 high, a child
        // 40 high with a centred pivot 27 below a top anchor gives 20 - 27 + 300 = 293, an inset
        // of 7.
        const float top =
            rect->get_rect().GetYMax() + rect->get_anchoredPosition().y + parentHeight * rect->get_anchorMin().y;
        return parentHeight - top;
    }
    static float Width(GameObject* child) { return RectOf(child)->get_rect().GetWidth(); }
    static float Height(GameObject* child) { return RectOf(child)->get_rect().GetHeight(); }

    // Minimum and preferred size are equal and match the rect, so the child has no range to shrink
    // in. No flexible size is set, so growth can come only from the group's expand flags.
    GameObject* SizedChild(GameObject* parent, const char* name, float width, float height)
    {
        GameObject* child = NewRectObject(name, parent, Vector2{width, height});
        auto* element = Add<LayoutElement>(child);
        element->set_minWidth(width);
        element->set_preferredWidth(width);
        element->set_minHeight(height);
        element->set_preferredHeight(height);
        return child;
    }
    static int32_t Queued() { return CanvasRebuildRegistry::Instance()->m_LayoutQueue->get_Count(); }
    // Drops the waiting requests without running them, so that a following count shows only what
    // came after.
    static void ClearQueue() { CanvasRebuildRegistry::Instance()->m_LayoutQueue->Clear(); }
};

TEST_F(LayoutGroupTest, AHorizontalRowIsAlignedAsABlockOrGrowsToFill)
{
    // Three 100-wide children, spacing 10, in 400: 80 to spare.
    struct Case
    {
        // The alignment runs from 0 to 8 in rows of three: the remainder by 3 is the place across
        // and the quotient the place down. So 0, 1 and 2 put none, half or all of the spare 80 in
        // front of the row. With expand the three children share the 80, which leaves nothing to
        // align, and alignment 2 starts at 0 as well.
        int32_t alignment;
        bool expand;
        float firstLeft;
        float width;
    } cases[] = {
        {0, false, 0.0f, 100.0f},
        {1, false, 40.0f, 100.0f},
        {2, false, 80.0f, 100.0f},
        {2, true, 0.0f, 100.0f + 80.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* row = NewRectObject("Row", nullptr, Vector2{400.0f, 100.0f});
        auto* group = Add<HorizontalLayoutGroup>(row);
        group->set_spacing(10.0f);
        group->set_childAlignment(c.alignment);
        group->set_expandChildWidth(c.expand);
        GameObject* children[3];
        for (GameObject*& child : children)
            child = SizedChild(row, "Child", 100.0f, 50.0f);
        LayoutRebuildQueue::ForceRebuildImmediate(RectOf(row));
        EXPECT_NEAR(Left(children[0]), c.firstLeft, 1e-3f) << "alignment " << c.alignment << " expand " << c.expand;
        EXPECT_NEAR(Width(children[0]), c.width, 1e-3f);
        // Two children and two gaps lie before the third: with alignment 1 that is 40 + 2 x 110 =
        // 260.
        EXPECT_NEAR(Left(children[2]), c.firstLeft + 2.0f * (c.width + 10.0f), 1e-3f);
        // 3 x 100 + 2 x 10. Expanding does not change the preferred width; it shows only in the
        // flexible width, where each child then counts as 1.
        EXPECT_EQ(group->get_preferredWidth(), 320.0f);
        EXPECT_EQ(group->get_flexibleWidth(), c.expand ? 3.0f : 0.0f);
    }

    // Narrower than the minimum: every child at its minimum, the row overflows.
    GameObject* narrow = NewRectObject("Narrow", nullptr, Vector2{200.0f, 100.0f});
    Add<HorizontalLayoutGroup>(narrow)->set_spacing(10.0f);
    GameObject* last = nullptr;
    for (int32_t i = 0; i < 3; ++i)
        last = SizedChild(narrow, "Child", 100.0f, 50.0f);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(narrow));
    // The minimum of 320 does not fit into 200. The children keep their 100, so the last starts at
    // 2 x 110 = 220, past the row's right edge at 200.
    EXPECT_NEAR(Left(last), 220.0f, 1e-3f);
    EXPECT_NEAR(Width(last), 100.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, AChildAcrossTheRowWithoutControlIsAlignedInsideIt)
{
    // Both settings must give the same place by different ways. Without expand the 50 high child
    // is offset by half the spare height, and with it the child gets the full 100 but is centred
    // inside: (100 - 50) / 2 = 25 each time.
    for (bool expand : {false, true})
    {
        GameObject* row = NewRectObject("Row", nullptr, Vector2{400.0f, 100.0f});
        auto* group = Add<HorizontalLayoutGroup>(row);
        group->set_childAlignment(3); // middle left
        group->set_controlChildHeight(false);
        group->set_expandChildHeight(expand);
        // No LayoutElement is added, so the height of 50 can come only from the rect itself.
        GameObject* child = NewRectObject("Child", row, Vector2{100.0f, 50.0f});
        LayoutRebuildQueue::ForceRebuildImmediate(RectOf(row));
        EXPECT_NEAR(Top(child), 25.0f, 1e-3f) << "expand " << expand;
        EXPECT_NEAR(Height(child), 50.0f, 1e-3f);
    }
}

TEST_F(LayoutGroupTest, TheVerticalGroupStacksFromTheTopOnBothAxes)
{
    GameObject* column = NewRectObject("Column", nullptr, Vector2{200.0f, 300.0f});
    auto* group = Add<VerticalLayoutGroup>(column);
    group->set_spacing(5.0f);
    // Otherwise the height left over in the column would be shared out and the children would not
    // keep their 40 and 60.
    group->set_expandChildHeight(false);
    group->get_padding()->set_top(7);
    group->get_padding()->set_left(3);
    group->get_padding()->set_right(3);
    GameObject* first = SizedChild(column, "First", 50.0f, 40.0f);
    GameObject* second = SizedChild(column, "Second", 50.0f, 60.0f);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(column));
    EXPECT_NEAR(Top(first), 7.0f, 1e-3f);
    // Top padding 7, the first child's 40 and one spacing of 5.
    EXPECT_NEAR(Top(second), 52.0f, 1e-3f);
    EXPECT_NEAR(Height(second), 60.0f, 1e-3f);
    // Across: expanded (flexible 1) to the inner width, from the left padding.
    EXPECT_NEAR(Left(first), 3.0f, 1e-3f);
    // The column's 200 less 3 of padding on each side, not the child's own 50.
    EXPECT_NEAR(Width(first), 194.0f, 1e-3f);
    // Along the stack the sizes add up: 7 + 40 + 5 + 60. Across it only the widest child counts:
    // 50 + 3 + 3 = 56.
    EXPECT_EQ(group->get_preferredHeight(), 112.0f);
    EXPECT_EQ(group->get_preferredWidth(), 56.0f);

    // An empty group reports its padding and no flexible size.
    GameObject* empty = NewRectObject("Empty");
    auto* none = Add<VerticalLayoutGroup>(empty);
    none->get_padding()->set_bottom(4);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(empty));
    EXPECT_EQ(none->get_minHeight(), 4.0f);
    EXPECT_EQ(none->get_preferredHeight(), 4.0f);
    EXPECT_EQ(none->get_flexibleHeight(), 0.0f);
}

TEST_F(LayoutGroupTest, TheStartOffsetSharesTheSurplusByAlignment)
{
    // The alignments lie on the diagonal (upper left, centre, lower right), so one expected value
    // serves both axes. The offset is the leading padding of 10 plus none, half or all of the
    // surplus.
    struct Case
    {
        int32_t alignment;
        float expected;
    } cases[] = {{0, 10.0f}, {4, 60.0f}, {8, 110.0f}};
    for (const Case& c : cases)
    {
        GameObject* box = NewRectObject("Box", nullptr, Vector2{200.0f, 200.0f});
        auto* group = Add<HorizontalLayoutGroup>(box);
        group->get_padding()->set_left(10);
        group->get_padding()->set_right(10);
        group->get_padding()->set_top(10);
        group->get_padding()->set_bottom(10);
        group->set_childAlignment(c.alignment);
        // 80 of 200 required with 20 of padding: a surplus of 100 on both axes.
        EXPECT_EQ(group->StartOffset(0, 80.0f), c.expected) << c.alignment;
        EXPECT_EQ(group->StartOffset(1, 80.0f), c.expected) << c.alignment;
    }
}

TEST_F(LayoutGroupTest, ChildrenThatIgnoreLayoutOrAreInactiveAreLeftOut)
{
    GameObject* row = NewRectObject("Row", nullptr, Vector2{400.0f, 100.0f});
    auto* group = Add<HorizontalLayoutGroup>(row);
    // Has no component that could exclude it, so it is taken.
    GameObject* plain = NewRectObject("Plain", row);
    GameObject* ignored = NewRectObject("Ignored", row);
    Add<LayoutElement>(ignored)->set_ignoreLayout(true);
    GameObject* mixed = NewRectObject("Mixed", row);
    // Two elements on one object disagree. The second does not ignore the layout, and that is
    // enough to keep the child.
    Add<LayoutElement>(mixed)->set_ignoreLayout(true);
    Add<LayoutElement>(mixed);
    GameObject* inactive = NewRectObject("Inactive", row);
    inactive->SetActive(false);
    // The children are collected in this step, before the group computes its horizontal totals.
    // PrepareVertical and the two Apply steps collect nothing themselves, so they depend on this
    // having run.
    group->PrepareHorizontal();
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(group->get_rectChildren()->Count(), 2);
    EXPECT_EQ((*group->get_rectChildren())[0], plain->get_transform());
    EXPECT_EQ((*group->get_rectChildren())[1], mixed->get_transform()) << "one exclusion that does not ignore";
}

TEST_F(LayoutGroupTest, OnlyAChangedPropertyAsksForARebuild)
{
    GameObject* grid = NewRectObject("Grid");
    auto* cells = Add<GridLayoutGroup>(grid);
    GameObject* row = NewRectObject("Row");
    auto* linear = Add<HorizontalLayoutGroup>(row);
    // Works off the requests made while the groups were set up.
    RunRebuild();
    // The cases share the two groups and run in order. The ones named "same" repeat a default
    // (spacing 0, upper left corner, cells of 100 x 100, alignment 0), so they must come before a
    // case that changes that property.
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. Each gets both
        // groups and uses the one it needs.
        void (*change)(GridLayoutGroup*, HorizontalLayoutGroup*);
        int32_t queued;
    } cases[] = {
        {"same spacing", [](GridLayoutGroup*, HorizontalLayoutGroup* g) { g->set_spacing(0.0f); }, 0},
        {"new spacing", [](GridLayoutGroup*, HorizontalLayoutGroup* g) { g->set_spacing(2.0f); }, 1},
        {"same corner", [](GridLayoutGroup* g, HorizontalLayoutGroup*) { g->set_startCorner(GridCorner::UpperLeft); },
         0},
        {"new corner", [](GridLayoutGroup* g, HorizontalLayoutGroup*) { g->set_startCorner(GridCorner::LowerLeft); },
         1},
        {"same cell size",
         [](GridLayoutGroup* g, HorizontalLayoutGroup*) {
             g->set_cellSize({100.0f, 100.0f});
         },
         0},
        {"same padding object", [](GridLayoutGroup* g, HorizontalLayoutGroup*) { g->set_padding(g->get_padding()); },
         0},
        {"same alignment", [](GridLayoutGroup*, HorizontalLayoutGroup* g) { g->set_childAlignment(0); }, 0},
    };
    for (const Case& c : cases)
    {
        ClearQueue();
        c.change(cells, linear);
        EXPECT_EQ(Queued(), c.queued) << c.what;
    }
    ClearQueue();
    // The setter raises the value before storing it, so both 0 and a negative count read back as
    // 1.
    cells->set_fixedCount(0);
    EXPECT_EQ(cells->get_fixedCount(), 1) << "raised to at least 1";
    cells->set_fixedCount(-5);
    EXPECT_EQ(cells->get_fixedCount(), 1);
}

TEST_F(LayoutGroupTest, APaddingChangeDuringTheLayoutStagesRebuildsAFrameLater)
{
    // Fixed time steps make the delayed request come due at a known point.
    FixedFrameClock clock;
    clock.Start(0.1f);
    GameObject* row = NewRectObject("Row");
    auto* group = Add<HorizontalLayoutGroup>(row);
    RunRebuild();
    ClearQueue();
    // Stands in for a running layout pass: while the flag is set, a change must not add to the
    // queue directly but has to be put off.
    CanvasRebuildRegistry::Instance()->m_RebuildingLayout = true;
    // A new object differs from the current padding by identity, so the setter sees a change,
    // unlike the "same padding object" case above.
    group->set_padding(OrvixEngine::RectOffset::New());
    // Reset by hand, since no real pass is running that would do it.
    CanvasRebuildRegistry::Instance()->m_RebuildingLayout = false;
    EXPECT_EQ(Queued(), 0) << "not during the pass";
    // The clock moves on before each of the two frames, which gives the delayed request time to
    // run before the queue is counted.
    clock.Advance(0.1f);
    Frame(1);
    clock.Advance(0.1f);
    Frame(2);
    EXPECT_EQ(Queued(), 1) << "a frame later";
    // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the
    // test.
    clock.Stop();
}

TEST_F(LayoutGroupTest, AGridCountsItsCellsFromTheModeAndTheRect)
{
    // A side of n cells measures n x 100 + (n - 1) x 10. Seven children in 3 columns need 3 rows,
    // so both sides are 320. In 2 rows they need 4 columns, which is 430 and more than the rect's
    // 400: a fixed count does not look at the rect. For the flexible case the rect of 320 holds
    // exactly three cells, as (320 + 10) / 110 = 3, and rounding must not lose the third.
    struct Case
    {
        const char* what;
        GridCountMode mode;
        int32_t fixedCount; // stored as is, as data may hold it
        int32_t children;
        float width;
        float preferredWidth;
        float preferredHeight;
    } cases[] = {
        // Cells 100 x 100, spacing (10, 10).
        {"3 fixed columns, 7 children: 3 rows", GridCountMode::FixedColumns, 3, 7, 400.0f, 320.0f, 320.0f},
        {"2 fixed rows, 7 children: 4 columns", GridCountMode::FixedRows, 2, 7, 400.0f, 430.0f, 210.0f},
        {"flexible, exactly three cells wide", GridCountMode::Flexible, 2, 7, 320.0f, 320.0f, 320.0f},
        {"a stored count of 0 counts as 1", GridCountMode::FixedColumns, 0, 3, 400.0f, 100.0f, 320.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* box = NewRectObject("Grid", nullptr, Vector2{c.width, 400.0f});
        auto* grid = Add<GridLayoutGroup>(box);
        grid->set_spacing({10.0f, 10.0f});
        grid->set_countMode(c.mode);
        // Written past the setter, which would raise 0 to 1, so that the last case tests how the
        // layout itself treats a stored 0.
        grid->m_FixedCount = c.fixedCount;
        for (int32_t i = 0; i < c.children; ++i)
            NewRectObject("Cell", box);
        LayoutRebuildQueue::ForceRebuildImmediate(RectOf(box));
        EXPECT_EQ(grid->get_preferredWidth(), c.preferredWidth) << c.what;
        EXPECT_EQ(grid->get_preferredHeight(), c.preferredHeight) << c.what;
    }

    // The last of seven children in three columns is alone in the third row.
    GameObject* box = NewRectObject("Grid", nullptr, Vector2{320.0f, 320.0f});
    // The rect is exactly three cells wide and high, so there is no surplus and the insets are
    // plain multiples of 110.
    auto* grid = Add<GridLayoutGroup>(box);
    grid->set_spacing({10.0f, 10.0f});
    grid->set_countMode(GridCountMode::FixedColumns);
    grid->set_fixedCount(3);
    GameObject* cells[7];
    for (GameObject*& cell : cells)
        cell = NewRectObject("Cell", box);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(box));
    // Index 6 is column 0 of row 2, so its top is 2 x 110 = 220. Index 5 is column 2 of row 1, so
    // its left is 220.
    EXPECT_NEAR(Left(cells[6]), 0.0f, 1e-3f);
    EXPECT_NEAR(Top(cells[6]), 220.0f, 1e-3f);
    EXPECT_NEAR(Left(cells[5]), 220.0f, 1e-3f);
    EXPECT_NEAR(Width(cells[6]), 100.0f, 1e-3f);

    // From the lower right corner, rows filled right to left.
    grid->set_startCorner(GridCorner::LowerRight);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(box));
    // The first cell now sits in the last column of the bottom row, and the second lies one step
    // of 110 to its left.
    EXPECT_NEAR(Left(cells[0]), 220.0f, 1e-3f);
    EXPECT_NEAR(Top(cells[0]), 220.0f, 1e-3f);
    EXPECT_NEAR(Left(cells[1]), 110.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, AnEmptyOrUnboundedFlexibleGridStaysFinite)
{
    GameObject* box = NewRectObject("Empty", nullptr, Vector2{300.0f, 300.0f});
    auto* grid = Add<GridLayoutGroup>(box);
    grid->set_spacing({10.0f, 20.0f});
    grid->get_padding()->set_left(5);
    grid->get_padding()->set_top(6);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(box));
    // The minimum counts at least one column, while the preferred width counts the columns there
    // are. With none, the spacing is still taken off once: 5 + 0 x 110 - 10 = -5. The height works
    // the same way with 0 rows: 6 - 20 = -14.
    EXPECT_EQ(grid->get_minWidth(), 5.0f + 100.0f) << "one column";
    EXPECT_EQ(grid->get_preferredWidth(), 5.0f - 10.0f) << "no column";
    EXPECT_EQ(grid->get_minHeight(), 6.0f - 20.0f);
    EXPECT_EQ(grid->get_preferredHeight(), 6.0f - 20.0f);

    // Cell plus spacing of 0: unbounded columns, so every child lies in one row, in the size pass
    // too.
    GameObject* flat = NewRectObject("Flat", nullptr, Vector2{300.0f, 300.0f});
    auto* zero = Add<GridLayoutGroup>(flat);
    // The spacing is still 0, so a cell takes no width at all and the number that fit into 300
    // cannot be found by dividing.
    zero->set_cellSize({0.0f, 50.0f});
    GameObject* cells[3];
    for (GameObject*& cell : cells)
        cell = NewRectObject("Cell", flat);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(flat));
    EXPECT_EQ(zero->get_preferredHeight(), 50.0f) << "one row";
    for (GameObject* cell : cells)
    {
        EXPECT_NEAR(Top(cell), 0.0f, 1e-3f);
        // An unbounded column count must not get into the positions as an infinity or a NaN.
        EXPECT_TRUE(std::isfinite(Left(cell)));
    }

    // A fixed row count far above the number of children leaves no cells per row by the count
    // (ceil(3 / 100000 - 0.001) = 0): at least one is taken, so the cells are placed, one per row.
    zero->set_cellSize({50.0f, 50.0f});
    zero->set_countMode(GridCountMode::FixedRows);
    zero->set_fixedCount(100000);
    LayoutRebuildQueue::ForceRebuildImmediate(RectOf(flat));
    // The third child is in the third row, 2 x 50 = 100 down with no spacing. The equal left edges
    // below show that there is a single column.
    EXPECT_NEAR(Top(cells[2]), 100.0f, 1e-3f);
    EXPECT_NEAR(Left(cells[2]), Left(cells[0]), 1e-3f);
}
} // namespace
} // namespace UITest
