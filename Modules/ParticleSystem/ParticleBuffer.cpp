// The particle buffer's arrays kept in step: reserve, resize, copy and kill, channel switches,
// appends and the trail rings.
#include "Modules/ParticleSystem/ParticleBuffer.h"

#include <algorithm>

namespace
{
// Adding 3 and clearing the low two bits gives the next multiple of four: 5 becomes 8, while 8 and
// 0 stay as they are.
size_t RoundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

size_t RoundUp32(size_t n)
{
    return (n + 31) & ~size_t(31);
}

template <class Array> void FillAll(Array& array, typename Array::value_type value)
{
    std::fill(array.begin(), array.end(), value);
}
} // namespace

// --- ParticleTrailStore ---

ParticleTrailStore::ParticleTrailStore()
    : points(kMemParticles), heads(kMemParticles), starts(kMemParticles), counts(kMemParticles), particleCapacity(0),
      maxPoints(0)
{
}

ParticleTrailStore::~ParticleTrailStore() = default;

// `heads` names the slot of the newest point. An empty ring puts it on the last slot, so one step
// forward wraps to slot 0, where `starts` already points. The old points stay in memory, hidden by
// the zero count.
void ParticleTrailStore::EmptyRing(uint64_t index)
{
    heads[index] = maxPoints - 1;
    starts[index] = 0;
    counts[index] = 0;
}

// Makes room for at least `n` particles with rings of `m` points. A negative `m` keeps the present
// ring length, but at least 4. The particle capacity never shrinks: a smaller `n` only lets the
// ring length change.
void ParticleTrailStore::Layout(uint64_t n, int64_t m)
{
    const uint64_t ring = m < 0 ? std::max<uint64_t>(maxPoints, 4) : uint64_t(m);
    const uint64_t oldCapacity = particleCapacity;
    if (n > oldCapacity)
    {
        // New rings start out empty in the terms of the new length, the same state EmptyRing sets.
        // The existing ones are rewritten in the loop below.
        heads.resize_initialized(n, ring - 1, true);
        starts.resize_initialized(n, 0, true);
        counts.resize_initialized(n, 0, true);
    }
    if (n <= oldCapacity && ring == maxPoints)
        return;
    const uint64_t slots = std::max(n, oldCapacity);
    // A new ring length moves where every particle's ring begins, so the points are copied into a
    // second array instead of being shifted in place.
    dynamic_array<ParticleTrailPoint, 4> fresh(kMemParticles);
    fresh.resize(size_t(slots * ring), true);
    for (uint64_t p = 0; p < oldCapacity; ++p)
    {
        // A shorter ring keeps the newest points.
        const uint64_t count = counts[p];
        // Unrolls each ring so that its oldest kept point lands in slot 0. Going from 6 slots to 4
        // with start 3 and count 5: kept is 4 and skip is 1, so old slots 4, 5, 0, 1 become 0, 1,
        // 2, 3 and the head becomes (4 + 4 - 1) % 4 = 3.
        const uint64_t kept = std::min(count, ring);
        const uint64_t skip = count - kept;
        for (uint64_t i = 0; i < kept; ++i)
            fresh[size_t(p * ring + i)] = points[size_t(p * maxPoints + (starts[p] + skip + i) % maxPoints)];
        counts[p] = kept;
        starts[p] = 0;
        heads[p] = (kept + ring - 1) % ring;
    }
    points.swap(fresh);
    particleCapacity = slots;
    // Set only now, because the loop above still needs the old length to find the source points.
    maxPoints = ring;
}

void ParticleTrailStore::CopyTrail(uint64_t to, uint64_t from)
{
    heads[to] = heads[from];
    starts[to] = starts[from];
    counts[to] = counts[from];
    const ParticleTrailPoint* source = Ring(from);
    ParticleTrailPoint* target = Ring(to);
    const uint64_t count = std::min(counts[from], maxPoints);
    // Copies slot for slot, since start and head were taken over unchanged, and touches only
    // filled slots: with 4 slots, start 3 and count 2 it copies slots 3 and 0.
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t slot = (starts[from] + i) % maxPoints;
        target[slot] = source[slot];
    }
}

