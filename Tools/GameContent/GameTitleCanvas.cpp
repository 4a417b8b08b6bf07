// The levels' title canvas and its localised label.
#include "Tools/GameContent/GameTitleCanvas.h"

#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTexts.h"

using namespace DemoAuthoring;

namespace
{
// The title's scripts, then the main menu's.
const char* const kUIScripts[] = {"CanvasScaler", "Text", "Image", "Button",
                                  // The screens' taps: the raycaster on each screen, the event system
                                  // and its input module on the persistent popups.
                                  "GraphicRaycaster", "OrvixEngine.EventSystems.EventSystem",
                                  "OrvixEngine.EventSystems.StandaloneInputModule",
                                  // The error console's field.
                                  "InputField"};
// Sized for the 600 x 800 reference the adapter gives a 4:3 screen: a band across the top.
const float kTitleHeight = 110.0f;
const float kTitlePlaneDistance = 5.0f;
const float kTitleTop = 24.0f;
const int32_t kTitleFontSize = 64;
const OrvixEngine::Color kTitleColor = {0.22f, 0.16f, 0.1f, 1.0f};
// The title's sorting layer's unique ID; "Default" holds 0.
const uint32_t kTitleSortingLayerID = 1;

// By class name alone: a full name's last part.
int64_t UIScriptLocalIDOf(const char* className)
{
    for (size_t i = 0; i < std::size(kUIScripts); ++i)
    {
        const std::string entry = kUIScripts[i];
        const size_t dot = entry.rfind('.');
        // By full name or by class name alone.
        if (entry == className || (dot != std::string::npos && entry.substr(dot + 1) == className))
            return GameUIScriptLocalID(i);
    }
    return -1;
}

MonoBehaviour* TitleBehaviour(DemoFile& file, int64_t scriptLocalID)
{
    return scriptLocalID < 0 ? nullptr : MakeScriptBehaviour(file, scriptLocalID);
}
} // namespace

const std::vector<std::string>& GameUIScriptClasses()
{
    static const std::vector<std::string> s_Classes(std::begin(kUIScripts), std::end(kUIScripts));
    return s_Classes;
}

void AppendTitleSortingLayers(std::vector<std::pair<std::string, uint32_t>>& layers)
{
    layers.push_back({CanvasAdapter::kSortingLayerName, kTitleSortingLayerID});
}

int64_t GameUIScriptLocalIDOf(const char* className)
{
    return UIScriptLocalIDOf(className);
}

std::string GameLevelTitleKey(const std::string& level)
{
    return level <= "L03" ? "chapter.c1" : "chapter.c2";
}

bool AddTitleCanvas(DemoFile& level, int32_t sharedFile, const std::string& levelName, int64_t firstID)
{
    MonoBehaviour* scalerBehaviour = TitleBehaviour(level, UIScriptLocalIDOf("CanvasScaler"));
    MonoBehaviour* adapterBehaviour = TitleBehaviour(level, GameScriptLocalIDOf("CanvasAdapter"));
    MonoBehaviour* textBehaviour = TitleBehaviour(level, UIScriptLocalIDOf("Text"));
    MonoBehaviour* labelBehaviour = TitleBehaviour(level, GameScriptLocalIDOf("LocalizedLabel"));
    if (scalerBehaviour == nullptr || adapterBehaviour == nullptr || textBehaviour == nullptr ||
        labelBehaviour == nullptr)
        return false;
    auto* scaler = MakeStoredInstance<OrvixEngine::UI::CanvasScaler>(*scalerBehaviour);
    auto* text = MakeStoredInstance<OrvixEngine::UI::Text>(*textBehaviour);
    auto* label = MakeStoredInstance<LocalizedLabel>(*labelBehaviour);
    if (scaler == nullptr || MakeStoredInstance<CanvasAdapter>(*adapterBehaviour) == nullptr || text == nullptr ||
        label == nullptr)
        return false;
    scaler->scaleMode = OrvixEngine::UI::ScaleMode::ScaleWithScreen;
    auto* font = GameFileObject<TextRendering::Font>(level, sharedFile, GameTitleFontLocalID(0));
    text->m_FontData->font = GameWrapperOf<OrvixEngine::Font>(*font);
    text->m_FontData->fontSize = kTitleFontSize;
    text->m_FontData->alignment = OrvixEngine::TextAnchor::MiddleCenter;
    text->m_Color = kTitleColor;
    // The label writes the text at start-up; the key shows until then.
    label->textKey = KestromStringFromUTF8(GameLevelTitleKey(levelName).c_str());
    text->m_Text = label->textKey;

    UI::RectTransform* canvasRect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* canvasObject = MakeOverlayCanvas(canvasRect, canvas);
    canvasObject->SetName("Title Canvas");
    // Half way from the camera to the pieces' plane, so that the title draws over them.
    canvas->m_PlaneDistance = kTitlePlaneDistance;
    UI::RectTransform* titleRect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    GameObject* title = MakeCanvasChild("Title", *canvasRect, titleRect, renderer);
    titleRect->SetAnchorMin(Vector2f(0.0f, 1.0f));
    titleRect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    titleRect->SetPivot(Vector2f(0.5f, 1.0f));
    titleRect->SetSizeDelta(Vector2f(0.0f, kTitleHeight));
    titleRect->SetAnchoredPosition(Vector2f(0.0f, -kTitleTop));

    const std::pair<Object*, int64_t> made[] = {{canvasObject, firstID},   {canvasRect, firstID + 1},
                                                {canvas, firstID + 2},     {title, firstID + 10},
                                                {titleRect, firstID + 11}, {renderer, firstID + 12}};
    for (const auto& [object, id] : made)
        s_FileReferences->AddMade(*object, id);
    AttachDetached(level, *canvasObject, {{scalerBehaviour, firstID + 3}, {adapterBehaviour, firstID + 4}});
    AttachDetached(level, *title, {{textBehaviour, firstID + 13}, {labelBehaviour, firstID + 14}});
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& [object, id] : {made[5], made[4], made[2], made[1], made[0], made[3]})
        level.Add(object, id);
    return true;
}
