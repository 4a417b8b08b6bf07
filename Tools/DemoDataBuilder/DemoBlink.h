#pragma once
// The animator controller "Blink" (two states over two authored clips, a trigger "Flash" that
// brightens at once) and sprites whose animator plays it: their renderer's colour and their scale
// pulse between dim and bright. The first scene's "Beacon" is one.
#include "Runtime/Core/Math/Vector3.h"

class AnimationClip;
class Animator;
class AnimatorController;
class GameObject;
class Material;
class Sprite;
class SpriteRenderer;
class Transform;

namespace DemoAuthoring
{
class DemoFile;

// The controller and its clips "Dim" and "Bright", to be written with the scene that uses them.
struct BlinkController
{
    AnimatorController* controller = nullptr;
    AnimationClip* dim = nullptr;
    AnimationClip* bright = nullptr;
};
// False (logged, nothing left made) when a clip or the controller could not be authored.
bool MakeBlinkController(BlinkController& out);

// A game object at the position with its transform, a sprite renderer of the sprite and material,
// and an animator playing the controller.
struct BlinkingSprite
{
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};
BlinkingSprite MakeBlinkingSprite(const char* name, const Vector3f& position, Sprite& sprite, Material& material,
                                  AnimatorController& controller);

void AddFirstSceneBeacon(DemoFile& file, Sprite& sprite, Material& material);
} // namespace DemoAuthoring
