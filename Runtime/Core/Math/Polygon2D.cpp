// Path editing of Polygon2D.
#include "Runtime/Core/Math/Polygon2D.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"

// Holds a list of point paths and rebuilds it from counts, raw points, generated shapes or the
// paths of a sprite shape. The whole-polygon setters clear first and then fill, while SetPath
// replaces a single path. Growth goes through ReservePaths, and new paths are constructed with the
// polygon's own label, which assignment leaves unchanged.
Polygon2D::Polygon2D(MemoryLabel label) : m_Paths(label), m_Label(label) {}

// The label must come from the initialiser list, because the assignment that copies the paths does
// not touch it.
Polygon2D::Polygon2D(const Polygon2D& other) : m_Paths(other.m_Label), m_Label(other.m_Label)
{
    *this = other;
}

Polygon2D& Polygon2D::operator=(const Polygon2D& other)
{
    // Without this test, self-assignment would clear the very paths it is about to copy.
    if (this == &other)
        return *this;
    Clear();
    ReservePaths(other.GetPathCount());
    for (const Path& path : other.m_Paths)
        m_Paths.emplace_back(path.begin(), path.end(), m_Label);
    return *this;
}

int Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return int(total);
}

void Polygon2D::ReservePaths(int count, bool exact)
{
    const size_t wanted = count > 0 ? size_t(count) : 0;
    const size_t capacity = m_Paths.capacity();
    if (wanted <= capacity)
        return;
    // When not exact, capacity 8 with 9 wanted grows to 16, while 20 wanted gives 20.
    m_Paths.reserve(exact || wanted > capacity * 2 ? wanted : capacity * 2);
}

void Polygon2D::SetPathCount(int count)
{
    const size_t wanted = count > 0 ? size_t(count) : 0;
    if (wanted <= m_Paths.size())
    {
        m_Paths.resize(wanted);
        return;
    }
    // Grows geometrically: callers add paths one at a time (tiled shapes add thousands).
    ReservePaths(int(wanted), false);
    // Stops short when memory runs out (the memory manager has reported it).
    while (m_Paths.size() < wanted && m_Paths.emplace_back(m_Label) != nullptr)
    {
    }
}

void Polygon2D::SetPath(int index, const Vector2f* points, int count)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    // Null points or a count of zero or less store an empty path.
    const int pointCount = points != nullptr && count > 0 ? count : 0;
    m_Paths[index] = Path(points, points + pointCount, m_Label);
}

void Polygon2D::Clear()
{
    m_Paths.clear_dealloc();
}

void Polygon2D::SetDefaultSquare()
{
    // Keeps the points already in path 0, as SetPathCount only drops surplus paths or adds missing
    // ones.
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
}

void Polygon2D::SetRegularPolygon(int sides, const Vector2f& scale, const Vector2f& centre)
{
    // Clearing first makes path 0 start empty.
    Clear();
    SetPathCount(1);
    if (sides <= 0)
        return;
    Path& path = m_Paths[0];
    path.reserve(size_t(sides));
    // The angle accumulates in single precision, as colliders built before expect.
    const float step = 6.2831855f / float(sides);
    float angle = 0.0f;
    for (int k = 0; k < sides; ++k)
    {
        // Starts at the top and, with positive scale, runs counter-clockwise: 4 sides at scale 1
        // give about (0, 1), (-1, 0), (0, -1), (1, 0).
        path.push_back(Vector2f(centre.x - scale.x * std::sin(angle), centre.y + scale.y * std::cos(angle)));
        angle += step;
    }
}

void Polygon2D::RemoveNonFinitePoints()
{
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            if (!IsFinite(point))
                point = Vector2f::zero;
}

void Polygon2D::SetFromShapePaths(const PathList& paths, const Vector2f& offset)
{
    // The argument must not be this polygon's own path list, which is emptied here before it is
    // read.
    Clear();
    ReservePaths(int(paths.size()));
    for (const Path& source : paths)
    {
        Path* path = m_Paths.emplace_back(source.begin(), source.end(), m_Label);
        // A null result means the path could not be added; a zero offset needs no second pass.
        if (path == nullptr || offset == Vector2f::zero)
            continue;
        for (Vector2f& point : *path)
            point += offset;
    }
}
