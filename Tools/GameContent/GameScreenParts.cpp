// The parts of the game's screen canvases.
#include "Tools/GameContent/GameScreenParts.h"

#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/StandaloneInputModule.h"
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
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTexts.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

// Gives the game's screens their building blocks: a canvas with its standard scripts, child parts
// with their behaviours, stored texts and images, and button listeners. A caller sets the canvas
// ID, calls MakeScreenCanvas, adds parts through a MenuCanvas, fills in fields and listeners, and
// ends with WriteScreenCanvas. Local IDs are registered when objects are made, while writing waits
// until the end, so parts can refer to each other in any direction. Changes to a field have to
// come before that last call.
const OrvixEngine::Color kScreenButtonColor = {0.98f, 0.78f, 0.3f, 1.0f};
const OrvixEngine::Color kScreenInkColor = {0.22f, 0.16f, 0.1f, 1.0f};

namespace
{
const float kScreenPlaneDistance = 2.0f;
} // namespace

// Each part reserves ten IDs: the object, its rect, its renderer, then up to seven behaviours from
// + 3. Callers keep the returned reference while they add more parts, as AddScreenButton does with
// the button and its caption, so m_Parts has to be a container that leaves references valid when
// it grows.
MenuPart& MenuCanvas::Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size)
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

// A negative script ID gives null, which the StoredMenu functions accept, so a caller can pass the
// result straight on and test once. IDs follow the order of the calls: on a part at 9100 the first
// behaviour is 9103 and the second 9104.
MonoBehaviour* MenuCanvas::Behaviour(MenuPart& part, int64_t scriptLocalID)
{
    if (scriptLocalID < 0)
        return nullptr;
    MonoBehaviour* behaviour = MakeScriptBehaviour(m_File, scriptLocalID);
    const int64_t id = part.id + 3 + int64_t(part.behaviours.size());
    // Known by its ID at once: a behaviour written before it may refer to it, and the file writes
    // each object as it is added.
    s_FileReferences->AddMade(*behaviour, id);
    part.behaviours.push_back({behaviour, id});
    return behaviour;
}

// Writes in three passes: behaviours and renderers, then rects, then game objects. Each behaviour
// is attached to its object before that object is written.
void MenuCanvas::Write()
{
    for (MenuPart& part : m_Parts)
    {
        for (const auto& behaviour : part.behaviours)
            AttachDetached(m_File, *part.gameObject, {behaviour});
        m_File.Add(part.renderer, part.id + 2);
    }
    // Backwards, because a parent has to exist before its child can be made: the reverse order
    // writes children ahead of parents. With a panel at 9100 and a row at 9110, rect 9111 goes
    // before 9101.
    for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
        m_File.Add(it->rect, it->id + 1);
    for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
        m_File.Add(it->gameObject, it->id);
}

// Null when the behaviour is null or its instance could not be made, so one test by the caller
// covers both.
OrvixEngine::UI::Image* StoredMenuImage(MonoBehaviour* behaviour, const OrvixEngine::Color& color)
{
    auto* image = behaviour != nullptr ? MakeStoredInstance<OrvixEngine::UI::Image>(*behaviour) : nullptr;
    if (image != nullptr)
        image->m_Color = color;
    return image;
}

// A text in font A whose label gives it the key's text at start-up; the key shows until then.
OrvixEngine::UI::Text* StoredScreenText(DemoFile& file, int32_t sharedFile, MonoBehaviour* textBehaviour,
                                        int32_t fontSize)
{
    auto* text = textBehaviour != nullptr ? MakeStoredInstance<OrvixEngine::UI::Text>(*textBehaviour) : nullptr;
    if (text == nullptr)
        return nullptr;
    auto* font = GameFileObject<TextRendering::Font>(file, sharedFile, GameTitleFontLocalID(0));
    text->m_FontData->font = GameWrapperOf<OrvixEngine::Font>(*font);
    text->m_FontData->fontSize = fontSize;
    text->m_FontData->alignment = OrvixEngine::TextAnchor::MiddleCenter;
    text->m_Color = kScreenInkColor;
    return text;
}

