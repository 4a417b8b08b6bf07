// The pause screen's opening hold and its closing, which ends in the controller's Close.
#include "Tools/GameContent/GamePauseClosing.h"

#include <string>

#include "Game/Scripts/Screens/PauseController.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoClips.h"

namespace DemoAuthoring
{
namespace
{
// Long enough to see the panel go, short enough that the game is not held up.
const float kClosingSeconds = 0.25f;

// The screen's "Panel" child scaled from `from` to `to` over the seconds (held when both are equal);
// the closing clip calls Close once the panel is gone.
AnimationClip* MakePanelScaleClip(const char* name, float from, float to, bool loop, bool closes)
{
    AuthoredClip authored;
    authored.loop = loop;
    const float slope = (to - from) / kClosingSeconds;
    for (const char* axis : {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"})
    {
        AuthoredCurve curve;
        curve.path = "Panel";
        curve.attribute = axis;
        curve.type = Transform::GetClassTypeRecord();
        curve.keys = {{0.0f, from, slope, slope}, {kClosingSeconds, to, slope, slope}};
        authored.curves.push_back(curve);
    }
    if (closes)
    {
        AnimationEvent close;
        close.time = kClosingSeconds;
        close.functionName = "Close";
        authored.events.push_back(close);
    }
    return MakeAuthoredClip(name, authored);
}

// "open" (clip 0, the panel at full size) until the controller's trigger, then "closing" (clip 1).
AuthoredController PauseScreenStates()
{
    AuthoredController controller;
    controller.clipCount = 2;
    controller.parameters = {{PauseController::kCloseTrigger, motivra::kTriggerType, 0.0f}};
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition close;
    close.destination = "closing";
    close.conditions = {{motivra::kConditionIf, PauseController::kCloseTrigger, 0.0f}};
    AuthoredState open;
    open.name = "open";
    open.clip = 0;
    open.loop = true;
    open.transitions = {close};
    AuthoredState closing;
    closing.name = "closing";
    closing.clip = 1;
    machine.states = {open, closing};
    machine.defaultState = "open";
    controller.stateMachines = {machine};
    return controller;
}
} // namespace

AnimatorController* AddPauseClosingController(DemoFile& level, int64_t firstID)
{
    AnimationClip* open = MakePanelScaleClip("Pause Open", 1.0f, 1.0f, true, false);
    AnimationClip* closing = MakePanelScaleClip("Pause Closing", 1.0f, 0.0f, false, true);
    AnimatorController* controller = Produce<AnimatorController>();
    controller->SetName("Pause Screen");
    std::string error;
    if (open == nullptr || closing == nullptr ||
        !AuthorAnimatorController(PauseScreenStates(), {open, closing}, *controller, &error))
    {
        LogMessage(("The controller \"Pause Screen\" could not be made: " + error).c_str(), 0, "", __LINE__,
                   kLogModeError, 0);
        for (Object* object :
             {static_cast<Object*>(open), static_cast<Object*>(closing), static_cast<Object*>(controller)})
            if (object != nullptr)
                DestroyAndFreeObject(object);
        return nullptr;
    }
    AddMadeObjects(level, {{controller, firstID}, {open, firstID + 1}, {closing, firstID + 2}});
    return controller;
}
} // namespace DemoAuthoring
