// Sub-emitter systems: the trees of parents and children that one update job chain covers, the
// children's driven state, the per-update sub-emitter table, and the spawn of a child's particles
// from one parent particle's birth, collision or death. Also the shared simulation-space helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class JobFence;
class ParticleBuffer;
class ParticleSystem;
struct EmissionState;
struct ParticleSystemRuntimeState;
struct ParticleSystemUpdateData;

// One entry of a frame's tree: the system (null once emptied), the fence its job waits for, its depth.
struct ParticleSystemTreeEntry
{
    ParticleSystem* system;
    JobFence* dependsOn;
    int32_t depth;
};

// The children a system's sub-emitter module names (valid ones, in collection order).
void GetSubEmitterSystems(const ParticleSystem& system, dynamic_array<ParticleSystem*>& out);

// Marks the listed children of a system as driven (stopEmitting, isSubEmitter, drivenByParent) and
// walks into those not in the active list; a system already on the walk's path ends it.
void MarkSubEmitters(ParticleSystem& system);
// Appends the tree below `system` (whose own entry is already in the list at `depth`). A system met
// again deeper moves there (its earlier entry is emptied); met again no deeper, it keeps its entry;
// a cycle ends the walk.
void CollectSystemTree(ParticleSystem& system, dynamic_array<ParticleSystemTreeEntry>& tree, int32_t depth);
// A child into the playing, non-emitting state (when its game object is active).
void StartSubEmitterChild(ParticleSystem& system);
// The update's sub-emitter table (birth, collision, death) on the temporary job allocator, with
// the children's channels, driven flags and shape preparation.
void PrepareSubEmitters(ParticleSystemUpdateData& data);

// What one parent event hands a child.
struct SubEmitterSpawn
{
    EmissionState* emission;
    Vector3f position;
    Vector3f velocity;
    uint32_t color;
    Vector3f size;
    Vector3f rotation;
    Vector3f axisOfRotation;
    float lifetime;
    uint32_t count;
    uint64_t spreadCount;
    int32_t index;
    float step;
    float normalizedTime;
    // Seconds left of the parent's step after the event: the new particles are simulated for it.
    float timeLeft;
};

// The look rotation of a parent particle's world velocity (identity when it cannot be built).
Matrix3x3f GetSubEmitterSpawnRotation(const Vector3f& velocity);
// Emits and pre-simulates r.count particles in the child.
void EmitFromParent(ParticleSystem& child, const SubEmitterSpawn& spawn);

// The generator of one parent particle's sub-emission: its seed plus the system's emission seed.
ParticleRandom SeedSubEmitterRandom(const ParticleSystemRuntimeState& state, const ParticleBuffer& buffer,
                                    size_t particle);
// World position and velocity of a particle.
void GetParticleSpawnState(Vector3f& position, Vector3f& velocity, const ParticleSystemUpdateData& data,
                           const ParticleBuffer& buffer, size_t particle);
// One sub-emission of entry `index` of `kind` for one parent particle: bursts for collision and
// death, rates over the step for birth (starting from `carry`). Returns the carry left.
float EmitSubEmitterFromParticle(ParticleRandom& generator, ParticleSystemUpdateData& data,
                                 const ParticleBuffer& buffer, int32_t kind, int32_t index, size_t particle, float age,
                                 float normalizedAge, float step, float duration, float carry);
// Fires the death sub-emitters of a particle and removes it (the last particle onto its place).
void TriggerDeathSubEmitters(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t particle, size_t& count);

// (1 / (max − min), −min / (max − min)): [min, max] onto [0, 1].
void RemapRangeToUnit(float min, float max, float& scale, float& offset);
void GetSimulationSpaceTransform(Matrix3x3f& out, bool moduleInWorld, bool systemInWorld, const Matrix4x4f& a,
                                 const Matrix4x4f& b, const Vector3f& scale);
bool GetSimulationSpaceConversion(Matrix3x3f& first, Matrix3x3f& second, bool a, bool b, const Matrix4x4f& ma,
                                  const Matrix4x4f& mb);
