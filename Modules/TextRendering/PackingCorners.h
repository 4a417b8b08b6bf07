#pragma once
// The free corners of a dynamic font's packing block, in the order the search walks them: by x + y,
// then by x, never twice the same corner.
#include <cstdint>
#include <limits>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace TextRendering
{
// A list linked in that order, plus the first corner of every diagonal (every value of x + y) and a
// bit per diagonal that has one: a corner goes in after a look at its own diagonal, or at the
// nearest later one, and comes out without moving the others. (A block holds a few hundred corners;
// every placement takes one out and puts up to two in, near where the search stands.)
//
// A corner is named by its node, which keeps its place while others come and go: the search's
// cursor is one.
class PackingCorners
{
public:
    static constexpr int32_t kEnd = -1;
    static constexpr int32_t kUnknownReach = std::numeric_limits<int32_t>::max();

    PackingCorners();

    // No corners. The tables keep their size: the next block has the same side.
    void Clear();
    // Enters the corner (x, y >= 0) in order, unless it is there already.
    void Insert(int32_t x, int32_t y);
    void Erase(int32_t corner);

    // The corners in order: First, then Next until kEnd.
    int32_t First() const { return m_First; }
    int32_t Next(int32_t corner) const { return m_Nodes[corner].next; }
    int32_t X(int32_t corner) const { return m_Nodes[corner].x; }
    int32_t Y(int32_t corner) const { return m_Nodes[corner].y; }
    // What the search learnt of a corner: no cell wider than this fits there (as the block only
    // fills up, it stays true until the block's side changes). Unknown: the largest value.
    int32_t Reach(int32_t corner) const { return m_Nodes[corner].reach; }
    void SetReach(int32_t corner, int32_t reach) { m_Nodes[corner].reach = reach; }
    void ForgetReaches();
    size_t Size() const { return m_Count; }

private:
    struct Node
    {
        int32_t x, y;
        int32_t next, prev;
        int32_t reach;
    };
    // Diagonals are grouped by this shift so that a huge block does not make a huge table; a
    // group's corners are still consecutive in the list.
    size_t Diagonal(int32_t x, int32_t y) const { return size_t((uint64_t(x) + uint64_t(y)) >> m_Shift); }
    bool IsUsed(size_t d) const { return (m_Used[d / 64] >> (d % 64) & 1) != 0; }
    // Tables for sums up to largestSum, the corners in entered again.
    void Widen(uint64_t largestSum);
    // The first corner of the first diagonal from d on that has one, or kEnd.
    int32_t FirstFrom(size_t d) const;

    dynamic_array<Node> m_Nodes;
    // Nodes out of the list, chained through next.
    int32_t m_Unused = kEnd;
    int32_t m_First = kEnd;
    int32_t m_Last = kEnd;
    size_t m_Count = 0;
    int32_t m_Shift = 0;
    dynamic_array<int32_t> m_Heads;
    dynamic_array<uint64_t> m_Used;
};
} // namespace TextRendering
