// The particle plane cache over Core's collision plane cache, with the voxel size guard and the
// entry cap.
#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Forwards inserts and lookups to one heap-allocated plane cache that this object owns from
// constructor to destructor. Both paths pass the voxel size through SafeVoxelSize, so a plane
// stored under a size of 0 or less is looked up with the same size of 0.0001. An insert checks the
// entry cap first and may drop everything stored so far.
ParticleCollisionCache::ParticleCollisionCache() : m_Planes(EngineNew<CollisionPlaneCache>(kMemParticles)) {}

ParticleCollisionCache::~ParticleCollisionCache()
{
    EngineDelete(m_Planes, kMemParticles);
}

void ParticleCollisionCache::Clear()
{
    EngineDelete(m_Planes, kMemParticles);
    m_Planes = EngineNew<CollisionPlaneCache>(kMemParticles);
}

void ParticleCollisionCache::Insert(const Vector3f& start, const Vector3f& movement, const Vector3f& normal,
                                    const Vector3f& contact, int32_t colliderInstanceID, int32_t bodyInstanceID,
                                    float voxelSize)
{
    // Tested before inserting: with 65536 entries held, the next insert empties the cache and then
    // stores its own plane.
    if (m_Planes->GetEntryCount() >= size_t(kMaxEntries))
        Clear();
    m_Planes->Insert(start, movement, normal, contact, colliderInstanceID, bodyInstanceID, SafeVoxelSize(voxelSize));
}

bool ParticleCollisionCache::Find(const Vector3f& start, const Vector3f& movement, float voxelSize, Vector3f& normal,
                                  Vector3f& contact, int32_t& colliderInstanceID, int32_t& bodyInstanceID) const
{
    return m_Planes->Find(start, movement, normal, contact, colliderInstanceID, bodyInstanceID,
                          SafeVoxelSize(voxelSize));
}
