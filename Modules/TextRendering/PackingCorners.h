#pragma once
// The free corners of a dynamic font's packing block, in the order the search walks them: by x + y,
// then by x, never twice the same corner; and the cursor the next search starts from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace TextRendering
{
// A sorted array. A block holds a hundred or so corners, and a placement takes one out and puts up to
// two in, a few places from where the search stands and not far from the end: moving the corners
// between costs less than following links, and the search reads the corners in a row.
//
// Corners are named by their place in the order, which moves as corners come and go before them; the
// cursor moves with its corner.
//
// The array starts and ends with a bound whose key is below (above) every corner's, so that the walks
// that find a corner's place stop on a key alone.
class PackingCorners
{
public:
    static constexpr int32_t kUnknownReach = std::numeric_limits<int32_t>::max();

    struct Corner
    {
        // What the search learnt of the corner: no cell wider than this fits there (as the block only
        // fills up, it stays true until the block's side changes). Unknown: the largest value.
        int32_t reach;
        int32_t y;
        // x + y + 1 above x: the order as one number, none of them 0 (the lower bound's key).
        uint64_t key;

        int32_t X() const { return int32_t(uint32_t(key)); }
        static uint64_t Key(int32_t x, int32_t y)
        {
            return (uint64_t(uint32_t(x) + uint32_t(y) + 1) << 32) | uint32_t(x);
        }
    };

    PackingCorners();

    // No corners; the cursor at the end.
    void Clear();
    // Enters the corner (x, y >= 0) in order, unless it is there already. Entered before the cursor's
    // corner (or anywhere when the cursor is at the end), it is passed over by a search from the cursor.
    void Insert(int32_t x, int32_t y);
    // Takes the corner out; the cursor on it moves to the corner after it.
    void Erase(size_t corner);
    // Erase(corner), then Insert(x, y), moving only the corners between the two places.
    void Replace(size_t corner, int32_t x, int32_t y);

    size_t Size() const { return m_Count; }
    Corner& operator[](size_t corner) { return m_Corners[corner + 1]; }
    const Corner& operator[](size_t corner) const { return m_Corners[corner + 1]; }
    // The first corner; the others follow it.
    Corner* Data() { return m_Corners.empty() ? m_Corners.data() : m_Corners.data() + 1; }
    // The corner the next search starts from; Size() is the end.
    size_t GetCursor() const { return m_Cursor; }
    void SetCursor(size_t corner) { m_Cursor = corner; }
    void ForgetReaches();

private:
    // Replace's way out when the new corner is there already.
    void EraseMoved(size_t corner, size_t at);
    // The two bounds alone; false when there is no room for them (then no corner can be entered).
    bool PutBounds();

    // The bounds and the m_Count corners between them (empty while the bounds found no room).
    dynamic_array<Corner> m_Corners;
    size_t m_Count = 0;
    size_t m_Cursor = 0;
};

// Here rather than in the source file so that the packing (FontImpl::PackCell) takes them into its
// one body in any build.
inline void PackingCorners::Insert(int32_t x, int32_t y)
{
    const uint64_t key = Corner::Key(x, y);
    const size_t count = m_Count;
    if ((m_Corners.empty() && !PutBounds()) || !m_Corners.resize_for_overwrite(count + 3))
        return;
    // From the upper bound down, moving each later corner up as it is passed: a placement's corners go
    // a few places from the end, and one pass both finds the place and makes room.
    Corner* corners = m_Corners.data();
    corners[count + 2] = corners[count + 1];
    Corner* place = corners + count + 1;
    while (place[-1].key > key)
    {
        place[0] = place[-1];
        --place;
    }
    const size_t at = size_t(place - corners);
    if (place[-1].key == key)
    {
        // There already (a placement seldom meets one): the moved corners go back.
        memmove(corners + at, corners + at + 1, (count + 2 - at) * sizeof(Corner));
        m_Corners.resize_for_overwrite(count + 2);
        return;
    }
    corners[at] = Corner{kUnknownReach, y, key};
    m_Count = count + 1;
    if (at - 1 <= m_Cursor)
        ++m_Cursor;
}

inline void PackingCorners::Replace(size_t corner, int32_t x, int32_t y)
{
    const uint64_t key = Corner::Key(x, y);
    Corner* corners = m_Corners.data() + 1;
    // The corners between the old place and the new one move by one towards the old one, each as it is
    // passed on the way; the bounds stop the walks.
    Corner* place = corners + corner;
    if (key > place->key)
    {
        while (place[1].key < key)
        {
            place[0] = place[1];
            ++place;
        }
        if (place[1].key == key)
        {
            EraseMoved(corner, size_t(place - corners));
            return;
        }
    }
    else
    {
        while (place[-1].key > key)
        {
            place[0] = place[-1];
            --place;
        }
        if (place[-1].key == key)
        {
            EraseMoved(corner, size_t(place - corners));
            return;
        }
    }
    *place = Corner{kUnknownReach, y, key};
    const size_t at = size_t(place - corners);
    if (corner < m_Cursor)
        --m_Cursor;
    if (at <= m_Cursor)
        ++m_Cursor;
}
} // namespace TextRendering
