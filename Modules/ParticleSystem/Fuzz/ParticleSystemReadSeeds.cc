// Writes the particle system fuzzer's seed corpus: the defaults and a configured system from the
// system's own writer for the binary and the safe reader, and the version-1 stored form for the
// version-1 reader, each with append counts and limits before the bytes.
// Usage: ParticleSystemReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/ParticleSystem/Fuzz/ParticleSystemFuzzSupport.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Byte 0 picks the reader (bit 0 safe, bit 1 flags, bit 2 version 1) and trails (bit 3); bytes 1
// and 2 are the append count and the particle limit.
void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> seed(kMemTempAlloc);
    seed.push_back(mode);
    seed.push_back(7);
    seed.push_back(12);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
}

void WriteSystemSeeds(const std::string& folder, const std::string& name, ParticleSystem& system)
{
    for (uint8_t mode : {0, 1, 2, 3, 8, 9})
        WriteSeed(folder, name, mode, WriteObjectBytes(system, (mode & 2) ? 0x200u : 0u));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ParticleSystemFuzzScope scope;
    ParticleSystem* system = scope.NewSystem();
    WriteSystemSeeds(folder, "default", *system);

    ParticleSystemSettings& settings = system->GetSettings();
    settings.lengthInSec = 2.0f;
    settings.looping = false;
    settings.startDelay.Initialize(kMinMaxCurveRandomBetweenCurves, 1.5f);
    const Keyframe keys[4] = {Keyframe(0.0f, 1.0f), Keyframe(0.3f, 2.0f), Keyframe(0.6f, 0.5f), Keyframe(1.0f, 1.0f)};
    settings.startDelay.GetOrCreateMaxCurve().Assign(keys, keys + 4);
    settings.startDelay.BuildPolynomials();
    settings.moveWithTransform = kParticleSimulationWorld;
    system->GetModules().trail.enabled = true;
    system->GetModules().lights.enabled = true;
    WriteSystemSeeds(folder, "curves", *system);

    // Each round kind of shape with a running arc, a spread and every randomisation.
    ShapeModule& shape = system->GetModules().shape;
    shape.arc.mode = kMultiModePingPong;
    shape.arc.spread = 0.1f;
    shape.radius.mode = kMultiModeLoop;
    shape.randomDirectionAmount = 0.5f;
    shape.sphericalDirectionAmount = 0.5f;
    shape.randomPositionAmount = 0.2f;
    shape.alignToDirection = true;
    // The appearance modules on, with curves, two gradients and speed ranges.
    ParticleSystemModuleSet& modules = system->GetModules();
    modules.size.enabled = modules.sizeBySpeed.enabled = true;
    modules.rotation.enabled = modules.rotationBySpeed.enabled = true;
    modules.color.enabled = modules.colorBySpeed.enabled = true;
    modules.rotation.curve.Initialize(kMinMaxCurveRandomBetweenCurves, 2.0f);
    modules.rotation.separateAxes = true;
    modules.color.gradient.SetMode(kMinMaxGradientRandomBetweenGradients);
    modules.sizeBySpeed.range = Vector2f(1.0f, 4.0f);
    modules.colorBySpeed.range = Vector2f(0.5f, 2.0f);
    // The motion modules on: a velocity curve, random forces per frame, a per-axis limit with drag, a
    // birth-velocity share on a curve, wind, and two-dimensional noise of three octaves on separate axes.
    modules.velocity.enabled = modules.force.enabled = modules.clampVelocity.enabled = true;
    modules.inheritVelocity.enabled = modules.externalForces.enabled = modules.noise.enabled = true;
    modules.velocity.x.Initialize(kMinMaxCurveCurve, 3.0f);
    modules.force.y.Initialize(kMinMaxCurveRandomBetweenConstants, -2.0f);
    modules.force.randomizePerFrame = true;
    modules.clampVelocity.separateAxis = true;
    modules.clampVelocity.dampen = 0.5f;
    modules.clampVelocity.drag.Initialize(kMinMaxCurveConstant, 1.0f);
    modules.inheritVelocity.m_Curve.Initialize(kMinMaxCurveCurve, 0.5f);
    modules.noise.quality = 1;
    modules.noise.octaves = 3;
    modules.noise.separateAxes = true;
    modules.noise.remapEnabled = true;
    modules.noise.sizeAmount.Initialize(kMinMaxCurveConstant, 0.5f);
    modules.noise.rotationAmount.Initialize(kMinMaxCurveConstant, 1.0f);
    // The world modules on: world collisions at medium quality with curves and a kill window, a
    // trigger that lists entering and leaving, and two sub-emitter entries (null references).
    modules.collision.enabled = modules.trigger.enabled = modules.sub.enabled = true;
    modules.collision.type = kParticleCollisionWorld;
    modules.collision.quality = 1;
    modules.collision.voxelSize = 0.25f;
    modules.collision.minKillSpeed = 0.5f;
    modules.collision.maxKillSpeed = 20.0f;
    modules.collision.m_Bounce.Initialize(kMinMaxCurveRandomBetweenConstants, 0.8f);
    modules.collision.m_EnergyLossOnCollision.Initialize(kMinMaxCurveCurve, 0.2f);
    modules.collision.collisionMessages = true;
    modules.trigger.enter = kTriggerCallback;
    modules.trigger.exit = kTriggerKill;
    for (int32_t type : {kSubEmitterCollision, kSubEmitterDeath})
    {
        SubEmitterData entry;
        entry.type = type;
        entry.properties = kSubEmitterInheritColor | kSubEmitterInheritSize;
        modules.sub.subEmitters.push_back(entry);
    }
    for (int32_t kind : {kShapeConeVolume, kShapeDonut, kShapeLineSegment, kShapeBoxEdges})
    {
        shape.type = kind;
        WriteSystemSeeds(folder, "shape" + std::to_string(kind), *system);
    }
    scope.Destroy(system);

    for (uint8_t mode : {4, 12})
        WriteSeed(folder, "version1", mode, WriteVersionOneBytes());
    return 0;
}
