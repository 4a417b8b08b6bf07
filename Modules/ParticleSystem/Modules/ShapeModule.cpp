// The shape module: defaults, checks, placement on the primitive shapes, the shared finishing step,
// the running phases, the shape's bounds and the property table.
#include "Modules/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ShapeMath.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace
{
const float kTwoPi = 6.2831855f;
const float kDegreesToRadians = 0.017453292f;
// Squared lengths at or below this count as zero. It is the square of 1e-15, so only vectors
// shorter than that take the fallback branches instead of a division by their length.
const float kTiny = 1e-30f;

float ShapeLerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// Upper bound first, then the lower one: a not-a-number stays.
float ClampRange(float v, float lo, float hi)
{
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return v;
}

// Anything not above 0 (not-a-number included) becomes 0.
float PositiveOrZero(float v)
{
    return v > 0.0f ? v : 0.0f;
}

// A not-a-number fails the comparison and comes back as `lowest`, unlike in ClampRange, where it
// passes through.
float AtLeast(float v, float lowest)
{
    return v > lowest ? v : lowest;
}

// Fills the four emission fractions e(k) of the block starting k0 particles after the first new one.
void EmissionFractions(const EmissionState& emission, size_t k0, float e[4])
{
    // Particles of one step are spread over the time between two updates. With interval 0.25 and
    // accumulator 0.5, the first block gets 0.125, 0.375, 0.625 and 0.875; the next block would
    // start at 1.125 and is held at 1.
    for (size_t k = 0; k < 4; ++k)
        e[k] = std::clamp(emission.interval * (emission.accumulator + float(k0 + k)), 0.0f, 1.0f);
}

// The running phase of a block: from the current phase toward the previous one by the fractions,
// quantised by the step.
void PhaseValues(float phase, float previous, float step, const float e[4], float t[4])
{
    for (size_t k = 0; k < 4; ++k)
    {
        // A fraction of 0 gives the current phase and 1 the previous one, so a batch fills the
        // stretch covered since the last update instead of bunching at one point.
        t[k] = phase + (previous - phase) * e[k];
        // The floor rounds toward minus infinity, so negative phases snap down as well: with step
        // 0.25, 0.6 becomes 0.5 and -0.1 becomes -0.25. A step of 0 leaves the value continuous.
        if (step > 0.0f)
            t[k] = step * std::floor(t[k] / step);
    }
}

// How a shape parameter (arc or line) gets its value per particle; the mode is fixed per call.
struct ParameterChoice
{
    int32_t mode;
    // The parameter's full extent: the arc in radians for the round kinds, the half length R for
    // the line. `step` and both phases are in the same unit.
    float range;
    float step;
    float phase;
    float previousPhase;
    // Must be above 0, since BatchSpread divides by it; PlaceNewParticles sees to that before the
    // first call.
    float batchDivisor;

    // Draws only in Random mode. A range of 0 gives 0 in every mode (Loop and PingPong divide by it).
    void Choose(Rand4& random, const EmissionState& emission, size_t k0, float out[4]) const
    {
        if (mode == kMultiModeRandom)
        {
            MultiModeRandomValue(random, range, step, out);
            return;
        }
        if (mode == kMultiModeBatchSpread)
        {
            for (size_t k = 0; k < 4; ++k)
            {
                // The index runs over the whole batch through k0, not just this block, so the
                // spacing carries on across blocks. With range 1 and divisor 4, particles 0 to 4
                // get 0, 0.25, 0.5, 0.75 and 1.
                out[k] = range * float(k0 + k) / batchDivisor;
                if (step > 0.0f)
                    out[k] = step * std::floor(out[k] / step);
            }
            return;
        }
        if (!(range != 0.0f))
        {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            return;
        }
        float e[4];
        EmissionFractions(emission, k0, e);
        PhaseValues(phase, previousPhase, step, e, out);
        for (size_t k = 0; k < 4; ++k)
        {
            if (mode == kMultiModeLoop)
            {
                // Truncation keeps the sign of the phase, so a phase that runs backward leaves a
                // negative remainder, and one range is added to bring it back. With range 2, a
                // phase of 5 gives 1, and -0.5 gives 1.5.
                float t = out[k] - range * std::trunc(out[k] / range);
                if (t < 0.0f)
                    t += range;
                out[k] = t;
            }
            else
            {
                const float q = out[k] / range;
                // Folds the phase into a cycle of two ranges, out and back; the absolute value
                // makes a negative phase mirror the positive one.
                float x = std::fabs(q - 2.0f * std::trunc(q / 2.0f));
                // The return half runs downward: with range 2 and phase 3, q is 1.5 and x becomes
                // just under 0.5, so the result is just under 1. The small subtraction matters at
                // the turning point: q = 1 would otherwise give exactly 1, which the floor below
                // would wrap to 0, making the particle jump to the start.
                if (x >= 1.0f)
                    x = 2.0f - x - 0.000001f;
                out[k] = range * (x - std::floor(x));
            }
        }
    }
};

void Draw(Rand4& random, float u[4])
{
    random.NextFloat(u);
}

// A random unit vector from two draws.
void RandomUnitVectors(Rand4& random, float vx[4], float vy[4], float vz[4])
{
    float w1[4], w2[4], turns[4], s[4], c[4];
    Draw(random, w1);
    Draw(random, w2);
    for (size_t k = 0; k < 4; ++k)
        turns[k] = 1.0f - w2[k];
    ShapeSinCos4(turns, s, c);
    for (size_t k = 0; k < 4; ++k)
    {
        // A height drawn evenly from -1 to 1 together with an even angle around z covers the
        // sphere evenly, with no crowding at the poles.
        const float z = 1.0f - 2.0f * w1[k];
        // Rounding can push 1 - z * z slightly below 0 near the poles; the max keeps the square
        // root from returning not-a-number.
        const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
        vx[k] = ring * c[k];
        vy[k] = ring * s[k];
        vz[k] = z;
    }
}

// Works in place. A vector too short to have a direction becomes +x, so callers still get a unit
// vector; a not-a-number component passes through, because the comparison with the threshold is
// then false.
void Normalize(float& x, float& y, float& z)
{
    const float lengthSquared = x * x + y * y + z * z;
    if (lengthSquared <= kTiny)
    {
        x = 1.0f;
        y = z = 0.0f;
        return;
    }
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    x *= inverse;
    y *= inverse;
    z *= inverse;
}

void AnglesToTurns(const float radians[4], float turns[4])
{
    for (size_t k = 0; k < 4; ++k)
        turns[k] = radians[k] * (1.0f / kTwoPi);
}

// These kinds share the arc parameter and are placed by the default case of the switch in
// PlaceNewParticles. A new round kind has to be added here and get a branch there, as that case
// treats whatever is not a cone or a circle as a donut.
bool IsRoundKind(int32_t kind)
{
    return kind == kShapeCone || kind == kShapeConeVolume || kind == kShapeCircle || kind == kShapeDonut;
}
} // namespace

