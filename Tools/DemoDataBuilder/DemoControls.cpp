/*
 * Authors the canvas's controls and wires them together through listeners stored in their events,
 * so that no game code is needed for the links. The button's click rewrites the label, the toggle
 * shows or hides the badge, and the slider drives the radial fill. AddPanelImage and AddLabelText
 * dress game objects the caller already has; the text returned by the latter can be passed to
 * AddCanvasControls as the button's target. AddCanvasControls makes its children through one
 * CanvasParts and writes them together at the end, once all stored references are set.
 */
#include "Tools/DemoDataBuilder/DemoControls.h"

#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoCanvasLayout.h"
#include "Tools/DemoDataBuilder/DemoCanvasParts.h"
#include "Tools/DemoDataBuilder/DemoCanvasUI.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/DemoUIParts.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
namespace ManagedUI = OrvixEngine::UI;
using OrvixEngine::Events::ListenerArgumentMode;
using OrvixEngine::Events::ListenerCallState;
using OrvixEngine::Events::OrvixEventBase;
using OrvixEngine::Events::SerializedListener;

// In the global managers' assets, clear of the other package scripts.
const PackageScript kControlScripts[] = {{"Image", kCanvasImageScriptID},
                                         {"Text", kCanvasTextScriptID},
                                         {"Button", 82},
                                         {"Toggle", 83},
                                         {"Slider", 84},
                                         {"Shadow", 88}};
// These have to agree with kControlScripts, which decides the ID each script is written under.
const int64_t kImageScriptID = kCanvasImageScriptID, kTextScriptID = kCanvasTextScriptID, kButtonScriptID = 82,
              kToggleScriptID = 83, kSliderScriptID = 84, kShadowScriptID = 88;
// First scene objects from here on, four local IDs each (object, rect, renderer, behaviour) and a
// fifth for a control's behaviour.
const int64_t kFirstControlLocalID = 7800;
// Below the toggle's, so that the checkmark's image is there when the toggle's field is read.
const int64_t kCheckmarkLocalID = 7790;
// The behaviours of the canvas's own "Panel" and "Label", past the checkmark's.
const int64_t kPanelImageLocalID = 7797, kLabelShadowLocalID = 7798, kLabelTextLocalID = 7799;
// The fill's tint, dark enough to tell from the panels.
const OrvixEngine::Color kFillColor{0.25f, 0.7f, 0.95f, 1.0f};

// A stored listener calling the method of the target.
SerializedListener* StoredListener(Object& target, const char* method, ListenerArgumentMode mode)
{
    // The argument is left alone here. A caller using StringArgument fills it in afterwards; with
    // FromEvent the method receives the value the event is raised with.
    SerializedListener* listener = SerializedListener::New();
    listener->m_Target = CanvasWrapper<OrvixEngine::Object>(&target);
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = mode;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    return listener;
}

void AddStoredListener(OrvixEventBase* event, SerializedListener* listener)
{
    // Listeners are appended, so one event can hold several.
    event->m_SerializedListeners->m_Entries->Add(listener);
}
} // namespace

void AddControlScriptAssets(DemoFile& file)
{
    AddPackageScriptAssets(file, kControlScripts);
}

void ListControlScripts(MonoManager& manager, int32_t assetsFile)
{
    ListPackageScripts(manager, assetsFile, kControlScripts);
}

void AddPanelImage(DemoFile& file, GameObject& panel, UI::RectTransform& panelRect, const UISprites& sprites)
{
    // The panel and its rect belong to the caller: this moves and resizes the rect and attaches
    // the image, but makes no canvas renderer and does not write the game object.
    panelRect.SetAnchoredPosition(CanvasLayout::kPanelCentre);
    panelRect.SetSizeDelta(CanvasLayout::kPanelSize);
    MonoBehaviour* image = MakePackageBehaviour(file, kImageScriptID);
    StoredImage(*image, sprites.panel, ManagedUI::ImageType::NinePatch);
    AttachDetached(file, panel, {{image, kPanelImageLocalID}});
}

MonoBehaviour* AddLabelText(DemoFile& file, GameObject& label, UI::RectTransform& labelRect)
{
    labelRect.SetAnchoredPosition(CanvasLayout::kLabelCentre);
    labelRect.SetSizeDelta(CanvasLayout::kLabelSize);
    MonoBehaviour* text = MakePackageBehaviour(file, kTextScriptID);
    // The escaped bytes are the UTF-8 form of U+2605, a star.
    StoredText(file, *text, "UI \xE2\x98\x85", CanvasLayout::kLabelFontSize);
    MonoBehaviour* shadow = MakePackageBehaviour(file, kShadowScriptID);
    if (ManagedUI::Shadow* instance = MakeStoredInstance<ManagedUI::Shadow>(*shadow))
    {
        instance->m_EffectColor = OrvixEngine::Color{0.0f, 0.0f, 0.0f, 0.5f};
        // On a 160 x 90 screen, at 4 units a pixel, the 6 units come to 1.5 pixels each way.
        instance->m_EffectDistance =
            OrvixEngine::Vector2{CanvasLayout::kLabelShadowDistance.x, CanvasLayout::kLabelShadowDistance.y};
        instance->m_UseGraphicAlpha = true;
    }
    // The text's ID, 7799, lies below those of the controls, so it is read before the button whose
    // listener names it.
    AttachDetached(file, label, {{text, kLabelTextLocalID}, {shadow, kLabelShadowLocalID}});
    return text;
}

