#pragma once
// The parts the game's screen canvases are written from: a canvas fitted to the screen like the
// titles, over a reference of 600 x 800, with its screen's behaviour; rects with their canvas
// renderers and behaviours; images, localised texts and buttons whose clicks call a script.
#include <cstdint>
#include <initializer_list>
#include <list>
#include <utility>
#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTitleCanvas.h"

class GameObject;
class MonoBehaviour;
namespace Orvix
{
class Component;
}
namespace UI
{
class RectTransform;
class CanvasRenderer;
class Canvas;
} // namespace UI
namespace OrvixEngine::UI
{
struct Text;
} // namespace OrvixEngine::UI
namespace DemoAuthoring
{
class DemoFile;
}

extern const OrvixEngine::Color kScreenButtonColor;
extern const OrvixEngine::Color kScreenInkColor;

// One object of a screen's canvas: a rect centred at the position from its parent's centre, with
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
    MenuCanvas(DemoAuthoring::DemoFile& file, int64_t firstID) : m_File(file), m_NextID(firstID) {}

    MenuPart& Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size);
    // A behaviour of the script at that local ID of the global managers' assets (-1: none).
    MonoBehaviour* Behaviour(MenuPart& part, int64_t scriptLocalID);
    // The behaviours join their objects (and the file) without the awakening an addition brings;
    // components go first, since a game object's destruction leaves its components to their own.
    void Write();

private:
    DemoAuthoring::DemoFile& m_File;
    int64_t m_NextID;
    std::list<MenuPart> m_Parts;
};

OrvixEngine::UI::Image* StoredMenuImage(MonoBehaviour* behaviour, const OrvixEngine::Color& color);
// A text in font A, middle centred, in the ink colour; null when the behaviour is.
OrvixEngine::UI::Text* StoredScreenText(DemoAuthoring::DemoFile& file, int32_t sharedFile, MonoBehaviour* textBehaviour,
                                        int32_t fontSize);
// A text in font A whose label gives it the key's text at start-up; the key shows until then.
bool StoredMenuText(DemoAuthoring::DemoFile& file, int32_t sharedFile, MonoBehaviour* textBehaviour,
                    MonoBehaviour* labelBehaviour, const char* key, int32_t fontSize);
// The button's click calls the method of the target's script.
void ListenForClick(OrvixEngine::UI::Button& button, MonoBehaviour& target, const char* method);
// The button's click activates the game object.
void ListenForActivation(OrvixEngine::UI::Button& button, GameObject& target);

// A screen's canvas (with no screen script when script is null) over a reference of 600 x 800, in front of the title
// and fitted to the screen like it, with the screen's behaviour, at local IDs id to id + 5; written by
// WriteScreenCanvas once its parts are.
struct ScreenCanvas
{
    int64_t id = 10;
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = nullptr;
    // The screen's script, the scaler, the adapter and the raycaster that lets taps reach its parts.
    MonoBehaviour* behaviours[4] = {};
};

// The screens' sorting order, over the title canvas (0).
const int16_t kScreenSortingOrder = 10;
bool MakeScreenCanvas(DemoAuthoring::DemoFile& file, const char* name, const char* script, ScreenCanvas& made);
void WriteScreenCanvas(DemoAuthoring::DemoFile& file, ScreenCanvas& made, MenuCanvas& parts);
// The UI event system and its standalone input module, for the persistent popups' object, which
// every scene keeps. Needs a stored-field session.
bool MakeEventSystemBehaviours(DemoAuthoring::DemoFile& shared, std::vector<MonoBehaviour*>& behaviours);

// A button with its image in the colour and a localised caption in font A.
struct ScreenButton
{
    MenuPart* part = nullptr;
    OrvixEngine::UI::Button* button = nullptr;
};

ScreenButton AddScreenButton(DemoAuthoring::DemoFile& file, int32_t sharedFile, MenuCanvas& parts,
                             UI::RectTransform& parent, const char* name, const char* key, Vector2f centre,
                             Vector2f size);

// A column of buttons centred on the panel, each of the size, whose clicks call the target's methods.
struct ColumnButton
{
    const char* name;
    const char* key;
    const char* method;
    float y;
};
bool AddButtonColumn(DemoAuthoring::DemoFile& file, int32_t sharedFile, MenuCanvas& parts, UI::RectTransform& panel,
                     std::initializer_list<ColumnButton> buttons, Vector2f size, MonoBehaviour& target);

// A square corner button on a canvas of its own (its local IDs from canvasID, its parts' from
// partsID) whose click shows a screen.
struct ShowingButton
{
    const char* canvasName;
    const char* name;
    const char* key;
    Vector2f centre;
    int64_t canvasID, partsID;
    int16_t sortingOrder;
};
bool AddShowingButton(DemoAuthoring::DemoFile& file, int32_t sharedFile, const ShowingButton& made, GameObject& screen);

// A clickable image: the button's click calls the method of the script made on the same object.
// The button comes after the script it calls: a clone copies its objects in their order, and a
// reference to a script behaviour not yet copied comes out empty.
template <class Script>
Script* AddClickable(MenuCanvas& parts, MenuPart& part, const char* script, const char* method,
                     const OrvixEngine::Color& color, OrvixEngine::UI::Image*& image, OrvixEngine::UI::Button*& button)
{
    image = StoredMenuImage(parts.Behaviour(part, GameUIScriptLocalIDOf("Image")), color);
    MonoBehaviour* scriptBehaviour = parts.Behaviour(part, GameScriptLocalIDOf(script));
    MonoBehaviour* buttonBehaviour = parts.Behaviour(part, GameUIScriptLocalIDOf("Button"));
    if (image == nullptr || buttonBehaviour == nullptr || scriptBehaviour == nullptr)
        return nullptr;
    button = DemoAuthoring::MakeStoredInstance<OrvixEngine::UI::Button>(*buttonBehaviour);
    Script* made = DemoAuthoring::MakeStoredInstance<Script>(*scriptBehaviour);
    if (button == nullptr || made == nullptr)
        return nullptr;
    button->m_TargetGraphic = image;
    ListenForClick(*button, *scriptBehaviour, method);
    return made;
}
