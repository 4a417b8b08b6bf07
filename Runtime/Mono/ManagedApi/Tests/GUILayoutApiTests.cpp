// The automatic layout's arithmetic over stand-in style records. Expected values are the
// documented cases: option sequences and their final clamp, the top level's width on a 1024 x 768
// screen at 2 pixels per point, margins under the empty style, a horizontal group's measure
// (10 + 2 + 0 + 10 + 2 + 5 - 2 = 27), spare width shared by stretch shares, and halves rounded to
// even.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"
#include "Runtime/Mono/ManagedApi/Tests/IMGUIFakes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
using namespace OrvixEngine;
using IMGUIFakes::StyleOf;

GUILayoutOption* Option(int32_t type, float value)
{
    return GUILayoutOption::New(type, ManagedBox(value));
}

// Boxes an int32_t instead of a float. A box keeps its exact type, so an option that expects a
// float refuses this one even though the number would convert.
GUILayoutOption* Option(int32_t type, int32_t value)
{
    return GUILayoutOption::New(type, ManagedBox(value));
}

ManagedArray<GUILayoutOption*>* Options(std::initializer_list<GUILayoutOption*> options)
{
    auto* array = ManagedArray<GUILayoutOption*>::New(options.size());
    size_t i = 0;
    for (GUILayoutOption* option : options)
        array->Elements()[i++] = option;
    return array;
}

// A style whose margin is (left, right) and which does not stretch.
GUIStyle* MarginStyle(int32_t left, int32_t right)
{
    GUIStyle* style = GUIStyle::New();
    // Slot 1 of the style's offsets is what get_margin reads; slot 2 is the padding.
    StyleOf(style).offsets[1].left = left;
    StyleOf(style).offsets[1].right = right;
    StyleOf(style).stretchWidth = false;
    return style;
}

// Both heights are 0, so these entries only have a say in the horizontal arithmetic.
GUILayoutEntry* Entry(float minWidth, float maxWidth, GUIStyle* style)
{
    return GUILayoutEntry::New(minWidth, maxWidth, 0, 0, style);
}

GUILayoutGroup* Horizontal(std::initializer_list<GUILayoutEntry*> entries)
{
    GUILayoutGroup* group = GUILayoutGroup::New();
    // A new group is vertical, which would take the widest entry instead of adding the widths up.
    group->isVertical = false;
    for (GUILayoutEntry* entry : entries)
        group->entries->Add(entry);
    return group;
}

class GUILayoutApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUIFakes::Reset();
        // SetEventType writes through Event::get_current, so there has to be a current event
        // before any case runs.
        Event::Internal_MakeMasterEventCurrent(0);
    }
    static void SetEventType(int32_t type) { IMGUIFakes::EventOf(Event::get_current()).type = type; }
};

TEST_F(GUILayoutApiTest, OptionsApplyInOrderThenClampTheMaximum)
{
    // The later option wins a conflict. With 30 as maximum and then 40 as minimum, the maximum is
    // lifted to 40; in the opposite order the minimum drops to 30. A maximum of 0 means unbounded,
    // so the final clamp must leave 50 and 0 alone instead of raising the maximum to 50. A height
    // option changes neither the width range nor the stretch of 1 taken from the new style.
    const struct
    {
        const char* what;
        float startMin, startMax;
        std::vector<std::pair<int32_t, float>> options;
        float min, max;
        int32_t stretch;
    } cases[] = {
        {"fixed 50 then minimum 80", 0, 0, {{0, 50.0f}, {2, 80.0f}}, 80, 80, 0},
        {"maximum 30 then minimum 40", 0, 0, {{3, 30.0f}, {2, 40.0f}}, 40, 40, 0},
        {"minimum 40 then maximum 30", 0, 0, {{2, 40.0f}, {3, 30.0f}}, 30, 30, 0},
        {"unbounded maximum stays 0", 50, 0, {{8, 1.0f}}, 50, 0, 1},
        {"fixed height leaves the width", 5, 9, {{1, 20.0f}}, 5, 9, 1},
    };
    for (const auto& c : cases)
    {
        // A new entry for each row, because ApplyOptions changes the entry in place.
        GUILayoutEntry* entry = Entry(c.startMin, c.startMax, GUIStyle::New());
        std::vector<GUILayoutOption*> made;
        auto* options = ManagedArray<GUILayoutOption*>::New(c.options.size());
        for (size_t i = 0; i < c.options.size(); ++i)
            options->Elements()[i] = Option(c.options[i].first, c.options[i].second);
        entry->ApplyOptions(options);
        EXPECT_EQ(entry->minWidth, c.min) << c.what;
        EXPECT_EQ(entry->maxWidth, c.max) << c.what;
        EXPECT_EQ(entry->stretchWidth, c.stretch) << c.what;
    }
}