// Resets only the settings. The running phases belong to ShapeModule and are cleared by its own
// Reset and by ReseedRandom.
void MultiModeParameter::Reset(float range)
{
    value = range;
    mode = kMultiModeRandom;
    spread = 0.0f;
    speed.Initialize(kMinMaxCurveConstant, 1.0f);
}

// Takes one draw of four values whether or not a step is set. With a step, the range is cut into
// ceil(range / step) slots and the result is the start of one: range 1 and step 0.3 make 4 slots,
// and u = 0.5 gives floor(4 * 0.5) = 2, so 0.6. The ceil keeps the shorter last slot reachable.
void MultiModeRandomValue(Rand4& random, float range, float step, float out[4])
{
    float u[4];
    random.NextFloat(u);
    for (size_t k = 0; k < 4; ++k)
    {
        if (step > 0.0f)
            out[k] = step * std::floor(std::ceil(range / step) * (1.0f - u[k]));
        else
            out[k] = range * (1.0f - u[k]);
    }
}

// The seed comes first because Reset leaves the generator alone; Reset then fills in the settings.
ShapeModule::ShapeModule()
    : m_TriangleTable(kMemParticles), m_TriangleLookup(kMemParticles), m_MaterialColors(kMemParticles)
{
    m_Random.SeedAll(0);
    Reset();
}

