// The first scene's spinner.
#include "Tools/DemoDataBuilder/DemoSpinner.h"

#include <utility>

#include "Modules/Animation/Legacy/Animation.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoClips.h"

namespace DemoAuthoring
{
namespace
{
// Each object is registered and added under one of these, so they must stay distinct from the
// other local IDs in the scene; the sparks' run up to 889.
const int64_t kSpinClipLocalID = 890, kSpinnerGameObjectLocalID = 891, kSpinnerTransformLocalID = 892,
              kSpinnerRendererLocalID = 893, kSpinnerAnimationLocalID = 894;
// Top centre, between the light and the score line (which draws over it).
const Vector3f kSpinnerRestPosition(0.0f, 3.5f, 0.0f);
// The steepest slope of the bob: a sine of height 0.25 and period 1 s crosses its middle at 0.25 *
// 2 * pi = pi / 2 units a second.
const float kSpinnerHalfPi = 1.5707964f;

// "Spin": one turn about z a second, and a bob of 0.25 up and down around the rest height, looping.
AnimationClip* MakeSpinnerClip()
{
    // Both slopes equal the 360 degrees covered in the one second, so the turn keeps an even
    // speed, and 360 meets 0 without a jump when it loops.
    AuthoredCurve turn;
    turn.attribute = "m_LocalEuler.z";
    turn.type = Transform::GetClassTypeRecord();
    turn.keys = {{0.0f, 0.0f, 360.0f, 360.0f}, {1.0f, 360.0f, 360.0f, 360.0f}};
    AuthoredCurve bob;
    bob.attribute = "m_LocalPosition.y";
    bob.type = Transform::GetClassTypeRecord();
    const float y = kSpinnerRestPosition.y;
    // Absolute local heights, not offsets: 3.5, 3.75, 3.5, 3.25, 3.5. The first and last keys
    // share value and slope, which keeps the loop seamless.
    bob.keys = {{0.0f, y, kSpinnerHalfPi, kSpinnerHalfPi},
                {0.25f, y + 0.25f, 0.0f, 0.0f},
                {0.5f, y, -kSpinnerHalfPi, -kSpinnerHalfPi},
                {0.75f, y - 0.25f, 0.0f, 0.0f},
                {1.0f, y, kSpinnerHalfPi, kSpinnerHalfPi}};
    return MakeLoopingLegacyClip("Spin", {turn, bob});
}
} // namespace

void AddFirstSceneSpinner(DemoFile& file, Sprite& sprite, Material& material)
{
    // Made before anything else, so that a failure leaves the scene without a spinner and no
    // half-built objects behind.
    AnimationClip* clip = MakeSpinnerClip();
    if (clip == nullptr)
        return;
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material.GetInstanceID());
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Spinner", kSpinnerRestPosition, Vector3f::one, *renderer, transform);
    renderer->SetSprite(sprite.GetInstanceID());
    Animation* animation = Produce<Animation>();
    animation->m_Animation = PPtr<AnimationClip>(clip);
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_PlayAutomatically = true;
    gameObject->AddComponentInternal(animation);
    // The sprite and material are the caller's: the renderer refers to them by instance ID and
    // they are not added here.
    const std::pair<Object*, int64_t> objects[] = {{animation, kSpinnerAnimationLocalID},
                                                   {renderer, kSpinnerRendererLocalID},
                                                   {transform, kSpinnerTransformLocalID},
                                                   {gameObject, kSpinnerGameObjectLocalID},
                                                   {clip, kSpinClipLocalID}};
    // All five are registered before the first is added, because they refer to one another, as the
    // animation does to its clip.
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}
} // namespace DemoAuthoring