// Needs both behaviours, the text and the label that localises it; false if either is missing.
bool StoredMenuText(DemoFile& file, int32_t sharedFile, MonoBehaviour* textBehaviour, MonoBehaviour* labelBehaviour,
                    const char* key, int32_t fontSize)
{
    auto* label = labelBehaviour != nullptr ? MakeStoredInstance<LocalizedLabel>(*labelBehaviour) : nullptr;
    OrvixEngine::UI::Text* text = StoredScreenText(file, sharedFile, textBehaviour, fontSize);
    if (text == nullptr || label == nullptr)
        return false;
    label->textKey = KestromStringFromUTF8(key);
    text->m_Text = label->textKey;
    return true;
}

// The button's click calls the method of the target's script.
void ListenForClick(OrvixEngine::UI::Button& button, MonoBehaviour& target, const char* method)
{
    // The method is stored by name, so it has to exist on the target's script and take no
    // argument. The entry is added to those the button already has.
    auto* listener = OrvixEngine::Events::SerializedListener::New();
    listener->m_Target = GameWrapperOf<OrvixEngine::Object>(target);
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = OrvixEngine::Events::ListenerArgumentMode::NoArgument;
    listener->m_ListenerState = OrvixEngine::Events::ListenerCallState::RuntimeOnly;
    button.get_onClick()->m_SerializedListeners->m_Entries->Add(listener);
}

// Unlike ListenForClick, the target is the game object itself, called with a stored argument of
// true. A click therefore shows the screen, and a second click leaves it shown.
void ListenForActivation(OrvixEngine::UI::Button& button, GameObject& target)
{
    auto* listener = OrvixEngine::Events::SerializedListener::New();
    listener->m_Target = GameWrapperOf<OrvixEngine::Object>(target);
    listener->m_MethodName = KestromStringFromUTF8("SetActive");
    listener->m_Mode = OrvixEngine::Events::ListenerArgumentMode::BoolArgument;
    // Read because the mode is BoolArgument.
    listener->m_Arguments->m_BoolArgument = true;
    listener->m_ListenerState = OrvixEngine::Events::ListenerCallState::RuntimeOnly;
    button.get_onClick()->m_SerializedListeners->m_Entries->Add(listener);
}

// Expects made.id to be set. Slots 1 to 3 are the same for every canvas; slot 0 is the screen's
// own script, or stays empty when script is null. Its instance is left to the caller, who knows
// its class.
bool MakeScreenCanvas(DemoFile& file, const char* name, const char* script, ScreenCanvas& made)
{
    made.gameObject = MakeOverlayCanvas(made.rect, made.canvas);
    made.gameObject->SetName(name);
    // A starting value; callers set their own order afterwards.
    made.canvas->SetSortingOrder(kScreenSortingOrder);
    made.canvas->m_PlaneDistance = kScreenPlaneDistance;
    const int64_t scripts[] = {script != nullptr ? GameScriptLocalIDOf(script) : -1,
                               GameUIScriptLocalIDOf("CanvasScaler"), GameScriptLocalIDOf("CanvasAdapter"),
                               GameUIScriptLocalIDOf("GraphicRaycaster")};
    // Without a script the loop starts at 1 and leaves slot 0 as it came, so it has to arrive null
    // for the null tests here and in WriteScreenCanvas to skip it.
    for (size_t i = script != nullptr ? 0 : 1; i < std::size(scripts); ++i)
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
    s_FileReferences->AddMade(*made.gameObject, made.id);
    s_FileReferences->AddMade(*made.rect, made.id + 1);
    s_FileReferences->AddMade(*made.canvas, made.id + 2);
    // The ID follows the slot, not the number of behaviours made: the scaler is at id + 4 even
    // when slot 0 is empty and id + 3 goes unused.
    for (int64_t i = 0; i < int64_t(std::size(made.behaviours)); ++i)
        if (made.behaviours[i] != nullptr)
            s_FileReferences->AddMade(*made.behaviours[i], made.id + 3 + i);
    return true;
}