// Restores the settings, phases and mesh bounds. The generator, the triangle tables and the
// material colours keep what they hold.
void ShapeModule::Reset()
{
    enabled = true;
    type = kShapeCone;
    angle = 25.0f;
    length = 5.0f;
    boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    alignToDirection = false;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    radius.Reset(1.0f);
    arc.Reset(360.0f);
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
    m_MeshBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

// Brings the settings into the ranges the placement code relies on. The three helpers treat
// not-a-number differently: ClampRange lets it through, PositiveOrZero turns it into 0 and AtLeast
// into the lowest value. The parameter modes are not touched here; PlaceNewParticles handles an
// unknown mode itself.
void ShapeModule::Validate()
{
    type = std::clamp(type, int32_t(0), int32_t(kShapeDonut));
    placementMode = std::clamp(placementMode, int32_t(0), int32_t(2));
    angle = ClampRange(angle, 0.0f, 90.0f);
    // The lower limit keeps the radius above zero, so that sphere and circle positions, which
    // double as directions, do not collapse to a point.
    radius.value = AtLeast(radius.value, 0.01f);
    radius.spread = ClampRange(radius.spread, 0.0f, 1.0f);
    radiusThickness = ClampRange(radiusThickness, 0.0f, 1.0f);
    boxThickness.x = ClampRange(boxThickness.x, 0.0f, 1.0f);
    boxThickness.y = ClampRange(boxThickness.y, 0.0f, 1.0f);
    boxThickness.z = ClampRange(boxThickness.z, 0.0f, 1.0f);
    length = PositiveOrZero(length);
    // The upper clamp yields exactly 360, which is what lets PlaceNewParticles recognise a full
    // circle with a plain equality test.
    arc.value = ClampRange(arc.value, 0.0f, 360.0f);
    arc.spread = ClampRange(arc.spread, 0.0f, 1.0f);
    donutRadius = AtLeast(donutRadius, 0.01f);
    randomDirectionAmount = ClampRange(randomDirectionAmount, 0.0f, 1.0f);
    sphericalDirectionAmount = ClampRange(sphericalDirectionAmount, 0.0f, 1.0f);
    randomPositionAmount = PositiveOrZero(randomPositionAmount);
    m_Scale.x = PositiveOrZero(m_Scale.x);
    m_Scale.y = PositiveOrZero(m_Scale.y);
    m_Scale.z = PositiveOrZero(m_Scale.z);
    // The material index is held to the resolved mesh's sub-meshes once meshes are resolved.
}

// Phases are cleared along with the seed, so that Loop and PingPong placement restarts from the
// same point as the random draws do.
void ShapeModule::ReseedRandom(const ParticleSystemSettings& settings)
{
    m_Random.Seed(settings.randomSeed);
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

// Moves the radius and arc phases on by speed times dt: speed 2 and dt 0.1 add 0.2. Each old phase
// is stored before its sum changes, because PhaseValues needs both ends of the step; a second call
// before placing would drop the first stretch. The phases are not wrapped here, that is left to
// ParameterChoice. `lengthInSec` must not be 0, as the time is divided by it.
void ShapeModule::UpdateShapePhases(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                    float dt)
{
    const float t = state.time / settings.lengthInSec;
    const float times[4] = {t, t, t, t};
    const float upper[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float value[4];
    m_PreviousRadiusPhase = m_RadiusPhase;
    EvaluateMinMaxCurve4(radius.speed, times, upper, value);
    // All four lanes were given the same time, so the first one stands for them all.
    m_RadiusPhase += dt * value[0];
    m_PreviousArcPhase = m_ArcPhase;
    EvaluateMinMaxCurve4(arc.speed, times, upper, value);
    m_ArcPhase += dt * value[0];
}

// Turns one block of shape-local positions and directions into buffer contents. The order matters:
// directions are blended first, the spherical blend reads positions before they are jittered, and
// only then do the matrices apply. Random vectors are drawn only when their amount is above 0, so
// switching an amount on or off shifts the draws that follow. Four lanes are written even if fewer
// particles remain, so the buffer's arrays need room for the whole last block.
void ShapeModule::ApplyShapeEmission(const Matrix3x3f& emitterRotation, const Matrix4x4f& shapeMatrix,
                                     ParticleBuffer& buffer, size_t block, ShapeBlock& local, Rand4& random,
                                     float randomDirection, float spherical, float randomPosition, bool align,
                                     bool wantAxes)
{
    // The shapes deliver directions of various lengths, such as plain positions; the blends below
    // give the stated share only between unit vectors.
    for (size_t k = 0; k < 4; ++k)
        Normalize(local.dx[k], local.dy[k], local.dz[k]);
    if (randomDirection > 0.0f)
    {
        float vx[4], vy[4], vz[4];
        RandomUnitVectors(random, vx, vy, vz);
        for (size_t k = 0; k < 4; ++k)
        {
            // A straight blend, so the result is shorter than a unit vector until it is normalised
            // again after the shape matrix. An amount of 1 replaces the shape's direction
            // entirely.
            local.dx[k] += (vx[k] - local.dx[k]) * randomDirection;
            local.dy[k] += (vy[k] - local.dy[k]) * randomDirection;
            local.dz[k] += (vz[k] - local.dz[k]) * randomDirection;
        }
    }
    if (spherical > 0.0f)
        for (size_t k = 0; k < 4; ++k)
        {
            // The vector from the shape's origin to the particle serves as the outward direction;
            // a particle at the origin gets +x from Normalize.
            float nx = local.px[k], ny = local.py[k], nz = local.pz[k];
            Normalize(nx, ny, nz);
            local.dx[k] += (nx - local.dx[k]) * spherical;
            local.dy[k] += (ny - local.dy[k]) * spherical;
            local.dz[k] += (nz - local.dz[k]) * spherical;
        }
    if (randomPosition > 0.0f)
    {
        float vx[4], vy[4], vz[4];
        RandomUnitVectors(random, vx, vy, vz);
        for (size_t k = 0; k < 4; ++k)
        {
            local.px[k] += vx[k] * randomPosition;
            local.py[k] += vy[k] * randomPosition;
            local.pz[k] += vz[k] * randomPosition;
        }
    }
    Vector3f offset[4];
    for (size_t k = 0; k < 4; ++k)
    {
        const size_t i = block + k;
        offset[k] = emitterRotation.MultiplyVector3(
            shapeMatrix.MultiplyPoint3(Vector3f(local.px[k], local.py[k], local.pz[k])));
        // Positions are added to, so the buffer must already hold each particle's starting point.
        buffer.position.x[i] += offset[k].x;
        buffer.position.y[i] += offset[k].y;
        buffer.position.z[i] += offset[k].z;
        Vector3f d = shapeMatrix.MultiplyVector3(Vector3f(local.dx[k], local.dy[k], local.dz[k]));
        // The shape's scale stretches directions, so the length is restored here. If the scale
        // flattens a direction to nothing, for example +z with a z scale of 0, Normalize yields
        // +x.
        Normalize(d.x, d.y, d.z);
        d = emitterRotation.MultiplyVector3(d);
        // Velocity is overwritten, not added to, and holds only a direction of unit length at this
        // point.
        buffer.velocity.x[i] = d.x;
        buffer.velocity.y[i] = d.y;
        buffer.velocity.z[i] = d.z;
    }
    if (buffer.hasRotation3D && align)
    {
        float h[4], minusDy[4], dx[4], minusDz[4], pitch[4], yaw[4];
        for (size_t k = 0; k < 4; ++k)
        {
            // Length of the direction's part in the xz plane, needed for the pitch. Both angles
            // come from the shape-local direction, before the shape matrix and the emitter
            // rotation.
            h[k] = std::sqrt(local.dx[k] * local.dx[k] + local.dz[k] * local.dz[k]);
            minusDy[k] = -local.dy[k];
            dx[k] = local.dx[k];
            minusDz[k] = -local.dz[k];
        }
        ShapeAtan2_4(minusDy, h, pitch);
        ShapeAtan2_4(dx, minusDz, yaw);
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            // Without an xz part there is no yaw to compute, so a direction straight along y gets
            // a fixed quarter turn instead: (0, 1, 0) adds -1.5707964 to both x and y.
            if (h[k] * h[k] > kTiny)
            {
                buffer.rotation.x[i] += pitch[k];
                buffer.rotation.y[i] += yaw[k];
            }
            else
            {
                const float turn = local.dy[k] > 0.0f ? -1.5707964f : 1.5707964f;
                buffer.rotation.x[i] += turn;
                buffer.rotation.y[i] += turn;
            }
        }
    }
    if (buffer.hasAxisOfRotation && wantAxes)
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            // The cross product of +z and the direction: an axis in the xy plane at right angles
            // to the direction. Its squared length is the direction's share in that plane, so
            // directions close to the z axis give too little to normalise.
            Vector3f a(-local.dy[k], local.dx[k], 0.0f);
            float lengthSquared = a.x * a.x + a.y * a.y;
            if (lengthSquared <= 0.01f)
            {
                // The second choice uses the particle's offset from its starting point. For a
                // direction of +z and an offset of (3, 4, 0) the axis is (-4, 3, 0), normalised to
                // (-0.8, 0.6, 0). If that is too short as well, the axis is +y.
                a = Vector3f(-offset[k].y, offset[k].x, 0.0f);
                lengthSquared = a.x * a.x + a.y * a.y;
            }
            if (lengthSquared <= 0.01f)
                a = Vector3f(0.0f, 1.0f, 0.0f);
            else
                a = a * (1.0f / std::sqrt(lengthSquared));
            buffer.axisOfRotation.x[i] = a.x;
            buffer.axisOfRotation.y[i] = a.y;
            buffer.axisOfRotation.z[i] = a.z;
        }
}

// Places the particles from `first` to the end of the buffer in blocks of four. What holds for the
// whole call, the matrix and the parameter choice, is set up once; each block then gets local
// positions and directions from its shape and hands them to ApplyShapeEmission. The number and
// order of random draws per block decide what a seed produces, so reordering them changes the
// result for existing seeds.
void ShapeModule::PlaceNewParticles(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                    ParticleBuffer& buffer, const EmissionState& emission,
                                    const Matrix3x3f& emitterRotation, size_t first, bool wantAxes, size_t batchCount)
{
    const int32_t kind = type;
    const bool primitive = kind == kShapeSphere || kind == kShapeHemisphere || kind == kShapeBox ||
                           kind == kShapeBoxShell || kind == kShapeBoxEdges || IsRoundKind(kind) ||
                           kind == kShapeLineSegment;
    // The legacy kinds and unknown values never place.
    if (!primitive && !IsMeshKind())
        return;
    const Vector3f rotation = m_Rotation * kDegreesToRadians;
    const Vector3f scale(m_Scale.x * state.shapeScale.x, m_Scale.y * state.shapeScale.y,
                         m_Scale.z * state.shapeScale.z);
    Matrix4x4f shapeMatrix;
    shapeMatrix.SetTRS(m_Position, EulerToQuaternion(rotation, kOrderZXY), scale);
    // Mesh kinds share only the matrix; everything below serves the primitive shapes.
    if (!primitive)
        return EmitFromMesh(settings, state, buffer, emitterRotation, shapeMatrix, first, wantAxes);

    const float R = radius.value;
    const float T = radiusThickness;
    // Lower end of the thickness blend, as a share of volume for the sphere and of area for the
    // cone base. The floor of 0.01 keeps points off the exact centre, where they would have no
    // outward direction.
    const float X = std::max(1.0f - T, 0.01f);
    const float alpha = angle * kTwoPi / 360.0f;
    const float sinAlpha = std::sin(alpha);
    const float cosAlpha = std::cos(alpha);
    ParameterChoice choice;
    if (kind == kShapeLineSegment)
    {
        // The line covers 2R but is chosen as t from 0 to R and stretched later. Dividing by count
        // - 1 puts particles on both ends: 5 particles with R = 1 land at x = -1, -0.5, 0, 0.5 and
        // 1. A single particle uses 1 to avoid dividing by 0.
        choice = {radius.mode,           R,
                  R * radius.spread,     m_RadiusPhase,
                  m_PreviousRadiusPhase, batchCount <= 1 ? 1.0f : float(batchCount - 1)};
    }
    else
    {
        const float A = arc.value * kTwoPi / 360.0f;
        float divisor = batchCount <= 1 ? 1.0f : float(batchCount - 1);
        // On a full circle the end is the start, so the batch is divided by its full count: 4
        // particles sit at 0, 90, 180 and 270 degrees. An open arc includes both ends: 3 particles
        // on 180 degrees sit at 0, 90 and 180.
        if (arc.value == 360.0f)
            divisor = float(batchCount);
        // Arc phases count in turns, so a phase of 1 is one full circle whatever the arc's size;
        // the factor brings them to radians like the range.
        choice = {arc.mode, A, A * arc.spread, m_ArcPhase * kTwoPi, m_PreviousArcPhase * kTwoPi, divisor};
    }
    if (choice.mode < kMultiModeRandom || choice.mode > kMultiModeBatchSpread)
        choice.mode = kMultiModeBatchSpread;
    // An empty batch on a full circle gives a divisor of 0.
    if (!(choice.batchDivisor > 0.0f))
        choice.batchDivisor = 1.0f;

    const size_t count = buffer.GetParticleCount();
    for (size_t block = first; block < count; block += 4)
    {
        // Index among the new particles, not in the buffer; batch spacing and emission fractions
        // count from the first new one.
        const size_t k0 = block - first;
        ShapeBlock local;
        float u1[4], u2[4], u3[4];
        float directionAmount = randomDirectionAmount;
        switch (kind)
        {
        case kShapeSphere:
        case kShapeHemisphere:
        {
            Draw(m_Random, u1);
            Draw(m_Random, u2);
            Draw(m_Random, u3);
            float turns[4], s[4], c[4], cube[4], f[4];
            for (size_t k = 0; k < 4; ++k)
            {
                turns[k] = 1.0f - u2[k];
                // The blend runs over the cubed radius, and the cube root below turns it back,
                // which fills the shell evenly by volume. With T = 0.5 the innermost radius is the
                // cube root of 0.5, about 0.794 R, and the shell outside it holds half the volume.
                cube[k] = ShapeLerp(1.0f, X, u3[k]);
            }
            ShapeSinCos4(turns, s, c);
            ShapeCubeRoot4(cube, f);
            for (size_t k = 0; k < 4; ++k)
            {
                const float cosine = 1.0f - 2.0f * u1[k];
                const float sigma = std::sqrt(std::max(1.0f - cosine * cosine, 0.0f));
                const float r = R * f[k];
                local.px[k] = r * sigma * c[k];
                local.py[k] = r * sigma * s[k];
                local.pz[k] = r * cosine;
                // Folding the lower half up keeps the even spread without another draw.
                if (kind == kShapeHemisphere)
                    local.pz[k] = std::fabs(local.pz[k]);
                local.dx[k] = local.px[k];
                local.dy[k] = local.py[k];
                local.dz[k] = local.pz[k];
            }
            break;
        }
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdges:
        {
            Draw(m_Random, u1);
            Draw(m_Random, u2);
            Draw(m_Random, u3);
            for (size_t k = 0; k < 4; ++k)
            {
                // Boxes are placed in a unit cube around the origin; their real size comes from
                // the scale in the shape matrix.
                local.px[k] = 0.5f - u1[k];
                local.py[k] = 0.5f - u2[k];
                local.pz[k] = 0.5f - u3[k];
                local.dx[k] = local.dy[k] = 0.0f;
                local.dz[k] = 1.0f;
            }
            if (kind == kShapeBox)
                break;
            uint32_t axis[4];
            m_Random.Next(axis);
            float u5[4], u6[4], u7[4];
            Draw(m_Random, u5);
            Draw(m_Random, u6);
            Draw(m_Random, u7);
            for (size_t k = 0; k < 4; ++k)
            {
                float* b[3] = {&local.px[k], &local.py[k], &local.pz[k]};
                const uint32_t j = axis[k] % 3u;
                for (uint32_t c = 0; c < 3; ++c)
                {
                    // Axis j is the one pushed onto a face for the shell, and the one left free
                    // for the edges, where the other two are pushed out so that the point lies on
                    // an edge. The sign of the drawn coordinate picks the side.
                    const bool face = kind == kShapeBoxShell ? c == j : c != j;
                    if (face)
                        *b[c] = *b[c] < 0.0f ? -0.5f : 0.5f;
                }
                // Thickness pulls points back toward the centre by a random share: a face at 0.5
                // with thickness 0.2 and a draw of 0.5 ends at 0.45.
                local.px[k] *= 1.0f - boxThickness.x * u5[k];
                local.py[k] *= 1.0f - boxThickness.y * u6[k];
                local.pz[k] *= 1.0f - boxThickness.z * u7[k];
            }
            break;
        }
        case kShapeLineSegment:
        {
            float t[4];
            choice.Choose(m_Random, emission, k0, t);
            for (size_t k = 0; k < 4; ++k)
            {
                // Stretches t from 0..R to -R..R.
                local.px[k] = 2.0f * t[k] - R;
                local.py[k] = local.pz[k] = 0.0f;
                local.dx[k] = local.dz[k] = 0.0f;
                local.dy[k] = 1.0f;
            }
            break;
        }
        default:
        {
            float phi[4], turns[4], s[4], c[4];
            choice.Choose(m_Random, emission, k0, phi);
            AnglesToTurns(phi, turns);
            ShapeSinCos4(turns, s, c);
            if (kind == kShapeCone || kind == kShapeConeVolume)
            {
                Draw(m_Random, u1);
                float a[4], b[4];
                for (size_t k = 0; k < 4; ++k)
                {
                    // The square root spreads points evenly over the base disc, so T is a share of
                    // area here.
                    const float r = std::sqrt(ShapeLerp(1.0f, X, u1[k]));
                    a[k] = r * c[k];
                    b[k] = r * s[k];
                    local.px[k] = R * a[k];
                    local.py[k] = R * b[k];
                    local.pz[k] = 0.0f;
                }
                if (kind == kShapeCone)
                {
                    if (randomDirectionAmount > 0.0f)
                    {
                        float w1[4], w2[4], chi[4], sc[4], cc[4];
                        Draw(m_Random, w1);
                        Draw(m_Random, w2);
                        for (size_t k = 0; k < 4; ++k)
                            chi[k] = 1.0f - w1[k];
                        ShapeSinCos4(chi, sc, cc);
                        for (size_t k = 0; k < 4; ++k)
                        {
                            // A random point in the unit disc, drawn like the base point but with
                            // its own angle. Blending a and b toward it after the position is
                            // fixed changes only where the particle heads, and keeps that heading
                            // inside the cone.
                            const float rho = std::sqrt(ShapeLerp(1.0f, 0.01f, w2[k]));
                            a[k] += randomDirectionAmount * (rho * cc[k] - a[k]);
                            b[k] += randomDirectionAmount * (rho * sc[k] - b[k]);
                        }
                    }
                    // The random direction has already been worked in above; left on,
                    // ApplyShapeEmission would blend it a second time and send particles out of
                    // the cone.
                    directionAmount = 0.0f;
                    for (size_t k = 0; k < 4; ++k)
                    {
                        // The tilt grows with the distance from the axis: a point on the rim leans
                        // by the full angle, while one halfway out at 25 degrees has 0.211
                        // sideways against 0.906 forward, about 13 degrees.
                        local.dx[k] = sinAlpha * a[k];
                        local.dy[k] = sinAlpha * b[k];
                        local.dz[k] = cosAlpha;
                    }
                }
                else
                {
                    Draw(m_Random, u2);
                    for (size_t k = 0; k < 4; ++k)
                    {
                        local.dx[k] = sinAlpha * a[k];
                        local.dy[k] = sinAlpha * b[k];
                        local.dz[k] = cosAlpha;
                        const float lengthSquared =
                            local.dx[k] * local.dx[k] + local.dy[k] * local.dy[k] + local.dz[k] * local.dz[k];
                        if (lengthSquared > kTiny)
                        {
                            // Dividing by the direction's length makes `length` a distance along
                            // the particle's own path, so the far end is slightly domed instead of
                            // flat.
                            const float along = length * u2[k] / std::sqrt(lengthSquared);
                            local.px[k] += local.dx[k] * along;
                            local.py[k] += local.dy[k] * along;
                            local.pz[k] += local.dz[k] * along;
                        }
                    }
                }
            }
            else if (kind == kShapeCircle)
            {
                Draw(m_Random, u1);
                // The floor keeps the radius above 0, because the position also serves as the
                // direction. The blend is linear in the radius, unlike the cone's base.
                const float inner = std::max(R * (1.0f - T), 0.01f);
                for (size_t k = 0; k < 4; ++k)
                {
                    const float rho = ShapeLerp(R, inner, u1[k]);
                    local.px[k] = local.dx[k] = rho * c[k];
                    local.py[k] = local.dy[k] = rho * s[k];
                    local.pz[k] = local.dz[k] = 0.0f;
                }
            }
            else
            {
                Draw(m_Random, u1);
                Draw(m_Random, u2);
                const float D = donutRadius;
                const float inner = std::max(D * (1.0f - T), 0.01f);
                float tube[4], ts[4], tc[4];
                for (size_t k = 0; k < 4; ++k)
                    tube[k] = 1.0f - u1[k];
                ShapeSinCos4(tube, ts, tc);
                for (size_t k = 0; k < 4; ++k)
                {
                    const float tau = ShapeLerp(D, inner, u2[k]);
                    // The tube's cosine moves the point away from or toward the ring's axis. With
                    // R = 1 and tau = 0.2, a quarter turn around the tube gives a ring radius of 1
                    // and a height of 0.2, heading straight up.
                    const float ring = R + tau * tc[k];
                    local.px[k] = c[k] * ring;
                    local.py[k] = s[k] * ring;
                    local.pz[k] = tau * ts[k];
                    // The direction points away from the tube's centre line, not from the shape's
                    // origin.
                    local.dx[k] = c[k] * tc[k];
                    local.dy[k] = s[k] * tc[k];
                    local.dz[k] = ts[k];
                }
            }
            break;
        }
        }
        ApplyShapeEmission(emitterRotation, shapeMatrix, buffer, block, local, m_Random, directionAmount,
                           sphericalDirectionAmount, randomPositionAmount, alignToDirection, wantAxes);
    }
}

// Works out the shape's box in two parts: the range of start directions per axis, then the box of
// start positions. The last loop scales the positions and widens them by the travel distances. The
// module's position and rotation are not applied, so the result is in the shape's own unrotated
// space.
void ShapeModule::CalculateShapeBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& scale, float nearDistance,
                                       float farDistance) const
{
    const float inf = std::numeric_limits<float>::infinity();
    const float alpha = angle * kTwoPi / 360.0f;
    const float s = std::sin(alpha);
    // An inverted range marks that no direction is known; the test on dmin.x after the switch
    // relies on it.
    Vector3f dmin(inf, inf, inf);
    Vector3f dmax(-inf, -inf, -inf);
    const int32_t kind = type;
    if (randomDirectionAmount > 0.0f)
    {
        if (kind == kShapeCone)
        {
            // The cone folds its random direction into the disc, so its directions stay within the
            // opening angle.
            dmin = Vector3f(-s, -s, 0.0f);
            dmax = Vector3f(s, s, 1.0f);
        }
        else if (kind != kShapeLegacyConeRim)
        {
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            // Directions now reach both ways on each axis, so only the size of a distance matters.
            // A negative far distance would otherwise move the edges inward and the tests below
            // would ignore it.
            nearDistance = std::fabs(nearDistance);
            farDistance = std::fabs(farDistance);
        }
    }
    else
        switch (kind)
        {
        case kShapeSphere:
        case kShapeMesh:
        case kShapeCircle:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        case kShapeDonut:
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeHemisphere:
            dmin = Vector3f(-1.0f, -1.0f, 0.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeCone:
        case kShapeConeVolume:
            dmin = Vector3f(-s, -s, 0.0f);
            dmax = Vector3f(s, s, 1.0f);
            break;
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdges:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kShapeLineSegment:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 1.0f, 0.0f);
            break;
        default:
            break;
        }
    // No start direction at all (the legacy kinds, unknown values): the particles go nowhere this
    // shape knows of, so the caller's box stays as it is rather than reaching to infinity.
    if (dmin.x > dmax.x)
        return;

    const float r = radius.value;
    const float d = donutRadius;
    // Kinds without a case of their own below start from the caller's box.
    Vector3f lo = boxMin;
    Vector3f hi = boxMax;
    switch (kind)
    {
    case kShapeSphere:
        lo = Vector3f(-r, -r, -r);
        hi = Vector3f(r, r, r);
        break;
    case kShapeHemisphere:
        lo = Vector3f(-r, -r, 0.0f);
        hi = Vector3f(r, r, r);
        break;
    case kShapeCone:
        lo = Vector3f(-r, -r, 0.0f);
        hi = Vector3f(r, r, 0.0f);
        break;
    case kShapeBox:
    case kShapeBoxShell:
    case kShapeBoxEdges:
        lo = Vector3f(-0.5f, -0.5f, -0.5f);
        hi = Vector3f(0.5f, 0.5f, 0.5f);
        break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
        lo = m_MeshBounds.GetMin();
        hi = m_MeshBounds.GetMax();
        break;
    case kShapeConeVolume:
    {
        // The rim leans out by the full angle, so over `length` it gains length * sin(angle) in
        // radius.
        const float e = r + length * s;
        lo = Vector3f(-e, -e, 0.0f);
        hi = Vector3f(e, e, length * std::cos(alpha));
        break;
    }
    case kShapeCircle:
        // The flat shapes get a margin of 0.1 on their empty axes so that the box has some depth.
        lo = Vector3f(-r, -r, -0.1f);
        hi = Vector3f(r, r, 0.1f);
        break;
    case kShapeLineSegment:
        lo = Vector3f(-r, -0.1f, -0.1f);
        hi = Vector3f(r, 0.1f, 0.1f);
        break;
    case kShapeDonut:
        lo = Vector3f(-(r + d), -(r + d), -d);
        hi = Vector3f(r + d, r + d, d);
        break;
    default:
        break;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // The same kind of product as in PlaceNewParticles: the module's scale times one from
        // outside.
        const float factor = m_Scale[axis] * scale[axis];
        float mn = lo[axis] * factor;
        float mx = hi[axis] * factor;
        // A comparison with not-a-number keeps the box's own value.
        const float farMin = mn + dmin[axis] * farDistance;
        const float farMax = mx + dmax[axis] * farDistance;
        if (farMin < mn)
            mn = farMin;
        if (farMax > mx)
            mx = farMax;
        // Both ends are tested against both sides because a negative near distance swaps them. For
        // a box shape on z with scale 1, near -3 and far 5, the start range -0.5..0.5 becomes
        // -3..5.5: the far distance extends the top edge, and the near one pulls the bottom down.
        const float nearA = dmin[axis] * nearDistance;
        const float nearB = dmax[axis] * nearDistance;
        if (nearA < mn)
            mn = nearA;
        if (nearB < mn)
            mn = nearB;
        if (nearA > mx)
            mx = nearA;
        if (nearB > mx)
            mx = nearB;
        boxMin[axis] = mn;
        boxMax[axis] = mx;
    }
}

