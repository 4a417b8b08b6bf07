#include "Tools/DemoDataBuilder/DemoControls.h"

#include <deque>
#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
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
const struct
{
    const char* name;
    int64_t localID;
} kControlScripts[] = {{"Image", 80}, {"Text", 81}, {"Button", 82}, {"Toggle", 83}, {"Slider", 84}};
const int64_t kImageScriptID = 80, kTextScriptID = 81, kButtonScriptID = 82, kToggleScriptID = 83, kSliderScriptID = 84;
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

const OrvixEngine::Color kInk{0.12f, 0.14f, 0.18f, 1.0f};

template <class T> T* Wrapper(Object* object)
{
    return object != nullptr ? static_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr;
}

// A stored listener calling the method of the target.
SerializedListener* StoredListener(Object& target, const char* method, ListenerArgumentMode mode)
{
    SerializedListener* listener = SerializedListener::New();
    listener->m_Target = Wrapper<OrvixEngine::Object>(&target);
    listener->m_MethodName = KestromStringFromUTF8(method);
    listener->m_Mode = mode;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    return listener;
}

void AddStoredListener(OrvixEventBase* event, SerializedListener* listener)
{
    event->m_SerializedListeners->m_Entries->Add(listener);
}

// What is made for one canvas child before any of it is written.
struct Part
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    std::vector<std::pair<Orvix::Component*, int64_t>> components;
    int64_t localID = 0;
};

class CanvasParts
{
public:
    CanvasParts(DemoFile& file, int64_t firstLocalID) : m_File(file), m_NextID(firstLocalID) {}

    // localID 0: the next free ones. A behaviour another's stored field names must load first,
    // that is, have the lower local IDs (the file is read in their order).
    Part& Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size, int64_t localID = 0)
    {
        m_Parts.emplace_back();
        Part& part = m_Parts.back();
        part.localID = localID != 0 ? localID : m_NextID;
        if (localID == 0)
            m_NextID += 8;
        part.gameObject = MakeRectChild(name, parent, part.rect, centre, size);
        s_FileReferences->AddMade(*part.gameObject, part.localID);
        s_FileReferences->AddMade(*part.rect, part.localID + 1);
        return part;
    }
    // A graphic (or control) behaviour of the package's script, with a canvas renderer for a graphic.
    MonoBehaviour* Behaviour(Part& part, int64_t scriptID, bool withRenderer)
    {
        const int64_t id = part.localID + 2 + int64_t(part.components.size());
        if (withRenderer)
        {
            UI::CanvasRenderer* renderer = Produce<UI::CanvasRenderer>();
            s_FileReferences->AddMade(*renderer, id);
            part.components.push_back({renderer, id});
            return Behaviour(part, scriptID, false);
        }
        MonoBehaviour* behaviour = MakePackageBehaviour(m_File, scriptID);
        s_FileReferences->AddMade(*behaviour, id);
        part.components.push_back({behaviour, id});
        return behaviour;
    }
    // The behaviours as they join (their stored references are all known by now), then the rects
    // and game objects: a game object's destruction leaves its components to their own.
    void Write()
    {
        for (Part& part : m_Parts)
            for (const auto& component : part.components)
            {
                part.gameObject->AddComponentToList(component.first);
                m_File.Add(component.first, component.second);
            }
        for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
            m_File.Add(it->rect, it->localID + 1);
        for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
            m_File.Add(it->gameObject, it->localID);
    }

private:
    DemoFile& m_File;
    int64_t m_NextID;
    std::deque<Part> m_Parts; // parts stay where they are as more are added
};

ManagedUI::Image* StoredImage(MonoBehaviour& behaviour, Sprite* sprite, ManagedUI::ImageType type)
{
    ManagedUI::Image* image = MakeStoredInstance<ManagedUI::Image>(behaviour);
    if (image != nullptr)
    {
        image->m_Sprite = Wrapper<OrvixEngine::Sprite>(sprite);
        image->m_ImageType = type;
    }
    return image;
}

// The built-in font as the first scene names it (a stand-in for the default resources' object).
OrvixEngine::Font* BuiltinFont(DemoFile& file)
{
    static TextRendering::Font* s_Font = nullptr;
    if (s_Font == nullptr)
    {
        s_Font = Produce<TextRendering::Font>();
        s_Font->SetDefaultValues();
    }
    s_FileReferences->AddStandIn(*s_Font, file.AddExternal(kDefaultResourcesReference), kBuiltinFontLocalID);
    return Wrapper<OrvixEngine::Font>(s_Font);
}

void StoredText(DemoFile& file, MonoBehaviour& behaviour, const char* text, int32_t fontSize)
{
    ManagedUI::Text* instance = MakeStoredInstance<ManagedUI::Text>(behaviour);
    if (instance == nullptr)
        return;
    instance->m_Text = KestromStringFromUTF8(text);
    instance->m_Color = kInk;
    instance->m_FontData->set_font(BuiltinFont(file));
    instance->m_FontData->set_fontSize(fontSize);
    instance->m_FontData->set_alignment(OrvixEngine::TextAnchor::MiddleCenter);
}
} // namespace

