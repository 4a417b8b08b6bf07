// One automatic-layout pass (measure and place, widths then heights) of 200 entries in nested
// groups: a vertical top level holding 20 horizontal groups of 10 entries, each entry 10 to 30
// wide and 18 high with margins of 2. Beside it the same arithmetic over plain C++ structs. The
// managed pass dispatches each entry operation through the class record and reads every size,
// margin and padding of a style through its calls, as the GUI code does; the styles' records are
// the tests' stand-ins.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutGroup.h"
#include "Runtime/Mono/ManagedApi/Tests/IMGUIFakes.h"

namespace
{
// Lays out two forms of the same tree again and again. The trees are built before the timed loops,
// and an iteration reworks its tree in place, widths first and heights after. In the plain form
// BM_PlainLayoutPass plays the top-level group and PlainRow the horizontal groups: the measuring
// methods leave sums and margins in the row for the placing methods to read, so the steps must
// keep their order. Both benchmarks count 200 items per iteration.
const int kRows = 20;
const int kEntriesPerRow = 10;
const float kMinWidth = 10, kMaxWidth = 30, kHeight = 18;
const int kMargin = 2;

OrvixEngine::GUILayoutGroup* MakeManagedTree()
{
    using namespace OrvixEngine;
    IMGUIFakes::Reset();
    GUIStyle* entryStyle = GUIStyle::New();
    IMGUIFakes::StyleOf(entryStyle).offsets[1] = {kMargin, kMargin, kMargin, kMargin};
    GUILayoutGroup* top = GUILayoutGroup::New();
    for (int row = 0; row < kRows; ++row)
    {
        GUILayoutGroup* group = GUILayoutGroup::New();
        group->isVertical = false;
        for (int i = 0; i < kEntriesPerRow; ++i)
            group->entries->Add(GUILayoutEntry::New(kMinWidth, kMaxWidth, kHeight, kHeight, entryStyle));
        top->entries->Add(group);
    }
    return top;
}

void BM_ManagedLayoutPass(benchmark::State& state)
{
    OrvixEngine::GUILayoutGroup* top = MakeManagedTree();
    for (auto _ : state)
    {
        // SetHorizontal is given maxWidth as it stands after CalcWidth, and SetVertical maxHeight
        // after CalcHeight, so placing can't move ahead of measuring.
        top->CalcWidth();
        top->SetHorizontal(0, std::min(512.0f, top->maxWidth));
        top->CalcHeight();
        top->SetVertical(0, std::min(384.0f, top->maxHeight));
        benchmark::DoNotOptimize(top->rect);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kEntriesPerRow);
}
BENCHMARK(BM_ManagedLayoutPass);

// The plain form: the same steps for this tree's shape (empty-style groups, margined entries).
struct PlainEntry
{
    // The benchmark fills these four by position through aggregate initialization, so reordering
    // them would silently swap sizes.
    float minWidth, maxWidth, minHeight, maxHeight;
    float x = 0, y = 0, width = 0, height = 0;
    int stretchWidth = 0, margin = kMargin;
};

struct PlainRow
{
    std::vector<PlainEntry> entries;
    // childMin and childMax hold widths after CalcWidth and heights after CalcHeight, so
    // SetHorizontal must run before CalcHeight overwrites them.
    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, childMin = 0, childMax = 0;
    float x = 0, y = 0, width = 0, height = 0;
    int stretchWidth = 0;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;

