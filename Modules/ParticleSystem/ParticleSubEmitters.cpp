// Sub-emitter trees, the children's driven state, the per-update table and the spawn of child
// particles from parent particles.
#include "Modules/ParticleSystem/ParticleSubEmitters.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Enough for the collection of any module (its capacity), kept off the heap for small lists.
struct CollectedSubEmitters
{
    // Parallel to properties: entry i of both describes one sub-emitter. Birth entries come first,
    // then collision, then death.
    dynamic_array<ParticleSystem*> systems{kMemTempAlloc};
    dynamic_array<int32_t> properties{kMemTempAlloc};
    // Numbers of entries per kind, not end indices; the three add up to the size of the lists.
    int32_t birth = 0, collision = 0, death = 0;

    // The lists are sized to the capacity first because CollectSubEmitters writes through raw
    // pointers, then cut to the number it returned. A capacity of 0 or less skips the call and
    // leaves both lists empty.
    explicit CollectedSubEmitters(const ParticleSystem& system)
    {
        const SubModule& sub = system.GetModules().sub;
        const int32_t capacity = sub.GetSubEmitterCapacity();
        systems.resize(size_t(std::max(capacity, 0)));
        properties.resize(systems.size());
        const int32_t n =
            capacity > 0 ? sub.CollectSubEmitters(systems.data(), properties.data(), birth, collision, death) : 0;
        systems.resize(size_t(n));
        properties.resize(size_t(n));
    }
};

bool OnPath(const dynamic_array<const ParticleSystem*>& path, const ParticleSystem* system)
{
    return std::find(path.begin(), path.end(), system) != path.end();
}

// Marks the children of a system, depth first, as driven by their parent. The path holds the
// ancestors of the current call only, so a child shared by two branches is still visited from
// both. A disabled sub module returns before the push, which keeps push and pop paired.
void MarkWalk(ParticleSystem& system, dynamic_array<const ParticleSystem*>& path)
{
    if (!system.GetModules().sub.enabled)
        return;
    path.push_back(&system);
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    GetSubEmitterSystems(system, children);
    for (ParticleSystem* child : children)
    {
        ParticleSystemRuntimeState& state = child->GetState();
        state.stopEmitting = true;
        state.isSubEmitter = true;
        state.drivenByParent = true;
        // The flags are set before this test, so a child that closes a cycle is marked too; only
        // the descent stops there. A child that already has an active index is marked but not
        // descended into.
        if (child->GetActiveIndex() < 0 && !OnPath(path, child))
            MarkWalk(*child, path);
    }
    path.pop_back();
}

// Lists every descendant with its depth and its parent's job fence; the starting system gets no
// entry. At most one live entry per child remains, the deepest. If A has children C and B, and B
// also has C, then C is first listed at depth 0 and again at depth 1 with B's fence, and the first
// entry's system becomes null. Readers of the tree must therefore skip null systems.
void TreeWalk(ParticleSystem& system, dynamic_array<ParticleSystemTreeEntry>& tree, int32_t depth,
              dynamic_array<const ParticleSystem*>& path)
{
    path.push_back(&system);
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    GetSubEmitterSystems(system, children);
    for (ParticleSystem* child : children)
    {
        // A cycle: the child is already an ancestor here and runs before this system.
        if (OnPath(path, child))
            continue;
        bool keep = true;
        for (ParticleSystemTreeEntry& entry : tree)
        {
            if (entry.system != child)
                continue;
            // Reached deeper now: its job must wait for this parent. Reached no deeper: one entry stays,
            // so that the system is scheduled once.
            if (entry.depth < depth)
                entry.system = nullptr;
            else
                keep = false;
            break;
        }
        if (!keep)
            continue;
        // Appended only after the search loop has ended, since growing the array could invalidate
        // the reference held there. The entry points at the parent's fence, so the parent must
        // outlive the tree.
        tree.push_back(ParticleSystemTreeEntry{child, &system.GetJobFence(), depth});
        // Walking the child again after it was reached deeper moves its own descendants deeper as
        // well.
        TreeWalk(*child, tree, depth + 1, path);
    }
    path.pop_back();
}

Vector3f ParticlePosition(const ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
}

