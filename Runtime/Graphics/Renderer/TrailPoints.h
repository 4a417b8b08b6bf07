// The points a trail renderer has recorded: a shared, copy-on-write list used as a ring (oldest
// point at the oldest index), what the renderer keeps about it (ring indices, count, the points'
// bounds, whether it held points), recording with the minimum distance, expiry by age and the
// rule that lets an emptied trail destroy its game object.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

struct TrailPoint
{
    float x, y, z;
    // Seconds of the time manager when the point was recorded.
    float time;
};
static_assert(sizeof(TrailPoint) == 16, "a trail point is a position and a time");

// Geometry jobs hold a reference while the trail goes on recording into a private copy.
class TrailPointList : public ThreadSharedObject<TrailPointList>
{
public:
    explicit TrailPointList(MemoryLabel label);
    TrailPointList(const TrailPointList& source, MemoryLabel label);

    static TrailPointList* Create(MemoryLabel label);
    // The list itself when the caller alone holds it, else a copy of exactly its size; the caller's
    // reference to the shared list is dropped.
    static TrailPointList* Unshare(TrailPointList* list);

    dynamic_array<TrailPoint> points;
};

class TrailPoints
{
public:
    explicit TrailPoints(MemoryLabel label);
    ~TrailPoints();
    TrailPoints(const TrailPoints&) = delete;
    TrailPoints& operator=(const TrailPoints&) = delete;

    // Records the position at the time unless it lies within the minimum distance of the newest
    // point (a distance equal to it counts as within). A full ring is laid out again from index 0
    // with one more element. Returns whether a point was added.
    bool AddPosition(const Vector3f& position, float time, float minVertexDistance);

    // Drops the points older than the lifetime at the time. Points left arm the autodestruction.
    // Returns true when the game object is to be destroyed now: autodestruction is allowed by the
    // call and set on the trail, the player is playing, and the trail is empty after having had
    // points. That answer is given once: it disarms the trail until it holds points again.
    bool RemoveExpiredPoints(float time, float lifetime, bool allowAutodestruct, bool autodestruct, bool playing);

    // What recording does after adding and expiring: the bounds recomputed from every point when
    // expiry dropped any (infinite and inverted for none), else grown by the newest point.
    void UpdateBounds();

    // The renderer's world bounds: the point bounds (the origin alone while there are none) grown to
    // contain the transform's position, then widened by half the width multiplier on every axis.
    AABB ComputeWorldBounds(const Vector3f& transformPosition, float widthMultiplier) const;

    // Read settings without autodestruction disarm it.
    void OnSettingsRead(bool autodestruct);

    int GetCount() const { return m_Count; }
    int GetOldestIndex() const { return m_OldestIndex; }
    int GetNewestIndex() const { return m_NewestIndex; }
    // The point `age` steps older than the newest (0 is the newest); age below the count.
    const TrailPoint& GetFromNewest(int age) const;
    const MinMaxAABB& GetBounds() const { return m_Bounds; }
    bool AreBoundsDirty() const { return m_BoundsDirty; }
    bool HadPoints() const { return m_HadPoints; }
    // The list as it is now, for a geometry job to retain.
    TrailPointList* GetList() const { return m_List; }

private:
    int RingSize() const { return int(m_List->points.size()); }
    void Relinearize();

    TrailPointList* m_List;
    int m_NewestIndex = 0;
    int m_OldestIndex = 0;
    int m_Count = 0;
    MinMaxAABB m_Bounds;
    bool m_BoundsDirty = true;
    bool m_HadPoints = false;
};
