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
#include "Managed/UI/Graphics/GraphicRaycaster.h"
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
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTexts.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
const char kMenuLevelFile[] = "level5";
const char kExitLevelFile[] = "level6";
// Over the title canvas, which sits at 0.
const int16_t kMenuSortingOrder = 10;
const float kMenuPlaneDistance = 2.0f;
const OrvixEngine::Color kPanelColor = {0.0f, 0.0f, 0.0f, 0.35f};
const OrvixEngine::Color kButtonColor = {0.98f, 0.78f, 0.3f, 1.0f};
const OrvixEngine::Color kInkColor = {0.22f, 0.16f, 0.1f, 1.0f};
const OrvixEngine::Color kBadgeColor = {0.85f, 0.2f, 0.2f, 1.0f};
const OrvixEngine::Color kHintColor = {1.0f, 1.0f, 1.0f, 0.8f};

// One object of the menu's canvas: a rect centred at the position from its parent's centre, with
// its canvas renderer, at local IDs from id (the game object, its rect, the renderer, then the
// behaviours in the order they are asked for).
struct MenuPart
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    int64_t id = 0;
    std::vector<std::pair<Orvix::Component*, int64_t>> behaviours;
};

class MenuCanvas
{
public:
    MenuCanvas(DemoFile& file, int64_t firstID) : m_File(file), m_NextID(firstID) {}

    MenuPart& Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size)
    {
        m_Parts.emplace_back();
        MenuPart& part = m_Parts.back();
        part.id = m_NextID;
        m_NextID += 10;
        part.gameObject = MakeCanvasChild(name, parent, part.rect, part.renderer);
        part.rect->SetSizeDelta(size);
        part.rect->SetAnchoredPosition(centre);
        s_FileReferences->AddMade(*part.gameObject, part.id);
        s_FileReferences->AddMade(*part.rect, part.id + 1);
        s_FileReferences->AddMade(*part.renderer, part.id + 2);
        return part;
    }
    // A behaviour of the script at that local ID of the global managers' assets (-1: none).
    MonoBehaviour* Behaviour(MenuPart& part, int64_t scriptLocalID)
    {
        if (scriptLocalID < 0)
            return nullptr;
        MonoBehaviour* behaviour = MakeScriptBehaviour(m_File, scriptLocalID);
        part.behaviours.push_back({behaviour, part.id + 3 + int64_t(part.behaviours.size())});
        return behaviour;
    }
    // The behaviours join their objects (and the file) without the awakening an addition brings;
    // components go first, since a game object's destruction leaves its components to their own.
    void Write()
    {
        for (MenuPart& part : m_Parts)
        {
            for (const auto& behaviour : part.behaviours)
                AttachDetached(m_File, *part.gameObject, {behaviour});
            m_File.Add(part.renderer, part.id + 2);
        }
        for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
            m_File.Add(it->rect, it->id + 1);
        for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
            m_File.Add(it->gameObject, it->id);
    }

private:
    DemoFile& m_File;
    int64_t m_NextID;
    std::list<MenuPart> m_Parts;
};

OrvixEngine::UI::Image* StoredMenuImage(MonoBehaviour* behaviour, const OrvixEngine::Color& color)
{
    auto* image = behaviour != nullptr ? MakeStoredInstance<OrvixEngine::UI::Image>(*behaviour) : nullptr;
    if (image != nullptr)
        image->m_Color = color;
    return image;
}

// A text in font A whose label gives it the key's text at start-up; the key shows until then.
bool StoredMenuText(DemoFile& file, int32_t sharedFile, MonoBehaviour* textBehaviour, MonoBehaviour* labelBehaviour,
                    const char* key, int32_t fontSize)
{
    auto* text = textBehaviour != nullptr ? MakeStoredInstance<OrvixEngine::UI::Text>(*textBehaviour) : nullptr;
    auto* label = labelBehaviour != nullptr ? MakeStoredInstance<LocalizedLabel>(*labelBehaviour) : nullptr;
    if (text == nullptr || label == nullptr)
        return false;
    auto* font = GameFileObject<TextRendering::Font>(file, sharedFile, GameTitleFontLocalID(0));
    text->m_FontData->font = GameWrapperOf<OrvixEngine::Font>(*font);
    text->m_FontData->fontSize = fontSize;
    text->m_FontData->alignment = OrvixEngine::TextAnchor::MiddleCenter;
    text->m_Color = kInkColor;
    label->textKey = KestromStringFromUTF8(key);
    text->m_Text = label->textKey;
    return true;
}

