#include "Tools/DemoDataBuilder/DemoControls.h"

#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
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
const PackageScript kControlScripts[] = {
    {"Image", kCanvasImageScriptID}, {"Text", kCanvasTextScriptID}, {"Button", 82}, {"Toggle", 83}, {"Slider", 84}};
const int64_t kImageScriptID = kCanvasImageScriptID, kTextScriptID = kCanvasTextScriptID, kButtonScriptID = 82,
              kToggleScriptID = 83, kSliderScriptID = 84;
// First scene objects from here on, four local IDs each (object, rect, renderer, behaviour) and a
// fifth for a control's behaviour.
const int64_t kFirstControlLocalID = 7800;
// Below the toggle's, so that the checkmark's image is there when the toggle's field is read.
const int64_t kCheckmarkLocalID = 7790;

// Canvas pixels from the centre: the middle 64 x 64 stays the first scene's own.
const Vector2f kLabelCentre(-62.0f, 34.0f), kButtonCentre(-56.0f, 12.0f), kFillCentre(-56.0f, -14.0f);
const Vector2f kToggleCentre(56.0f, 30.0f), kBadgeCentre(56.0f, 10.0f), kSliderCentre(56.0f, -20.0f);
const Vector2f kLabelSize(36.0f, 16.0f), kButtonSize(44.0f, 18.0f), kFillSize(18.0f, 18.0f);
const Vector2f kToggleSize(16.0f, 16.0f), kBadgeSize(12.0f, 12.0f), kSliderSize(40.0f, 10.0f);
const Vector2f kSlideAreaSize(30.0f, 10.0f), kHandleSize(10.0f, 0.0f);

// A stored listener calling the method of the target.
SerializedListener* StoredListener(Object& target, const char* method, ListenerArgumentMode mode)
{
    SerializedListener* listener = SerializedListener::New();
    listener->m_Target = CanvasWrapper<OrvixEngine::Object>(&target);
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = mode;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    return listener;
}

void AddStoredListener(OrvixEventBase* event, SerializedListener* listener)
{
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

MonoBehaviour* AddLabelText(DemoFile& file, GameObject& label, UI::RectTransform& labelRect)
{
    const int64_t kLabelTextLocalID = 7799;
    labelRect.SetAnchoredPosition(kLabelCentre);
    labelRect.SetSizeDelta(kLabelSize);
    MonoBehaviour* text = MakePackageBehaviour(file, kTextScriptID);
    StoredText(file, *text, "UI", 10);
    AttachDetached(file, label, {{text, kLabelTextLocalID}});
    return text;
}

void AddCanvasControls(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites,
                       MonoBehaviour* labelText)
{
    if (sprites.panel == nullptr)
        return;
    CanvasParts parts(file, kFirstControlLocalID);

    CanvasPart& badge = parts.Child("Badge", canvasRect, kBadgeCentre, kBadgeSize);
    StoredImage(*parts.Behaviour(badge, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);

    CanvasPart& fill = parts.Child("Fill", canvasRect, kFillCentre, kFillSize);
    MonoBehaviour* fillImage = parts.Behaviour(fill, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*fillImage, sprites.knob, ManagedUI::ImageType::Filled))
    {
        image->m_FillMethod = ManagedUI::FillMethod::Radial360;
        image->m_FillAmount = 0.6f;
    }

    // The button: its click sets the label's text.
    CanvasPart& button = parts.Child("Button", canvasRect, kButtonCentre, kButtonSize);
    StoredImage(*parts.Behaviour(button, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* buttonBehaviour = parts.Behaviour(button, kButtonScriptID, false);
    CanvasPart& caption = parts.Child("Text", *button.rect, Vector2f(0.0f, 0.0f), kButtonSize);
    StoredText(file, *parts.Behaviour(caption, kTextScriptID, true), "Tap", 10);
    if (ManagedUI::Button* instance = MakeStoredInstance<ManagedUI::Button>(*buttonBehaviour);
        instance != nullptr && labelText != nullptr)
    {
        SerializedListener* listener = StoredListener(*labelText, "set_text", ListenerArgumentMode::StringArgument);
        listener->m_Arguments->m_StringArgument = KestromStringFromUTF8("Tapped");
        AddStoredListener(instance->get_onClick(), listener);
    }

    // The toggle: on, its checkmark shown; its value shows or hides the badge.
    CanvasPart& toggle = parts.Child("Toggle", canvasRect, kToggleCentre, kToggleSize);
    StoredImage(*parts.Behaviour(toggle, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* toggleBehaviour = parts.Behaviour(toggle, kToggleScriptID, false);
    CanvasPart& checkmark =
        parts.Child("Checkmark", *toggle.rect, Vector2f(0.0f, 0.0f), kToggleSize, kCheckmarkLocalID);
    MonoBehaviour* checkmarkImage = parts.Behaviour(checkmark, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*checkmarkImage, sprites.checkmark, ManagedUI::ImageType::Simple))
        image->m_Color = CanvasInk();
    if (ManagedUI::Toggle* instance = MakeStoredInstance<ManagedUI::Toggle>(*toggleBehaviour))
    {
        instance->m_IsOn = true;
        instance->m_OnGraphic = CanvasWrapper<ManagedUI::Graphic>(checkmarkImage);
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*badge.gameObject, "SetActive", ListenerArgumentMode::FromEvent));
    }

    // The slider: a white track, a knob on a slide area narrower by the knob; its value is the fill's.
    CanvasPart& slider = parts.Child("Slider", canvasRect, kSliderCentre, kSliderSize);
    if (ManagedUI::Image* track =
            StoredImage(*parts.Behaviour(slider, kImageScriptID, true), sprites.white, ManagedUI::ImageType::Simple))
        track->m_Color = OrvixEngine::Color{0.55f, 0.6f, 0.68f, 1.0f};
    MonoBehaviour* sliderBehaviour = parts.Behaviour(slider, kSliderScriptID, false);
    CanvasPart& slideArea = parts.Child("Handle Slide Area", *slider.rect, Vector2f(0.0f, 0.0f), kSlideAreaSize);
    CanvasPart& handle = parts.Child("Handle", *slideArea.rect, Vector2f(0.0f, 0.0f), kHandleSize);
    StoredImage(*parts.Behaviour(handle, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);
    if (ManagedUI::Slider* instance = MakeStoredInstance<ManagedUI::Slider>(*sliderBehaviour))
    {
        instance->m_HandleRect = CanvasWrapper<OrvixEngine::RectTransform>(handle.rect);
        instance->m_Value = 0.25f;
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*fillImage, "set_fillAmount", ListenerArgumentMode::FromEvent));
    }
    parts.Write();
}
} // namespace DemoAuthoring
