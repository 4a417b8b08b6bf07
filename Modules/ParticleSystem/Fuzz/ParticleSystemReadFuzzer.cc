// Feeds arbitrary bytes to the particle system's readers (binary, through its own type tree, or
// through the version-1 stored tree), then checks the settings, evaluates the start delay on both
// paths (they must agree), checks the shape module's clamps and the by-speed ranges, places the
// appended particles on the stored shape, runs the size, rotation, colour and motion modules over them
// (after checking the motion modules' clamps), the collision module in planes mode with its response,
// the plane cache, the trigger module and the sub-emitter collection, the sheet, custom data, trail
// (with the ribbons of the counted size) and light modules, takes the shape's and the
// motion's bounds, and kills them, so that stored values the load leaves unchecked show up as a read
// or write outside the buffer's arrays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Modules/ParticleSystem/Fuzz/ParticleSystemFuzzSupport.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void EvaluateBothPaths(const MinMaxCurve& curve)
{
    const float t[4] = {0.0f, 0.33f, 0.5f, 1.0f};
    const float r[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    float vector[4];
    float scalar[4];
    EvaluateMinMaxCurve4(curve, t, r, vector);
    EvaluateMinMaxCurve4Scalar(curve, t, r, scalar);
    // The same values: equal bits, or NaN on both paths (whose payloads the two may pick differently).
    for (int i = 0; i < 4; ++i)
        if (std::memcmp(&vector[i], &scalar[i], sizeof(float)) != 0 &&
            !(std::isnan(vector[i]) && std::isnan(scalar[i])))
            std::abort();
    volatile float sink = GetIntegralRange(curve).max + GetDoubleIntegralRange(curve).min;
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static ParticleSystemFuzzScope* scope = new ParticleSystemFuzzScope();
    const uint8_t mode = data[0];
    const size_t appended = data[1];
    const size_t limit = data[2];
    ParticleSystem* system = scope->NewSystem();
    if ((mode & 4) != 0)
        ReadVersionOneBytes(*system, data + 3, size - 3);
    else
        ReadObjectBytes(*system, data + 3, size - 3, (mode & 1) != 0, (mode & 2) ? 0x200u : 0u);
    ParticleSystemSettings& settings = system->GetSettings();
    settings.Validate();
    if (!(settings.lengthInSec >= 0.1f && settings.lengthInSec <= 100000.0f) ||
        !(settings.simulationSpeed >= 0.0f && settings.simulationSpeed <= 100.0f) ||
        !(settings.startDelay.scalar >= 0.0f))
        std::abort();
    EvaluateBothPaths(settings.startDelay);
    ShapeModule& shape = system->GetModules().shape;
    if (shape.type < 0 || shape.type > kShapeDonut || shape.placementMode < 0 || shape.placementMode > 2 ||
        !(shape.radius.value >= 0.01f) || !(shape.donutRadius >= 0.01f) || !(shape.length >= 0.0f) ||
        !(shape.randomPositionAmount >= 0.0f) || !(shape.m_Scale.x >= 0.0f) || shape.arc.value > 360.0f ||
        shape.angle > 90.0f || shape.arc.value < 0.0f)
        std::abort();
    EvaluateBothPaths(shape.radius.speed);
    EvaluateBothPaths(shape.arc.speed);
    ParticleSystemModuleSet& modules = system->GetModules();
    // The by-speed ranges keep their span after the read (not-a-number aside).
    if (modules.sizeBySpeed.range.x > modules.sizeBySpeed.range.y - 0.001f ||
        modules.colorBySpeed.range.x > modules.colorBySpeed.range.y - 0.001f ||
        modules.rotationBySpeed.range.y < modules.rotationBySpeed.range.x + 0.001f)
        std::abort();

    ParticleBuffer& buffer = system->GetParticleBuffer();
    if ((mode & 8) != 0)
        buffer.EnableTrails();
    for (int round = 0; round < 2; ++round)
    {
        const ParticleAppend append = buffer.BeginAppend(appended, limit);
        // Whole groups of four are written, as the emission loops do.
        const size_t end = append.start + ((append.added + 3) & ~size_t(3));
        if (end > buffer.GetParticleCount() || buffer.GetCapacity() % 32 != 0)
            std::abort();
        for (size_t i = append.start; i < end; ++i)
        {
            buffer.agePercent[i] = float((i * 37) % 150);
            buffer.inverseStartLifetime[i] = 1.0f;
            buffer.randomSeed[i] = uint32_t(i * 2654435761u);
            buffer.size.x[i] = 1.0f;
            buffer.velocity.x[i] = float(i % 7);
            buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
            buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        }
        buffer.CommitAppend(append, append.added);
        if (append.added > 0)
        {
            // Placement writes only the new particles' blocks; the phases move as a step would.
            shape.UpdateShapePhases(settings, system->GetState(), 0.02f);
            const Matrix3x3f identity(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
            shape.PlaceNewParticles(settings, system->GetState(), buffer, system->GetState().emission, identity,
                                    append.start, true, append.added);
        }
    }
    // The appearance modules over what was appended, whatever their stored settings: sizes, angular
    // velocities, the closed-form rotation and both colour tints.
    buffer.EnableCurrentSize();
    buffer.EnableAngularVelocity();
    const size_t live = buffer.GetParticleCount();
    const float threshold = modules.initial.randomizeRotationDirection;
    modules.size.Update(buffer, 0, live);
    modules.sizeBySpeed.Update(buffer, 0, live, true);
    modules.rotation.Update(buffer, threshold, 0, live);
    modules.rotationBySpeed.Update(buffer, threshold, 0, live);
    modules.rotation.UpdateClosedForm(buffer, threshold);
    dynamic_array<PackedColorRGBA> colours(kMemTempAlloc);
    colours.resize_initialized((live + 3) & ~size_t(3), PackedColorRGBA(255, 255, 255, 255));
    modules.color.Update(buffer, colours.data());
    modules.colorBySpeed.Update(buffer, colours.data());
    // The motion modules, whatever their stored settings: their checks hold after the read, then each
    // step update, the closed forms, the noise size factor and the displacement boxes run.
    const ClampVelocityModule& clamp = modules.clampVelocity;
    const NoiseModule& noise = modules.noise;
    // (Not-a-number values pass the clamps unchanged.)
    if (clamp.dampen < 0.0f || clamp.dampen > 1.0f || clamp.drag.scalar < 0.0f || clamp.drag.scalar > 100000.0f ||
        noise.octaves < 1 || noise.octaves > 4 || noise.quality < 0 || noise.quality > 2 || noise.frequency < 0.0001f ||
        noise.octaveScale < 1.0f || noise.octaveScale > 4.0f || noise.octaveMultiplier < 0.0f ||
        noise.octaveMultiplier > 1.0f || std::fabs(modules.inheritVelocity.m_Curve.scalar) > 100000.0f)
        std::abort();
    EvaluateBothPaths(modules.velocity.x);
    EvaluateBothPaths(modules.force.y);
    EvaluateBothPaths(noise.remap);
    const float steps[4] = {0.02f, 0.02f, 0.01f, 0.0f};
    ParticleSystemRuntimeState& state = system->GetState();
    buffer.EnableBirthEmitterVelocity();
    buffer.EnableNoiseSum();
    buffer.EnableNoiseImpulse();
    modules.inheritVelocity.ApplyAtBirth(buffer, 0, live, Vector3f(1.0f, 2.0f, 3.0f));
    modules.velocity.Update(settings, state, buffer, 0, live);
    noise.Update(settings, buffer, 0, live, steps, true, 0.5f);
    modules.inheritVelocity.Update(settings, state, buffer, 0, live);
    modules.force.Update(settings, state, buffer, 0, live, steps);
    clamp.Update(settings, state, buffer, 0, live, steps);
    noise.UpdateSize(buffer, true, 0, live);
    modules.velocity.UpdateClosedForm(settings, state, buffer);
    modules.force.UpdateClosedForm(settings, state, buffer);
    Vector3f moveMin, moveMax;
    modules.velocity.CalculateDisplacementBounds(moveMin, moveMax, Matrix4x4f::identity, 5.0f);
    modules.force.CalculateDisplacementBounds(moveMin, moveMax, Matrix4x4f::identity, 5.0f);
    Vector3f boundsMin(0.0f, 0.0f, 0.0f), boundsMax(0.0f, 0.0f, 0.0f);
    shape.CalculateShapeBounds(boundsMin, boundsMax, Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 10.0f);
    // The collision, trigger and sub-emitter modules: their checks hold after the read, then the
    // collision module runs in planes mode against two planes and through the response, the plane
    // cache keys with the stored voxel size, the trigger module settles its lists without shapes and
    // the sub-emitter list is collected (nothing resolves here).
    CollisionModule& collision = modules.collision;
    const TriggerModule& trigger = modules.trigger;
    if (collision.m_Dampen.scalar < 0.0f || collision.m_Dampen.scalar > 1.0f || collision.m_Bounce.scalar < 0.0f ||
        collision.m_Bounce.scalar > 2.0f || collision.m_EnergyLossOnCollision.scalar < 0.0f ||
        collision.m_EnergyLossOnCollision.scalar > 1.0f || collision.maxKillSpeed < 0.0f ||
        collision.minKillSpeed > collision.maxKillSpeed || collision.radiusScale < 0.01f ||
        collision.maxCollisionShapes < 0 || collision.colliderForce < 0.0f || trigger.radiusScale < 0.01f)
        std::abort();
    EvaluateBothPaths(collision.m_Bounce);
    {
        ParticleSystemUpdateData data(system, &settings, &state);
        ParticleCollisionPlane planes[2] = {{Vector3f(0.0f, 1.0f, 0.0f), 0.0f, 1},
                                            {Vector3f(1.0f, 0.0f, 0.0f), -3.0f, 2}};
        data.collisionPlanes = planes;
        data.collisionPlaneCount = 2;
        const int32_t storedType = collision.type;
        collision.type = kParticleCollisionPlanes;
        collision.Update(data, buffer, 0, steps);
        collision.type = storedType;
        data.collisionPlanes = nullptr;
        data.collisionPlaneCount = 0;
        if (buffer.GetParticleCount() != live)
            std::abort();
        ParticleCollisionCache cache;
        Vector3f normal, contact;
        int32_t collider = 0, body = 0;
        cache.Insert(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
                     Vector3f(0.0f, 0.0f, 0.0f), 1, 1, collision.voxelSize);
        if (!cache.Find(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, -2.0f, 0.0f), collision.voxelSize, normal, contact,
                        collider, body))
            std::abort();
        data.triggerPrepared = true;
        trigger.Update(data, buffer, 0, steps);
        const int32_t capacity = modules.sub.GetSubEmitterCapacity();
        dynamic_array<ParticleSystem*> children(kMemTempAlloc);
        dynamic_array<int32_t> properties(kMemTempAlloc);
        children.resize(size_t(std::max(capacity, 0)));
        properties.resize(children.size());
        int32_t birth = 0, hits = 0, deaths = 0;
        if (capacity > 0 &&
            modules.sub.CollectSubEmitters(children.data(), properties.data(), birth, hits, deaths) > capacity)
            std::abort();
    }
    // The output modules: their checks hold after the read, then the sheet positions, the custom
    // streams, the trail recording and the ribbons (into a buffer of the counted size) and the
    // light flags run (no template resolves here, so no light object is made).
    const UVModule& sheet = modules.uv;
    const TrailModule& trail = modules.trail;
    const CustomDataModule& custom = modules.customData;
    if (sheet.tilesX < 1 || sheet.tilesX > kUVMaxTiles || sheet.tilesY < 1 || sheet.tilesY > kUVMaxTiles ||
        sheet.rowIndex < 0 || sheet.rowIndex >= sheet.tilesY || sheet.cycles < 1.0f || trail.ratio < 0.0f ||
        trail.ratio > 1.0f || trail.minVertexDistance < 0.0f || custom.vectorComponentCount[0] < 1 ||
        custom.vectorComponentCount[1] > 4 || modules.lights.maxLights < 0)
        std::abort();
    {
        dynamic_array<float> positions(kMemTempAlloc);
        positions.resize_initialized((live + 3) & ~size_t(3), 0.0f);
        sheet.Update(buffer, positions.data());
        buffer.EnableCustomData(0);
        buffer.EnableCustomData(1);
        custom.Update(buffer, 0, live);
        buffer.EnableTrails();
        ParticleSystemUpdateData data(system, &settings, &state);
        modules.trail.Update(data, buffer, 0, 0.02f);
        modules.trail.Update(data, buffer, 0, 0.5f);
        const uint64_t vertices = CountTrailVertices(buffer);
        dynamic_array<uint8_t> ribbons(kMemTempAlloc);
        ribbons.resize_initialized(size_t(vertices) * 52 + 52, 0);
        ParticleTrailJobRecord record;
        FillParticleTrailJobRecord(record, buffer, modules, Matrix4x4f::identity, Matrix4x4f::identity,
                                   Vector3f(1.0f, 1.0f, 1.0f), false, false);
        if (WriteParticleTrails(record, ribbons.data()) != vertices)
            std::abort();
        buffer.EnableLightFlags();
        modules.lights.FlagNewParticles(buffer, 0, live);
        modules.lights.Update(settings, state, modules, buffer);
    }
    size_t count = buffer.GetParticleCount();
    buffer.KillDead(0, count, (mode & 8) != 0);
    for (size_t i = 0; i < count; ++i)
        if (buffer.agePercent[i] > 100.0f && !((mode & 8) != 0 && buffer.trails.counts[i] > 0))
            std::abort();
    scope->Destroy(system);
    return 0;
}