// The button's click calls the method of the target's script.
void ListenForClick(OrvixEngine::UI::Button& button, MonoBehaviour& target, const char* method)
{
    auto* listener = OrvixEngine::Events::SerializedListener::New();
    listener->m_Target = GameWrapperOf<OrvixEngine::Object>(target);
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = OrvixEngine::Events::ListenerArgumentMode::NoArgument;
    listener->m_ListenerState = OrvixEngine::Events::ListenerCallState::RuntimeOnly;
    button.get_onClick()->m_SerializedListeners->m_Entries->Add(listener);
}

// A screen's canvas over a reference of 600 x 800, in front of the title and fitted to the screen
// like it, with the screen's behaviour, at local IDs 10 to 16; written by WriteScreenCanvas once
// its parts are.
struct ScreenCanvas
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = nullptr;
    // The screen's behaviour, the scaler, the adapter and the raycaster that lets taps reach the
    // buttons.
    MonoBehaviour* behaviours[4] = {};
};

bool MakeScreenCanvas(DemoFile& file, const char* name, const char* script, ScreenCanvas& made)
{
    made.gameObject = MakeOverlayCanvas(made.rect, made.canvas);
    made.gameObject->SetName(name);
    made.canvas->SetSortingOrder(kMenuSortingOrder);
    made.canvas->m_PlaneDistance = kMenuPlaneDistance;
    const int64_t scripts[] = {GameScriptLocalIDOf(script), GameUIScriptLocalIDOf("CanvasScaler"),
                               GameScriptLocalIDOf("CanvasAdapter"), GameUIScriptLocalIDOf("GraphicRaycaster")};
    static_assert(std::size(scripts) == std::size(decltype(ScreenCanvas::behaviours){}), "a behaviour a script");
    for (size_t i = 0; i < std::size(scripts); ++i)
    {
        made.behaviours[i] = scripts[i] < 0 ? nullptr : MakeScriptBehaviour(file, scripts[i]);
        if (made.behaviours[i] == nullptr)
            return false;
    }
    auto* scaler = MakeStoredInstance<OrvixEngine::UI::CanvasScaler>(*made.behaviours[1]);
    if (scaler == nullptr || MakeStoredInstance<CanvasAdapter>(*made.behaviours[2]) == nullptr ||
        MakeStoredInstance<OrvixEngine::UI::GraphicRaycaster>(*made.behaviours[3]) == nullptr)
        return false;
    scaler->scaleMode = OrvixEngine::UI::ScaleMode::ScaleWithScreen;
    s_FileReferences->AddMade(*made.gameObject, 10);
    s_FileReferences->AddMade(*made.rect, 11);
    s_FileReferences->AddMade(*made.canvas, 12);
    return true;
}

void WriteScreenCanvas(DemoFile& file, ScreenCanvas& made, MenuCanvas& parts)
{
    AttachDetached(
        file, *made.gameObject,
        {{made.behaviours[0], 13}, {made.behaviours[1], 14}, {made.behaviours[2], 15}, {made.behaviours[3], 16}});
    parts.Write();
    file.Add(made.canvas, 12);
    file.Add(made.rect, 11);
    file.Add(made.gameObject, 10);
}

// A button with its image in the colour and a localised caption in font A.
struct ScreenButton
{
    MenuPart* part = nullptr;
    OrvixEngine::UI::Button* button = nullptr;
};

