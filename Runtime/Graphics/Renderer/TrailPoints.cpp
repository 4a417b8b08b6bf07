// The trail's point ring: recording, relinearising a full ring, expiry, bounds and autodestruction.
#include "Runtime/Graphics/Renderer/TrailPoints.h"

#include <cstring>

#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Graphics/Renderer/CopyOnWriteRecord.h"

namespace
{
// A full ring below this many points is laid out again through the stack.
const int kStackRelinearizePoints = 125;
} // namespace

// The list starts with no slots, so the first recorded point finds count and ring size both 0 and
// goes through Relinearize.
TrailPointList::TrailPointList(MemoryLabel label) : ThreadSharedObject<TrailPointList>(label), points(label) {}

TrailPointList::TrailPointList(const TrailPointList& source, MemoryLabel label)
    : ThreadSharedObject<TrailPointList>(label), points(label)
{
    // The copy keeps the same size and order, so ring indices taken on the source stay valid for
    // it.
    points.reserve(source.points.size());
    points.assign(source.points.begin(), source.points.end());
}

TrailPointList* TrailPointList::Create(MemoryLabel label)
{
    return EngineNew<TrailPointList>(label, label);
}

TrailPointList* TrailPointList::Unshare(TrailPointList* list)
{
    return UnshareRecord(list);
}

TrailPoints::TrailPoints(MemoryLabel label) : m_List(TrailPointList::Create(label)) {}

TrailPoints::~TrailPoints()
{
    // Gives up the trail's own reference only; a geometry job that retained the list keeps it
    // until its own release.
    m_List->Release();
}

const TrailPoint& TrailPoints::GetFromNewest(int age) const
{
    // The ring may wrap between the two points: with 5 slots, newest index 1 and age 3, the index
    // is -2 and becomes 3.
    int index = m_NewestIndex - age;
    if (index < 0)
        index += RingSize();
    return m_List->points[index];
}

// Called when every slot holds a live point, or when there are no slots yet. The points pass
// through scratch memory because source and target are the same array. The list must already be
// unshared, since the whole array is rewritten.
void TrailPoints::Relinearize()
{
    dynamic_array<TrailPoint>& points = m_List->points;
    TrailPoint stackPoints[kStackRelinearizePoints];
    TrailPoint* scratch = stackPoints;
    if (m_Count >= kStackRelinearizePoints)
        scratch = static_cast<TrailPoint*>(ENGINE_MALLOC(kMemTempAlloc, sizeof(TrailPoint) * size_t(m_Count)));
    // Oldest first: from the oldest index to the end of the array, then from its start.
    const int size = RingSize();
    // With 4 slots, oldest index 2 and 4 points, tail is 2: slots 2 and 3 are copied first, then
    // slots 0 and 1.
    const int tail = m_Count < size - m_OldestIndex ? m_Count : size - m_OldestIndex;
    if (m_Count > 0)
    {
        std::memcpy(scratch, points.data() + m_OldestIndex, sizeof(TrailPoint) * size_t(tail));
        std::memcpy(scratch + tail, points.data(), sizeof(TrailPoint) * size_t(m_Count - tail));
    }
    points.push_back(TrailPoint{});
    if (m_Count > 0)
        std::memcpy(points.data(), scratch, sizeof(TrailPoint) * size_t(m_Count));
    if (scratch != stackPoints)
        ENGINE_FREE(kMemTempAlloc, scratch);
    m_OldestIndex = 0;
    // This is the slot just appended; AddPosition raises the count and stores the new point there.
    m_NewestIndex = m_Count;
}

bool TrailPoints::AddPosition(const Vector3f& position, float time, float minVertexDistance)
{
    if (m_Count > 0)
    {
        const TrailPoint& newest = m_List->points[m_NewestIndex];
        const Vector3f delta(position.x - newest.x, position.y - newest.y, position.z - newest.z);
        if (SqrMagnitude(delta) <= minVertexDistance * minVertexDistance)
            return false;
    }
    // Unsharing comes after the distance test, so a refused position costs no copy, and before any
    // write, so a job still reading the old list sees it unchanged.
    m_List = TrailPointList::Unshare(m_List);
    if (m_Count < RingSize())
    {
        // This holds for an emptied ring too: expiry leaves the oldest index one past the newest,
        // so the advanced index lands on it.
        ++m_NewestIndex;
        if (m_NewestIndex == RingSize())
            m_NewestIndex = 0;
    }
    else
        Relinearize();
    ++m_Count;
    m_List->points[m_NewestIndex] = TrailPoint{position.x, position.y, position.z, time};
    return true;
}

bool TrailPoints::RemoveExpiredPoints(float time, float lifetime, bool allowAutodestruct, bool autodestruct,
                                      bool playing)
{
    const dynamic_array<TrailPoint>& points = m_List->points;
    // Stopping at the first point young enough relies on points being recorded in time order. With
    // lifetime 5, a point from time 10 survives time 15 and goes just after. Only indices move, so
    // the list needs no unsharing.
    while (m_Count > 0 && time > points[m_OldestIndex].time + lifetime)
    {
        ++m_OldestIndex;
        if (m_OldestIndex == RingSize())
            m_OldestIndex = 0;
        --m_Count;
        m_BoundsDirty = true;
    }
    if (m_Count > 0)
    {
        m_HadPoints = true;
        return false;
    }
    // A failed condition leaves the trail armed, so one that emptied during a call without
    // permission can still answer true later.
    if (!allowAutodestruct || !autodestruct || !m_HadPoints || !playing)
        return false;
    // Several cameras expire the same trail in a frame: the destruction is asked for once.
    m_HadPoints = false;
    return true;
}

void TrailPoints::UpdateBounds()
{
    if (!m_BoundsDirty)
    {
        if (m_Count > 0)
        {
            const TrailPoint& newest = m_List->points[m_NewestIndex];
            // If no point was added, the box already contains the newest one and stays as it is.
            m_Bounds.Encapsulate(Vector3f(newest.x, newest.y, newest.z));
        }
        return;
    }
    m_Bounds.Init();
    const dynamic_array<TrailPoint>& points = m_List->points;
    const int size = RingSize();
    for (int i = 0, index = m_OldestIndex; i < m_Count; ++i)
    {
        m_Bounds.Encapsulate(Vector3f(points[index].x, points[index].y, points[index].z));
        if (++index == size)
            index = 0;
    }
    m_BoundsDirty = false;
}

AABB TrailPoints::ComputeWorldBounds(const Vector3f& transformPosition, float widthMultiplier) const
{
    MinMaxAABB bounds = m_Bounds;
    const Vector3f& min = bounds.m_Min;
    const Vector3f& max = bounds.m_Max;
    const bool empty = (min.x == kInfinity && min.y == kInfinity && min.z == kInfinity) ||
                       (max.x == -kInfinity && max.y == -kInfinity && max.z == -kInfinity);
    // An inverted infinite box has no usable centre. With the transform at (10,0,0) and width 2,
    // the result has centre (5,0,0) and half size (6,1,1).
    if (empty)
        bounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    bounds.Encapsulate(transformPosition);
    const float half = widthMultiplier * 0.5f;
    return AABB(bounds.GetCenter(), bounds.GetExtent() + Vector3f(half, half, half));
}

void TrailPoints::OnSettingsRead(bool autodestruct)
{
    if (!autodestruct)
        m_HadPoints = false;
}
