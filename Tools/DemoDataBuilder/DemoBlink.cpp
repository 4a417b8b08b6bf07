// The first scene's animator controller "Blink".
#include "Tools/DemoDataBuilder/DemoBlink.h"

#include <string>
#include <utility>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
namespace
{
const int64_t kBlinkControllerLocalID = 960, kDimClipLocalID = 961, kBrightClipLocalID = 962;

// A second of a sprite renderer's alpha held at the value.
AnimationClip* MakeAlphaClip(const char* name, float alpha)
{
    AuthoredClip authored;
    authored.loop = true;
    AuthoredCurve curve;
    curve.attribute = "m_Color.a";
    curve.type = SpriteRenderer::GetClassTypeRecord();
    curve.keys = {{0.0f, alpha, 0.0f, 0.0f}, {1.0f, alpha, 0.0f, 0.0f}};
    authored.curves = {curve};
    AnimationClip* clip = Produce<AnimationClip>();
    clip->SetName(name);
    std::string error;
    if (!AuthorAnimationClip(authored, *clip, &error))
    {
        LogMessage(("The clip \"" + std::string(name) + "\" could not be made: " + error).c_str(), 0, "", __LINE__,
                   kLogModeError, 0);
        DestroyAndFreeObject(clip);
        return nullptr;
    }
    return clip;
}

// "Dim" (clip 0) and "Bright" (clip 1) hand over to each other at their ends in 0.25 of a second
// (the clips last one), and "Flash" brightens at once.
AuthoredController BlinkController()
{
    AuthoredController controller;
    controller.clipCount = 2;
    controller.parameters = {{"Flash", motivra::kTriggerType, 0.0f}};
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition toBright;
    toBright.destination = "Bright";
    toBright.hasExitTime = true;
    toBright.exitTime = 0.75f;
    toBright.duration = 0.25f;
    AuthoredTransition flash;
    flash.destination = "Bright";
    flash.conditions = {{motivra::kConditionIf, "Flash", 0.0f}};
    flash.duration = 0.25f;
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
    bright.transitions = {toDim};
    machine.states = {dim, bright};
    machine.defaultState = "Dim";
    controller.stateMachines = {machine};
    return controller;
}
} // namespace

void AddFirstSceneBlinkController(DemoFile& file)
{
    AnimationClip* dim = MakeAlphaClip("Dim", 0.4f);
    AnimationClip* bright = MakeAlphaClip("Bright", 1.0f);
    AnimatorController* controller = Produce<AnimatorController>();
    controller->SetName("Blink");
    std::string error;
    if (dim == nullptr || bright == nullptr ||
        !AuthorAnimatorController(BlinkController(), {dim, bright}, *controller, &error))
    {
        LogMessage(("The controller \"Blink\" could not be made: " + error).c_str(), 0, "", __LINE__, kLogModeError, 0);
        for (Object* object : std::initializer_list<Object*>{dim, bright, controller})
            if (object != nullptr)
                DestroyAndFreeObject(object);
        return;
    }
    const std::pair<Object*, int64_t> objects[] = {
        {controller, kBlinkControllerLocalID}, {dim, kDimClipLocalID}, {bright, kBrightClipLocalID}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}
} // namespace DemoAuthoring
