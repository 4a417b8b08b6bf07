// The levels' pause button and pause screen, their scripts' stored fields filled through live
// instances.
#include "Tools/GameContent/GamePauseContent.h"

#include "Game/Scripts/Screens/PauseController.h"
#include "Game/Scripts/Screens/VolumeToggle.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GamePauseClosing.h"
#include "Tools/GameContent/GameScreenParts.h"

using namespace DemoAuthoring;

namespace
{
// Clear of the levels' other objects.
const int64_t kPauseButtonLocalID = 7000, kPauseButtonPartsLocalID = 7100, kPauseScreenLocalID = 8000,
              kPauseScreenPartsLocalID = 8100, kPauseAnimatorLocalID = 8090, kPauseControllerLocalID = 8095;
// Black at half opacity, so the stopped level still shows through behind the buttons.
const OrvixEngine::Color kPausePanelColor = {0.0f, 0.0f, 0.0f, 0.5f};

// The screen, inactive: showing it the first time starts its controller, which pauses.
bool AddPauseScreen(DemoFile& level, int32_t sharedFile, ScreenCanvas& screen)
{
    screen.id = kPauseScreenLocalID;
    if (!MakeScreenCanvas(level, "Pause Screen", "PauseController", screen))
        return false;
    // The first behaviour is the "PauseController" named in the call above; the column's buttons
    // below take the same one as their target.
    PauseController* controller = MakeStoredInstance<PauseController>(*screen.behaviours[0]);
    if (controller == nullptr)
        return false;
    // Resume sets its closing trigger; the closing clip's end calls Close, which takes the screen down.
    AnimatorController* closing = AddPauseClosingController(level, kPauseControllerLocalID);
    // The controller and its two clips take IDs 8095 to 8097, between the animator's 8090 and the
    // parts, which start at 8100.
    if (closing == nullptr)
        return false;
    Animator* animator = Produce<Animator>();
    animator->SetDefaultValues();
    animator->GetStoredFields().m_Controller.m_InstanceID = closing->GetInstanceID();
    s_FileReferences->AddMade(*animator, kPauseAnimatorLocalID);
    controller->animator = GameWrapperOf<OrvixEngine::Animator>(*animator);

    MenuCanvas parts(level, kPauseScreenPartsLocalID);
    // The name is a binding: both clips scale the path "Panel" below the object that holds the
    // animator. Under another name the closing clip would still call Close, but nothing would
    // shrink.
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 450.0f));
    if (StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kPausePanelColor) == nullptr)
        return false;
    // The rows lie 100 apart and are 80 high, which leaves gaps of 20; the lowest ends at -130,
    // inside the panel's bottom edge at -225.
    if (!AddButtonColumn(level, sharedFile, parts, *panel.rect,
                         {{"Resume", "pause.resume", "Resume", 110.0f},
                          {"Restart", "pause.restart", "Restart", 10.0f},
                          {"Map", "pause.map", "ExitToMap", -90.0f}},
                         Vector2f(300.0f, 80.0f), *screen.behaviours[0]))
        return false;
    // As a child of the panel it shrinks away with it. It spans -265 to -195 across and 135 to 205
    // up, inside the panel's 300 by 225 half size.
    MenuPart& volume = parts.Child("Volume", *panel.rect, Vector2f(-230.0f, 170.0f), Vector2f(70.0f, 70.0f));
    OrvixEngine::UI::Image* icon = nullptr;
    OrvixEngine::UI::Button* volumeButton = nullptr;
    auto* toggle =
        AddClickable<VolumeToggle>(parts, volume, "VolumeToggle", "Toggle", kScreenButtonColor, icon, volumeButton);
    if (toggle == nullptr)
        return false;
    toggle->icon = icon;
    // The animator sits on the screen's root, the parent of "Panel", and keeps the ID it was
    // registered with above.
    AttachDetached(level, *screen.gameObject, {{animator, kPauseAnimatorLocalID}});
    // Done before the canvas is written, so that the level stores the screen as inactive.
    screen.gameObject->SetSelfActiveForLoading(false);
    WriteScreenCanvas(level, screen, parts);
    return true;
}
} // namespace

// The screen is built first because the button needs its object as the thing to show; if the
// screen fails, no button is added.
bool AddPauseScreens(DemoFile& level, int32_t sharedFile)
{
    ScreenCanvas pauseScreen;
    if (!AddPauseScreen(level, sharedFile, pauseScreen))
        return false;
    return AddShowingButton(level, sharedFile,
                            {"Pause Button", "Pause", "pause.pause", Vector2f(250.0f, 180.0f), kPauseButtonLocalID,
                             kPauseButtonPartsLocalID, kScreenSortingOrder},
                            *pauseScreen.gameObject);
}