// Picks the step for catching up t seconds. Long times use coarser steps to bound the work: 12 s
// at a step of 0.02 would take 600 updates, with a step of 1 it takes 12. Above 5 s the step
// becomes 0.2. Neither exceeds the child's duration, and a step already longer than these values
// is kept.
float ParticleStepLength(const ParticleSystem& child, float t)
{
    float w = GetParticleStepLength(false, child.GetSettings().useUnscaledTime, t);
    const float duration = child.GetSettings().lengthInSec;
    if (t > 10.0f && w <= 1.0f)
        w = std::min(duration, 1.0f);
    else if (t > 5.0f && w <= 0.2f)
        w = std::min(duration, 0.2f);
    return w;
}
} // namespace

// Appends to the list without clearing it. A child used for several kinds, or already in the list,
// appears once, in the order first met.
void GetSubEmitterSystems(const ParticleSystem& system, dynamic_array<ParticleSystem*>& out)
{
    CollectedSubEmitters collected(system);
    for (ParticleSystem* child : collected.systems)
        if (std::find(out.begin(), out.end(), child) == out.end())
            out.push_back(child);
}

void MarkSubEmitters(ParticleSystem& system)
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    MarkWalk(system, path);
}

// The given depth is that of the direct children; each level below adds one.
void CollectSystemTree(ParticleSystem& system, dynamic_array<ParticleSystemTreeEntry>& tree, int32_t depth)
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    TreeWalk(system, tree, depth, path);
}

void StartSubEmitterChild(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ParticleSystemRuntimeState& state = system.GetState();
    // Only a child that was not playing is switched over, so one already running keeps its noise
    // scroll. With stopEmitting set, it plays without emission of its own and takes its particles
    // from the parent.
    if (state.playState != kParticleSystemPlaying)
    {
        state.playState = kParticleSystemPlaying;
        state.stopEmitting = true;
        // A child started by its parent plays from the start of its noise field, as a played system does.
        system.GetModules().noise.ResetScroll();
    }
    // Also reached by a child that is already playing, so that one missing from the active list
    // gets back into it.
    system.AddToActiveList();
}

