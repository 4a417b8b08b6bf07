// The live particles of one particle system as a structure of arrays: one 16-byte-aligned array of
// 4-byte elements per attribute component, all with the same count, capacities in multiples of 32
// so that loops over blocks of four never leave the allocation. Attributes only some modules need
// are channels switched on by a flag. The buffer is shared with render jobs under a reference count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/BitArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

typedef dynamic_array<float, 16> ParticleFloatArray;
typedef dynamic_array<uint32_t, 16> ParticleWordArray;

struct ParticleTriple
{
    ParticleTriple() : x(kMemDynamicArray), y(kMemDynamicArray), z(kMemDynamicArray) {}
    ParticleFloatArray x;
    ParticleFloatArray y;
    ParticleFloatArray z;
};

struct ParticleTrailPoint
{
    float x, y, z;
    // The trail module's own value of the point.
    float w;
};

// One ring of maxPoints points per particle slot, laid out slot after slot. An empty ring has
// head maxPoints - 1, start 0 and count 0.
struct ParticleTrailStore
{
    ParticleTrailStore();
    ~ParticleTrailStore();
    ParticleTrailStore(const ParticleTrailStore&) = delete;
    ParticleTrailStore& operator=(const ParticleTrailStore&) = delete;

    // Lays the rings out for n slots of m points (m < 0: the current length, at least 4), keeping
    // every particle's live points in age order at the start of its new ring.
    void Layout(uint64_t n, int64_t m);
    // Head, start, count and the points of one slot onto another.
    void CopyTrail(uint64_t to, uint64_t from);
    void EmptyRing(uint64_t index);
    ParticleTrailPoint* Ring(uint64_t index) { return points.data() + index * maxPoints; }
    const ParticleTrailPoint* Ring(uint64_t index) const { return points.data() + index * maxPoints; }

    dynamic_array<ParticleTrailPoint, 4> points;
    dynamic_array<uint64_t> heads;
    dynamic_array<uint64_t> starts;
    dynamic_array<uint64_t> counts;
    uint64_t particleCapacity;
    uint64_t maxPoints;
};

// What the collision module records of one collision of the current update.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    // The collider component whose game object receives "OnParticleCollision".
    int32_t componentInstanceID;
};

// One whole particle, for readers that want them one at a time (lights, trails).
struct ParticleRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f birthEmitterVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;
    Vector3f angularVelocity;
    Vector3f size;
    uint32_t color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float emitAccumulator[2];
};

// Where an append placed its new particles: [start, start + added) to initialise, then Commit.
struct ParticleAppend
{
    size_t oldCount;
    size_t start;
    size_t added;
};

class ParticleBuffer
{
public:
    ParticleBuffer();
    ~ParticleBuffer();
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    size_t GetParticleCount() const { return position.x.size(); }
    size_t GetCapacity() const { return position.x.capacity(); }

    // Grows every array in use to exactly n elements (nothing when the capacity is already n).
    void Reserve(size_t n);
    // Every array in use gets count n; new elements are left as they are except new trail slots
    // (emptied) and custom data (0).
    void Resize(size_t n);
    void CopyParticle(size_t to, size_t from);
    // The last particle onto the index; the count drops by one. The arrays keep their size until
    // the pass that kills resizes them.
    void KillParticle(size_t index, size_t& count);
    // Kills every particle from first on whose agePercent exceeds 100, in groups of four, highest
    // index of a group first, a group again after a kill; with keepTrails a dead particle that still
    // has trail points stays. Each kill decrements the counter (when given and not 0).
    void KillDead(size_t first, size_t& count, bool keepTrails, size_t* counter = nullptr);
    void KillDeadNoTrails(size_t first, size_t& count, size_t* counter = nullptr);

    // Appending k particles under the particle limit: room from the first multiple of four at or
    // after the old count, whole groups of four; a limit below the count gives the rest up first.
    ParticleAppend BeginAppend(size_t k, size_t limit);
    // Closes the gap below the new particles with the last of the `alive` survivors and sets the
    // count to oldCount + alive.
    void CommitAppend(const ParticleAppend& append, size_t alive);

    // Channel switches: each reserves the channel to the capacity and sizes it to the count.
    void EnableAxisOfRotation();
    void EnableAngularVelocity();
    void EnableRotation3D();
    void EnableSize3D();
    void EnableCurrentSize();
    void EnableBirthEmitterVelocity();
    void EnableNoiseSum();
    void EnableNoiseImpulse();
    void EnableLightFlags();
    void EnableTrails();
    void EnableCustomData(int channel);
    void SetEmitAccumulatorCount(int32_t n);
    void SetTriggerFlags(bool on);
    void SetCollectCollisionEvents(bool on);
    void ResetTrails();

    // count records from consecutive particles from first on. Without the angular-velocity channel
    // the records' angular velocity is left as passed.
    void GetParticleRecords(ParticleRecord* records, size_t count, size_t first) const;

    ParticleTriple position;
    ParticleTriple velocity;
    ParticleTriple animatedVelocity;
    ParticleTriple birthEmitterVelocity;
    ParticleTriple axisOfRotation;
    ParticleTriple rotation;
    ParticleTriple angularVelocity;
    ParticleTriple size;
    ParticleTriple currentSize;
    ParticleWordArray color;
    ParticleWordArray randomSeed;
    ParticleFloatArray agePercent;
    ParticleFloatArray inverseStartLifetime;
    ParticleTriple noiseSum;
    ParticleTriple noiseImpulse;
    ParticleFloatArray emitAccumulator[2];
    BitArray lightFlags;
    dynamic_array<ParticleCollisionEvent> collisionEvents;
    dynamic_array<int32_t> triggerInside;
    dynamic_array<int32_t> triggerOutside;
    dynamic_array<int32_t> triggerEnter;
    dynamic_array<int32_t> triggerExit;
    BitArray triggerInsideFlags;
    ParticleTrailStore trails;
    uint64_t trailVertexCount;
    ParticleFloatArray customData[2][4];

    bool hasAxisOfRotation;
    bool hasAngularVelocity;
    bool hasCurrentSize;
    bool hasRotation3D;
    bool hasSize3D;
    bool hasBirthEmitterVelocity;
    bool hasNoiseSum;
    bool hasNoiseImpulse;
    bool hasLightFlags;
    bool hasTrails;
    bool hasCustomData[2];
    bool collectCollisionEvents;
    bool hasTriggerFlags;
    int32_t emitAccumulatorCount;
    // Changed only atomically.
    int32_t refCount;

    // Every float or word array in use, in field order; the visitor takes (array, zeroNew).
    template <class Visitor> void ForEachArrayInUse(Visitor&& visit);

private:
    void SwitchOnTriple(ParticleTriple& triple, int components, float fill);
    void SwitchOn(ParticleFloatArray& array, float fill);
};
