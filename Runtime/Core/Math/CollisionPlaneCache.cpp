// Collision plane cache: keys are CityHash64 of the grid cell, exclusive-or the face code.
#include "Runtime/Core/Math/CollisionPlaneCache.h"

#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <climits>
#include <cmath>
#include <cstring>

// Floor of a single-precision quotient as int32: out-of-range values saturate, NaN gives 0.
static int32_t FloorToCellIndex(float quotient)
{
    if (std::isnan(quotient))
        return 0;
    const float floored = std::floor(quotient);
    if (floored >= 2147483648.0f)
        return INT32_MAX;
    if (floored < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(floored);
}

CollisionPlaneCache::Cell CollisionPlaneCache::ComputeCell(const Vector3f& position, float cellSize)
{
    const float cellHeight = 4.0f * cellSize;
    return Cell{FloorToCellIndex(position.x / cellSize), FloorToCellIndex(position.y / cellHeight),
                FloorToCellIndex(position.z / cellSize)};
}

int CollisionPlaneCache::ComputeFaceCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

int64_t CollisionPlaneCache::HashCell(const Cell& cell)
{
    // Little-endian int32 x, y, z: the byte order the stored keys were formed with.
    uint8_t bytes[12];
    const int32_t indices[3] = {cell.x, cell.y, cell.z};
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t v = static_cast<uint32_t>(indices[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return static_cast<int64_t>(CityHash64(bytes, sizeof(bytes)));
}

int64_t CollisionPlaneCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    return HashCell(ComputeCell(position, cellSize)) ^ ComputeFaceCode(direction);
}

int64_t CollisionPlaneCache::GetEmptyKey()
{
    // Above 2^24 a float quotient is an even integer, so an odd cell index this large is never produced
    // (saturation only gives the int32 limits).
    const int32_t kUnreachable = 0x40000001;
    return HashCell(Cell{kUnreachable, kUnreachable, kUnreachable});
}

CollisionPlaneCache::CollisionPlaneCache() : m_EmptyKey(GetEmptyKey())
{
    m_Map.set_empty_key(m_EmptyKey);
}

CollisionPlaneCache::~CollisionPlaneCache() = default;

bool CollisionPlaneCache::Insert(const Vector3f& position, const Vector3f& direction, const Vector3f& normal,
                                 const Vector3f& point, int32_t colliderInstanceID, int32_t bodyInstanceID,
                                 float cellSize)
{
    const int64_t key = ComputeKey(position, direction, cellSize);
    // The table cannot hold its empty key; a real key equal to it (a 64-bit hash collision) is not cached.
    if (key == m_EmptyKey)
        return false;
    const CachedCollisionPlane record{normal, point, colliderInstanceID, bodyInstanceID};
    const size_t before = m_Map.size();
    auto result = m_Map.insert(std::make_pair(key, record));
    if (m_Map.size() == before)
        result.first->second = record;
    return true;
}

bool CollisionPlaneCache::Find(const Vector3f& position, const Vector3f& direction, Vector3f& normal, Vector3f& point,
                               int32_t& colliderInstanceID, int32_t& bodyInstanceID, float cellSize) const
{
    const int64_t key = ComputeKey(position, direction, cellSize);
    if (key == m_EmptyKey)
        return false;
    const auto it = m_Map.find(key);
    if (it == m_Map.end())
        return false;
    normal = it->second.m_Normal;
    point = it->second.m_Point;
    colliderInstanceID = it->second.m_ColliderInstanceID;
    bodyInstanceID = it->second.m_BodyInstanceID;
    return true;
}