ScreenButton AddScreenButton(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, UI::RectTransform& parent,
                             const char* name, const char* key, Vector2f centre, Vector2f size)
{
    ScreenButton made;
    MenuPart& part = parts.Child(name, parent, centre, size);
    MonoBehaviour* image = parts.Behaviour(part, GameUIScriptLocalIDOf("Image"));
    MonoBehaviour* button = parts.Behaviour(part, GameUIScriptLocalIDOf("Button"));
    MenuPart& caption = parts.Child("Caption", *part.rect, Vector2f(0.0f, 0.0f), size);
    MonoBehaviour* text = parts.Behaviour(caption, GameUIScriptLocalIDOf("Text"));
    MonoBehaviour* label = parts.Behaviour(caption, GameScriptLocalIDOf("LocalizedLabel"));
    if (StoredMenuImage(image, kButtonColor) == nullptr || button == nullptr ||
        !StoredMenuText(file, sharedFile, text, label, key, int32_t(size.y * 0.55f)))
        return made;
    made.button = MakeStoredInstance<OrvixEngine::UI::Button>(*button);
    if (made.button != nullptr)
        made.button->m_TargetGraphic = GameWrapperOf<OrvixEngine::UI::Graphic>(*image);
    made.part = &part;
    return made;
}

// The canvas "MainMenu" (the menu finds its object by its scene's name) over a reference of 600 x
// 800, the panel across it with the logo, the badge, the play button, the hint and the store link.
bool AddMainMenu(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    if (!MakeScreenCanvas(file, MainMenu::kObjectName, "MainMenu", screen))
        return false;
    MainMenu* menu = MakeStoredInstance<MainMenu>(*screen.behaviours[0]);
    if (menu == nullptr)
        return false;

    MenuCanvas parts(file, 100);
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kPanelColor);
    MenuPart& logo = parts.Child("Logo", *panel.rect, Vector2f(0.0f, 220.0f), Vector2f(520.0f, 140.0f));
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
    StoredMenuImage(parts.Behaviour(link, GameUIScriptLocalIDOf("Image")), kButtonColor);
    MonoBehaviour* linkBehaviour = parts.Behaviour(link, GameScriptLocalIDOf("PlatformLinkButton"));

    HintMover* mover = hintBehaviour != nullptr ? MakeStoredInstance<HintMover>(*hintBehaviour) : nullptr;
    if (play.button == nullptr || mover == nullptr || linkBehaviour == nullptr ||
        !StoredMenuText(file, sharedFile, logoText, logoLabel, "game.title", 96))
        return false;
    ListenForClick(*play.button, *screen.behaviours[0], "Play");
    mover->menu = menu;
    menu->panel = GameWrapperOf<OrvixEngine::GameObject>(*panel.gameObject);
    menu->logo = GameWrapperOf<OrvixEngine::GameObject>(*logo.gameObject);
    menu->badge = GameWrapperOf<OrvixEngine::GameObject>(*badge.gameObject);
    menu->hint = mover;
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
    const struct
    {
        const char* name;
        const char* key;
        const char* method;
        float y;
    } buttons[] = {{"Continue", "exit.continue", "OnContinue", 140.0f},
                   {"Back", "exit.back", "OnBack", 0.0f},
                   {"Link", "exit.link", "AskForLink", -140.0f}};
    for (const auto& b : buttons)
    {
        const ScreenButton made = AddScreenButton(file, sharedFile, parts, *panel.rect, b.name, b.key,
                                                  Vector2f(0.0f, b.y), Vector2f(320.0f, 100.0f));
        if (made.button == nullptr)
            return false;
        ListenForClick(*made.button, *screen.behaviours[0], b.method);
    }
    WriteScreenCanvas(file, screen, parts);
    return true;
}
} // namespace

void AppendMenuScenes(std::vector<std::string>& scenes)
{
    scenes.push_back(std::string("Assets/Scenes/") + MainMenu::kObjectName + ".orvix");
    scenes.push_back(std::string("Assets/Scenes/") + MainMenu::kExitScene + ".orvix");
}

bool WriteMenuScenes(const std::string& dataFolder)
{
    DemoFile menu;
    AddSceneSettings(menu, kMenuLevelFile);
    const int32_t menuShared = menu.AddExternal(kGameSharedAssets);
    if (!AddServicesObject(menu, menuShared, 20) || !AddMainMenu(menu, menuShared) ||
        !menu.Write(dataFolder + "/" + kMenuLevelFile))
    {
        PrintConsole("GameContentBuilder: the main menu could not be written\n");
        return false;
    }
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
