// The initial module's defaults, checks, start values and per-step update.
#include "Modules/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Update jobs of several systems may reach the first warning at once: the exchange lets one log it.
std::atomic<bool> s_GravityWarningLogged{false};

// Separate salts keep a particle's rotation sign and its gravity random unrelated, although both
// come from the same seed.
const uint32_t kRotationSignSalt = 0xFF2BB1A4u;
const uint32_t kGravitySalt = 0xE2B7C3C3u;

// Limits the curve's scalar to [low, high] through SetScalar and returns the value it stored.
float ClampScalar(MinMaxCurve& curve, float low, float high)
{
    float value = curve.scalar;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes low.
    if (!(value >= low))
        value = low;
    if (value > high)
        value = high;
    curve.SetScalar(value);
    return value;
}

// The emitter's z axis without its scale: an axis of length 2 has squared length 4 and is divided
// by 2. An axis scaled down to nothing gives the zero vector instead of a division by zero.
Vector3f EmitterDirection(const Matrix4x4f& emitter)
{
    const Vector3f axis = emitter.GetAxisZ();
    const float length2 = SqrMagnitude(axis);
    if (length2 <= 1e-30f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return axis / std::sqrt(length2);
}

// The rounded value of c m / 255 per channel.
uint32_t TintColor(uint32_t color, uint32_t tint)
{
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
    {
        const uint32_t c = (color >> shift) & 0xFFu;
        const uint32_t m = (tint >> shift) & 0xFFu;
        // Divides by 255 with shifts only. For c = m = 128, v is 16512, v >> 8 is 64, and 16576 >>
        // 8 is 64, the rounded value of 64.25. A tint channel of 255 leaves c unchanged, so a
        // white tint has no effect.
        const uint32_t v = c * m + 128u;
        out |= (((v + (v >> 8)) >> 8) & 0xFFu) << shift;
    }
    return out;
}

// Takes one value per lane from the generator. The start paths share one generator, so adding,
// dropping or reordering a draw changes the start values that follow it.
void Draw(Rand4& random, float out[4])
{
    random.NextFloat(out);
}

// Evaluates the curve at one time for all four lanes; only the random values differ. Start values
// and gravity follow the system's time this way, not a particle's age.
void EvaluateAt(const MinMaxCurve& curve, float t, const float r[4], float out[4])
{
    const float times[4] = {t, t, t, t};
    EvaluateMinMaxCurve4(curve, times, r, out);
}

// Writes all four lanes. With tinted false the tint is ignored and the gradient's color is stored
// as it comes.
void WriteColors(ParticleBuffer& buffer, size_t block, const MinMaxGradient& gradient, float t, const float r[4],
                 uint32_t tint, bool tinted)
{
    const float times[4] = {t, t, t, t};
    PackedColorRGBA colors[4];
    EvaluateMinMaxGradient4(gradient, times, r, colors);
    for (size_t k = 0; k < 4; ++k)
    {
        const uint32_t value = colors[k].AsUInt32();
        buffer.color[block + k] = tinted ? TintColor(value, tint) : value;
    }
}

// The optional channels a new particle starts from zero in (both start paths).
void ClearOptional(ParticleBuffer& buffer, size_t i)
{
    // The x and y components are touched only when the buffer also keeps 3D rotation.
    if (buffer.hasAngularVelocity)
    {
        buffer.angularVelocity.z[i] = 0.0f;
        if (buffer.hasRotation3D)
        {
            buffer.angularVelocity.x[i] = 0.0f;
            buffer.angularVelocity.y[i] = 0.0f;
        }
    }
    if (buffer.hasNoiseSum)
        buffer.noiseSum.x[i] = buffer.noiseSum.y[i] = buffer.noiseSum.z[i] = 0.0f;
    if (buffer.hasNoiseImpulse)
        buffer.noiseImpulse.x[i] = buffer.noiseImpulse.y[i] = buffer.noiseImpulse.z[i] = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        if (buffer.hasCustomData[channel])
            for (ParticleFloatArray& component : buffer.customData[channel])
                component[i] = 0.0f;
    // The second bound keeps k to the first two accumulators, whatever the buffer's count says.
    for (int32_t k = 0; k < buffer.emitAccumulatorCount && k < 2; ++k)
        buffer.emitAccumulator[k][i] = 0.0f;
    // Whole blocks are started, so i can lie past the last particle, where the bit set may have no
    // bit.
    if (buffer.hasLightFlags && i < buffer.lightFlags.GetBitCount())
        buffer.lightFlags.Set(i, false);
}

// The end of the blocks of four from first that cover [first, end).
size_t BlocksEnd(size_t first, size_t end)
{
    // Blocks are counted from first, not from a multiple of four: first 2 and end 7 give 2 + 8 =
    // 10. An empty or reversed range returns first, which also keeps the unsigned subtraction from
    // wrapping.
    return end > first ? first + ((end - first + 3) & ~size_t(3)) : first;
}

// Plain pointers the compiler may take as unaliased, so that the per-lane loops vectorise.
void AddPerLane(ParticleTriple& triple, size_t first, size_t end, const Vector3f add[4])
{
    float* __restrict x = triple.x.data();
    float* __restrict y = triple.y.data();
    float* __restrict z = triple.z.data();
    // Lane k of every block gets add[k]. Up to three elements past end are changed too, so the
    // arrays need that room.
    for (size_t block = first, stop = BlocksEnd(first, end); block < stop; block += 4)
        for (size_t k = 0; k < 4; ++k)
        {
            x[block + k] += add[k].x;
            y[block + k] += add[k].y;
            z[block + k] += add[k].z;
        }
}

// Like AddPerLane, with the same writes past end, but it replaces the stored values.
void SetPerLane(ParticleTriple& triple, size_t first, size_t end, const Vector3f value[4])
{
    float* __restrict x = triple.x.data();
    float* __restrict y = triple.y.data();
    float* __restrict z = triple.z.data();
    for (size_t block = first, stop = BlocksEnd(first, end); block < stop; block += 4)
        for (size_t k = 0; k < 4; ++k)
        {
            x[block + k] = value[k].x;
            y[block + k] = value[k].y;
            z[block + k] = value[k].z;
        }
}

// The values every new particle of a block starts from: seed, position, direction, no animated
// velocity; the rotation signs come back.
void StartBlock(ParticleBuffer& buffer, size_t block, const uint32_t seeds[4], const Vector3f& origin,
                const Vector3f& direction, float negatedShare, float sign[4])
{
    for (size_t k = 0; k < 4; ++k)
    {
        const size_t i = block + k;
        // The sign comes from the particle's seed, not from the generator, so it costs no draw.
        // With a share of 0.25, a random value of 0.1 gives -1 and 0.6 gives +1.
        sign[k] = ParticleRandom01(seeds[k], kRotationSignSalt) > negatedShare ? 1.0f : -1.0f;
        buffer.randomSeed[i] = seeds[k];
        buffer.position.x[i] = origin.x;
        buffer.position.y[i] = origin.y;
        buffer.position.z[i] = origin.z;
        // Velocity holds only the direction at this point; neither Start nor StartBatch multiplies
        // it by startSpeed.
        buffer.velocity.x[i] = direction.x;
        buffer.velocity.y[i] = direction.y;
        buffer.velocity.z[i] = direction.z;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
    }
}

// Birth sizes (y and z only with 3D sizes), copied into the current sizes when the buffer keeps them.
void WriteSizes(ParticleBuffer& buffer, size_t block, const float x[4], const float y[4], const float z[4])
{
    for (size_t k = 0; k < 4; ++k)
    {
        const size_t i = block + k;
        buffer.size.x[i] = x[k];
        if (buffer.hasCurrentSize)
            buffer.currentSize.x[i] = x[k];
        // Without 3D sizes, Start passes y and z arrays it never filled, so they must not be read
        // before this test.
        if (!buffer.hasSize3D)
            continue;
        buffer.size.y[i] = y[k];
        buffer.size.z[i] = z[k];
        if (buffer.hasCurrentSize)
        {
            buffer.currentSize.y[i] = y[k];
            buffer.currentSize.z[i] = z[k];
        }
    }
}

// Fills all four lanes with one axis, and does nothing when the buffer keeps no axis channel.
void WriteAxis(ParticleBuffer& buffer, size_t block, const Vector3f& axis)
{
    if (!buffer.hasAxisOfRotation)
        return;
    for (size_t k = 0; k < 4; ++k)
    {
        buffer.axisOfRotation.x[block + k] = axis.x;
        buffer.axisOfRotation.y[block + k] = axis.y;
        buffer.axisOfRotation.z[block + k] = axis.z;
    }
}
} // namespace

