#pragma once
// The solver shapes one collider build produces. They live on the caller's side only
// for the build: every fixture clones its shape into the world's own allocator.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class ColliderShapeList
{
public:
    ColliderShapeList() : m_Polygons(kMemTempAlloc), m_Circles(kMemTempAlloc), m_Order(kMemTempAlloc) {}

    // Grows the storage once for the shapes a build is about to add.
    void ReservePolygons(int count) { m_Polygons.reserve(m_Polygons.size() + size_t(count)); }
    b2PolygonShape& AddPolygon();
    b2CircleShape& AddCircle();

    int GetCount() const { return int(m_Order.size()); }
    bool IsEmpty() const { return m_Order.empty(); }
    // In the order the shapes were added.
    const b2Shape& GetShape(int index) const;
    // Takes back the shape added last (one the solver refused to build).
    void RemoveLast();
    void Clear();

private:
    struct Entry
    {
        bool circle;
        int index;
    };
    dynamic_array<b2PolygonShape> m_Polygons;
    dynamic_array<b2CircleShape> m_Circles;
    dynamic_array<Entry> m_Order;
};
