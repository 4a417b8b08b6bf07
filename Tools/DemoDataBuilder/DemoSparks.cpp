// The first scene's sparks.
#include "Tools/DemoDataBuilder/DemoSparks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
namespace
{
const int64_t kGameObjectLocalID = 880, kTransformLocalID = 881, kSystemLocalID = 882, kRendererLocalID = 883,
              kMaterialLocalID = 884, kTextureLocalID = 885, kEmbersGameObjectLocalID = 886,
              kEmbersTransformLocalID = 887, kEmbersSystemLocalID = 888, kEmbersRendererLocalID = 889,
              kTrailMaterialLocalID = 8801, kTrailTextureLocalID = 8802;
// Where the disc touches the ground.
const Vector3f kRestPoint(0.0f, -1.7f, 0.0f);
// The sparks start a little above it, clear of the ground they bounce on.
const Vector3f kSparksOrigin(0.0f, -1.6f, 0.0f);
// The disc comes to rest in the player's frame 91 (read from its frames, -frames-every 1); the scene
// starts its sparks as it comes in (updated from frame 63). The delay runs out in frame 90 and the burst fires in the
// next step, the first of frame 91.
const float kStartDelay = 0.91f;
uint32_t s_SparksSeed = 160;

// A white 16 x 16 dot whose alpha falls from 1 at the centre to 0 at the rim, filtered.
Texture2D* MakeSoftDotTexture()
{
    const int size = 16;
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Soft Dot");
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->SetWrapMode(kTexWrapClamp);
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr;
    if (pixels == nullptr)
        return texture;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f - 8.0f) / 8.0f, dy = (float(y) + 0.5f - 8.0f) / 8.0f;
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t* texel = pixels + 4 * (y * size + x);
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = uint8_t(std::lround(255.0f * fall * fall));
        }
    return texture;
}

void RandomBetween(MinMaxCurve& curve, float low, float high)
{
    curve.Initialize(kMinMaxCurveRandomBetweenConstants, high);
    curve.minScalar = low;
}

// One burst of `count` at the start and nothing by rate.
void BurstOnce(EmissionModule& emission, float count)
{
    emission.rateOverTime.Initialize(kMinMaxCurveConstant, 0.0f);
    emission.m_BurstCount = 1;
    emission.m_Bursts[0].time = 0.0f;
    emission.m_Bursts[0].countCurve.Initialize(kMinMaxCurveConstant, count);
}

// Through the colours over the particles' life while fading out.
void FadeThrough(ColorModule& color, const GradientColorKey* colours, int count)
{
    color.enabled = true;
    color.gradient.Initialize(kMinMaxGradientSingleGradient);
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    color.gradient.GetOrCreateMaxGradient().SetColorKeys(colours, count);
    color.gradient.GetOrCreateMaxGradient().SetAlphaKeys(alphas, 2);
}

