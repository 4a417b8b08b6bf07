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

// The button's click calls the menu's Play.
void ListenForPlay(OrvixEngine::UI::Button& button, MonoBehaviour& menu)
{
    auto* listener = OrvixEngine::Events::SerializedListener::New();
    listener->m_Target = GameWrapperOf<OrvixEngine::Object>(menu);
    listener->m_MethodName = KestromStringFromUTF8("Play");
    listener->m_Mode = OrvixEngine::Events::ListenerArgumentMode::NoArgument;
    listener->m_ListenerState = OrvixEngine::Events::ListenerCallState::RuntimeOnly;
    button.get_onClick()->m_SerializedListeners->m_Entries->Add(listener);
}

// The canvas "MainMenu" (the menu finds its object by its scene's name) over a reference of 600 x
// 800, the panel across it with the logo, the badge, the play button, the hint and the store link.
bool AddMainMenu(DemoFile& file, int32_t sharedFile)
{
    UI::RectTransform* canvasRect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* canvasObject = MakeOverlayCanvas(canvasRect, canvas);
    canvasObject->SetName(MainMenu::kObjectName);
    canvas->SetSortingOrder(kMenuSortingOrder);
    // In front of the title, and fitted to the screen like it.
    canvas->m_PlaneDistance = kMenuPlaneDistance;
    MonoBehaviour* menuBehaviour = MakeScriptBehaviour(file, GameScriptLocalIDOf("MainMenu"));
    MonoBehaviour* scalerBehaviour = MakeScriptBehaviour(file, GameUIScriptLocalIDOf("CanvasScaler"));
    MonoBehaviour* adapterBehaviour = MakeScriptBehaviour(file, GameScriptLocalIDOf("CanvasAdapter"));
    MainMenu* menu = MakeStoredInstance<MainMenu>(*menuBehaviour);
    auto* scaler = MakeStoredInstance<OrvixEngine::UI::CanvasScaler>(*scalerBehaviour);
    if (menu == nullptr || scaler == nullptr || MakeStoredInstance<CanvasAdapter>(*adapterBehaviour) == nullptr)
        return false;
    scaler->scaleMode = OrvixEngine::UI::ScaleMode::ScaleWithScreen;
    s_FileReferences->AddMade(*canvasObject, 10);
    s_FileReferences->AddMade(*canvasRect, 11);
    s_FileReferences->AddMade(*canvas, 12);

    MenuCanvas parts(file, 100);
    MenuPart& panel = parts.Child("Panel", *canvasRect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kPanelColor);
    MenuPart& logo = parts.Child("Logo", *panel.rect, Vector2f(0.0f, 220.0f), Vector2f(520.0f, 140.0f));
    MonoBehaviour* logoText = parts.Behaviour(logo, GameUIScriptLocalIDOf("Text"));
    MonoBehaviour* logoLabel = parts.Behaviour(logo, GameScriptLocalIDOf("LocalizedLabel"));
    MenuPart& badge = parts.Child("Badge", *panel.rect, Vector2f(200.0f, 310.0f), Vector2f(60.0f, 60.0f));
    StoredMenuImage(parts.Behaviour(badge, GameUIScriptLocalIDOf("Image")), kBadgeColor);
    MenuPart& play = parts.Child("Play", *panel.rect, Vector2f(0.0f, -60.0f), Vector2f(280.0f, 110.0f));
    MonoBehaviour* playImage = parts.Behaviour(play, GameUIScriptLocalIDOf("Image"));
    MonoBehaviour* playButton = parts.Behaviour(play, GameUIScriptLocalIDOf("Button"));
    MenuPart& caption = parts.Child("Caption", *play.rect, Vector2f(0.0f, 0.0f), Vector2f(280.0f, 110.0f));
    MonoBehaviour* captionText = parts.Behaviour(caption, GameUIScriptLocalIDOf("Text"));
    MonoBehaviour* captionLabel = parts.Behaviour(caption, GameScriptLocalIDOf("LocalizedLabel"));
    MenuPart& hint = parts.Child("Hint", *panel.rect, Vector2f(120.0f, -140.0f), Vector2f(40.0f, 40.0f));
    StoredMenuImage(parts.Behaviour(hint, GameUIScriptLocalIDOf("Image")), kHintColor);
    MonoBehaviour* hintBehaviour = parts.Behaviour(hint, GameScriptLocalIDOf("HintMover"));
    MenuPart& link = parts.Child("Store Link", *panel.rect, Vector2f(0.0f, -300.0f), Vector2f(200.0f, 60.0f));
    StoredMenuImage(parts.Behaviour(link, GameUIScriptLocalIDOf("Image")), kButtonColor);
    MonoBehaviour* linkBehaviour = parts.Behaviour(link, GameScriptLocalIDOf("PlatformLinkButton"));

    OrvixEngine::UI::Image* buttonImage = StoredMenuImage(playImage, kButtonColor);
    auto* button = playButton != nullptr ? MakeStoredInstance<OrvixEngine::UI::Button>(*playButton) : nullptr;
    HintMover* mover = hintBehaviour != nullptr ? MakeStoredInstance<HintMover>(*hintBehaviour) : nullptr;
    if (buttonImage == nullptr || button == nullptr || mover == nullptr || linkBehaviour == nullptr ||
        !StoredMenuText(file, sharedFile, logoText, logoLabel, "game.title", 96) ||
        !StoredMenuText(file, sharedFile, captionText, captionLabel, "menu.play", 64))
        return false;
    button->m_TargetGraphic = GameWrapperOf<OrvixEngine::UI::Graphic>(*playImage);
    ListenForPlay(*button, *menuBehaviour);
    mover->menu = menu;
    menu->panel = GameWrapperOf<OrvixEngine::GameObject>(*panel.gameObject);
    menu->logo = GameWrapperOf<OrvixEngine::GameObject>(*logo.gameObject);
    menu->badge = GameWrapperOf<OrvixEngine::GameObject>(*badge.gameObject);
    menu->hint = mover;

    AttachDetached(file, *canvasObject, {{menuBehaviour, 13}, {scalerBehaviour, 14}, {adapterBehaviour, 15}});
    parts.Write();
    file.Add(canvas, 12);
    file.Add(canvasRect, 11);
    file.Add(canvasObject, 10);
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
    // The exit screen: the pausing overlay holds the game while it is up.
    DemoFile exitScene;
    AddSceneSettings(exitScene, kExitLevelFile);
    const int64_t overlayScript = GameScriptLocalIDOf("PausingOverlay");
    if (overlayScript < 0 || !AddServicesObject(exitScene, exitScene.AddExternal(kGameSharedAssets), 20))
        return false;
    AddFlowObject(exitScene, "Pausing Overlay", 10, {MakeScriptBehaviour(exitScene, overlayScript)});
    if (!exitScene.Write(dataFolder + "/" + kExitLevelFile))
    {
        PrintConsole("GameContentBuilder: the exit scene could not be written\n");
        return false;
    }
    return true;
}