    void CalcWidth()
    {
        childMin = childMax = 0;
        int last = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // Neighbouring margins overlap instead of adding up: two margins of 2 leave a gap of
            // 2, not 4. The first entry adds none, as its outer margin goes up through marginLeft.
            // Ten entries give childMin = 10 * 10 + 9 * 2 = 118 and childMax = 10 * 30 + 9 * 2 =
            // 318.
            const int between = i == 0 ? 0 : std::max(last, entries[i].margin);
            childMin += entries[i].minWidth + 0.0f + float(between);
            childMax += entries[i].maxWidth + 0.0f + float(between);
            last = entries[i].margin;
        }
        marginLeft = entries.front().margin;
        marginRight = last;
        minWidth = std::max(0.0f, childMin);
        maxWidth = childMax;
        maxWidth = std::max(maxWidth, minWidth);
    }
    void SetHorizontal(float atX, float w)
    {
        x = atX;
        width = w;
        // Places w between the row's smallest and largest width; equal bounds would divide by zero
        // and give 0 instead. A w of 218 gives (218 - 118) / 200 = 0.5, so entries become 20 wide.
        const float t = childMin == childMax ? 0.0f : std::clamp((w - childMin) / (childMax - childMin), 0.0f, 1.0f);
        int last = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            PlainEntry& e = entries[i];
            float ew = e.minWidth + (e.maxWidth - e.minWidth) * t;
            atX += float(i == 0 ? 0 : std::max(last, e.margin));
            last = e.margin;
            // The stored values are rounded, but atX moves on by the unrounded width, so rounding
            // errors don't build up along the row.
            e.x = std::nearbyint(atX);
            e.width = std::nearbyint(ew);
            atX += ew;
        }
    }
    void CalcHeight()
    {
        childMin = childMax = 0;
        for (const PlainEntry& e : entries)
        {
            childMin = std::max(e.minHeight, childMin);
            childMax = std::max(e.maxHeight, childMax);
        }
        marginTop = marginBottom = kMargin;
        minHeight = childMin;
        maxHeight = std::max(childMax, minHeight);
    }
    void SetVertical(float atY, float h)
    {
        y = atY;
        height = h;
        // Widens the row by its own margins so that the entry's margin isn't counted twice: a row
        // at 20 with height 18 gives y0 = 18 and h0 = 22, and the entry lands at 20 with height
        // 18.
        const float y0 = atY - float(marginTop);
        const float h0 = h + float(marginTop + marginBottom);
        for (PlainEntry& e : entries)
        {
            e.y = y0 + float(e.margin);
            e.height = std::clamp(h0 - float(2 * e.margin), e.minHeight, e.maxHeight);
        }
    }
};

void BM_PlainLayoutPass(benchmark::State& state)
{
    std::vector<PlainRow> rows(kRows);
    for (PlainRow& row : rows)
        row.entries.assign(kEntriesPerRow, PlainEntry{kMinWidth, kMaxWidth, kHeight, kHeight});
    for (auto _ : state)
    {
        float childMin = 0, childMax = 0;
        int left = 0, right = 0;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            rows[i].CalcWidth();
            left = i == 0 ? rows[i].marginLeft : std::min(left, rows[i].marginLeft);
            right = i == 0 ? rows[i].marginRight : std::min(right, rows[i].marginRight);
            // Rows are stacked, so the widest one decides: 318 + 2 + 2 = 322 here, from which the
            // shared side margins come off again below, leaving 318.
            childMin = std::max(rows[i].minWidth + float(rows[i].marginLeft + rows[i].marginRight), childMin);
            childMax = std::max(rows[i].maxWidth + float(rows[i].marginLeft + rows[i].marginRight), childMax);
        }
        const float width = std::min(512.0f, childMax - float(left + right));
        for (PlainRow& row : rows)
            row.SetHorizontal(0 - float(left) + float(row.marginLeft),
                              std::clamp(width + float(left + right) - float(row.marginLeft + row.marginRight),
                                         row.minWidth, row.maxWidth));
        // Rows advance by their height plus the larger adjoining margin: 0, 20, 40 and on to 380.
        float y = 0;
        int last = 0;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            rows[i].CalcHeight();
            y += float(i == 0 ? 0 : std::max(last, rows[i].marginTop));
            last = rows[i].marginBottom;
            rows[i].SetVertical(std::nearbyint(y), std::nearbyint(rows[i].minHeight));
            y += rows[i].minHeight;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kEntriesPerRow);
}
BENCHMARK(BM_PlainLayoutPass);
} // namespace