TEST_F(GUILayoutApiTest, OptionsOfTheWrongKindRaise)
{
    GUILayoutEntry* entry = Entry(0, 0, nullptr);
    // A null style is replaced by the shared none style when the entry is made.
    EXPECT_EQ(entry->m_Style, GUIStyle::get_none());
    EXPECT_EQ(CatchRaised([&] { entry->ApplyOptions(Options({Option(0, int32_t(5))})); }).className,
              "InvalidCastException");
    EXPECT_EQ(CatchRaised([&] { entry->ApplyOptions(Options({nullptr})); }).className, "NullReferenceException");
    // Type 6 does take an integer, and its value becomes the stretch count itself, here 3. The
    // null array that follows must change nothing, so the 3 stays.
    entry->ApplyOptions(Options({Option(6, int32_t(3))}));
    EXPECT_EQ(entry->stretchWidth, 3);
    entry->ApplyOptions(nullptr);
    EXPECT_EQ(entry->stretchWidth, 3);
}

TEST_F(GUILayoutApiTest, TopLevelIsCappedByTheScreenInPoints)
{
    IMGUIFakes::State().pixelsPerPoint = 2;
    const struct
    {
        float entryMax;
        float width;
    } cases[] = {{1000, 512}, {300, 300}};
    // At 2 pixels per point the 1024 pixels are 512 points. An entry that could grow to 1000 is
    // cut to 512, while one with a maximum of 300 stays below the cap and keeps 300.
    for (const auto& c : cases)
    {
        // Type 8 is the layout pass, in which Begin gives id 100 a new tree. Without it the second
        // row would still hold the entry of the first.
        SetEventType(8);
        GUILayoutUtility::Begin(100);
        GUILayoutGroup* top = GUILayoutUtility::get_current()->topLevel;
        top->entries->Add(Entry(10, c.entryMax, MarginStyle(0, 0)));
        GUILayoutUtility::Layout();
        EXPECT_EQ(top->rect.m_XMin, 0.0f);
        EXPECT_EQ(top->rect.m_Width, c.width) << c.entryMax;
    }
}

TEST_F(GUILayoutApiTest, EmptyStyleTakesTheEntriesSmallestMarginsAndNoPadding)
{
    GUILayoutGroup* group = GUILayoutGroup::New();
    group->entries->Add(Entry(10, 10, MarginStyle(4, 1)));
    group->entries->Add(Entry(20, 20, MarginStyle(6, 2)));
    group->CalcWidth();
    // Each side is taken separately: min(4, 6) = 4 on the left and min(1, 2) = 1 on the right.
    EXPECT_EQ(group->m_Margin->get_left(), 4);
    EXPECT_EQ(group->m_Margin->get_right(), 1);
    // Widest entry with its margins (20 + 8), less the smallest margins (4 + 1), no padding.
    EXPECT_EQ(group->minWidth, 23.0f);
    // The x passed in already contains the group's own left margin of 4, so an entry moves right
    // only by what its margin has beyond that: 4 + (4 - 4) = 4 and 4 + (6 - 4) = 6.
    group->SetHorizontal(4, 23);
    EXPECT_EQ((*group->entries)[0]->rect.m_XMin, 4.0f);
    EXPECT_EQ((*group->entries)[1]->rect.m_XMin, 6.0f);
}

TEST_F(GUILayoutApiTest, HorizontalGroupMeasuresEntriesSpacingAndTheLargerMargin)
{
    // The touching margins 3 and 5 are not added; the larger one, 5, separates the entries.
    // Spacing is counted after both entries and the last 2 is taken off again.
    GUILayoutGroup* group = Horizontal({Entry(10, 10, MarginStyle(0, 3)), Entry(10, 10, MarginStyle(5, 0))});
    group->spacing = 2;
    group->CalcWidth();
    EXPECT_EQ(group->m_ChildMinWidth, 27.0f);
    EXPECT_EQ(group->m_ChildMaxWidth, 27.0f);
}

TEST_F(GUILayoutApiTest, SpareWidthGoesToTheStretchShares)
{
    // Left as created, since a new style stretches; MarginStyle would switch that off and leave no
    // shares.
    GUIStyle* stretching = GUIStyle::New();
    GUILayoutGroup* group = Horizontal({Entry(10, 10, stretching), Entry(10, 10, stretching)});
    group->CalcWidth();
    ASSERT_EQ(group->m_StretchableCountX, 2);
    // The entries need 20 of the 40, and the spare 20 is split over two shares: 10 + 10 = 20 each,
    // which puts the second at x = 20.
    group->SetHorizontal(0, 40);
    EXPECT_EQ((*group->entries)[0]->rect.m_Width, 20.0f);
    EXPECT_EQ((*group->entries)[1]->rect.m_XMin, 20.0f);
    EXPECT_EQ((*group->entries)[1]->rect.m_Width, 20.0f);
}

