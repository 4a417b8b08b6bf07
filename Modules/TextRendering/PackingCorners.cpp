// The ordered free corners of a packing block: a sorted array with a cursor that keeps to its corner
// (its entering and replacing walks are in the header).
#include "Modules/TextRendering/PackingCorners.h"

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
} // namespace TextRendering
