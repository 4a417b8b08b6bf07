// The ordered free corners of a packing block: a sorted array with a cursor that keeps to its corner.
#include "Modules/TextRendering/PackingCorners.h"

#include <cstring>

namespace TextRendering
{
PackingCorners::PackingCorners() : m_Corners(kMemFont)
{
    PutBounds();
}

bool PackingCorners::PutBounds()
{
    if (!m_Corners.resize_for_overwrite(2))
    {
        m_Corners.clear();
        return false;
    }
    m_Corners[0] = Corner{0, 0, 0};
    m_Corners[1] = Corner{0, 0, ~uint64_t(0)};
    return true;
}

void PackingCorners::Clear()
{
    m_Count = 0;
    m_Cursor = 0;
    PutBounds();
}

void PackingCorners::ForgetReaches()
{
    for (size_t c = 0; c < m_Count; ++c)
        (*this)[c].reach = kUnknownReach;
}

void PackingCorners::Insert(int32_t x, int32_t y)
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

void PackingCorners::Erase(size_t corner)
{
    m_Corners.erase(m_Corners.begin() + corner + 1);
    --m_Count;
    if (corner < m_Cursor)
        --m_Cursor;
}

void PackingCorners::EraseMoved(size_t corner, size_t at)
{
    // The corner at is the second copy of a moved one (or the corner itself, nothing moved): without
    // it the order is the one before, less the corner. The cursor goes as Erase(corner) puts it.
    const size_t cursor = m_Cursor;
    Erase(at);
    m_Cursor = corner < cursor ? cursor - 1 : cursor;
}

void PackingCorners::Replace(size_t corner, int32_t x, int32_t y)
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
