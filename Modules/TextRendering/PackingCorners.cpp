// The ordered free corners of a packing block: a sorted array with a cursor that keeps to its corner.
#include "Modules/TextRendering/PackingCorners.h"

#include <cstring>

namespace TextRendering
{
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
    if (!m_Corners.resize_for_overwrite(count + 1))
        return;
    // From the end, moving each later corner up as it is passed: a placement's corners go a few places
    // from the end, and one pass both finds the place and makes room.
    Corner* corners = m_Corners.data();
    size_t at = count;
    while (at > 0 && corners[at - 1].key > key)
    {
        corners[at] = corners[at - 1];
        --at;
    }
    if (at > 0 && corners[at - 1].key == key)
    {
        // There already (a placement seldom meets one): the moved corners go back.
        memmove(corners + at, corners + at + 1, (count - at) * sizeof(Corner));
        m_Corners.resize_for_overwrite(count);
        return;
    }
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

void PackingCorners::EraseMoved(size_t corner, size_t at)
{
    // The corner at is the second copy of a moved one (or the corner itself, nothing moved): without
    // it the order is the one before, less the corner. The cursor goes as Erase(corner) puts it.
    const size_t cursor = m_Cursor;
    m_Corners.erase(m_Corners.begin() + at);
    m_Cursor = corner < cursor ? cursor - 1 : cursor;
}

void PackingCorners::Replace(size_t corner, int32_t x, int32_t y)
{
    const uint64_t key = Corner::Key(x, y);
    Corner* corners = m_Corners.data();
    const size_t count = m_Corners.size();
    // The corners between the old place and the new one move by one towards the old one, each as it is
    // passed on the way.
    size_t at = corner;
    if (key > corners[corner].key)
    {
        while (at + 1 < count && corners[at + 1].key < key)
        {
            corners[at] = corners[at + 1];
            ++at;
        }
        if (at + 1 < count && corners[at + 1].key == key)
        {
            EraseMoved(corner, at);
            return;
        }
    }
    else
    {
        while (at > 0 && corners[at - 1].key > key)
        {
            corners[at] = corners[at - 1];
            --at;
        }
        if (at > 0 && corners[at - 1].key == key)
        {
            EraseMoved(corner, at);
            return;
        }
    }
    corners[at] = Corner{kUnknownReach, y, key};
    if (corner < m_Cursor)
        --m_Cursor;
    if (at <= m_Cursor)
        ++m_Cursor;
}
} // namespace TextRendering