void AddControlScriptAssets(DemoFile& file)
{
    for (const auto& script : kControlScripts)
    {
        MonoScript* asset = Produce<MonoScript>();
        asset->SetName(script.name);
        asset->Init(core::string(), core::string(script.name), core::string("OrvixEngine.UI"), core::string(kUIImage),
                    false);
        file.Add(asset, script.localID);
    }
}

void ListControlScripts(MonoManager& manager, int32_t assetsFile)
{
    for (const auto& script : kControlScripts)
        manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, script.localID));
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

    Part& badge = parts.Child("Badge", canvasRect, kBadgeCentre, kBadgeSize);
    StoredImage(*parts.Behaviour(badge, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);

    Part& fill = parts.Child("Fill", canvasRect, kFillCentre, kFillSize);
    MonoBehaviour* fillImage = parts.Behaviour(fill, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*fillImage, sprites.knob, ManagedUI::ImageType::Filled))
    {
        image->m_FillMethod = ManagedUI::FillMethod::Radial360;
        image->m_FillAmount = 0.6f;
    }

    // The button: its click sets the label's text.
    Part& button = parts.Child("Button", canvasRect, kButtonCentre, kButtonSize);
    StoredImage(*parts.Behaviour(button, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* buttonBehaviour = parts.Behaviour(button, kButtonScriptID, false);
    Part& caption = parts.Child("Text", *button.rect, Vector2f(0.0f, 0.0f), kButtonSize);
    StoredText(file, *parts.Behaviour(caption, kTextScriptID, true), "Tap", 10);
    if (ManagedUI::Button* instance = MakeStoredInstance<ManagedUI::Button>(*buttonBehaviour);
        instance != nullptr && labelText != nullptr)
    {
        SerializedListener* listener = StoredListener(*labelText, "set_text", ListenerArgumentMode::StringArgument);
        listener->m_Arguments->m_StringArgument = KestromStringFromUTF8("Tapped");
        AddStoredListener(instance->get_onClick(), listener);
    }

    // The toggle: on, its checkmark shown; its value shows or hides the badge.
    Part& toggle = parts.Child("Toggle", canvasRect, kToggleCentre, kToggleSize);
    StoredImage(*parts.Behaviour(toggle, kImageScriptID, true), sprites.panel, ManagedUI::ImageType::NinePatch);
    MonoBehaviour* toggleBehaviour = parts.Behaviour(toggle, kToggleScriptID, false);
    Part& checkmark = parts.Child("Checkmark", *toggle.rect, Vector2f(0.0f, 0.0f), kToggleSize, kCheckmarkLocalID);
    MonoBehaviour* checkmarkImage = parts.Behaviour(checkmark, kImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*checkmarkImage, sprites.checkmark, ManagedUI::ImageType::Simple))
        image->m_Color = kInk;
    if (ManagedUI::Toggle* instance = MakeStoredInstance<ManagedUI::Toggle>(*toggleBehaviour))
    {
        instance->m_IsOn = true;
        instance->m_OnGraphic = Wrapper<ManagedUI::Graphic>(checkmarkImage);
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*badge.gameObject, "SetActive", ListenerArgumentMode::FromEvent));
    }

    // The slider: a white track, a knob on a slide area narrower by the knob; its value is the fill's.
    Part& slider = parts.Child("Slider", canvasRect, kSliderCentre, kSliderSize);
    if (ManagedUI::Image* track =
            StoredImage(*parts.Behaviour(slider, kImageScriptID, true), sprites.white, ManagedUI::ImageType::Simple))
        track->m_Color = OrvixEngine::Color{0.55f, 0.6f, 0.68f, 1.0f};
    MonoBehaviour* sliderBehaviour = parts.Behaviour(slider, kSliderScriptID, false);
    Part& slideArea = parts.Child("Handle Slide Area", *slider.rect, Vector2f(0.0f, 0.0f), kSlideAreaSize);
    Part& handle = parts.Child("Handle", *slideArea.rect, Vector2f(0.0f, 0.0f), kHandleSize);
    StoredImage(*parts.Behaviour(handle, kImageScriptID, true), sprites.knob, ManagedUI::ImageType::Simple);
    if (ManagedUI::Slider* instance = MakeStoredInstance<ManagedUI::Slider>(*sliderBehaviour))
    {
        instance->m_HandleRect = Wrapper<OrvixEngine::RectTransform>(handle.rect);
        instance->m_Value = 0.25f;
        AddStoredListener(instance->get_onValueChanged(),
                          StoredListener(*fillImage, "set_fillAmount", ListenerArgumentMode::FromEvent));
    }
    parts.Write();
}
} // namespace DemoAuthoring
