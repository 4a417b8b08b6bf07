// The hint popup's prefab, its scripts' stored fields filled through live instances.
#include "Tools/GameContent/GameHintPopup.h"

#include <utility>
#include <vector>

#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Game/Scripts/Screens/TimedPopup.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/Graphics/Image.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
// Over the title (0) and under the main menu (10).
const int16_t kHintSortingOrder = 5;
const float kHintPlaneDistance = 3.0f;
const OrvixEngine::Color kBandColor = {0.1f, 0.1f, 0.2f, 0.6f};
const OrvixEngine::Color kDotColor = {1.0f, 1.0f, 1.0f, 1.0f};

// A child of the canvas with its image, at local IDs from id (game object, rect, renderer, image).
struct HintPanel
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    MonoBehaviour* image = nullptr;
};

// Makes one panel and registers its game object, rect and renderer, but does not add them to the
// file: the caller does that once the popup refers to them. The image gets its ID, id + 3, only
// when it is attached.
bool MakeHintPanel(DemoFile& shared, const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size,
                   const OrvixEngine::Color& color, int64_t id, HintPanel& made)
{
    made.gameObject = MakeCanvasChild(name, parent, made.rect, made.renderer);
    made.rect->SetSizeDelta(size);
    made.rect->SetAnchoredPosition(centre);
    made.image = GameScriptBehaviourOf(shared, "Image", true);
    // A missing script and an instance that could not be made both end as null here, so one test
    // covers the two.
    auto* image = made.image != nullptr ? MakeStoredInstance<OrvixEngine::UI::Image>(*made.image) : nullptr;
    if (image == nullptr)
        return false;
    image->m_Color = color;
    s_FileReferences->AddMade(*made.gameObject, id);
    s_FileReferences->AddMade(*made.rect, id + 1);
    s_FileReferences->AddMade(*made.renderer, id + 2);
    return true;
}
} // namespace

// Each null return comes before the first AttachDetached, so on failure no object of the popup has
// joined the file. On success the returned root is registered at 1400, and the hint's action can
// refer to it.
GameObject* AddHintPopupPrefab(DemoFile& shared)
{
    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* root = MakeOverlayCanvas(rect, canvas);
    root->SetName("Hint Popup");
    canvas->SetSortingOrder(kHintSortingOrder);
    canvas->m_PlaneDistance = kHintPlaneDistance;
    MonoBehaviour* popupBehaviour = GameScriptBehaviourOf(shared, "TimedPopup");
    MonoBehaviour* scalerBehaviour = GameScriptBehaviourOf(shared, "CanvasScaler", true);
    MonoBehaviour* adapterBehaviour = GameScriptBehaviourOf(shared, "CanvasAdapter");
    if (popupBehaviour == nullptr || scalerBehaviour == nullptr || adapterBehaviour == nullptr)
        return nullptr;
    auto* popup = MakeStoredInstance<TimedPopup>(*popupBehaviour);
    auto* scaler = MakeStoredInstance<OrvixEngine::UI::CanvasScaler>(*scalerBehaviour);
    // The adapter keeps its defaults, but its instance is still needed: the stored fields are
    // written from it, and a behaviour without one would have none to read.
    if (popup == nullptr || scaler == nullptr || MakeStoredInstance<CanvasAdapter>(*adapterBehaviour) == nullptr)
        return nullptr;
    scaler->scaleMode = OrvixEngine::UI::ScaleMode::ScaleWithScreen;

    // From 1400: the root, its rect and its canvas at 1400 to 1402, the three scripts at 1403 to
    // 1405, the band from 1410 and the dot from 1420, four IDs each. All of it must stay below
    // 1440, where the range given in the header ends.
    const int64_t id = kHintPopupLocalID;
    s_FileReferences->AddMade(*root, id);
    s_FileReferences->AddMade(*rect, id + 1);
    s_FileReferences->AddMade(*canvas, id + 2);
    // Over a reference of 600 x 800: a band across the square's middle, a dot on it at the centre.
    HintPanel band, dot;
    // Both are centred on the canvas. The band spans the reference width and reaches 30 units up
    // and down; the dot reaches 20, so it stays within the band.
    if (!MakeHintPanel(shared, "Band", *rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 60.0f), kBandColor, id + 10,
                       band) ||
        !MakeHintPanel(shared, "Dot", *rect, Vector2f(0.0f, 0.0f), Vector2f(40.0f, 40.0f), kDotColor, id + 20, dot))
        return nullptr;
    // Set before the popup is attached, since its fields are written as it joins the file. Both
    // game objects were registered in MakeHintPanel, so the references have IDs to point to.
    popup->panelA = GameWrapperOf<OrvixEngine::GameObject>(*band.gameObject);
    popup->panelB = GameWrapperOf<OrvixEngine::GameObject>(*dot.gameObject);

    // The behaviours join their objects without the awakening an addition brings; components go
    // first, since a game object's destruction leaves its components to their own.
    AttachDetached(shared, *root, {{popupBehaviour, id + 3}, {scalerBehaviour, id + 4}, {adapterBehaviour, id + 5}});
    // For the dot panelID is 1420: the image goes in at 1423, the renderer at 1422, the rect at
    // 1421 and the game object last at 1420. These offsets must agree with those MakeHintPanel
    // registered.
    for (const auto& [panel, panelID] : {std::pair{&band, id + 10}, std::pair{&dot, id + 20}})
    {
        AttachDetached(shared, *panel->gameObject, {{panel->image, panelID + 3}});
        shared.Add(panel->renderer, panelID + 2);
        shared.Add(panel->rect, panelID + 1);
        shared.Add(panel->gameObject, panelID);
    }
    shared.Add(canvas, id + 2);
    shared.Add(rect, id + 1);
    shared.Add(root, id);
    return root;
}