// --- ParticleBuffer ---

ParticleBuffer::ParticleBuffer()
    : color(kMemDynamicArray), randomSeed(kMemDynamicArray), agePercent(kMemDynamicArray),
      inverseStartLifetime(kMemDynamicArray), emitAccumulator{ParticleFloatArray(kMemDynamicArray),
                                                              ParticleFloatArray(kMemDynamicArray)},
      lightFlags(kMemDefault), collisionEvents(kMemDynamicArray), triggerInside(kMemDynamicArray),
      triggerOutside(kMemDynamicArray), triggerEnter(kMemDynamicArray), triggerExit(kMemDynamicArray),
      triggerInsideFlags(kMemDefault), trailVertexCount(0), hasAxisOfRotation(false), hasAngularVelocity(false),
      hasCurrentSize(false), hasRotation3D(false), hasSize3D(false), hasBirthEmitterVelocity(false), hasNoiseSum(false),
      hasNoiseImpulse(false), hasLightFlags(false), hasTrails(false), hasCustomData{false, false},
      collectCollisionEvents(false), hasTriggerFlags(false), emitAccumulatorCount(0), refCount(1)
{
}

ParticleBuffer::~ParticleBuffer() = default;

// The one list of per-particle arrays that Reserve, Resize and CopyParticle work through. A
// channel left out of it would fall out of step with the others at the first resize or kill. The
// second argument asks Resize to zero new elements; only custom data does so, and the other
// channels must be written by whoever adds particles. Flags and trails are handled separately by
// the callers.
template <class Visitor> void ParticleBuffer::ForEachArrayInUse(Visitor&& visit)
{
    const auto triple = [&visit](ParticleTriple& t, bool zero)
    {
        visit(t.x, zero);
        visit(t.y, zero);
        visit(t.z, zero);
    };
    triple(position, false);
    triple(velocity, false);
    triple(animatedVelocity, false);
    if (hasBirthEmitterVelocity)
        triple(birthEmitterVelocity, false);
    if (hasAxisOfRotation)
        triple(axisOfRotation, false);
    if (hasRotation3D)
    {
        visit(rotation.x, false);
        visit(rotation.y, false);
    }
    // The z angle is in use in both layouts; x and y join it only with 3D rotation. Angular
    // velocity follows the same pattern.
    visit(rotation.z, false);
    if (hasAngularVelocity)
    {
        if (hasRotation3D)
        {
            visit(angularVelocity.x, false);
            visit(angularVelocity.y, false);
        }
        visit(angularVelocity.z, false);
    }
    // Without 3D size, x alone holds the uniform size, and y and z are not maintained.
    visit(size.x, false);
    if (hasSize3D)
    {
        visit(size.y, false);
        visit(size.z, false);
    }
    if (hasCurrentSize)
    {
        visit(currentSize.x, false);
        if (hasSize3D)
        {
            visit(currentSize.y, false);
            visit(currentSize.z, false);
        }
    }
    visit(color, false);
    visit(randomSeed, false);
    visit(agePercent, false);
    visit(inverseStartLifetime, false);
    if (hasNoiseSum)
        triple(noiseSum, false);
    if (hasNoiseImpulse)
        triple(noiseImpulse, false);
    for (int32_t i = 0; i < emitAccumulatorCount && i < 2; ++i)
        visit(emitAccumulator[i], false);
    for (int c = 0; c < 2; ++c)
        if (hasCustomData[c])
            for (ParticleFloatArray& array : customData[c])
                visit(array, true);
}

void ParticleBuffer::Reserve(size_t n)
{
    if (GetCapacity() >= n)
        return;
    ForEachArrayInUse([n](auto& array, bool) { array.reserve(n); });
    if (hasLightFlags && lightFlags.GetBitCount() < n)
        lightFlags.Resize(n);
    if (hasTriggerFlags && triggerInsideFlags.GetBitCount() < n)
        triggerInsideFlags.Resize(n);
    // The -1 keeps the ring length, so growing the buffer does not cut trails.
    if (hasTrails)
        trails.Layout(n, -1);
}

