// The first scene's animator controller "Blink" and the beacon that plays it.
#include "Tools/DemoDataBuilder/DemoBlink.h"

#include <string>
#include <utility>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Core/Log/LogMessage.h"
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
// Authors a two-state pulsing animation and puts a sprite that plays it into the first scene's
// file. MakeBlinkController turns two constant clips and the description from BlinkStates into a
// controller, and MakeBlinkingSprite builds a game object whose animator points at it.
// AddFirstSceneBeacon runs both, then registers all seven objects with s_FileReferences before
// handing any to the file. That shared table must therefore be set beforehand, and these local IDs
// must be unique within the scene's file.
const int64_t kBlinkControllerLocalID = 960, kDimClipLocalID = 961, kBrightClipLocalID = 962,
              kBeaconGameObjectLocalID = 963, kBeaconTransformLocalID = 964, kBeaconRendererLocalID = 965,
              kBeaconAnimatorLocalID = 966;
// Left of the pentagon, in the strip of background between it and the screen's edge.
const Vector3f kBeaconPosition(-4.5f, 0.4f, 0.0f);

// A second of a sprite renderer's colour (a warm tint at the brightness) and the owner's scale held
// at the values.
AnimationClip* MakeBlinkClip(const char* name, float brightness, float scale)
{
    AuthoredClip authored;
    authored.loop = true;
    // Green and blue follow red at fixed ratios, so brightness changes but hue does not: 1.0 gives
    // (1, 0.8, 0.3) and 0.35 gives (0.35, 0.28, 0.105). Alpha stays 1, so the dim sprite is no
    // more transparent.
    const std::pair<const char*, float> colour[] = {{"m_Color.r", brightness},
                                                    {"m_Color.g", brightness * 0.8f},
                                                    {"m_Color.b", brightness * 0.3f},
                                                    {"m_Color.a", 1.0f}};
    for (const auto& channel : colour)
    {
        AuthoredCurve curve;
        curve.attribute = channel.first;
        curve.type = SpriteRenderer::GetClassTypeRecord();
        // Two equal keys keep the value constant while giving the clip its one-second length. The
        // visible pulse comes from the controller's blending between clips, not from a curve.
        curve.keys = {{0.0f, channel.second, 0.0f, 0.0f}, {1.0f, channel.second, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
    }
    for (const char* axis : {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"})
    {
        AuthoredCurve curve;
        curve.attribute = axis;
        // The scale belongs to the transform, so these curves name another component type than the
        // colour curves do.
        curve.type = Transform::GetClassTypeRecord();
        curve.keys = {{0.0f, scale, 0.0f, 0.0f}, {1.0f, scale, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
    }
    return MakeAuthoredClip(name, authored);
}

// "Dim" (clip 0) and "Bright" (clip 1) hand over to each other at their ends in 0.25 of a second
// (the clips last one), and "Flash" brightens at once.
AuthoredController BlinkStates()
{
    AuthoredController controller;
    // Must match the clip list MakeBlinkController passes; the states below pick from that list by
    // index.
    controller.clipCount = 2;
    controller.parameters = {{"Flash", motivra::kTriggerType, 0.0f}};
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition toBright;
    toBright.destination = "Bright";
    toBright.hasExitTime = true;
    // Leaving at 0.75 with a fade of 0.25 ends the handover just as the one-second clip ends.
    // Changing the clip length or either number shifts that.
    toBright.exitTime = 0.75f;
    toBright.duration = 0.25f;
    AuthoredTransition flash;
    flash.destination = "Bright";
    // The condition finds its parameter by name, so the string must equal the one declared above.
    // No exit time is set here: the trigger alone starts the fade.
    flash.conditions = {{motivra::kConditionIf, "Flash", 0.0f}};
    flash.duration = 0.25f;
    // Copies the exit time and duration, so both directions of the pulse keep the same timing;
    // only the destination differs.
    AuthoredTransition toDim = toBright;
    toDim.destination = "Dim";
    AuthoredState dim;
    dim.name = "Dim";
    dim.clip = 0;
    dim.loop = true;
    dim.transitions = {flash, toBright};
    AuthoredState bright;
    bright.name = "Bright";
    bright.clip = 1;
    bright.loop = true;
    // Bright has no transition for "Flash"; the trigger matters only to the Dim state.
    bright.transitions = {toDim};
    machine.states = {dim, bright};
    machine.defaultState = "Dim";
    controller.stateMachines = {machine};
    return controller;
}
} // namespace

bool MakeBlinkController(BlinkController& out)
{
    out.dim = MakeBlinkClip("Dim", 0.35f, 0.6f);
    out.bright = MakeBlinkClip("Bright", 1.0f, 0.9f);
    out.controller = Produce<AnimatorController>();
    out.controller->SetName("Blink");
    std::string error;
    // The order {dim, bright} gives the clip indices 0 and 1 used in BlinkStates. The null checks
    // come first, so authoring never gets a missing clip; in that case the logged error text is
    // empty.
    if (out.dim != nullptr && out.bright != nullptr &&
        AuthorAnimatorController(BlinkStates(), {out.dim, out.bright}, *out.controller, &error))
        return true;
    LogMessage(("The controller \"Blink\" could not be made: " + error).c_str(), 0, "", __LINE__, kLogModeError, 0);
    for (Object* object : std::initializer_list<Object*>{out.dim, out.bright, out.controller})
        if (object != nullptr)
            DestroyAndFreeObject(object);
    // Clears the pointers to the objects just destroyed, so the caller is not left with dangling
    // ones.
    out = BlinkController();
    return false;
}

BlinkingSprite MakeBlinkingSprite(const char* name, const Vector3f& position, Sprite& sprite, Material& material,
                                  AnimatorController& controller)
{
    BlinkingSprite made;
    made.renderer = Produce<SpriteRenderer>();
    made.renderer->SetDefaultValues();
    made.renderer->SetMaterialCount(1);
    // Material, sprite and controller are stored as instance IDs, not owned. When the object is
    // written, each ID needs an entry that turns it into a file reference.
    made.renderer->SetMaterialID(0, material.GetInstanceID());
    made.gameObject = MakeSceneObject(name, position, Vector3f::one, *made.renderer, made.transform);
    made.renderer->SetSprite(sprite.GetInstanceID());
    made.animator = Produce<Animator>();
    made.animator->SetDefaultValues();
    made.animator->GetStoredFields().m_Controller.m_InstanceID = controller.GetInstanceID();
    made.gameObject->AddComponentInternal(made.animator);
    return made;
}

void AddFirstSceneBeacon(DemoFile& file, Sprite& sprite, Material& material)
{
    BlinkController blink;
    // The failure has already been logged; the scene is simply written without its beacon.
    if (!MakeBlinkController(blink))
        return;
    const BlinkingSprite beacon = MakeBlinkingSprite("Beacon", kBeaconPosition, sprite, material, *blink.controller);
    // The game object comes last because DemoFile destroys objects in the order they were added,
    // and components have to go before their game object.
    const std::pair<Object*, int64_t> objects[] = {
        {blink.controller, kBlinkControllerLocalID},  {blink.dim, kDimClipLocalID},
        {blink.bright, kBrightClipLocalID},           {beacon.animator, kBeaconAnimatorLocalID},
        {beacon.renderer, kBeaconRendererLocalID},    {beacon.transform, kBeaconTransformLocalID},
        {beacon.gameObject, kBeaconGameObjectLocalID}};
    // Registration is a separate, complete pass: the objects refer to each other, as the animator
    // does to the controller, and the file takes each one as it is added. In a single loop, early
    // objects would refer to ones not yet known.
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // From here the file owns the objects and destroys them with itself.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}
} // namespace DemoAuthoring