namespace
{
ShapeModule& Shape(ParticleSystem& s)
{
    return s.GetModules().shape;
}

// Builds one table row: the property path, how the value is stored, and a function that finds the
// member in a given system. The address is returned as void*, so the storage tag must match the
// member's real type. Nothing is range-checked on this path; the limits are in Validate.
#define SHAPE_FIELD(path, storage, member)                                                                             \
    {                                                                                                                  \
        "ShapeModule." path, storage, [](ParticleSystem& s) -> void* { return &Shape(s).member; }                      \
    }

// Rows tagged as curve scalar hand out the whole curve object, not a single float, while the
// minScalar rows point straight at the float inside it.
const ParticlePropertyDescriptor kShapeModuleProperties[] = {
    SHAPE_FIELD("enabled", kParticleStoredBool, enabled),
    SHAPE_FIELD("radius.value", kParticleStoredFloat, radius.value),
    SHAPE_FIELD("radius.spread", kParticleStoredFloat, radius.spread),
    SHAPE_FIELD("radius.speed.scalar", kParticleStoredCurveScalar, radius.speed),
    SHAPE_FIELD("radius.speed.minScalar", kParticleStoredFloat, radius.speed.minScalar),
    SHAPE_FIELD("radiusThickness", kParticleStoredFloat, radiusThickness),
    SHAPE_FIELD("angle", kParticleStoredFloat, angle),
    SHAPE_FIELD("length", kParticleStoredFloat, length),
    SHAPE_FIELD("boxThickness.x", kParticleStoredFloat, boxThickness.x),
    SHAPE_FIELD("boxThickness.y", kParticleStoredFloat, boxThickness.y),
    SHAPE_FIELD("boxThickness.z", kParticleStoredFloat, boxThickness.z),
    SHAPE_FIELD("arc.value", kParticleStoredFloat, arc.value),
    SHAPE_FIELD("arc.spread", kParticleStoredFloat, arc.spread),
    SHAPE_FIELD("arc.speed.scalar", kParticleStoredCurveScalar, arc.speed),
    SHAPE_FIELD("arc.speed.minScalar", kParticleStoredFloat, arc.speed.minScalar),
    SHAPE_FIELD("m_MeshMaterialIndex", kParticleStoredInt, m_MeshMaterialIndex),
    SHAPE_FIELD("m_MeshNormalOffset", kParticleStoredFloat, m_MeshNormalOffset),
    SHAPE_FIELD("alignToDirection", kParticleStoredBool, alignToDirection),
    SHAPE_FIELD("randomDirectionAmount", kParticleStoredFloat, randomDirectionAmount),
    SHAPE_FIELD("sphericalDirectionAmount", kParticleStoredFloat, sphericalDirectionAmount),
    SHAPE_FIELD("randomPositionAmount", kParticleStoredFloat, randomPositionAmount),
    SHAPE_FIELD("m_UseMeshMaterialIndex", kParticleStoredBool, m_UseMeshMaterialIndex),
    SHAPE_FIELD("m_UseMeshColors", kParticleStoredBool, m_UseMeshColors),
    SHAPE_FIELD("m_Position.x", kParticleStoredFloat, m_Position.x),
    SHAPE_FIELD("m_Position.y", kParticleStoredFloat, m_Position.y),
    SHAPE_FIELD("m_Position.z", kParticleStoredFloat, m_Position.z),
    SHAPE_FIELD("m_Rotation.x", kParticleStoredFloat, m_Rotation.x),
    SHAPE_FIELD("m_Rotation.y", kParticleStoredFloat, m_Rotation.y),
    SHAPE_FIELD("m_Rotation.z", kParticleStoredFloat, m_Rotation.z),
    SHAPE_FIELD("m_Scale.x", kParticleStoredFloat, m_Scale.x),
    SHAPE_FIELD("m_Scale.y", kParticleStoredFloat, m_Scale.y),
    SHAPE_FIELD("m_Scale.z", kParticleStoredFloat, m_Scale.z),
};
#undef SHAPE_FIELD
} // namespace

// The row count is computed from the array, so a row added to the table is included without a
// change here.
ShapeModulePropertyBindings::ShapeModulePropertyBindings()
    : TableModulePropertyBindings(kShapeModuleProperties,
                                  int32_t(sizeof(kShapeModuleProperties) / sizeof(kShapeModuleProperties[0])))
{
}
