// The error panel's prefab and the levels' reporters, their scripts' stored fields filled through
// live instances.
#include "Tools/GameContent/GameErrorContent.h"

#include "Game/Scripts/Common/ErrorReporter.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameScreenParts.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
// Clear of the shared assets' other objects and of the levels'.
const int64_t kErrorPanelPrefabLocalID = 6000, kErrorPanelPartsLocalID = 6100, kErrorReporterLocalID = 6000,
              kErrorConsolePrefabLocalID = 6200, kErrorConsolePartsLocalID = 6300;
// Much smaller than the error panel's 36, as the console has to hold many log lines.
const int32_t kErrorConsoleFontSize = 14;
// The background of both the panel and the console's field; at 0.85 alpha the level still shows
// through faintly.
const OrvixEngine::Color kErrorPanelColor = {0.1f, 0.1f, 0.12f, 0.85f};
const OrvixEngine::Color kErrorTextColor = {1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

// Builds the canvas with its ErrorPanel script first, then hangs the background, the type text and
// the buttons under it, and writes the whole at the end. Each early false leaves before
// WriteScreenCanvas, so the prefab is not complete in the file then.
bool AddErrorPanelPrefab(DemoFile& shared)
{
    ScreenCanvas screen;
    // Set before MakeScreenCanvas, which fills in the rest of the screen, such as the rect and
    // behaviours used below.
    screen.id = kErrorPanelPrefabLocalID;
    if (!MakeScreenCanvas(shared, "Error Panel", "ErrorPanel", screen) ||
        MakeStoredInstance<ErrorPanel>(*screen.behaviours[0]) == nullptr)
        return false;
    MenuCanvas parts(shared, kErrorPanelPartsLocalID);
    MenuPart& panel = parts.Child("Panel", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 450.0f));
    if (StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kErrorPanelColor) == nullptr)
        return false;
    // The panel adds the exception's type to this text's own.
    MenuPart& type =
        parts.Child(ErrorPanel::kTypeTextName, *panel.rect, Vector2f(0.0f, 100.0f), Vector2f(560.0f, 60.0f));
    // File 0 is the file being written: the prefab lives in the shared assets themselves, so what
    // it refers to there needs no other file's index.
    OrvixEngine::UI::Text* text = StoredScreenText(shared, 0, parts.Behaviour(type, GameUIScriptLocalIDOf("Text")), 36);
    if (text == nullptr)
        return false;
    // The trailing space separates the label from the type that follows it.
    text->m_Text = KestromStringFromUTF8("Error: ");
    text->m_Color = kErrorTextColor;
    // The third entry of each button names a method called on the ErrorPanel behaviour, so
    // renaming one there means changing it here. The centres lie 100 apart and the buttons are 80
    // high, which leaves a gap of 20.
    if (!AddButtonColumn(shared, 0, parts, *panel.rect,
                         {{"Quit", "error.quit", "ConfirmQuit", -20.0f}, {"Help", "error.help", "OpenLink", -120.0f}},
                         Vector2f(280.0f, 80.0f), *screen.behaviours[0]))
        return false;
    WriteScreenCanvas(shared, screen, parts);
    return true;
}

bool AddErrorConsolePrefab(DemoFile& shared)
{
    ScreenCanvas screen;
    screen.id = kErrorConsolePrefabLocalID;
    ErrorConsole* console = nullptr;
    // The instance is assigned inside the condition, so it is only made once the canvas exists,
    // and console is not null past this test.
    if (!MakeScreenCanvas(shared, "Error Console", "ErrorConsole", screen) ||
        (console = MakeStoredInstance<ErrorConsole>(*screen.behaviours[0])) == nullptr)
        return false;
    MenuCanvas parts(shared, kErrorConsolePartsLocalID);
    // As wide as the error panel. Centred at -100 and 250 high, it reaches from 25 down to -225,
    // level with the bottom edge of the 450 high panel.
    MenuPart& fieldPart = parts.Child("Field", *screen.rect, Vector2f(0.0f, -100.0f), Vector2f(600.0f, 250.0f));
    if (StoredMenuImage(parts.Behaviour(fieldPart, GameUIScriptLocalIDOf("Image")), kErrorPanelColor) == nullptr)
        return false;
    // The input field sits on the same part as the image, which serves as its background.
    MonoBehaviour* fieldBehaviour = parts.Behaviour(fieldPart, GameUIScriptLocalIDOf("InputField"));
    auto* field =
        fieldBehaviour != nullptr ? MakeStoredInstance<OrvixEngine::UI::InputField>(*fieldBehaviour) : nullptr;
    // A child of the field, 20 narrower and 10 lower than it, which leaves a margin of 10 at the
    // sides and 5 above and below.
    MenuPart& textPart = parts.Child("Text", *fieldPart.rect, Vector2f(0.0f, 0.0f), Vector2f(580.0f, 240.0f));
    OrvixEngine::UI::Text* text =
        StoredScreenText(shared, 0, parts.Behaviour(textPart, GameUIScriptLocalIDOf("Text")), kErrorConsoleFontSize);
    if (field == nullptr || text == nullptr)
        return false;
    // The reporter appends every log line; the player reads them, and may select and copy them.
    text->m_FontData->alignment = OrvixEngine::TextAnchor::LowerLeft;
    text->m_Color = kErrorTextColor;
    // The field shows its value through this text, so the two have to be linked here; the text
    // part being its child does not do that.
    field->m_TextDisplay = text;
    field->m_LineMode = OrvixEngine::UI::InputLineMode::LinesSubmitOnReturn;
    field->m_ReadOnly = true;
    field->m_Value = KestromStringFromUTF8("");
    // The console script reaches the field through this reference.
    console->field = field;
    WriteScreenCanvas(shared, screen, parts);
    return true;
}

// Adds one reporter object to a level. It only refers to the two prefabs, so AddErrorPanelPrefab
// and AddErrorConsolePrefab have to put them into the shared assets under the same IDs. The
// reporter's own ID is also 6000, which does not clash because local IDs count within one file.
bool AddErrorReporter(DemoFile& level, int32_t sharedFile)
{
    const int64_t script = GameScriptLocalIDOf("ErrorReporter");
    if (script < 0)
        return false;
    MonoBehaviour* behaviour = MakeScriptBehaviour(level, script);
    ErrorReporter* reporter = MakeStoredInstance<ErrorReporter>(*behaviour);
    if (reporter == nullptr)
        return false;
    reporter->panelPrefab = GameWrapperOf<OrvixEngine::GameObject>(
        *GameFileObject<GameObject>(level, sharedFile, kErrorPanelPrefabLocalID));
    reporter->consolePrefab = GameWrapperOf<OrvixEngine::GameObject>(
        *GameFileObject<GameObject>(level, sharedFile, kErrorConsolePrefabLocalID));
    // Off as authored: a build that reports names its https address here.
    reporter->endpoint = KestromStringFromUTF8("");
    // The console stays hidden as authored, though its prefab is still referenced and so can be
    // shown by setting this field alone.
    reporter->showConsole = false;
    AddFlowObject(level, "Error Reporter", kErrorReporterLocalID, {behaviour});
    return true;
}