// Children go before their parent here too: the canvas's behaviours, all the parts, then the
// canvas, its rect and its object. The IDs have to match those MakeScreenCanvas registered. Extra
// components on the canvas object have to be attached before this call.
void WriteScreenCanvas(DemoFile& file, ScreenCanvas& made, MenuCanvas& parts)
{
    for (int64_t i = 0; i < int64_t(std::size(made.behaviours)); ++i)
        if (made.behaviours[i] != nullptr)
            AttachDetached(file, *made.gameObject, {{made.behaviours[i], made.id + 3 + i}});
    parts.Write();
    file.Add(made.canvas, made.id + 2);
    file.Add(made.rect, made.id + 1);
    file.Add(made.gameObject, made.id);
}

// Makes two parts, the button and a caption of the same size inside it, so it uses twenty IDs. On
// failure the result's button is null, which is what callers test.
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
    // The font size follows the button's height: 70 * 0.55 = 38.5, cut to 38.
    if (StoredMenuImage(image, kScreenButtonColor) == nullptr || button == nullptr ||
        !StoredMenuText(file, sharedFile, text, label, key, int32_t(size.y * 0.55f)))
        return made;
    made.button = MakeStoredInstance<OrvixEngine::UI::Button>(*button);
    // The button's target graphic is the image on the same part.
    if (made.button != nullptr)
        made.button->m_TargetGraphic = GameWrapperOf<OrvixEngine::UI::Graphic>(*image);
    made.part = &part;
    return made;
}

// Both script IDs are looked up before anything is made, and the list is extended after both
// instances succeed, so a failure leaves it as it was. Attaching the behaviours and giving them
// IDs is left to the caller.
bool MakeEventSystemBehaviours(DemoFile& shared, std::vector<MonoBehaviour*>& behaviours)
{
    const int64_t system = GameUIScriptLocalIDOf("OrvixEngine.EventSystems.EventSystem");
    const int64_t module = GameUIScriptLocalIDOf("OrvixEngine.EventSystems.StandaloneInputModule");
    if (system < 0 || module < 0)
        return false;
    MonoBehaviour* systemBehaviour = MakeScriptBehaviour(shared, system);
    MonoBehaviour* moduleBehaviour = MakeScriptBehaviour(shared, module);
    if (MakeStoredInstance<OrvixEngine::EventSystems::EventSystem>(*systemBehaviour) == nullptr ||
        MakeStoredInstance<OrvixEngine::EventSystems::StandaloneInputModule>(*moduleBehaviour) == nullptr)
        return false;
    behaviours.push_back(systemBehaviour);
    behaviours.push_back(moduleBehaviour);
    return true;
}

// Buttons share the size and x = 0, and each brings its own y. The first failure stops the loop
// with the earlier buttons already in parts, so the caller should not go on to write them.
bool AddButtonColumn(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, UI::RectTransform& panel,
                     std::initializer_list<ColumnButton> buttons, Vector2f size, MonoBehaviour& target)
{
    for (const ColumnButton& b : buttons)
    {
        const ScreenButton made =
            AddScreenButton(file, sharedFile, parts, panel, b.name, b.key, Vector2f(0.0f, b.y), size);
        if (made.button == nullptr)
            return false;
        ListenForClick(*made.button, target, b.method);
    }
    return true;
}

// The button gets a canvas of its own because the screen it shows may be inactive. For the records
// button the canvas is at 9600, its scaler at 9604, the button part at 9700 and the caption at
// 9710.
bool AddShowingButton(DemoFile& file, int32_t sharedFile, const ShowingButton& made, GameObject& screen)
{
    ScreenCanvas canvas;
    canvas.id = made.canvasID;
    if (!MakeScreenCanvas(file, made.canvasName, nullptr, canvas))
        return false;
    canvas.canvas->SetSortingOrder(made.sortingOrder);
    MenuCanvas parts(file, made.partsID);
    const ScreenButton button = AddScreenButton(file, sharedFile, parts, *canvas.rect, made.name, made.key, made.centre,
                                                Vector2f(70.0f, 70.0f));
    if (button.button == nullptr)
        return false;
    ListenForActivation(*button.button, screen);
    WriteScreenCanvas(file, canvas, parts);
    return true;
}
