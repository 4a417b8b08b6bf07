// The chapter screen's pause menu and the button that shows it.
#include "Tools/GameContent/GameChapterPauseMenu.h"

#include "Game/Scripts/Screens/PauseMenu.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameScreenParts.h"

using namespace DemoAuthoring;

namespace
{
// Clear of the screen's pages and the button template.
const int64_t kChapterMenuLocalID = 9000, kChapterMenuPartsLocalID = 9100, kChapterMenuButtonLocalID = 9600,
              kChapterMenuButtonPartsLocalID = 9700;
// Over the chapter screen (10), under the links menu and the gate.
const int16_t kChapterMenuButtonSortingOrder = 11, kChapterMenuSortingOrder = 12;
const OrvixEngine::Color kChapterMenuPanelColor = {0.0f, 0.0f, 0.0f, 0.5f};

// The menu, inactive until its button shows it.
bool AddChapterMenuCanvas(DemoFile& file, int32_t sharedFile, ScreenCanvas& menu)
{
    menu.id = kChapterMenuLocalID;
    if (!MakeScreenCanvas(file, "Pause Menu", "PauseMenu", menu) ||
        MakeStoredInstance<PauseMenu>(*menu.behaviours[0]) == nullptr)
        return false;
    menu.canvas->SetSortingOrder(kChapterMenuSortingOrder);
    MenuCanvas parts(file, kChapterMenuPartsLocalID);
    MenuPart& panel = parts.Child("Panel", *menu.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 450.0f));
    if (StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kChapterMenuPanelColor) == nullptr)
        return false;
    if (!AddButtonColumn(file, sharedFile, parts, *panel.rect,
                         {{"Resume", "pause.resume", "OnResume", 150.0f},
                          {"Link A", "pause.rate", "RequestLinkA", 50.0f},
                          {"Link B", "pause.games", "RequestLinkB", -50.0f},
                          {"Link C", "exit.link", "RequestLinkC", -150.0f}},
                         Vector2f(300.0f, 80.0f), *menu.behaviours[0]))
        return false;
    menu.gameObject->SetSelfActiveForLoading(false);
    WriteScreenCanvas(file, menu, parts);
    return true;
}
} // namespace

bool AddChapterPauseMenu(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas menu;
    if (!AddChapterMenuCanvas(file, sharedFile, menu))
        return false;
    // The menu's Pause is static, which a click cannot call; on this screen no game time runs.
    return AddShowingButton(file, sharedFile,
                            {"Menu Button", "Menu", "pause.pause", Vector2f(250.0f, 180.0f), kChapterMenuButtonLocalID,
                             kChapterMenuButtonPartsLocalID, kChapterMenuButtonSortingOrder},
                            *menu.gameObject);
}