// Clears the process-wide flag, so the next GetGravity call that finds no physics logs its warning
// again.
void ResetInitialModuleGravityWarningForTests()
{
    s_GravityWarningLogged.store(false);
}

void InitialModule::ResetToDefaults()
{
    enabled = true;
    startLifetime.Initialize(kMinMaxCurveConstant, 5.0f);
    startSpeed.Initialize(kMinMaxCurveConstant, 5.0f);
    startColor.Initialize(kMinMaxGradientSingleColor);
    startSize.Initialize(kMinMaxCurveConstant, 1.0f);
    startSizeY.Initialize(kMinMaxCurveConstant, 1.0f);
    startSizeZ.Initialize(kMinMaxCurveConstant, 1.0f);
    startRotationX.Initialize(kMinMaxCurveConstant, 0.0f);
    startRotationY.Initialize(kMinMaxCurveConstant, 0.0f);
    startRotation.Initialize(kMinMaxCurveConstant, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    gravityModifier.Initialize(kMinMaxCurveConstant, 0.0f);
    inheritVelocity = 0.0f;
    // Neutral overrides let Start apply them without asking whether any were set.
    ResetEmitOverrides();
    // A fixed seed makes the start values repeatable until the generator is seeded with something
    // else.
    startRandom.SeedAll(0);
}

void InitialModule::Validate()
{
    // The limits cover the scalars only. An evaluated curve can still fall below them, so the
    // start paths limit lifetimes and sizes again after evaluation.
    ClampScalar(startLifetime, 0.05f, 100000.0f);
    ClampScalar(startSpeed, -100000.0f, 100000.0f);
    ClampScalar(startSize, 0.0f, 100000.0f);
    ClampScalar(startSizeY, 0.0f, 100000.0f);
    ClampScalar(startSizeZ, 0.0f, 100000.0f);
    ClampScalar(gravityModifier, -100000.0f, 100000.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    // The negated test turns NaN into 0 as well; std::min alone would let it through.
    if (!(randomizeRotationDirection >= 0.0f))
        randomizeRotationDirection = 0.0f;
    randomizeRotationDirection = std::min(randomizeRotationDirection, 1.0f);
}

// The overrides stay in force for every later Start until they are set again or reset. StartBatch
// does not read them.
void InitialModule::SetEmitOverrides(uint32_t color, const Vector3f& sizeMultiplier, const Vector3f& rotationOffset,
                                     const Vector3f& axisOfRotation, float lifetimeMultiplier)
{
    emitColor = color;
    emitSizeMultiplier = sizeMultiplier;
    emitRotationOffset = rotationOffset;
    emitAxisOfRotation = axisOfRotation;
    emitLifetimeMultiplier = lifetimeMultiplier;
}

// White, unit size and a lifetime factor of 1 change nothing when multiplied in, nor does a zero
// rotation offset. The zero axis makes Start fall back to the z axis.
void InitialModule::ResetEmitOverrides()
{
    SetEmitOverrides(0xFFFFFFFFu, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f),
                     1.0f);
}

// Fills the particles from first to the buffer's current count, which the caller must already have
// raised. They start at age 0, with the emit overrides applied, and t is the time at which the
// start curves are read. Each block draws in a fixed order: seeds, lifetime, size, rotation,
// color, with the extra 3D draws directly after their x size or z rotation.
void InitialModule::Start(ParticleBuffer& buffer, const Matrix4x4f& emitter, size_t first, float t)
{
    const Vector3f origin = emitter.GetPosition();
    const Vector3f direction = EmitterDirection(emitter);
    // The test is on the squared length, so axes shorter than about 0.003 count as unset. A longer
    // axis is used as given, without normalizing.
    const Vector3f axis = SqrMagnitude(emitAxisOfRotation) > 0.00001f ? emitAxisOfRotation : Vector3f(0.0f, 0.0f, 1.0f);
    const size_t count = buffer.GetParticleCount();
    // The last block is written whole, up to three elements past count, so the arrays need that
    // room.
    for (size_t block = first; block < count; block += 4)
    {
        uint32_t seeds[4];
        startRandom.Next(seeds);
        float sign[4];
        float r[4];
        float values[4];
        StartBlock(buffer, block, seeds, origin, direction, randomizeRotationDirection, sign);
        Draw(startRandom, r);
        EvaluateAt(startLifetime, t, r, values);
        for (size_t k = 0; k < 4; ++k)
        {
            buffer.agePercent[block + k] = 0.0f;
            // The floor keeps the reciprocal finite for a zero or negative lifetime. A drawn
            // lifetime of 5 with a multiplier of 2 stores 0.1.
            buffer.inverseStartLifetime[block + k] = 1.0f / std::max(emitLifetimeMultiplier * values[k], 0.00001f);
        }
        float sizeX[4];
        float sizeY[4];
        float sizeZ[4];
        Draw(startRandom, r);
        EvaluateAt(startSize, t, r, sizeX);
        // A negative curve value becomes 0 before the override is multiplied in.
        for (size_t k = 0; k < 4; ++k)
            sizeX[k] = emitSizeMultiplier.x * std::max(sizeX[k], 0.0f);
        if (buffer.hasSize3D)
        {
            StartSizesYZ(size3D, t, sizeX, sizeY, sizeZ);
            for (size_t k = 0; k < 4; ++k)
            {
                sizeY[k] = emitSizeMultiplier.y * std::max(sizeY[k], 0.0f);
                sizeZ[k] = emitSizeMultiplier.z * std::max(sizeZ[k], 0.0f);
            }
        }
        WriteSizes(buffer, block, sizeX, sizeY, sizeZ);
        Draw(startRandom, r);
        EvaluateAt(startRotation, t, r, values);
        // The sign flips the sum, so a negated particle turns its override offset around as well
        // as its drawn angle.
        for (size_t k = 0; k < 4; ++k)
            buffer.rotation.z[block + k] = sign[k] * (emitRotationOffset.z + values[k]);
        if (buffer.hasRotation3D)
            StartRotation3D(buffer, block, t, sign, emitRotationOffset);
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            ClearOptional(buffer, i);
            // No emitter velocity is passed to Start, so the record begins at zero; StartBatch
            // stores the real one.
            if (buffer.hasBirthEmitterVelocity)
                buffer.birthEmitterVelocity.x[i] = buffer.birthEmitterVelocity.y[i] = buffer.birthEmitterVelocity.z[i] =
                    0.0f;
            // Flags and trails have capacities of their own, and the padding lanes of the last
            // block can lie beyond them.
            if (buffer.hasTriggerFlags && i < buffer.triggerInsideFlags.GetBitCount())
                buffer.triggerInsideFlags.Set(i, false);
            // Emptied so that the new particle does not carry on trail points already held in its
            // slot.
            if (buffer.hasTrails && i < buffer.trails.particleCapacity)
                buffer.trails.EmptyRing(i);
        }
        Draw(startRandom, r);
        WriteColors(buffer, block, startColor, t, r, emitColor, true);
        WriteAxis(buffer, block, axis);
    }
}

