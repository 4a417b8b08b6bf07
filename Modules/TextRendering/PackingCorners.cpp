// The ordered free corners of a packing block: a sorted array with a cursor that keeps to its corner.
#include "Modules/TextRendering/PackingCorners.h"

#include <cstring>

namespace TextRendering
{
namespace
{
typedef PackingCorners::Corner Corner;

// The first corner from first on whose key is not below key (count when none), and the same looking
// back from last: a placement's corners go a few places from where the search stands, and a walk
// there reads the corners in a row where halving would wait for each one it reads.
size_t FirstNotBelow(const Corner* corners, size_t first, size_t count, uint64_t key)
{
    while (first < count && corners[first].key < key)
        ++first;
    return first;
}

size_t FirstNotBelowBack(const Corner* corners, size_t last, uint64_t key)
{
    while (last > 0 && corners[last - 1].key >= key)
        --last;
    return last;
}

// Where a corner of that key goes among the count corners, looked for from near.
size_t PlaceFor(const Corner* corners, size_t count, size_t near, uint64_t key)
{
    if (near > 0 && corners[near - 1].key >= key)
        return FirstNotBelowBack(corners, near - 1, key);
    return FirstNotBelow(corners, near, count, key);
}
} // namespace

PackingCorners::PackingCorners() : m_Corners(kMemFont) {}

void PackingCorners::Clear()
{
    m_Corners.clear();
    m_Cursor = 0;
}

void PackingCorners::ForgetReaches()
{
    for (Corner& c : m_Corners)
        c.reach = kUnknownReach;
}

void PackingCorners::Insert(int32_t x, int32_t y)
{
    const uint64_t key = Corner::Key(x, y);
    const size_t count = m_Corners.size();
    const size_t at = PlaceFor(m_Corners.data(), count, m_Cursor < count ? m_Cursor : count, key);
    if (at < count && m_Corners[at].key == key)
        return;
    if (!m_Corners.resize_for_overwrite(count + 1))
        return;
    Corner* corners = m_Corners.data();
    memmove(corners + at + 1, corners + at, (count - at) * sizeof(Corner));
    corners[at] = Corner{kUnknownReach, y, key};
    if (at <= m_Cursor)
        ++m_Cursor;
}

void PackingCorners::Erase(size_t corner)
{
    m_Corners.erase(m_Corners.begin() + corner);
    if (corner < m_Cursor)
        --m_Cursor;
}

void PackingCorners::Replace(size_t corner, int32_t x, int32_t y)
{
    const uint64_t key = Corner::Key(x, y);
    Corner* corners = m_Corners.data();
    const size_t count = m_Corners.size();
    // Its place among the others: the corners between the two places move by one, towards the old one.
    size_t at;
    if (key > corners[corner].key)
    {
        const size_t after = FirstNotBelow(corners, corner + 1, count, key);
        if (after < count && corners[after].key == key)
        {
            Erase(corner);
            return;
        }
        at = after - 1;
        memmove(corners + corner, corners + corner + 1, (at - corner) * sizeof(Corner));
    }
    else
    {
        at = FirstNotBelowBack(corners, corner, key);
        if (at < corner && corners[at].key == key)
        {
            Erase(corner);
            return;
        }
        memmove(corners + at + 1, corners + at, (corner - at) * sizeof(Corner));
    }
    corners[at] = Corner{kUnknownReach, y, key};
    if (corner < m_Cursor)
        --m_Cursor;
    if (at <= m_Cursor)
        ++m_Cursor;
}
} // namespace TextRendering