TEST_F(GUILayoutApiTest, PositionsRoundHalvesToEven)
{
    GUILayoutGroup* group = Horizontal({Entry(1, 1, MarginStyle(0, 0)), Entry(1, 1, MarginStyle(0, 0))});
    group->CalcWidth();
    // The width of 2 leaves nothing spare, so only rounding acts: 2.5 becomes 2, and the second
    // entry at 2.5 + 1 = 3.5 becomes 4. Rounding halves up would put the first at 3.
    group->SetHorizontal(2.5f, 2);
    EXPECT_EQ((*group->entries)[0]->rect.m_XMin, 2.0f);
    EXPECT_EQ((*group->entries)[1]->rect.m_XMin, 4.0f);
}

TEST_F(GUILayoutApiTest, FixedWidthStyleWinsOverEntriesAndEmptyGroupsMeasurePadding)
{
    GUIStyle* fixed = GUIStyle::New();
    StyleOf(fixed).fixedWidth = 120;
    // Slot 2 is the padding, 3 + 4 = 7, which matters only for the empty group below.
    StyleOf(fixed).offsets[2].left = 3;
    StyleOf(fixed).offsets[2].right = 4;
    GUILayoutGroup* group = GUILayoutGroup::New();
    group->set_style(fixed);
    group->entries->Add(Entry(300, 400, GUIStyle::New()));
    group->CalcWidth();
    EXPECT_EQ(group->minWidth, 120.0f);
    EXPECT_EQ(group->maxWidth, 120.0f);
    EXPECT_EQ(group->stretchWidth, 0);

    GUILayoutGroup* empty = GUILayoutGroup::New();
    empty->set_style(fixed);
    empty->CalcWidth();
    // Without entries the measure is the padding alone, and the style's fixed width of 120 is not
    // looked at.
    EXPECT_EQ(empty->minWidth, 7.0f);
    EXPECT_EQ(empty->maxWidth, 7.0f);
}

TEST_F(GUILayoutApiTest, VerticalPlacingOfAnEmptyGroupTouchesOnlyItsRect)
{
    GUILayoutGroup* group = GUILayoutGroup::New();
    const float childMin = group->m_ChildMinHeight;
    group->SetVertical(5, 6);
    EXPECT_EQ(group->rect.m_YMin, 5.0f);
    EXPECT_EQ(group->rect.m_Height, 6.0f);
    EXPECT_EQ(group->m_ChildMinHeight, childMin);
}

TEST_F(GUILayoutApiTest, FreeGroupsHoldOnlyGroups)
{
    GUILayoutGroup* windows = GUILayoutGroup::New();
    // A plain entry is a valid member of the list, so the add succeeds; the failure comes when
    // LayoutFreeGroup casts it to a group.
    windows->entries->Add(Entry(1, 1, nullptr));
    EXPECT_EQ(CatchRaised([&] { GUILayoutUtility::LayoutFreeGroup(windows); }).className, "InvalidCastException");
}

TEST_F(GUILayoutApiTest, NewCacheOutsideTheLayoutPassServesItsEmptyTree)
{
    SetEventType(7);
    // Id 777 is not known yet, so Begin has to create its cache even though type 7 is not the
    // layout pass.
    GUILayoutUtility::Begin(777);
    LayoutCache* current = GUILayoutUtility::get_current();
    LayoutCache* cache = GUILayoutUtility::SelectIDList(777, false);
    EXPECT_EQ(current->topLevel, cache->topLevel);
    EXPECT_EQ(current->topLevel->entries->Count(), 0);
    // The stack starts with a single group on it, so groups opened later have a parent.
    EXPECT_EQ(KestromStackCount(current->layoutGroups), 1);
    // The layout pass replaces the tree.
    SetEventType(8);
    GUILayoutUtility::Begin(777);
    EXPECT_NE(GUILayoutUtility::get_current()->topLevel, current->windows);
    EXPECT_EQ(cache->topLevel, GUILayoutUtility::get_current()->topLevel);
}

TEST_F(GUILayoutApiTest, ScrollGroupKeepsTheContentWidthAndNeedsABar)
{
    // A scroll group keeps two widths: the 100 its content needs goes to calcMinWidth, while its
    // own minimum becomes 32, so it can be made narrower than its content.
    GUIScrollGroup* scroll = GUIScrollGroup::New();
    scroll->entries->Add(Entry(100, 100, MarginStyle(0, 0)));
    scroll->CalcWidth();
    EXPECT_EQ(scroll->calcMinWidth, 100.0f);
    EXPECT_EQ(scroll->minWidth, 32.0f);
    // 50 is less than the content's 100, so a bar is needed. The group's rect takes the 50, yet
    // the entry is still laid out over the full 100.
    scroll->SetHorizontal(0, 50);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->rect.m_Width, 50.0f);
    EXPECT_EQ(scroll->clientWidth, 100.0f);
    EXPECT_EQ((*scroll->entries)[0]->rect.m_Width, 100.0f);
}
} // namespace
