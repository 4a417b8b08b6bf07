// Remembers which plane a particle hit when it set out from a grid cell towards one of the six
// cube faces, so later particles from the same cell and direction can reuse it.
#pragma once

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <sparsehash/dense_hash_map>

struct CachedCollisionPlane
{
    Vector3f m_Normal;
    Vector3f m_Point;
    int32_t m_ColliderInstanceID;
    // The collider's rigid body, or the collider itself when it has none.
    int32_t m_BodyInstanceID;
};

// The bucket of a key is its upper 32 bits: the face code only changes the low bits, so the six
// faces of one cell share a home bucket and are told apart by probing.
struct CollisionPlaneKeyHash
{
    size_t operator()(int64_t key) const { return static_cast<size_t>(static_cast<uint64_t>(key) >> 32); }
};

class CollisionPlaneCache
{
public:
    struct Cell
    {
        int32_t x, y, z;
    };

    CollisionPlaneCache();
    ~CollisionPlaneCache();
    CollisionPlaneCache(const CollisionPlaneCache&) = delete;
    CollisionPlaneCache& operator=(const CollisionPlaneCache&) = delete;

    // Stores the record under the key of (position, direction, cellSize); the newest record wins.
    bool Insert(const Vector3f& position, const Vector3f& direction, const Vector3f& normal, const Vector3f& point,
                int32_t colliderInstanceID, int32_t bodyInstanceID, float cellSize);
    // On a miss the outputs are left as they were.
    bool Find(const Vector3f& position, const Vector3f& direction, Vector3f& normal, Vector3f& point,
              int32_t& colliderInstanceID, int32_t& bodyInstanceID, float cellSize) const;

    size_t GetEntryCount() const { return m_Map.size(); }
    size_t GetBucketCount() const { return m_Map.bucket_count(); }

    // Cells are cellSize wide along x and z and four times that tall along y.
    static Cell ComputeCell(const Vector3f& position, float cellSize);
    // 0..5 for +X, -X, +Y, -Y, +Z, -Z: the dominant axis and its sign.
    static int ComputeFaceCode(const Vector3f& direction);
    static int64_t HashCell(const Cell& cell);
    static int64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    static int64_t GetEmptyKey();

private:
    typedef google::dense_hash_map<int64_t, CachedCollisionPlane, CollisionPlaneKeyHash, std::equal_to<int64_t>,
                                   stl_allocator<std::pair<const int64_t, CachedCollisionPlane>, kMemSTL>>
        PlaneMap;
    PlaneMap m_Map;
    int64_t m_EmptyKey;
};
