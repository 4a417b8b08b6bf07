// The persistent popups' canvases, their scripts' stored fields filled through live instances.
#include "Tools/GameContent/GamePopupsContent.h"

#include <string>

#include "Game/Scripts/Screens/LinksMenu.h"
#include "Game/Scripts/Screens/PausingOverlay.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/UI/Canvas.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameScreenParts.h"

using namespace DemoAuthoring;

namespace
{
// Over the screens (10) and the hint (5): the gate answers whatever asked for it.
const int16_t kLinksSortingOrder = 20, kGateSortingOrder = 30;
const OrvixEngine::Color kGatePanelColor = {0.95f, 0.93f, 0.88f, 1.0f};
const OrvixEngine::Color kGateSuccessColor = {0.55f, 0.85f, 0.55f, 1.0f};
const OrvixEngine::Color kGateErrorColor = {0.9f, 0.35f, 0.3f, 1.0f};
const OrvixEngine::Color kLinksPanelColor = {0.0f, 0.0f, 0.0f, 0.6f};
// The pad fits the 600 x 450 of the reference a landscape screen shows.
const Vector2f kPadKeySize(120.0f, 70.0f);

// A button showing its caption as it is (digits and marks need no translation), its click calling
// the method of the target with no argument or, when argument is not negative, with that integer.
OrvixEngine::UI::Button* AddPlainButton(DemoFile& file, int32_t sharedFile, MenuCanvas& parts,
                                        UI::RectTransform& parent, const std::string& name, const char* caption,
                                        Vector2f centre, Vector2f size, MonoBehaviour& target, const char* method,
                                        int32_t argument = -1)
{
    MenuPart& part = parts.Child(name.c_str(), parent, centre, size);
    MonoBehaviour* image = parts.Behaviour(part, GameUIScriptLocalIDOf("Image"));
    MonoBehaviour* buttonBehaviour = parts.Behaviour(part, GameUIScriptLocalIDOf("Button"));
    MenuPart& captionPart = parts.Child("Caption", *part.rect, Vector2f(0.0f, 0.0f), size);
    OrvixEngine::UI::Text* text = StoredScreenText(
        file, sharedFile, parts.Behaviour(captionPart, GameUIScriptLocalIDOf("Text")), int32_t(size.y * 0.55f));
    if (StoredMenuImage(image, kScreenButtonColor) == nullptr || buttonBehaviour == nullptr || text == nullptr)
        return nullptr;
    text->m_Text = KestromStringFromUTF8(caption);
    auto* button = MakeStoredInstance<OrvixEngine::UI::Button>(*buttonBehaviour);
    if (button == nullptr)
        return nullptr;
    button->m_TargetGraphic = GameWrapperOf<OrvixEngine::UI::Graphic>(*image);
    ListenForClick(*button, target, method);
    if (argument >= 0)
    {
        auto* entries = button->get_onClick()->m_SerializedListeners->m_Entries;
        OrvixEngine::Events::SerializedListener* listener = (*entries)[entries->Count() - 1];
        listener->m_Mode = OrvixEngine::Events::ListenerArgumentMode::IntArgument;
        listener->m_Arguments->m_IntArgument = argument;
    }
    return button;
}

// The gate: a pale panel with the entry above a pad of 1 to 9 in three rows and 0 below, a close
// button at its top right. The panel turns green for a year that passes, red for one that does not.
bool AddGate(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    screen.id = 100;
    if (!MakeScreenCanvas(file, "Gate Popup", "PopupManager", screen))
        return false;
    screen.canvas->SetSortingOrder(kGateSortingOrder);
    PopupManager* gate = MakeStoredInstance<PopupManager>(*screen.behaviours[0]);
    if (gate == nullptr)
        return false;
    MenuCanvas parts(file, 200);
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(560.0f, 440.0f));
    OrvixEngine::UI::Image* background =
        StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kGatePanelColor);
    MenuPart& entry = parts.Child("Entry", *panel.rect, Vector2f(0.0f, 165.0f), Vector2f(400.0f, 70.0f));
    OrvixEngine::UI::Text* digits =
        StoredScreenText(file, sharedFile, parts.Behaviour(entry, GameUIScriptLocalIDOf("Text")), 50);
    if (background == nullptr || digits == nullptr)
        return false;
    gate->panel = GameWrapperOf<OrvixEngine::GameObject>(*panel.gameObject);
    gate->background = background;
    gate->digits = digits;
    gate->normalColor = kGatePanelColor;
    gate->successColor = kGateSuccessColor;
    gate->errorColor = kGateErrorColor;
    // No code built into the game opens every level.
    gate->hiddenCode = KestromStringFromUTF8("");
    for (int32_t digit = 0; digit <= 9; ++digit)
    {
        const int32_t at = digit == 0 ? 10 : digit - 1;
        const Vector2f centre = digit == 0 ? Vector2f(0.0f, -165.0f)
                                           : Vector2f(-140.0f + 140.0f * float(at % 3), 80.0f - 80.0f * float(at / 3));
        const std::string name = "Digit " + std::to_string(digit);
        if (AddPlainButton(file, sharedFile, parts, *panel.rect, name, std::to_string(digit).c_str(), centre,
                           kPadKeySize, *screen.behaviours[0], "AppendDigit", digit) == nullptr)
            return false;
    }
    if (AddPlainButton(file, sharedFile, parts, *panel.rect, "Close", "X", Vector2f(230.0f, 170.0f),
                       Vector2f(60.0f, 60.0f), *screen.behaviours[0], "Close") == nullptr)
        return false;
    WriteScreenCanvas(file, screen, parts);
    return true;
}

// The links menu: eight numbered link buttons in two columns and a close button below them.
bool AddLinksMenu(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    screen.id = 500;
    if (!MakeScreenCanvas(file, "Links Menu", "LinksMenu", screen))
        return false;
    screen.canvas->SetSortingOrder(kLinksSortingOrder);
    if (MakeStoredInstance<LinksMenu>(*screen.behaviours[0]) == nullptr)
        return false;
    MenuCanvas parts(file, 600);
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kLinksPanelColor);
    for (int32_t link = 1; link <= LinksMenu::kLinkCount; ++link)
    {
        const int32_t at = link - 1;
        const Vector2f centre(at % 2 == 0 ? -140.0f : 140.0f, 270.0f - 130.0f * float(at / 2));
        const std::string number = std::to_string(link);
        if (AddPlainButton(file, sharedFile, parts, *panel.rect, "Link " + number, number.c_str(), centre,
                           Vector2f(240.0f, 100.0f), *screen.behaviours[0], ("OpenLink" + number).c_str()) == nullptr)
            return false;
    }
    if (AddPlainButton(file, sharedFile, parts, *panel.rect, "Close", "X", Vector2f(0.0f, -300.0f),
                       Vector2f(100.0f, 100.0f), *screen.behaviours[0], "Close") == nullptr)
        return false;
    WriteScreenCanvas(file, screen, parts);
    return true;
}
} // namespace

bool AddPopupsContent(DemoFile& file, int32_t sharedFile)
{
    MonoBehaviour* panel = GameScriptBehaviourOf(file, "PersistentPanel");
    if (!AddGate(file, sharedFile) || !AddLinksMenu(file, sharedFile) || panel == nullptr ||
        MakeStoredInstance<PersistentPanel>(*panel) == nullptr)
        return false;
    AddFlowObject(file, "Persistent Panel", 900, {panel});
    return true;
}
