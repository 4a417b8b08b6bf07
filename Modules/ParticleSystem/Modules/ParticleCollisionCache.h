// The collision module's plane cache for world collisions at medium and low quality: the plane a
// sweep found, keyed by the voxel cell of the sweep's start (cells 4 × voxelSize tall) and the
// dominant direction of its move. Over Core's collision plane cache (a dense hash table with
// CityHash64 cell keys).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/CollisionPlaneCache.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleCollisionCache
{
public:
    enum
    {
        // Nothing else empties the cache, so a system sweeping new ground for long would grow it
        // without end: past this many entries it starts again.
        kMaxEntries = 65536,
    };

    // A voxel size at or below 0 (stored or animated) would give cells of no size.
    static float SafeVoxelSize(float voxelSize) { return voxelSize > 0.0f ? voxelSize : 0.0001f; }

    // World-space start and move; the stored normal and contact position are in simulation space.
    void Insert(const Vector3f& start, const Vector3f& movement, const Vector3f& normal, const Vector3f& contact,
                int32_t colliderInstanceID, int32_t bodyInstanceID, float voxelSize);
    bool Find(const Vector3f& start, const Vector3f& movement, float voxelSize, Vector3f& normal, Vector3f& contact,
              int32_t& colliderInstanceID, int32_t& bodyInstanceID) const;
    size_t GetEntryCount() const { return m_Planes->GetEntryCount(); }
    void Clear();

    ParticleCollisionCache();
    ~ParticleCollisionCache();
    ParticleCollisionCache(const ParticleCollisionCache&) = delete;
    ParticleCollisionCache& operator=(const ParticleCollisionCache&) = delete;

private:
    CollisionPlaneCache* m_Planes;
};
