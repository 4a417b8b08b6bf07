// The first scene's sparks.
#include "Tools/DemoDataBuilder/DemoSparks.h"

#include <utility>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
namespace
{
const int64_t kGameObjectLocalID = 880, kTransformLocalID = 881, kSystemLocalID = 882;
// Where the disc touches the ground.
const Vector3f kRestPoint(0.0f, -1.7f, 0.0f);
// The disc comes to rest in the player's frame 91 (read from its frames, -frames-every 1); the scene
// starts its sparks as it comes in (updated from frame 63). The delay runs out in frame 90 and the burst fires in the
// next step, the first of frame 91.
const float kStartDelay = 0.91f;
uint32_t s_SparksSeed = 160;

void RandomBetween(MinMaxCurve& curve, float low, float high)
{
    curve.Initialize(kMinMaxCurveRandomBetweenConstants, high);
    curve.minScalar = low;
}
} // namespace

void SetSparksSeed(uint32_t seed)
{
    s_SparksSeed = seed;
}

void AddFirstSceneSparks(DemoFile& file)
{
    ParticleSystem* system = Produce<ParticleSystem>();
    system->SetDefaultValues();
    ParticleSystemSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = s_SparksSeed;
    settings.looping = false;
    settings.lengthInSec = 1.0f;
    settings.startDelay.Initialize(kMinMaxCurveConstant, kStartDelay);
    ParticleSystemModuleSet& modules = system->GetModules();
    RandomBetween(modules.initial.startLifetime, 0.5f, 0.8f);
    RandomBetween(modules.initial.startSpeed, 3.0f, 5.0f);
    modules.initial.gravityModifier.Initialize(kMinMaxCurveConstant, 0.6f);
    modules.emission.rateOverTime.Initialize(kMinMaxCurveConstant, 0.0f);
    modules.emission.m_BurstCount = 1;
    modules.emission.m_Bursts[0].time = 0.0f;
    modules.emission.m_Bursts[0].countCurve.Initialize(kMinMaxCurveConstant, 24.0f);
    // Upward in a narrow cone from a small disc; yellow through orange to red while fading, and
    // shrinking to a fifth of their size over their life.
    modules.shape.type = kShapeCone;
    modules.shape.angle = 35.0f;
    modules.shape.radius.value = 0.1f;
    modules.shape.m_Rotation = Vector3f(-90.0f, 0.0f, 0.0f);
    modules.color.enabled = true;
    modules.color.gradient.Initialize(kMinMaxGradientSingleGradient);
    const GradientColorKey colours[3] = {{ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f), 0.0f},
                                         {ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f), 0.5f},
                                         {ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    modules.color.gradient.GetOrCreateMaxGradient().SetColorKeys(colours, 3);
    modules.color.gradient.GetOrCreateMaxGradient().SetAlphaKeys(alphas, 2);
    modules.size.enabled = true;
    Keyframe shrink[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.2f)};
    shrink[0].outSlope = shrink[1].inSlope = -0.8f;
    shrink[0].inSlope = shrink[1].outSlope = -0.8f;
    modules.size.curve.Initialize(kMinMaxCurveCurve, 1.0f);
    modules.size.curve.GetOrCreateMaxCurve().Assign(shrink, shrink + 2);
    modules.size.curve.BuildPolynomials();
    // They slow down under a plain drag (by neither size nor speed) and wander on a flat noise field.
    modules.clampVelocity.enabled = true;
    modules.clampVelocity.drag.Initialize(kMinMaxCurveConstant, 1.0f);
    modules.clampVelocity.multiplyDragByParticleSize = false;
    modules.clampVelocity.multiplyDragByParticleVelocity = false;
    modules.noise.enabled = true;
    modules.noise.quality = 1;
    modules.noise.strength.Initialize(kMinMaxCurveConstant, 0.3f);
    modules.noise.frequency = 2.0f;
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Sparks", kRestPoint, Vector3f::one, *system, transform);
    const std::pair<Object*, int64_t> objects[] = {
        {system, kSystemLocalID}, {transform, kTransformLocalID}, {gameObject, kGameObjectLocalID}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}
} // namespace DemoAuthoring