void InitialModule::StartSizesYZ(bool drawn, float t, const float x[4], float y[4], float z[4])
{
    // Uniform sizes copy x and draw nothing, so the generator advances by two more draws per block
    // only when y and z have curves of their own.
    if (!drawn)
    {
        for (size_t k = 0; k < 4; ++k)
            y[k] = z[k] = x[k];
        return;
    }
    float r[4];
    Draw(startRandom, r);
    EvaluateAt(startSizeY, t, r, y);
    Draw(startRandom, r);
    EvaluateAt(startSizeZ, t, r, z);
}

// Writes rotation x and y with the sign already chosen for z, so one particle turns the same way
// on all three axes.
void InitialModule::StartRotation3D(ParticleBuffer& buffer, size_t block, float t, const float sign[4],
                                    const Vector3f& offset)
{
    float rx[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float ry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // With separate angles off, x and y become 0: the offset's x and y are ignored and nothing is
    // drawn.
    if (rotation3D)
    {
        float r[4];
        Draw(startRandom, r);
        EvaluateAt(startRotationX, t, r, rx);
        Draw(startRandom, r);
        EvaluateAt(startRotationY, t, r, ry);
        for (size_t k = 0; k < 4; ++k)
        {
            rx[k] = sign[k] * (offset.x + rx[k]);
            ry[k] = sign[k] * (offset.y + ry[k]);
        }
    }
    for (size_t k = 0; k < 4; ++k)
    {
        buffer.rotation.x[block + k] = rx[k];
        buffer.rotation.y[block + k] = ry[k];
    }
}

// Writes the batch's particles from index started on, with ages as if they had been born on time
// within the step. It does not grow the buffer, which needs room for the batch rounded up to whole
// blocks. The return value is the number of particles kept; started is a copy, so the caller has
// to add the result itself.
size_t InitialModule::StartBatch(const ParticleSystemSettings& settings, ParticleBuffer& buffer,
                                 const Matrix4x4f& emitter, const Vector3f& emitterVelocity, const EmissionBatch& batch,
                                 size_t started)
{
    // Start curves are read at the batch's own time as a fraction of the system's length, which
    // must not be zero.
    const float t = batch.batchTime / settings.lengthInSec;
    const Vector3f origin = emitter.GetPosition();
    const Vector3f direction = EmitterDirection(emitter);
    const int64_t n = batch.batchCount;
    const size_t first = started;
    // j counts the particles of the batch, started those written. They drift apart once a block is
    // skipped, which leaves no gap in the buffer.
    for (int64_t j0 = 0; j0 < n; j0 += 4)
    {
        float r[4];
        float lifetime[4];
        float remaining[4];
        // The lifetime is drawn before the block is known to be alive, so a skipped block still
        // uses one draw, but no seeds and none of the later draws.
        Draw(startRandom, r);
        EvaluateAt(startLifetime, t, r, lifetime);
        bool anyAlive = false;
        for (int64_t k = 0; k < 4; ++k)
        {
            const int64_t j = j0 + k;
            // Keeps the divisions by lifetime below from dividing by zero.
            lifetime[k] = std::max(lifetime[k], 0.000001f);
            // The first spacedCount particles are spread over time, the rest share the batch's
            // age. With spacing 0.1, offset 0.5 and j = 2 the spread is 0.25; a lifetime of 5 and
            // a batch age of 1 then leave 3.75.
            const float spread =
                uint64_t(j) < batch.spacedCount ? batch.spacing * (batch.spacingOffset + float(j)) : 0.0f;
            remaining[k] = lifetime[k] - batch.batchAge - spread;
            // Lanes past the end of the batch cannot keep a block alive.
            anyAlive = anyAlive || (j < n && remaining[k] > 0.0f);
        }
        // A block that is already dead is not written and does not count.
        if (!anyAlive)
            continue;
        const size_t block = started;
        // A block counts whole even if some of its particles are already dead. Only the last one
        // can be partial: with n = 6 and j0 = 4 it adds 2, so the earlier blocks stay packed in
        // fours.
        started += size_t(std::min<int64_t>(4, n - j0));
        uint32_t seeds[4];
        startRandom.Next(seeds);
        float sign[4];
        StartBlock(buffer, block, seeds, origin, direction, randomizeRotationDirection, sign);
        for (size_t k = 0; k < 4; ++k)
        {
            // With 3.75 of 5 remaining, the age is 25 percent. A dead particle in a live block
            // gets more than 100.
            buffer.agePercent[block + k] = (1.0f - remaining[k] / lifetime[k]) * 100.0f;
            buffer.inverseStartLifetime[block + k] = 1.0f / lifetime[k];
        }
        float sizeX[4];
        float sizeY[4];
        float sizeZ[4];
        Draw(startRandom, r);
        EvaluateAt(startSize, t, r, sizeX);
        for (size_t k = 0; k < 4; ++k)
            sizeX[k] = std::max(sizeX[k], 0.0f);
        // Called even without 3D sizes, where it copies x, so y and z always hold values for the
        // limits below.
        StartSizesYZ(buffer.hasSize3D && size3D, t, sizeX, sizeY, sizeZ);
        for (size_t k = 0; k < 4; ++k)
        {
            sizeY[k] = std::max(sizeY[k], 0.0f);
            sizeZ[k] = std::max(sizeZ[k], 0.0f);
        }
        WriteSizes(buffer, block, sizeX, sizeY, sizeZ);
        float values[4];
        Draw(startRandom, r);
        EvaluateAt(startRotation, t, r, values);
        for (size_t k = 0; k < 4; ++k)
            buffer.rotation.z[block + k] = sign[k] * values[k];
        if (buffer.hasRotation3D)
            StartRotation3D(buffer, block, t, sign, Vector3f(0.0f, 0.0f, 0.0f));
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            ClearOptional(buffer, i);
            if (buffer.hasBirthEmitterVelocity)
            {
                // Every new particle records the velocity given for the batch, so an inherited
                // curve share can scale it in later steps.
                buffer.birthEmitterVelocity.x[i] = emitterVelocity.x;
                buffer.birthEmitterVelocity.y[i] = emitterVelocity.y;
                buffer.birthEmitterVelocity.z[i] = emitterVelocity.z;
            }
        }
        Draw(startRandom, r);
        WriteColors(buffer, block, startColor, t, r, 0xFFFFFFFFu, false);
        WriteAxis(buffer, block, Vector3f(0.0f, 0.0f, 1.0f));
    }
    return started - first;
}

