// ColliderShapeList: the shapes of one build, kept by kind and read back in the order added.
#include "Modules/Physics2D/ColliderShapeList.h"

// Each add records the shape's kind and its slot in that kind's array before growing the array, so
// polygon, circle, polygon reads back through slots 0, 0, 1. A returned reference holds only until
// the next add of its kind.
b2PolygonShape& ColliderShapeList::AddPolygon()
{
    m_Order.push_back(Entry{false, int(m_Polygons.size())});
    m_Polygons.emplace_back();
    return m_Polygons.back();
}

b2CircleShape& ColliderShapeList::AddCircle()
{
    m_Order.push_back(Entry{true, int(m_Circles.size())});
    m_Circles.emplace_back();
    return m_Circles.back();
}

const b2Shape& ColliderShapeList::GetShape(int index) const
{
    const Entry& entry = m_Order[index];
    if (entry.circle)
        return m_Circles[entry.index];
    return m_Polygons[entry.index];
}

void ColliderShapeList::RemoveLast()
{
    if (m_Order.empty())
        return;
    // The newest entry names the last element of its array, so popping both leaves earlier slots
    // valid.
    if (m_Order.back().circle)
        m_Circles.pop_back();
    else
        m_Polygons.pop_back();
    m_Order.pop_back();
}

void ColliderShapeList::Clear()
{
    m_Polygons.clear();
    m_Circles.clear();
    m_Order.clear();
}