void ParticleBuffer::Resize(size_t n)
{
    const size_t count = GetParticleCount();
    if (n == count)
        return;
    ForEachArrayInUse(
        [n](auto& array, bool zeroNew)
        {
            // Taken from the array itself before it is resized, so exactly the added elements are
            // zeroed.
            const size_t previous = array.size();
            if (array.capacity() < n)
                array.reserve(n);
            array.resize(n, true);
            if (zeroNew)
                for (size_t i = previous; i < n; ++i)
                    array[i] = 0;
        });
    if (hasTrails)
    {
        if (n > trails.particleCapacity)
            trails.Layout(n, -1);
        // The slots may still hold rings of particles that are gone, so a newcomer would inherit
        // an old trail. The layout has to grow first, as EmptyRing writes up to index n - 1. When
        // shrinking, the loop does not run.
        for (size_t i = count; i < n; ++i)
            trails.EmptyRing(i);
    }
    if (hasLightFlags && lightFlags.GetBitCount() < n)
        lightFlags.Resize(n);
    if (hasTriggerFlags && triggerInsideFlags.GetBitCount() < n)
        triggerInsideFlags.Resize(n);
}

void ParticleBuffer::CopyParticle(size_t to, size_t from)
{
    if (to == from)
        return;
    ForEachArrayInUse([to, from](auto& array, bool) { array[to] = array[from]; });
    if (hasLightFlags)
        lightFlags.Set(to, lightFlags.Test(from));
    if (hasTriggerFlags)
        triggerInsideFlags.Set(to, triggerInsideFlags.Test(from));
    if (hasTrails)
        trails.CopyTrail(to, from);
}

// Fills the hole with the last particle, so the order of particles is not kept and an index held
// elsewhere may now mean another particle. Only `count` drops; the arrays keep their size until
// the caller resizes. `count` must be at least 1.
void ParticleBuffer::KillParticle(size_t index, size_t& count)
{
    // The death sub-emitters fire for the particle here once the sub-emitter module has them.
    CopyParticle(index, count - 1);
    --count;
}

void ParticleBuffer::KillDead(size_t first, size_t& count, bool keepTrails, size_t* counter)
{
    // A kill can move another dead particle into the hole, so a group is checked again until a
    // pass kills nothing. With 6 particles and 1 and 5 dead: slot 1 receives particle 5, the
    // second pass kills it there and brings in particle 4, the third finds nothing, and 4 remain.
    for (size_t group = first; group < count;)
    {
        bool killed = false;
        for (size_t i = 4; i-- > 0;)
        {
            const size_t index = group + i;
            // An age of exactly 100 is still alive. The bound is tested for each lane because the
            // last group may be partial and `count` shrinks during the pass.
            if (index >= count || !(agePercent[index] > 100.0f))
                continue;
            // An expired particle stays in the buffer until its ring is empty, so its trail can
            // run out first.
            if (keepTrails && hasTrails && trails.counts[index] > 0)
                continue;
            KillParticle(index, count);
            killed = true;
            // The caller's counter stops at 0 instead of wrapping round.
            if (counter != nullptr && *counter != 0)
                --*counter;
        }
        if (!killed)
            group += 4;
    }
    Resize(count);
}

void ParticleBuffer::KillDeadNoTrails(size_t first, size_t& count, size_t* counter)
{
    KillDead(first, count, false, counter);
}

// Opens room for up to `k` particles, starting on a multiple of four so they can be processed in
// whole blocks. With 5 present, k = 6 and a high limit: oldCount 5, added 6, start 8, size 16.
// Slots 5 to 7 are a gap until CommitAppend closes it, so the two calls belong together.
ParticleAppend ParticleBuffer::BeginAppend(size_t k, size_t limit)
{
    const size_t count = GetParticleCount();
    const size_t total = std::min(limit, count + k);
    ParticleAppend append;
    // A limit below the present count drops the particles above it: with 5 present and a limit of
    // 3, oldCount is 3 and nothing is added.
    append.oldCount = total >= count ? count : total;
    append.added = total >= count ? total - count : 0;
    append.start = RoundUp4(append.oldCount);
    const size_t end = append.start + RoundUp4(append.added);
    // Reserving in steps of 32 spares a new allocation for each small append.
    Reserve(RoundUp32(end));
    Resize(end);
    return append;
}

