// World collisions: the budgeted sweep window, the sweep blocks handed to the 3D or 2D physics
// service, hits carried back into simulation space and into the plane cache, and the cache
// answering the particles outside the window.
#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Player/Modules/IPhysics2D.h"
#include "Runtime/Player/Modules/IRaycast.h"

namespace
{
// False for a custom simulation space too, so its points go through the state's matrices just as
// local ones do.
bool IsWorldSimulation(const ParticleSystemUpdateData& data)
{
    return data.settings->moveWithTransform == kParticleSimulationWorld;
}

// A particle's movement comes from both velocities, so both are needed to step back to where it
// was.
Vector3f TotalVelocity(const ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                    buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                    buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
}

Vector3f Position(const ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
}

// The rotation part of worldToLocal with its scale taken out (Gram-Schmidt on the first two columns).
Matrix3x3f RotationOf(const Matrix4x4f& m)
{
    const Vector3f a(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
    const Vector3f b(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
    const Vector3f b2 = b - a * Dot(a, b);
    const float la = Magnitude(a);
    const float lb = Magnitude(b2);
    Matrix3x3f r;
    r.SetIdentity();
    // A column of almost no length cannot be normalized; the identity is returned instead of
    // dividing by zero.
    if (la <= 1e-15f || lb <= 1e-15f)
        return r;
    const Vector3f ua = a / la;
    const Vector3f ub = b2 / lb;
    const Vector3f uc = Cross(ua, ub);
    const Vector3f columns[3] = {ua, ub, uc};
    for (int c = 0; c < 3; ++c)
    {
        r.Get(0, c) = columns[c].x;
        r.Get(1, c) = columns[c].y;
        r.Get(2, c) = columns[c].z;
    }
    return r;
}

// Writes entry k of each array in the block, which holds four sweeps side by side.
void SetLane(ParticleSweepBlock& block, int k, int32_t index, const Vector3f& start, const Vector3f& end, float radius)
{
    block.indices[k] = index;
    block.previousX[k] = start.x;
    block.previousY[k] = start.y;
    block.previousZ[k] = start.z;
    block.newX[k] = end.x;
    block.newY[k] = end.y;
    block.newZ[k] = end.z;
    block.radii[k] = radius;
}
} // namespace

// A cursor at or past the count starts over at first. With first 10 and count 100, a cursor of 40
// gives 40, while 4 and 120 both give 10.
size_t GetSweepWindowStart(uint64_t cursor, size_t first, size_t count)
{
    return cursor < count ? std::max<size_t>(first, size_t(cursor)) : first;
}

// Without a cache nothing could answer for particles left out, so the window is the full range and
// the budget and cursor stay untouched. With one, the window is cut to the budget and the rest is
// written back. For count 100, start 90 and budget 30, it is 90 to 100, 20 of the budget remain
// and the cursor becomes 120.
ParticleSweepWindow TakeSweepWindow(ParticleSystemRuntimeState& state, const ParticleCollisionParameters& parameters,
                                    size_t first, size_t count)
{
    if (parameters.cache == nullptr)
        return ParticleSweepWindow{first, count};
    const size_t start = parameters.windowStart;
    const int64_t budget = std::max<int64_t>(parameters.budget, 0);
    const size_t end = std::min<size_t>(count, start + size_t(budget));
    const int64_t length = int64_t(end > start ? end - start : 0);
    // The remainder is rounded up to a multiple of four, the number of lanes in a block: 21 left
    // over becomes 24.
    state.updateCollisionBudget = budget > length ? ((budget - length + 3) / 4) * 4 : 0;
    // May run past the count; GetSweepWindowStart turns such a cursor back into first.
    state.collisionCursor = start + size_t(budget);
    // The end is never below the start, so the unsigned length taken from the window cannot wrap
    // around.
    return ParticleSweepWindow{start, std::max(start, end)};
}

// Appends to hits in two stages: particles in the window are swept by a physics service, then
// those on either side are looked up in the cache if there is one. It also changes the state,
// through the budget and cursor and through the collider forces the services are given to fill.
void FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateData& data,
                         const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t first,
                         const float step[4])
{
    const size_t count = buffer.GetParticleCount();
    ParticleSystemRuntimeState& state = *data.state;
    const ParticleSweepWindow window = TakeSweepWindow(state, parameters, first, count);
    const bool worldSpace = IsWorldSimulation(data);
    const size_t n = window.end - window.begin;
    if (n > 0)
    {
        const float voxel = ParticleCollisionCache::SafeVoxelSize(parameters.voxelSize);
        const float extension = std::max(voxel, 4.0f * voxel);
        dynamic_array<ParticleSweepBlock, 16> blocks(kMemTempAlloc);
        // Rounded up to whole blocks: 10 particles take 3 blocks, the last with two padding lanes.
        // Lane 0 of a block is thus always a real particle and can be copied into the padding.
        blocks.resize((n + 3) / 4);
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            ParticleSweepBlock& block = blocks[b];
            for (int k = 0; k < 4; ++k)
            {
                const size_t i = window.begin + b * 4 + size_t(k);
                if (i >= window.end)
                {
                    // Padding: lane 0's sweep under the window end, which the services ignore.
                    SetLane(block, k, int32_t(window.end),
                            Vector3f(block.previousX[0], block.previousY[0], block.previousZ[0]),
                            Vector3f(block.newX[0], block.newY[0], block.newZ[0]), block.radii[0]);
                    continue;
                }
                const Vector3f position = Position(buffer, i);
                const Vector3f start = position - TotalVelocity(buffer, i) * step[k];
                Vector3f end = position;
                if (parameters.cache != nullptr)
                {
                    const Vector3f move = position - start;
                    const float lengthSquared = SqrMagnitude(move);
                    // With a cache the sweep has a fixed length instead of the length of the move:
                    // a voxel of 0.5 gives 2 units even if the particle moved 0.1, so a hit may
                    // lie beyond its present position. A particle that barely moved has no usable
                    // direction and gets a sweep of zero length.
                    end = lengthSquared > 1e-30f ? start + move * (extension / std::sqrt(lengthSquared)) : start;
                }
                const float radius = GetParticleCollisionSize(buffer, i) * parameters.halfRadiusScale[k];
                // The services are given world-space points, so any other simulation space is
                // converted here.
                SetLane(block, k, int32_t(i), worldSpace ? start : state.simulationToWorld.MultiplyPoint3(start),
                        worldSpace ? end : state.simulationToWorld.MultiplyPoint3(end), radius);
            }
        }
        // Marks where this call's hits begin; entries already in the list must not be converted or
        // cached again.
        const size_t before = hits.size();
        // One of the two services must be set, as the 2D one is used without a test when the 3D
        // one is null. Their counts differ: for 10 particles the 3D service gets 10, the 2D one 3
        // blocks and the window end. The 3D service also gets only the first of the four steps.
        if (parameters.raycast != nullptr)
            parameters.raycast->CollideParticles(step[0], blocks.data(), int32_t(n), parameters.filter, hits,
                                                 state.colliderForces);
        else
            parameters.physics2D->CollideParticles(step, blocks.data(), int32_t(blocks.size()), int32_t(window.end),
                                                   parameters.filter, hits, state.colliderForces);
        if (!worldSpace)
        {
            // Normals are directions, so they take the rotation alone, without the translation
            // that positions need.
            const Matrix3x3f rotation = RotationOf(state.worldToSimulation);
            for (size_t h = before; h < hits.size(); ++h)
            {
                hits[h].position = state.worldToSimulation.MultiplyPoint3(hits[h].position);
                hits[h].normal = rotation.MultiplyVector3(hits[h].normal);
            }
        }
        // Done before the lookups below, so that particles outside the window can already use
        // surfaces found by this sweep.
        if (parameters.cache != nullptr)
            for (size_t h = before; h < hits.size(); ++h)
            {
                const ParticleCollisionHit& hit = hits[h];
                parameters.cache->Insert(hit.previousPosition, hit.direction, hit.normal, hit.position,
                                         hit.colliderInstanceID, hit.bodyInstanceID, parameters.voxelSize);
            }
    }
    if (parameters.cache == nullptr)
        return;
    // Together with the window, the two lookups cover each particle once: for 0 to 100 with a
    // window of 40 to 60, they take 0 to 40 and 60 to 100.
    if (first < window.begin)
        FindCachedCollisions(hits, data, buffer, parameters, first, window.begin, step);
    if (window.end < count)
        FindCachedCollisions(hits, data, buffer, parameters, window.end, count, step);
}

