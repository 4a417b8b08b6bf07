// The particle system's bounds.
#include "Modules/ParticleSystem/ParticleSystemBounds.h"

#include <algorithm>
#include <limits>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/AABBUtility.h"

namespace
{
float UpperEnd(const MinMaxCurve& curve)
{
    const PolynomialRange range = GetMinMaxCurveRange(curve);
    return std::max(range.min, range.max);
}

// The largest upper end of a size module's curves: all three with 3D sizes, else the first.
template <class SizeCurves> float LargestSizeFactor(const SizeCurves& module, bool threeAxes)
{
    float factor = UpperEnd(module.curve);
    if (threeAxes)
        factor = std::max({factor, UpperEnd(module.y), UpperEnd(module.z)});
    return factor;
}

void Grow(Vector3f& lo, Vector3f& hi, const Vector3f& p)
{
    lo = Min(lo, p);
    hi = Max(hi, p);
}

// The settings' estimate: start directions along +z at the extreme speeds for the longest life, the
// shape's reach, and the fall under gravity.
void ProceduralBox(const ParticleSystem& system, const ParticleSystemRuntimeState& state, Vector3f& lo, Vector3f& hi)
{
    const ParticleSystemModuleSet& modules = system.GetModules();
    const ParticleSystemSettings& settings = system.GetSettings();
    const float lifetime = UpperEnd(modules.initial.startLifetime);
    const PolynomialRange speed = GetMinMaxCurveRange(modules.initial.startSpeed);
    const float nearDistance = speed.min * lifetime;
    const float farDistance = speed.max * lifetime;
    Grow(lo, hi, Vector3f(0.0f, 0.0f, 0.0f));
    Grow(lo, hi, Vector3f(0.0f, 0.0f, nearDistance));
    Grow(lo, hi, Vector3f(0.0f, 0.0f, farDistance));
    if (modules.shape.enabled)
        modules.shape.CalculateShapeBounds(lo, hi, state.shapeScale, nearDistance, farDistance);
    Vector3f fall =
        modules.initial.GetGravity() * (0.5f * lifetime * lifetime * modules.initial.gravityModifier.scalar);
    if (settings.moveWithTransform != kParticleSimulationWorld)
        fall = state.worldToSimulation.MultiplyVector3(fall);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (fall[axis] > 0.0f)
            hi[axis] += fall[axis];
        else if (fall[axis] < 0.0f)
            lo[axis] += fall[axis];
    }
    // The velocity and force modules' displacement; the stretched renderer's reach joins here with
    // the renderer.
    Matrix4x4f worldToLocal;
    if (!state.emitterToSimulation.InvertAffine(worldToLocal))
        worldToLocal = Matrix4x4f::identity;
    Vector3f moveLo, moveHi;
    if (modules.velocity.enabled)
    {
        modules.velocity.CalculateDisplacementBounds(moveLo, moveHi, worldToLocal, lifetime);
        lo += moveLo;
        hi += moveHi;
    }
    if (modules.force.enabled)
    {
        modules.force.CalculateDisplacementBounds(moveLo, moveHi, worldToLocal, lifetime);
        lo += moveLo;
        hi += moveHi;
    }
}
// A ribbon runs from its particle back to the particle's oldest point: those points join the box.
// Only live slots count (a slot past the particle count keeps the ring of a particle since moved),
// and points kept in world space for a local system are taken into the simulation space first.
void GrowByTrails(const ParticleSystem& system, const ParticleBuffer& buffer, const ParticleSystemRuntimeState& state,
                  Vector3f& lo, Vector3f& hi)
{
    const TrailModule& trail = system.GetModules().trail;
    if (!trail.enabled || !buffer.hasTrails)
        return;
    const ParticleTrailStore& store = buffer.trails;
    const bool worldPoints = trail.worldSpace && system.GetSettings().moveWithTransform != kParticleSimulationWorld;
    const size_t slots = std::min<size_t>(buffer.GetParticleCount(), store.particleCapacity);
    for (size_t i = 0; i < slots; ++i)
    {
        if (store.counts[i] == 0)
            continue;
        const ParticleTrailPoint& oldest = store.Ring(i)[store.starts[i]];
        const Vector3f p(oldest.x, oldest.y, oldest.z);
        Grow(lo, hi, worldPoints ? state.worldToSimulation.MultiplyPoint3(p) : p);
    }
}
} // namespace

void UpdateBounds(const ParticleSystem& system, const ParticleBuffer& buffer, ParticleSystemRuntimeState& state)
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf);
    Vector3f hi(-inf, -inf, -inf);
    const ParticleSystemSettings& settings = system.GetSettings();
    const bool world = settings.moveWithTransform == kParticleSimulationWorld;
    const size_t count = buffer.GetParticleCount();
    if (count == 0)
    {
        const Vector3f p = world ? state.simulationToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f e(1e-5f, 1e-5f, 1e-5f);
        state.boundsMin = p - e;
        state.boundsMax = p + e;
        return;
    }
    if (state.cullable && !state.isSubEmitter)
        ProceduralBox(system, state, lo, hi);
    else
    {
        for (size_t i = 0; i < count; ++i)
            Grow(lo, hi, Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]));
        // The stretched renderer's tails join here with the renderer class.
        GrowByTrails(system, buffer, state, lo, hi);
    }
    const ParticleSystemModuleSet& modules = system.GetModules();
    float margin = UpperEnd(modules.initial.startSize);
    if (buffer.hasSize3D)
        margin = std::max({margin, UpperEnd(modules.initial.startSizeY), UpperEnd(modules.initial.startSizeZ)});
    margin *= 0.71f;
    if (modules.size.enabled)
        margin *= LargestSizeFactor(modules.size, buffer.hasSize3D);
    if (modules.sizeBySpeed.enabled)
        margin *= LargestSizeFactor(modules.sizeBySpeed, buffer.hasSize3D);
    margin = std::max(margin, 0.0f);
    if (world)
        margin *= std::max({state.emitterScale.x, state.emitterScale.y, state.emitterScale.z});
    const Vector3f m(margin, margin, margin);
    state.boundsMin = lo - m;
    state.boundsMax = hi + m;
}

AABB GetBounds(const ParticleSystem& system)
{
    const ParticleSystemRuntimeState& state = system.GetState();
    AABB box;
    box.SetMinMax(state.boundsMin, state.boundsMax);
    if (system.GetSettings().moveWithTransform == kParticleSimulationWorld)
        return box;
    return TransformAABB(box, state.simulationToWorld);
}