void AddCanvasControls(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites,
                       MonoBehaviour* labelText)
{
    // Without the panel sprite no control is made. The other sprites are not checked: a null one
    // is stored as a null reference by StoredImage.
    if (sprites.panel == nullptr)
        return;
    CanvasParts parts(file, kFirstControlLocalID);

    // The order of the Child calls fixes both the sibling order and the IDs. Badge gets 7800, Fill
    // 7808, Button 7816, its Text 7824, Toggle 7832, Slider 7840, the slide area 7848 and Handle
    // 7856, so inserting a child shifts those after it.
    CanvasPart& badge = parts.Child("Badge", canvasRect, CanvasLayout::kBadgeCentre, CanvasLayout::kBadgeSize);
    StoredImage(*parts.Behaviour(badge, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);

    CanvasPart& fill = parts.Child("Fill", canvasRect, CanvasLayout::kFillCentre, CanvasLayout::kFillSize);
    MonoBehaviour* fillImage = parts.Behaviour(fill, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*fillImage, sprites.knob, ManagedUI::ImageType::Filled))
    {
        image->m_Color = kFillColor;
        image->m_FillMethod = ManagedUI::FillMethod::Radial360;
        // This is the amount in the file; the slider's listener replaces it when the slider's
        // event is raised.
        image->m_FillAmount = 0.6f;
    }

    // The button: its click sets the label's text.
    CanvasPart& button = parts.Child("Button", canvasRect, CanvasLayout::kButtonCentre, CanvasLayout::kButtonSize);
    StoredImage(*parts.Behaviour(button, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* buttonBehaviour = parts.Behaviour(button, kButtonScriptID, false);
    CanvasPart& caption = parts.Child("Text", *button.rect, Vector2f(0.0f, 0.0f), CanvasLayout::kButtonSize);
    StoredText(file, *parts.Behaviour(caption, kTextScriptID, true), "Tap", CanvasLayout::kButtonFontSize);
    // The instance is made before labelText is tested, so without a label the button still has its
    // stored form and merely lacks the listener.
    if (ManagedUI::Button* instance = MakeStoredInstance<ManagedUI::Button>(*buttonBehaviour);
        instance != nullptr && labelText != nullptr)
    {
        SerializedListener* listener = StoredListener(*labelText, "set_text", ListenerArgumentMode::StringArgument);
        // The text travels inside the listener, so the click always passes the same string.
        listener->m_Arguments->m_StringArgument = KestromStringFromUTF8("Tapped");
        AddStoredListener(instance->get_onClick(), listener);
    }

    // The toggle: on, its checkmark shown; its value shows or hides the badge.
    CanvasPart& toggle = parts.Child("Toggle", canvasRect, CanvasLayout::kToggleCentre, CanvasLayout::kToggleSize);
    StoredImage(*parts.Behaviour(toggle, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* toggleBehaviour = parts.Behaviour(toggle, kToggleScriptID, false);
    // With its own ID the checkmark takes nothing from the running numbers. Its image lands on
    // 7793, ahead of the toggle's behaviour at 7836, which names it below.
    CanvasPart& checkmark =
        parts.Child("Checkmark", *toggle.rect, Vector2f(0.0f, 0.0f), CanvasLayout::kToggleSize, kCheckmarkLocalID);
    MonoBehaviour* checkmarkImage = parts.Behaviour(checkmark, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*checkmarkImage, sprites.checkmark, ManagedUI::ImageType::Simple))
        image->m_Color = CanvasInk();
    if (ManagedUI::Toggle* instance = MakeStoredInstance<ManagedUI::Toggle>(*toggleBehaviour))
    {
        instance->m_IsOn = true;
        // CanvasWrapper casts without a check, so the behaviour has to be a graphic; this one is
        // made from the image script.
        instance->m_OnGraphic = CanvasWrapper<ManagedUI::Graphic>(checkmarkImage);
        // SetActive belongs to the game object, so that is the target rather than the badge's
        // image. MakeRectChild makes the badge active, which agrees with the toggle's stored true
        // before any event is raised.
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*badge.gameObject, "SetActive", ListenerArgumentMode::FromEvent));
    }

    // The slider: a white track, a knob on a slide area narrower by the knob; its value is the fill's.
    CanvasPart& slider = parts.Child("Slider", canvasRect, CanvasLayout::kSliderCentre, CanvasLayout::kSliderSize);
    if (ManagedUI::Image* track =
            StoredImage(*parts.Behaviour(slider, kImageScriptID, true), sprites.white, ManagedUI::ImageType::Simple))
        track->m_Color = OrvixEngine::Color{0.55f, 0.6f, 0.68f, 1.0f};
    MonoBehaviour* sliderBehaviour = parts.Behaviour(slider, kSliderScriptID, false);
    // A bare rect with no components. It is 24 units narrower than the 120 unit slider, 12 at
    // either end, so a 24 unit knob centred on an end of the area just stays within the track.
    CanvasPart& slideArea =
        parts.Child("Handle Slide Area", *slider.rect, Vector2f(0.0f, 0.0f), CanvasLayout::kSlideAreaSize);
    CanvasPart& handle = parts.Child("Handle", *slideArea.rect, Vector2f(0.0f, 0.0f), CanvasLayout::kHandleSize);
    StoredImage(*parts.Behaviour(handle, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);
    if (ManagedUI::Slider* instance = MakeStoredInstance<ManagedUI::Slider>(*sliderBehaviour))
    {
        // The handle's rect got its ID in Child, so it can be named here before it is written.
        instance->m_HandleRect = CanvasWrapper<OrvixEngine::RectTransform>(handle.rect);
        instance->m_Value = 0.25f;
        // The fill image's ID, 7811, is lower than the slider behaviour's 7844, so the target is
        // read first.
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*fillImage, "set_fillAmount", ListenerArgumentMode::FromEvent));
    }
    // Has to stay last: parts is local, and a child or behaviour made after this call would not
    // reach the file.
    parts.Write();
}
} // namespace DemoAuthoring