// Adds gravity to the stored velocity, then clears the per-step velocities. Modules that add to
// animatedVelocity or angularVelocity must therefore run after it in the same step. Each lane has
// its own dt, used for that lane in every block of the range.
void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                           ParticleBuffer& buffer, size_t first, size_t end, const float dt[4], bool rotationOn) const
{
    const Vector3f gravity = GetGravity();
    const float t = state.time / settings.lengthInSec;
    const bool world = settings.moveWithTransform == kParticleSimulationWorld;
    const uint16_t mode = gravityModifier.GetEvaluatedMode();
    // In the random modes each particle has its own multiplier; in the others a single value
    // serves the whole range.
    if (mode == kMinMaxCurveRandomBetweenCurves || mode == kMinMaxCurveRandomBetweenConstants)
    {
        Vector3f step[4];
        for (size_t k = 0; k < 4; ++k)
        {
            // Gravity is given in world space, so outside a world-space simulation the step is
            // turned into the simulation's space.
            step[k] = gravity * dt[k];
            if (!world)
                step[k] = state.worldToSimulation.MultiplyVector3(step[k]);
        }
        ForEachParticleBlock(first, end,
                             [&](size_t block)
                             {
                                 float r[4];
                                 float m[4];
                                 // Taken from the stored seed rather than a generator, so a
                                 // particle keeps its place between the two limits in every step.
                                 for (size_t k = 0; k < 4; ++k)
                                     r[k] = ParticleRandom01(buffer.randomSeed[block + k], kGravitySalt);
                                 EvaluateAt(gravityModifier, t, r, m);
                                 for (size_t k = 0; k < 4; ++k)
                                 {
                                     buffer.velocity.x[block + k] += step[k].x * m[k];
                                     buffer.velocity.y[block + k] += step[k].y * m[k];
                                     buffer.velocity.z[block + k] += step[k].z * m[k];
                                 }
                             });
    }
    else
    {
        float threshold;
        const uint32_t bits = 0x322BCC76u;
        // Copying the bits gives exactly this float without breaking the aliasing rules. Gravity
        // whose squared length does not exceed it is skipped, which includes the zero vector
        // GetGravity returns for a zero modifier.
        std::memcpy(&threshold, &bits, sizeof(threshold));
        if (SqrMagnitude(gravity) > threshold)
        {
            const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            float m[4];
            EvaluateAt(gravityModifier, t, ones, m);
            Vector3f step[4];
            for (size_t k = 0; k < 4; ++k)
            {
                // All lanes are evaluated at the same time with the same random value, so m[0]
                // stands for all four. Gravity of -9.81 with a modifier of 2 and dt 0.02 adds
                // -0.3924.
                step[k] = gravity * (dt[k] * m[0]);
                if (!world)
                    step[k] = state.worldToSimulation.MultiplyVector3(step[k]);
            }
            AddPerLane(buffer.velocity, first, end, step);
        }
    }
    // animatedVelocity is rebuilt from zero each step; without the reset, the shares of earlier
    // steps would pile up.
    const Vector3f none[4] = {};
    SetPerLane(buffer.animatedVelocity, first, end, none);
    // Like animatedVelocity, the spin is a per-step sum; it is left as it is when rotation is off
    // or the buffer does not keep it.
    if (rotationOn && buffer.hasAngularVelocity)
        ForEachParticleBlock(first, end,
                             [&](size_t block)
                             {
                                 for (size_t k = 0; k < 4; ++k)
                                 {
                                     buffer.angularVelocity.z[block + k] = 0.0f;
                                     if (buffer.hasRotation3D)
                                         buffer.angularVelocity.x[block + k] = buffer.angularVelocity.y[block + k] =
                                             0.0f;
                                 }
                             });
}