// Expects the `alive` new particles packed from append.start on, and closes the gap with the last
// of them. With oldCount 5, start 8 and alive 6, slots 11, 12 and 13 go to 5, 6 and 7, leaving 0
// to 10 filled. Sources lie at or above start and targets below it, so no copy overwrites a later
// source.
void ParticleBuffer::CommitAppend(const ParticleAppend& append, size_t alive)
{
    const size_t gap = append.start - append.oldCount;
    const size_t moved = std::min(alive, gap);
    for (size_t i = 0; i < moved; ++i)
        CopyParticle(append.oldCount + i, append.start + alive - moved + i);
    Resize(append.oldCount + alive);
}

// Brings a channel that was not being resized up to the buffer's present size and overwrites all
// of it, so enabling a channel again resets its values.
void ParticleBuffer::SwitchOn(ParticleFloatArray& array, float fill)
{
    array.reserve(GetCapacity());
    array.resize(GetParticleCount(), true);
    FillAll(array, fill);
}

void ParticleBuffer::SwitchOnTriple(ParticleTriple& triple, int components, float fill)
{
    // Anything other than 3 sets up z alone, the layout for particles that turn about one axis.
    if (components == 3)
    {
        SwitchOn(triple.x, fill);
        SwitchOn(triple.y, fill);
    }
    SwitchOn(triple.z, fill);
}

void ParticleBuffer::EnableAxisOfRotation()
{
    hasAxisOfRotation = true;
    SwitchOn(axisOfRotation.x, 0.0f);
    // The fill is (0, 1, 0), the same axis GetParticleRecords reports while the channel is off, so
    // switching it on changes nothing for existing particles.
    SwitchOn(axisOfRotation.y, 1.0f);
    SwitchOn(axisOfRotation.z, 0.0f);
}

void ParticleBuffer::EnableAngularVelocity()
{
    hasAngularVelocity = true;
    // Follows the rotation layout in force now; if 3D rotation comes later, EnableRotation3D adds
    // the x and y arrays.
    SwitchOnTriple(angularVelocity, hasRotation3D ? 3 : 1, 0.0f);
}

void ParticleBuffer::EnableRotation3D()
{
    hasRotation3D = true;
    SwitchOn(rotation.x, 0.0f);
    SwitchOn(rotation.y, 0.0f);
    // The spin existing particles had about z is dropped with the 3D layout.
    if (hasAngularVelocity)
        SwitchOnTriple(angularVelocity, 3, 0.0f);
}

void ParticleBuffer::EnableSize3D()
{
    hasSize3D = true;
    const auto copyX = [this](ParticleTriple& triple)
    {
        // Copies x into y and z, so particles that had a uniform size keep their shape.
        for (ParticleFloatArray* array : {&triple.y, &triple.z})
        {
            array->reserve(GetCapacity());
            array->assign(triple.x.begin(), triple.x.end());
        }
    };
    copyX(size);
    if (hasCurrentSize)
        copyX(currentSize);
}

void ParticleBuffer::EnableCurrentSize()
{
    hasCurrentSize = true;
    SwitchOn(currentSize.x, 0.0f);
    if (hasSize3D)
    {
        SwitchOn(currentSize.y, 0.0f);
        SwitchOn(currentSize.z, 0.0f);
    }
}

void ParticleBuffer::EnableBirthEmitterVelocity()
{
    hasBirthEmitterVelocity = true;
    SwitchOnTriple(birthEmitterVelocity, 3, 0.0f);
}

void ParticleBuffer::EnableNoiseSum()
{
    hasNoiseSum = true;
    SwitchOnTriple(noiseSum, 3, 0.0f);
}

void ParticleBuffer::EnableNoiseImpulse()
{
    hasNoiseImpulse = true;
    SwitchOnTriple(noiseImpulse, 3, 0.0f);
}

void ParticleBuffer::EnableLightFlags()
{
    if (hasLightFlags)
        return;
    hasLightFlags = true;
    // Sized by capacity, so the bits need no growth until the arrays themselves grow.
    lightFlags.Resize(GetCapacity());
}