// Builds the table that EmitSubEmitterFromParticle reads, and readies the children and this
// system's channels for it. Without sub-emitters the data is left untouched.
void PrepareSubEmitters(ParticleSystemUpdateData& data)
{
    ParticleSystem& system = *data.system;
    CollectedSubEmitters collected(system);
    const size_t n = collected.systems.size();
    if (n == 0)
        return;
    // Sized for all collected entries, though fewer may be written. The block is handed over in
    // data.entries and not released here.
    data.entries = static_cast<SubEmitterEntry*>(
        AllocateMemory(sizeof(SubEmitterEntry) * n, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    int32_t written = 0;
    int32_t counts[3] = {0, 0, 0};
    // Running ends of the kinds in the collected order: 2 birth, 1 collision and 2 death entries
    // give 2, 3 and 5, so index 2 is a collision entry and 3 and 4 are death entries.
    const int32_t kindEnd[3] = {collected.birth, collected.birth + collected.collision, int32_t(n)};
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystem* child = collected.systems[i];
        const int kind = int32_t(i) < kindEnd[0] ? 0 : int32_t(i) < kindEnd[1] ? 1 : 2;
        // A system emitting into itself would grow the buffer its own update walks.
        if (child == &system)
            continue;
        data.entries[written++] = SubEmitterEntry{collected.properties[i], child};
        // Counted after the self test, because the ranges below are cut from the entries actually
        // written. Counting a skipped one would shift every later kind.
        ++counts[kind];
        EnsureChannels(*child);
        ParticleSystemRuntimeState& state = child->GetState();
        state.stopEmitting = true;
        state.isSubEmitter = true;
        state.drivenByParent = true;
    }
    data.entryCount = written;
    // The three kinds are adjacent ranges of one block, in the order birth, collision, death; the
    // offsets in EmitSubEmitterFromParticle depend on that order.
    data.birth = data.entries;
    data.birthCount = counts[0];
    data.collision = data.entries + counts[0];
    data.collisionCount = counts[1];
    data.death = data.collision + counts[1];
    data.deathCount = counts[2];
    ParticleBuffer& buffer = system.GetParticleBuffer();
    if (system.GetModules().sub.InheritsSize() && !buffer.hasCurrentSize)
        buffer.EnableCurrentSize();
    // The first two birth entries carry each particle's fractional emission in the buffer.
    if (std::min(counts[0], 2) > buffer.emitAccumulatorCount)
        buffer.SetEmitAccumulatorCount(std::min(counts[0], 2));
}

// The generator depends only on the particle's seed and the system's emission state, neither of
// which changes here. Repeated calls with the same state therefore start the same sequence.
ParticleRandom SeedSubEmitterRandom(const ParticleSystemRuntimeState& state, const ParticleBuffer& buffer,
                                    size_t particle)
{
    ParticleRandom generator;
    generator.Seed(buffer.randomSeed[particle] + state.emission.random.x);
    return generator;
}

// Gives position and velocity in world space. The velocity includes the animated part, and it is
// transformed as a vector so that the system's translation does not enter it.
void GetParticleSpawnState(Vector3f& position, Vector3f& velocity, const ParticleSystemUpdateData& data,
                           const ParticleBuffer& buffer, size_t particle)
{
    position = ParticlePosition(buffer, particle);
    velocity = Vector3f(buffer.velocity.x[particle] + buffer.animatedVelocity.x[particle],
                        buffer.velocity.y[particle] + buffer.animatedVelocity.y[particle],
                        buffer.velocity.z[particle] + buffer.animatedVelocity.z[particle]);
    if (data.settings->moveWithTransform != kParticleSimulationWorld)
    {
        position = data.state->simulationToWorld.MultiplyPoint3(position);
        velocity = data.state->simulationToWorld.MultiplyVector3(velocity);
    }
}

// Emits from one entry of a kind and returns the fraction of a particle to carry into the next
// call; collision and death return the carry unchanged. When a spawn is made, the generator comes
// back advanced by what the spawn drew, so a caller can keep using it.
float EmitSubEmitterFromParticle(ParticleRandom& generator, ParticleSystemUpdateData& data,
                                 const ParticleBuffer& buffer, int32_t kind, int32_t index, size_t particle, float age,
                                 float normalizedAge, float step, float duration, float carry)
{
    // The index counts within its kind: with 2 birth and 1 collision entries, death entry 0 is
    // entries[3].
    const int32_t offset = kind == 1 ? data.birthCount : kind == 2 ? data.birthCount + data.collisionCount : 0;
    const SubEmitterEntry& entry = data.entries[offset + index];
    ParticleSystem& child = *entry.system;
    SubEmitterSpawn spawn;
    GetParticleSpawnState(spawn.position, spawn.velocity, data, buffer, particle);
    const int32_t flags = entry.properties;
    spawn.color = (flags & kSubEmitterInheritColor) != 0 ? buffer.color[particle] : 0xFFFFFFFFu;
    const ParticleTriple& sizes = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    spawn.size = Vector3f(1.0f, 1.0f, 1.0f);
    // Without the 3D channel only x is read, and it serves all three axes; rotation below does the
    // same with z.
    if ((flags & kSubEmitterInheritSize) != 0)
        spawn.size = buffer.hasSize3D ? Vector3f(sizes.x[particle], sizes.y[particle], sizes.z[particle])
                                      : Vector3f(sizes.x[particle], sizes.x[particle], sizes.x[particle]);
    spawn.rotation = spawn.axisOfRotation = Vector3f(0.0f, 0.0f, 0.0f);
    if ((flags & kSubEmitterInheritRotation) != 0)
    {
        const float z = buffer.rotation.z[particle];
        spawn.rotation = buffer.hasRotation3D ? Vector3f(buffer.rotation.x[particle], buffer.rotation.y[particle], z)
                                              : Vector3f(z, z, z);
        if (buffer.hasAxisOfRotation)
            spawn.axisOfRotation = Vector3f(buffer.axisOfRotation.x[particle], buffer.axisOfRotation.y[particle],
                                            buffer.axisOfRotation.z[particle]);
    }
    // Seconds the parent has left: at 25 percent of a 2 s lifetime, 0.75 / 0.5 = 1.5.
    spawn.lifetime = (flags & kSubEmitterInheritLifetime) != 0
                         ? (1.0f - 0.01f * buffer.agePercent[particle]) / buffer.inverseStartLifetime[particle]
                         : 1.0f;
    EmissionState emission;
    emission.interval = 0.0f;
    emission.accumulator = carry;
    emission.random = generator;
    // Points at a local, so it is valid only until this call returns. The random state travels
    // through it to the child's emission and is copied back afterwards.
    spawn.emission = &emission;
    spawn.spreadCount = 0;
    spawn.index = offset + index;
    spawn.step = step;
    spawn.normalizedTime = normalizedAge;
    spawn.timeLeft = 0.0f;
    const EmissionModule& childEmission = child.GetModules().emission;
    // Collision and death use the child's bursts only; its rates play no part.
    if (kind != kSubEmitterBirth)
    {
        const size_t bursts = childEmission.GetUsedBurstCount();
        if (bursts == 0)
            return carry;
        uint32_t count = 0;
        for (size_t b = 0; b < bursts; ++b)
            count += EmissionModule::CountBurst(emission, childEmission.m_Bursts[b], normalizedAge);
        spawn.count = count;
        EmitFromParent(child, spawn);
        generator = emission.random;
        return carry;
    }
    // Birth: the child's rates over the part of the step the parent lived, within the duration bound.
    const float interval = std::max(std::min(step, std::min(age, duration)), 0.0f);
    // Speed times interval is the distance covered, to which the distance rate applies. With carry
    // 0.4, 0.02 s and a rate of 100, the amount is 2.4: two particles now and 0.4 returned.
    const float amount =
        carry + interval * (std::max(childEmission.rateOverTime.scalar, 0.0f) +
                            std::max(childEmission.rateOverDistance.scalar, 0.0f) * Magnitude(spawn.velocity));
    const float whole = std::floor(amount);
    // The cap keeps the cast in range. What lies above it is dropped, not carried over, since only
    // the fraction is returned.
    spawn.count = uint32_t(std::min(whole, 100000.0f));
    spawn.spreadCount = spawn.count;
    // Spaces the particles evenly over the step, with the carry as offset in StartParticles; the
    // test avoids a division by zero.
    emission.interval = spawn.count > 0 ? 1.0f / float(spawn.count) : 0.0f;
    spawn.timeLeft = 0.0f;
    EmitFromParent(child, spawn);
    generator = emission.random;
    return amount - whole;
}

void TriggerDeathSubEmitters(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t particle, size_t& count)
{
    for (int32_t i = 0; i < data.deathCount; ++i)
    {
        // Seeded afresh for each entry, so what one death sub-emitter draws does not affect the
        // next.
        ParticleRandom generator = SeedSubEmitterRandom(*data.state, buffer, particle);
        EmitSubEmitterFromParticle(generator, data, buffer, kSubEmitterDeath, i, particle, 0.0f, 1.0f, 0.0001f, 0.0f,
                                   0.0f);
    }
    // Must come last: it copies the last particle over this index, and the spawns above read the
    // dying particle. Afterwards the index may hold another particle, which the caller has yet to
    // look at.
    buffer.KillParticle(particle, count);
}

Matrix3x3f GetSubEmitterSpawnRotation(const Vector3f& velocity)
{
    const float speed = Magnitude(velocity);
    // A parent almost at rest has no usable direction; the zero vector avoids dividing by a tiny
    // speed, and the identity below covers a failed look rotation.
    const Vector3f direction = speed > 1e-5f ? velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // Up is +y for moves along z and +z for moves in the xy plane, so that it is never parallel.
    const float m = std::fabs(direction.z);
    Matrix3x3f look;
    if (!LookRotationToMatrix(direction, Vector3f(0.0f, m, 1.0f - m), look))
        look.SetIdentity();
    return look;
}

// Appends the particles of one spawn to the child's buffer, starting them with the parent's state
// and simulating the time left. Nothing happens if that time already reaches the child's start
// lifetime, as the particles would be dead on arrival.
void EmitFromParent(ParticleSystem& child, const SubEmitterSpawn& spawn)
{
    const InitialModule& initialSettings = child.GetModules().initial;
    if (spawn.count == 0 || spawn.timeLeft >= initialSettings.startLifetime.scalar)
        return;
    ParticleSystemSettings& settings = child.GetSettings();
    ParticleSystemRuntimeState& state = child.GetState();
    ParticleSystemUpdateData data(&child, &settings, &state);
    const Matrix3x3f rotation = GetSubEmitterSpawnRotation(spawn.velocity) * state.emitterRotation;
    Matrix4x4f spawnMatrix(rotation);
    spawnMatrix.SetPosition(spawn.position);
    const bool world = settings.moveWithTransform == kParticleSimulationWorld;
    Matrix4x4f emitter = world ? spawnMatrix : state.worldToSimulation * spawnMatrix;
    const Vector3f velocity = world ? spawn.velocity : state.worldToSimulation.MultiplyVector3(spawn.velocity);
    for (int row = 0; row < 3; ++row)
    {
        // Scales the columns, that is the emitter's own axes, before its rotation takes effect.
        // The position column is left alone, so the spawn point does not move.
        emitter.Get(row, 0) *= state.shapeScale.x;
        emitter.Get(row, 1) *= state.shapeScale.y;
        emitter.Get(row, 2) *= state.shapeScale.z;
    }
    const float w = ParticleStepLength(child, spawn.timeLeft);
    InitialModule& initial = child.GetModules().initial;
    // The overrides live in the child's own initial module, so they must be reset after the start,
    // or later emissions of the child would take over this parent's values.
    initial.SetEmitOverrides(spawn.color, spawn.size, spawn.rotation, spawn.axisOfRotation, spawn.lifetime);
    ParticleBuffer& buffer = child.GetParticleBuffer();
    const size_t limit = size_t(std::max(initial.maxNumParticles, 0));
    const ParticleAppend append = buffer.BeginAppend(spawn.count, limit);
    size_t added = append.added;
    if (added > 0)
    {
        const float times[4] = {spawn.normalizedTime, spawn.normalizedTime, spawn.normalizedTime, spawn.normalizedTime};
        // Velocity is inherited in every simulation space here, because it was converted above.
        // The shape is skipped when the parent hands on an axis of rotation.
        StartParticles(data, *spawn.emission, true, velocity, emitter, buffer, append.start, times, spawn.step, 0.0f,
                       spawn.spreadCount, &added, SqrMagnitude(spawn.axisOfRotation) < 1e-5f);
    }
    initial.ResetEmitOverrides();
    float t = spawn.timeLeft;
    // A step near 0 would keep the loop from ending. Otherwise whole steps are run: 0.5 s left
    // with a step of 0.2 gives two updates, and the last 0.1 s is not simulated. Each update
    // starts at the new particles and lowers added by those that die, so the older ones are
    // untouched.
    if (w > 1e-4f)
        while (t >= w && added > 0)
        {
            UpdateParticles(data, buffer, append.start, &added, w);
            t -= w;
        }
    buffer.CommitAppend(append, added);
}

// Gives the factors for x * scale + offset, which maps min to 0 and max to 1: for 2 to 6 they are
// 0.25 and -0.5, and 4 becomes 0.5. The two bounds must differ.
void RemapRangeToUnit(float min, float max, float& scale, float& offset)
{
    scale = 1.0f / (max - min);
    offset = -min / (max - min);
}

// Yields a 3x3 matrix, so it suits directions and not points. If only the module is in world space
// the result is a, if only the system is, b with its columns scaled. If both are local it is the
// identity, and if both are in world space the scale alone.
void GetSimulationSpaceTransform(Matrix3x3f& out, bool moduleInWorld, bool systemInWorld, const Matrix4x4f& a,
                                 const Matrix4x4f& b, const Vector3f& scale)
{
    if (moduleInWorld != systemInWorld)
    {
        if (moduleInWorld)
        {
            out = Matrix3x3f(a);
            return;
        }
        out = Matrix3x3f(b);
        for (int row = 0; row < 3; ++row)
        {
            out.Get(row, 0) *= scale.x;
            out.Get(row, 1) *= scale.y;
            out.Get(row, 2) *= scale.z;
        }
        return;
    }
    out.SetIdentity();
    if (moduleInWorld)
    {
        out.Get(0, 0) = scale.x;
        out.Get(1, 1) = scale.y;
        out.Get(2, 2) = scale.z;
    }
}

// Returns whether the two spaces differ. If so, the matrices are handed out in the order ma, mb
// when a is set and mb, ma when it is not. Equal spaces give two identities, so a caller may apply
// them without checking the result.
bool GetSimulationSpaceConversion(Matrix3x3f& first, Matrix3x3f& second, bool a, bool b, const Matrix4x4f& ma,
                                  const Matrix4x4f& mb)
{
    if (a == b)
    {
        first.SetIdentity();
        second.SetIdentity();
        return false;
    }
    first = Matrix3x3f(a ? ma : mb);
    second = Matrix3x3f(a ? mb : ma);
    return true;
}