Vector3f InitialModule::GetGravity() const
{
    // A zero scalar returns before physics is asked for, so a system without gravity does not
    // cause the warning.
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    // exchange returns the previous value, so only the caller that finds false logs.
    if (!s_GravityWarningLogged.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

namespace
{
// Rows compute an address from the system they are handed instead of storing one, so a single
// table serves every system. The first three reach into the system's settings, the others into the
// initial module. Curves are bound whole for their scalar, while minScalar and the color channels
// are plain floats.
const ParticlePropertyDescriptor kInitialModuleProperties[] = {
    {"looping", kParticleStoredBool, [](ParticleSystem& s) -> void* { return &s.GetSettings().looping; }},
    {"simulationSpeed", kParticleStoredFloat,
     [](ParticleSystem& s) -> void* { return &s.GetSettings().simulationSpeed; }},
    {"startDelay", kParticleStoredCurveScalar, [](ParticleSystem& s) -> void* { return &s.GetSettings().startDelay; }},
    PARTICLE_MODULE_FIELD(initial, startLifetime, "InitialModule.startLifetime.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startLifetime.minScalar, "InitialModule.startLifetime.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startSpeed, "InitialModule.startSpeed.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startSpeed.minScalar, "InitialModule.startSpeed.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startSize, "InitialModule.startSize.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startSize.minScalar, "InitialModule.startSize.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startSizeY, "InitialModule.startSizeY.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startSizeY.minScalar, "InitialModule.startSizeY.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startSizeZ, "InitialModule.startSizeZ.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startSizeZ.minScalar, "InitialModule.startSizeZ.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startRotationX, "InitialModule.startRotationX.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startRotationX.minScalar, "InitialModule.startRotationX.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startRotationY, "InitialModule.startRotationY.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startRotationY.minScalar, "InitialModule.startRotationY.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startRotation, "InitialModule.startRotation.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, startRotation.minScalar, "InitialModule.startRotation.minScalar",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.minColor.r, "InitialModule.startColor.minColor.r", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.minColor.g, "InitialModule.startColor.minColor.g", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.minColor.b, "InitialModule.startColor.minColor.b", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.minColor.a, "InitialModule.startColor.minColor.a", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.maxColor.r, "InitialModule.startColor.maxColor.r", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.maxColor.g, "InitialModule.startColor.maxColor.g", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.maxColor.b, "InitialModule.startColor.maxColor.b", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, startColor.maxColor.a, "InitialModule.startColor.maxColor.a", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, randomizeRotationDirection, "InitialModule.randomizeRotationDirection",
                          kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(initial, gravityModifier, "InitialModule.gravityModifier.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(initial, gravityModifier.minScalar, "InitialModule.gravityModifier.minScalar",
                          kParticleStoredFloat),
};
} // namespace

// The count follows the table's size, so rows can be added without touching the constructor.
InitialModulePropertyBindings::InitialModulePropertyBindings()
    : TableModulePropertyBindings(kInitialModuleProperties,
                                  int32_t(sizeof(kInitialModuleProperties) / sizeof(kInitialModuleProperties[0])))
{
}