void ParticleBuffer::EnableTrails()
{
    if (hasTrails)
        return;
    hasTrails = true;
    trails.Layout(GetCapacity(), -1);
}

void ParticleBuffer::EnableCustomData(int channel)
{
    if (channel < 0 || channel > 1)
        return;
    hasCustomData[channel] = true;
    for (ParticleFloatArray& array : customData[channel])
        SwitchOn(array, 0.0f);
}

void ParticleBuffer::SetEmitAccumulatorCount(int32_t n)
{
    n = std::clamp(n, 0, 2);
    // Only accumulators being added are zeroed; those in use keep their values. One dropped
    // earlier was not resized meanwhile, so raising the count again has to size it anew.
    for (int32_t i = emitAccumulatorCount; i < n; ++i)
        SwitchOn(emitAccumulator[i], 0.0f);
    emitAccumulatorCount = n;
}

void ParticleBuffer::SetTriggerFlags(bool on)
{
    if (on == hasTriggerFlags)
        return;
    hasTriggerFlags = on;
    triggerInsideFlags.Resize(on ? GetParticleCount() : 0);
}

void ParticleBuffer::SetCollectCollisionEvents(bool on)
{
    if (on == collectCollisionEvents)
        return;
    collectCollisionEvents = on;
    if (!on)
        collisionEvents.clear();
}

void ParticleBuffer::ResetTrails()
{
    // Covers the whole capacity and not just the live particles, so no unused slot keeps old
    // points.
    for (uint64_t i = 0; i < trails.particleCapacity; ++i)
        trails.EmptyRing(i);
}

// Gathers each particle from the separate arrays into one record. The range must lie inside the
// buffer, as it is not checked here.
void ParticleBuffer::GetParticleRecords(ParticleRecord* records, size_t count, size_t first) const
{
    for (size_t n = 0; n < count; ++n)
    {
        const size_t i = first + n;
        ParticleRecord& r = records[n];
        r.position = Vector3f(position.x[i], position.y[i], position.z[i]);
        r.velocity = Vector3f(velocity.x[i], velocity.y[i], velocity.z[i]);
        r.animatedVelocity = Vector3f(animatedVelocity.x[i], animatedVelocity.y[i], animatedVelocity.z[i]);
        r.birthEmitterVelocity =
            hasBirthEmitterVelocity
                ? Vector3f(birthEmitterVelocity.x[i], birthEmitterVelocity.y[i], birthEmitterVelocity.z[i])
                : Vector3f(0.0f, 0.0f, 0.0f);
        r.axisOfRotation = hasAxisOfRotation ? Vector3f(axisOfRotation.x[i], axisOfRotation.y[i], axisOfRotation.z[i])
                                             : Vector3f(0.0f, 1.0f, 0.0f);
        r.rotation =
            hasRotation3D ? Vector3f(rotation.x[i], rotation.y[i], rotation.z[i]) : Vector3f(0.0f, 0.0f, rotation.z[i]);
        if (hasAngularVelocity)
            r.angularVelocity = hasRotation3D
                                    ? Vector3f(angularVelocity.x[i], angularVelocity.y[i], angularVelocity.z[i])
                                    : Vector3f(0.0f, 0.0f, angularVelocity.z[i]);
        r.size = hasSize3D ? Vector3f(size.x[i], size.y[i], size.z[i]) : Vector3f(size.x[i], size.x[i], size.x[i]);
        r.color = color[i];
        r.randomSeed = randomSeed[i];
        // Age is a percentage and lifetime is stored as its inverse, so dividing gives seconds:
        // age 25 and inverse 0.2 give 0.75 / 0.2 = 3.75 of 5 seconds.
        r.remainingLifetime = (1.0f - agePercent[i] / 100.0f) / inverseStartLifetime[i];
        r.startLifetime = 1.0f / inverseStartLifetime[i];
        for (int a = 0; a < 2; ++a)
            r.emitAccumulator[a] = a < emitAccumulatorCount ? emitAccumulator[a][i] : 0.0f;
    }
}
