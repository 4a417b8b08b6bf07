// The main menu's and the exit scene's files, their scripts' stored fields filled through live
// instances.
#include "Tools/GameContent/GameMenuContent.h"

#include <list>

#include "Game/Scripts/Flow/MainMenu.h"
#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Game/Scripts/Screens/HintMover.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameScreenParts.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTexts.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
// The numbers are the scenes' places in the build list, after "level0" and the five levels, and
// the staying scenes go on from 8. Moving a scene in the list means renaming its file here.
const char kMenuLevelFile[] = "level6";
const char kExitLevelFile[] = "level7";
const OrvixEngine::Color kPanelColor = {0.0f, 0.0f, 0.0f, 0.35f};
const OrvixEngine::Color kBadgeColor = {0.85f, 0.2f, 0.2f, 1.0f};
const OrvixEngine::Color kHintColor = {1.0f, 1.0f, 1.0f, 0.8f};

// The canvas "MainMenu" (the menu finds its object by its scene's name) over a reference of 600 x
// 800, the panel across it with the logo, the badge, the play button, the hint and the store link.
bool AddMainMenu(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    if (!MakeScreenCanvas(file, MainMenu::kObjectName, "MainMenu", screen))
        return false;
    // The first behaviour on the canvas is the menu script. What is assigned to this live instance
    // further down becomes the stored fields of that behaviour.
    MainMenu* menu = MakeStoredInstance<MainMenu>(*screen.behaviours[0]);
    if (menu == nullptr)
        return false;

    MenuCanvas parts(file, 100);
    // The references to parts are used again after more children have been added, so MenuCanvas
    // must not move earlier parts as it grows. Positions count from the parent's middle: the badge
    // at (200, 310) with sides of 60 reaches 230 and 340, inside the panel's 300 and 400.
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kPanelColor);
    MenuPart& logo = parts.Child("Logo", *panel.rect, Vector2f(0.0f, 220.0f), Vector2f(520.0f, 140.0f));
    // The logo carries two scripts, the UI package's Text that draws and the game's
    // LocalizedLabel; StoredMenuText fills both for the key "game.title".
    MonoBehaviour* logoText = parts.Behaviour(logo, GameUIScriptLocalIDOf("Text"));
    MonoBehaviour* logoLabel = parts.Behaviour(logo, GameScriptLocalIDOf("LocalizedLabel"));
    MenuPart& badge = parts.Child("Badge", *panel.rect, Vector2f(200.0f, 310.0f), Vector2f(60.0f, 60.0f));
    StoredMenuImage(parts.Behaviour(badge, GameUIScriptLocalIDOf("Image")), kBadgeColor);
    const ScreenButton play = AddScreenButton(file, sharedFile, parts, *panel.rect, "Play", "menu.play",
                                              Vector2f(0.0f, -60.0f), Vector2f(280.0f, 110.0f));
    MenuPart& hint = parts.Child("Hint", *panel.rect, Vector2f(120.0f, -140.0f), Vector2f(40.0f, 40.0f));
    StoredMenuImage(parts.Behaviour(hint, GameUIScriptLocalIDOf("Image")), kHintColor);
    MonoBehaviour* hintBehaviour = parts.Behaviour(hint, GameScriptLocalIDOf("HintMover"));
    MenuPart& link = parts.Child("Store Link", *panel.rect, Vector2f(0.0f, -300.0f), Vector2f(200.0f, 60.0f));
    StoredMenuImage(parts.Behaviour(link, GameUIScriptLocalIDOf("Image")), kScreenButtonColor);
    MonoBehaviour* linkBehaviour = parts.Behaviour(link, GameScriptLocalIDOf("PlatformLinkButton"));

    // A null at any of these steps is caught by the one check below, which fills the logo's text
    // last, once the other parts are known to exist.
    HintMover* mover = hintBehaviour != nullptr ? MakeStoredInstance<HintMover>(*hintBehaviour) : nullptr;
    if (play.button == nullptr || mover == nullptr || linkBehaviour == nullptr ||
        !StoredMenuText(file, sharedFile, logoText, logoLabel, "game.title", 96))
        return false;
    // The click is stored as a method name on the menu behaviour, so renaming that method means
    // changing this string too.
    ListenForClick(*play.button, *screen.behaviours[0], "Play");
    // The menu and the hint's mover refer to each other; the other direction is set with the
    // menu's fields below.
    mover->menu = menu;
    menu->panel = GameWrapperOf<OrvixEngine::GameObject>(*panel.gameObject);
    menu->logo = GameWrapperOf<OrvixEngine::GameObject>(*logo.gameObject);
    menu->badge = GameWrapperOf<OrvixEngine::GameObject>(*badge.gameObject);
    menu->hint = mover;
    // Writing comes last, when all parts exist and their fields are filled. The failures above
    // return before it, and the caller then does not write the file.
    WriteScreenCanvas(file, screen, parts);
    return true;
}

// The exit screen: the pausing overlay holds the game behind a panel with three buttons: continue
// and back resume it, the link asks the grown-up gate before it leaves the game.
bool AddExitScreen(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    if (!MakeScreenCanvas(file, "Pausing Overlay", "PausingOverlay", screen))
        return false;
    MenuCanvas parts(file, 100);
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kPanelColor);
    // Each row gives the object's name, its text key, the overlay's method to call and its height.
    // Rows 140 apart with buttons 100 high leave gaps of 40.
    if (!AddButtonColumn(file, sharedFile, parts, *panel.rect,
                         {{"Continue", "exit.continue", "OnContinue", 140.0f},
                          {"Back", "exit.back", "OnBack", 0.0f},
                          {"Link", "exit.link", "AskForLink", -140.0f}},
                         Vector2f(320.0f, 100.0f), *screen.behaviours[0]))
        return false;
    WriteScreenCanvas(file, screen, parts);
    return true;
}
} // namespace

void AppendMenuScenes(std::vector<std::string>& scenes)
{
    // The scene is named by the same constant as the canvas object, which is what lets the menu
    // find its object. The main menu has to come before the exit scene to match "level6" and
    // "level7".
    scenes.push_back(std::string("Assets/Scenes/") + MainMenu::kObjectName + ".orvix");
    scenes.push_back(std::string("Assets/Scenes/") + MainMenu::kExitScene + ".orvix");
}

bool WriteMenuScenes(const std::string& dataFolder)
{
    DemoFile menu;
    AddSceneSettings(menu, kMenuLevelFile);
    const int32_t menuShared = menu.AddExternal(kGameSharedAssets);
    // The chain stops at the first failure, so the file is written only when both the services and
    // the menu went in.
    if (!AddServicesObject(menu, menuShared, 20) || !AddMainMenu(menu, menuShared) ||
        !menu.Write(dataFolder + "/" + kMenuLevelFile))
    {
        PrintConsole("GameContentBuilder: the main menu could not be written\n");
        return false;
    }
    // The main menu's file is already in the data folder here, and a failure from now on leaves it
    // there.
    DemoFile exitScene;
    AddSceneSettings(exitScene, kExitLevelFile);
    const int32_t exitShared = exitScene.AddExternal(kGameSharedAssets);
    if (!AddServicesObject(exitScene, exitShared, 20) || !AddExitScreen(exitScene, exitShared))
        return false;
    if (!exitScene.Write(dataFolder + "/" + kExitLevelFile))
    {
        PrintConsole("GameContentBuilder: the exit scene could not be written\n");
        return false;
    }
    return true;
}
