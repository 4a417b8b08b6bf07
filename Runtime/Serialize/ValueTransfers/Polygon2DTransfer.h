#pragma once
// "Polygon2D": one field "m_Paths", a vector of paths, each a vector of
// Vector2f. Paths made while reading take the polygon's memory label.
#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// The polygon's paths as a container whose resizing goes through the polygon.
class Polygon2DPaths
{
public:
    typedef Polygon2D::Path value_type;

    explicit Polygon2DPaths(Polygon2D& polygon) : m_Polygon(&polygon) {}
    size_t size() const { return m_Polygon->GetPaths().size(); }
    void resize(size_t count) { m_Polygon->SetPathCount(static_cast<int>(count)); }
    value_type* data() { return const_cast<value_type*>(m_Polygon->GetPaths().data()); }
    value_type* begin() { return data(); }
    value_type* end() { return data() + size(); }

private:
    Polygon2D* m_Polygon;
};

template <> struct SerializeTraits<Polygon2DPaths> : SerializeTraitsForVector<Polygon2DPaths>
{
};

template <> struct SerializeTraits<Polygon2D> : SerializeTraitsForValueType<Polygon2D, 4>
{
    static const char* GetTypeString(const Polygon2D* = nullptr) { return "Polygon2D"; }
    template <class V> static void Transfer(Polygon2D& data, V& transfer)
    {
        Polygon2DPaths paths(data);
        transfer.Transfer(paths, "m_Paths");
    }
};
