// What one collision update works with: the gathered planes, the call's parameters, and the
// finders and the response that the collision module runs over a hit list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Player/Modules/ParticleQueryRecords.h"

class IPhysics2D;
class IRaycast;
class MinMaxCurve;
class ParticleBuffer;
class ParticleCollisionCache;
struct ParticleSystemRuntimeState;
struct ParticleSystemUpdateData;
struct Rand4;

// One plane of planes mode: unit normal and distance (n·p + d = 0 on the plane), and its transform.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
    int32_t instanceID;
};

struct ParticleCollisionParameters
{
    const MinMaxCurve* bounce;
    const MinMaxCurve* lifetimeLoss;
    const MinMaxCurve* dampen;
    float minKillSpeedSquared;
    float maxKillSpeedSquared;
    float halfRadiusScale[4];
    // World mode at medium and low quality only.
    ParticleCollisionCache* cache;
    IRaycast* raycast;
    IPhysics2D* physics2D;
    int64_t budget;
    size_t windowStart;
    float voxelSize;
    bool world;
    ParticleCollisionFilter filter;
};

// The size a particle collides with: its current size when kept, the largest axis of 3D sizes.
float GetParticleCollisionSize(const ParticleBuffer& buffer, size_t i);

// A plane through p with normal n (not necessarily unit) made unit; a normal whose components are
// all within 1e-5 of 0 becomes (0, 1, 0) with distance 0.
void NormalizeCollisionPlane(ParticleCollisionPlane& plane);

void FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemUpdateData& data,
                         const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t first);

// The window of a world sweep for [first, count) with the parameters' budget and start; the
// state's budget and cursor move on as the sweep uses them.
struct ParticleSweepWindow
{
    size_t begin;
    size_t end;
};
// Where this update's window starts: the cursor while it is inside [first, count), else first.
size_t GetSweepWindowStart(uint64_t cursor, size_t first, size_t count);
ParticleSweepWindow TakeSweepWindow(ParticleSystemRuntimeState& state, const ParticleCollisionParameters& parameters,
                                    size_t first, size_t count);

void FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateData& data,
                         const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t first,
                         const float step[4]);
void FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemUpdateData& data,
                          const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t begin,
                          size_t end, const float step[4]);

// Reflects, ages, kills, sub-emits and records events for the hits, last to first.
void ApplyCollisionResponse(const dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateData& data,
                            ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, Rand4& random,
                            const float step[4]);