// Looks up each particle's movement in the cache, which must not be null, without calling physics.
// A particle the cache has no answer for adds no hit.
void FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemUpdateData& data,
                          const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t begin,
                          size_t end, const float step[4])
{
    const bool worldSpace = IsWorldSimulation(data);
    const Matrix4x4f& toWorld = data.state->simulationToWorld;
    for (size_t i = begin; i < end; ++i)
    {
        const Vector3f position = Position(buffer, i);
        // The step is chosen by distance from begin, not by particle index: with begin 6, particle
        // 8 uses step[2].
        Vector3f start = position - TotalVelocity(buffer, i) * step[(i - begin) & 3];
        Vector3f stop = position;
        if (!worldSpace)
        {
            start = toWorld.MultiplyPoint3(start);
            stop = toWorld.MultiplyPoint3(stop);
        }
        // Unlike a sweep made for the cache, this is the particle's real movement in the step, not
        // extended.
        const Vector3f movement = stop - start;
        ParticleCollisionHit hit;
        if (!parameters.cache->Find(start, movement, parameters.voxelSize, hit.normal, hit.position,
                                    hit.colliderInstanceID, hit.bodyInstanceID))
            continue;
        hit.particleIndex = int32_t(i);
        hit.previousPosition = start;
        hit.direction = movement;
        hits.push_back(hit);
    }
}