// Every spark leaves a ribbon of points 0.05 apart that live 0.4 of its life, as wide as the spark
// at its head narrowing to nothing, white fading to clear along it (tinted by the spark's colour).
void LeaveTrails(TrailModule& trail)
{
    trail.enabled = true;
    trail.ratio = 1.0f;
    trail.lifetime.Initialize(kMinMaxCurveConstant, 0.4f);
    trail.minVertexDistance = 0.05f;
    Keyframe narrow[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    narrow[0].inSlope = narrow[0].outSlope = narrow[1].inSlope = narrow[1].outSlope = -1.0f;
    trail.widthOverTrail.Initialize(kMinMaxCurveCurve, 1.0f);
    trail.widthOverTrail.GetOrCreateMaxCurve().Assign(narrow, narrow + 2);
    trail.widthOverTrail.BuildPolynomials();
    trail.colorOverTrail.Initialize(kMinMaxGradientSingleGradient);
    const GradientColorKey white[2] = {{ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0.0f},
                                       {ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f}};
    const GradientAlphaKey fade[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    trail.colorOverTrail.GetOrCreateMaxGradient().SetColorKeys(white, 2);
    trail.colorOverTrail.GetOrCreateMaxGradient().SetAlphaKeys(fade, 2);
}
} // namespace

void SetSparksSeed(uint32_t seed)
{
    s_SparksSeed = seed;
}

namespace
{
// Embers: two short-lived glints in the colour of a spark wherever it hits the ground, drifting up
// along the bounce while they fade from orange, without gravity. Driven by the sparks (a collision sub-emitter), so
// they never emit on their own.
ParticleSystem* MakeEmbers()
{
    ParticleSystem* system = Produce<ParticleSystem>();
    system->SetDefaultValues();
    ParticleSystemSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = s_SparksSeed + 1;
    settings.looping = false;
    settings.lengthInSec = 1.0f;
    settings.moveWithTransform = kParticleSimulationWorld;
    ParticleSystemModuleSet& modules = system->GetModules();
    modules.initial.startLifetime.Initialize(kMinMaxCurveConstant, 0.3f);
    RandomBetween(modules.initial.startSpeed, 0.4f, 1.0f);
    RandomBetween(modules.initial.startSize, 0.3f, 0.5f);
    const GradientColorKey colours[2] = {{ColorRGBA(1.0f, 0.6f, 0.1f, 1.0f), 0.0f},
                                         {ColorRGBA(1.0f, 0.2f, 0.0f, 1.0f), 1.0f}};
    FadeThrough(modules.color, colours, 2);
    BurstOnce(modules.emission, 2.0f);
    modules.shape.type = kShapeCone;
    modules.shape.angle = 60.0f;
    modules.shape.radius.value = 0.01f;
    return system;
}
} // namespace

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
    // Strong gravity brings them back onto the ground within their life.
    modules.initial.gravityModifier.Initialize(kMinMaxCurveConstant, 2.0f);
    BurstOnce(modules.emission, 24.0f);
    // Upward in a narrow cone from a small disc; yellow through orange to red while fading, and
    // shrinking to a fifth of their size over their life.
    modules.shape.type = kShapeCone;
    modules.shape.angle = 35.0f;
    modules.shape.radius.value = 0.1f;
    modules.shape.m_Rotation = Vector3f(-90.0f, 0.0f, 0.0f);
    const GradientColorKey colours[3] = {{ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f), 0.0f},
                                         {ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f), 0.5f},
                                         {ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f}};
    FadeThrough(modules.color, colours, 3);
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
    // They bounce on the ground (the static colliders of the 2D world: the disc's body is dynamic
    // and left out) at 0.4 of their speed into it, losing a fifth of the rest, and shed embers
    // where they hit.
    CollisionModule& collision = modules.collision;
    collision.enabled = true;
    collision.type = kParticleCollisionWorld;
    collision.collisionMode = kParticleCollision2D;
    collision.collidesWithDynamic = false;
    collision.m_Bounce.Initialize(kMinMaxCurveConstant, 0.4f);
    collision.m_Dampen.Initialize(kMinMaxCurveConstant, 0.2f);
    collision.radiusScale = 0.1f;
    ParticleSystem* embers = MakeEmbers();
    modules.sub.enabled = true;
    SubEmitterData shed;
    shed.emitter = embers;
    shed.type = kSubEmitterCollision;
    shed.properties = kSubEmitterInheritColor;
    modules.sub.subEmitters.push_back(shed);
    LeaveTrails(modules.trail);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Sparks", kSparksOrigin, Vector3f::one, *system, transform);
    Transform* embersTransform = nullptr;
    GameObject* embersObject = MakeSceneObject("Embers", kSparksOrigin, Vector3f::one, *embers, embersTransform);

    // Billboards of the soft dot, the youngest sparks drawn last, over the disc they fly from.
    ParticleSystemRenderer* renderer = Produce<ParticleSystemRenderer>();
    renderer->SetDefaultValues();
    renderer->EditSettings().sortMode = kParticleSortYoungestInFront;
    renderer->SetSortingOrder(1);
    Shader* shader = MakeExtraResourcesShader(file, "Sprites/Default", "the first scene's sparks");
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, 0) : nullptr;
    Texture2D* dot = MakeSoftDotTexture();
    if (material != nullptr)
    {
        material->SetName("Sparks");
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        if (dot != nullptr)
            material->SetTexture(mainTex, dot);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, material->GetInstanceID());
    }
    // The trails' material, the second slot, over a plain white texture.
    Material* trailMaterial = shader != nullptr ? Material::CreateMaterial(shader, 0) : nullptr;
    Texture2D* white = MakeWhiteTexture();
    if (trailMaterial != nullptr)
    {
        trailMaterial->SetName("Spark Trails");
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        if (white != nullptr)
            trailMaterial->SetTexture(mainTex, white);
        renderer->SetMaterialCount(2);
        renderer->SetMaterialID(1, trailMaterial->GetInstanceID());
    }
    gameObject->AddComponentInternal(renderer);
    ParticleSystemRenderer* embersRenderer = Produce<ParticleSystemRenderer>();
    embersRenderer->SetDefaultValues();
    embersRenderer->SetSortingOrder(1);
    if (material != nullptr)
    {
        embersRenderer->SetMaterialCount(1);
        embersRenderer->SetMaterialID(0, material->GetInstanceID());
    }
    embersObject->AddComponentInternal(embersRenderer);

    const std::pair<Object*, int64_t> objects[] = {{system, kSystemLocalID},
                                                   {renderer, kRendererLocalID},
                                                   {transform, kTransformLocalID},
                                                   {gameObject, kGameObjectLocalID},
                                                   {material, kMaterialLocalID},
                                                   {dot, kTextureLocalID},
                                                   {trailMaterial, kTrailMaterialLocalID},
                                                   {white, kTrailTextureLocalID},
                                                   {embers, kEmbersSystemLocalID},
                                                   {embersRenderer, kEmbersRendererLocalID},
                                                   {embersTransform, kEmbersTransformLocalID},
                                                   {embersObject, kEmbersGameObjectLocalID}};
    for (const auto& object : objects)
        if (object.first != nullptr)
            s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        if (object.first != nullptr)
            file.Add(object.first, object.second);
    if (shader != nullptr)
        file.KeepUntilWritten(shader);
}
} // namespace DemoAuthoring
