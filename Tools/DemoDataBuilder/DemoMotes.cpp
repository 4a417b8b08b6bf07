// The first scene's motes.
#include "Tools/DemoDataBuilder/DemoMotes.h"

#include <utility>

#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoClips.h"

namespace DemoAuthoring
{
namespace
{
const int64_t kGameObjectLocalID = 8901, kTransformLocalID = 8902, kSystemLocalID = 8903, kRendererLocalID = 8904,
              kMaterialLocalID = 8905, kTextureLocalID = 8906, kMeshLocalID = 8907, kAnimationLocalID = 8908,
              kMoteClipLocalID = 8909;
const uint32_t kMotesSeed = 170;
// The motes' start size: the disc mesh (radius 0.6) drawn 0.36 across, two pixels or so of the 64 x 64
// screen's 6.4 a unit (at 0.06 a mote would cover no pixel centre at all).
const float kMoteSize = 0.3f;
// Short glints: the rate's last whole mote before the clip's end comes about 0.26 s before it (the
// emitted count is 30 - 15 (2 - t)^2 over the second half), so none is left when the clip loops.
const float kMaxLifetime = 0.25f;

// "Pulse": the emission rate from 0 up to 30 a second at 1 s and back to 0 at 2 s, looping.
AnimationClip* MakePulseClip()
{
    AuthoredCurve rate;
    rate.attribute = "EmissionModule.rateOverTime.scalar";
    rate.type = ParticleSystem::GetClassTypeRecord();
    rate.keys = {{0.0f, 0.0f, 30.0f, 30.0f}, {1.0f, 30.0f, 30.0f, -30.0f}, {2.0f, 0.0f, -30.0f, -30.0f}};
    return MakeLoopingLegacyClip("Pulse", {rate});
}

// Motes that appear along the edges of the pentagon's mesh triangles (its renderer is set as they are
// written) in the colour of its material, drift a little and fade in and out over their short life.
// World space: they stay where they appeared while the pentagon swings.
ParticleSystem* MakeMotes()
{
    ParticleSystem* system = Produce<ParticleSystem>();
    system->SetDefaultValues();
    ParticleSystemSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = kMotesSeed;
    settings.looping = true;
    settings.lengthInSec = 2.0f;
    settings.moveWithTransform = kParticleSimulationWorld;
    ParticleSystemModuleSet& modules = system->GetModules();
    modules.initial.startLifetime.Initialize(kMinMaxCurveRandomBetweenConstants, kMaxLifetime);
    modules.initial.startLifetime.minScalar = 0.15f;
    modules.initial.startSpeed.Initialize(kMinMaxCurveConstant, 0.1f);
    modules.initial.startSize.Initialize(kMinMaxCurveConstant, kMoteSize);
    // The clip drives the rate; it starts at nothing.
    modules.emission.rateOverTime.Initialize(kMinMaxCurveConstant, 0.0f);
    modules.shape.enabled = true;
    modules.shape.type = kShapeMeshRenderer;
    modules.shape.placementMode = 1; // edges
    modules.shape.m_UseMeshColors = true;
    ColorModule& color = modules.color;
    color.enabled = true;
    color.gradient.Initialize(kMinMaxGradientSingleGradient);
    const GradientColorKey white[2] = {{ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0.0f},
                                       {ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f}};
    const GradientAlphaKey glint[3] = {{0.0f, 0.0f}, {1.0f, 0.3f}, {0.0f, 1.0f}};
    color.gradient.GetOrCreateMaxGradient().SetColorKeys(white, 2);
    color.gradient.GetOrCreateMaxGradient().SetAlphaKeys(glint, 3);
    return system;
}
} // namespace

FirstSceneMotes MakeFirstSceneMotes(DemoFile& file)
{
    FirstSceneMotes motes;
    AnimationClip* clip = MakePulseClip();
    if (clip == nullptr)
        return motes;
    ParticleSystem* system = MakeMotes();
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Motes", Vector3f::zero, Vector3f::one, *system, transform);

    // Discs of the disc mesh in their vertex colours, over a white texture.
    ParticleSystemRenderer* renderer = Produce<ParticleSystemRenderer>();
    renderer->SetDefaultValues();
    renderer->EditSettings().renderMode = kParticleRenderMesh;
    Mesh* disc = MakeDiscMesh();
    renderer->SetMesh(0, PPtr<Mesh>(disc));
    renderer->SetSortingOrder(1);
    Shader* shader = MakeExtraResourcesShader(file, "Sprites/Default", "the first scene's motes");
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, 0) : nullptr;
    Texture2D* white = MakeWhiteTexture();
    if (material != nullptr)
    {
        material->SetName("Motes");
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        if (white != nullptr)
            material->SetTexture(mainTex, white);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, material->GetInstanceID());
    }
    gameObject->AddComponentInternal(renderer);
    Animation* animation = Produce<Animation>();
    animation->m_Animation = PPtr<AnimationClip>(clip);
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_PlayAutomatically = true;
    gameObject->AddComponentInternal(animation);
    if (shader != nullptr)
        file.KeepUntilWritten(shader);

    // Components go first: a game object's destruction leaves its components to their own.
    motes.objects = {{system, kSystemLocalID},         {renderer, kRendererLocalID},
                     {animation, kAnimationLocalID},   {transform, kTransformLocalID},
                     {gameObject, kGameObjectLocalID}, {material, kMaterialLocalID},
                     {white, kTextureLocalID},         {disc, kMeshLocalID},
                     {clip, kMoteClipLocalID}};
    for (const auto& object : motes.objects)
        if (object.first != nullptr)
            s_FileReferences->AddMade(*object.first, object.second);
    motes.system = system;
    motes.transform = transform;
    return motes;
}

void WriteFirstSceneMotes(DemoFile& file, const FirstSceneMotes& motes, Transform& pentagon,
                          MeshRenderer& pentagonRenderer)
{
    if (motes.system == nullptr)
        return;
    // A child of the pentagon at its centre: the shape's mesh lies in the motes' own space.
    motes.transform->SetParentInternal(&pentagon);
    motes.system->GetModules().shape.m_MeshRenderer = PPtr<MeshRenderer>(&pentagonRenderer);
    for (const auto& object : motes.objects)
        if (object.first != nullptr)
            file.Add(object.first, object.second);
}
} // namespace DemoAuthoring
