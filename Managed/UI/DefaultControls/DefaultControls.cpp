// The factory's shapes: sizes, anchors and wiring of each control, with the package's own names.
#include "Managed/UI/DefaultControls/DefaultControls.h"

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DefaultControls/DefaultControlsParts.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
using namespace DefaultControlsParts;

// The record is defined inside the outer class's one-time setup, so asking for it runs that setup
// first and then reads the slot the setup filled. Reading the slot without the call above it would
// depend on someone having asked for the outer class earlier.
KestromClass* DefaultControls::Resources::ManagedClass()
{
    DefaultControls::ManagedClass();
    return g_ManagedClassDefined<Resources>;
}

KestromClass* DefaultControls::ManagedClass()
{
    // A function-local static runs its initialiser once, on the first call, so later calls return
    // the same class and register nothing twice.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DefaultControls> definition(UIImage(), "OrvixEngine.UI", "DefaultControls", nullptr);
        // The record is nested in the outer class, so that class has to exist before this
        // definition starts. It is also finished before the methods below, which take the record
        // as their parameter, are listed.
        ManagedClassDefinition<Resources>(definition.Class(), "Resources", nullptr, kKestromClassValueType)
            .Field<&Resources::standard>("standard", kKestromFieldPublic)
            .Field<&Resources::backgroundSprite>("backgroundSprite", kKestromFieldPublic)
            .Field<&Resources::inputFieldSprite>("inputFieldSprite", kKestromFieldPublic)
            .Field<&Resources::knobSprite>("knobSprite", kKestromFieldPublic)
            .Field<&Resources::checkmarkSprite>("checkmarkSprite", kKestromFieldPublic)
            .Field<&Resources::dropdownArrowSprite>("dropdownArrowSprite", kKestromFieldPublic)
            .Field<&Resources::maskSprite>("maskSprite", kKestromFieldPublic)
            .Done();
        // Just the eleven factories are listed here. The building helpers, from CreateRoot to
        // ApplyColourDefaults, stay callable from native code alone.
        return definition.Method<&DefaultControls::CreatePanel>("CreatePanel")
            .Method<&DefaultControls::CreateButton>("CreateButton")
            .Method<&DefaultControls::CreateText>("CreateText")
            .Method<&DefaultControls::CreateImage>("CreateImage")
            .Method<&DefaultControls::CreateRawImage>("CreateRawImage")
            .Method<&DefaultControls::CreateSlider>("CreateSlider")
            .Method<&DefaultControls::CreateScrollbar>("CreateScrollbar")
            .Method<&DefaultControls::CreateToggle>("CreateToggle")
            .Method<&DefaultControls::CreateInputField>("CreateInputField")
            .Method<&DefaultControls::CreateDropdown>("CreateDropdown")
            .Method<&DefaultControls::CreateScrollView>("CreateScrollView")
            .Done();
    }();
    return s_Class;
}

// The size is written as a size delta, which is the real size just while the anchors coincide. A
// factory that later spreads the anchors must set the delta again, as CreatePanel does.
GameObject* DefaultControls::CreateRoot(const char* name, Vector2 size)
{
    GameObject* root = GameObject::New(KestromStringFromUTF8(name));
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

// The rect transform goes on before AttachTo reads the child's transform. Position and size are
// left for the caller to set.
GameObject* DefaultControls::CreateChild(const char* name, GameObject* parent)
{
    GameObject* child = GameObject::New(KestromStringFromUTF8(name));
    child->AddComponent<RectTransform>();
    AttachTo(child, parent);
    return child;
}

// Without a parent the child simply stays a root and keeps its own layer. Otherwise it keeps its
// local placement, because the false argument stops the engine from preserving the world position,
// and takes the parent's layer.
void DefaultControls::AttachTo(GameObject* child, GameObject* parent)
{
    if (!Object::op_Implicit(parent))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    // The whole subtree is relayered, since the child may already have children: a scrollbar built
    // by CreateScrollbar arrives with its sliding area and handle.
    SetLayerRecursively(child, parent->get_layer());
}

// Sets the object first and then each child in turn, ending at objects without children. Setting a
// layer touches one object alone, hence the walk.
void DefaultControls::SetLayerRecursively(GameObject* object, int32_t layer)
{
    object->set_layer(layer);
    Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

// Covers colour and font only. Wording, alignment and style stay with the caller, and the input
// field's hint bypasses this method because it needs a paler colour.
void DefaultControls::ApplyTextDefaults(Text* text)
{
    text->set_color(kTextColor);
    text->AssignDefaultFont();
}

// The button, slider, scrollbar, toggle, input field and dropdown all pass through here, so a
// change made here reaches all six.
void DefaultControls::ApplyColourDefaults(Selectable*)
{
    // The created controls keep the default colour block: the greys a tinted theme would use
    // (0.882, 0.698 and 0.521) are not applied.
}

GameObject* DefaultControls::CreatePanel(Resources resources)
{
    GameObject* root = CreateRoot("Panel", kThickSize);
    RectTransform* rect = RectOf(root);
    // The arguments are anchor minimum, anchor maximum, position and size delta. Anchors from 0 to
    // 1 with a zero delta make the panel fill whatever parent it is given, replacing the size
    // passed to CreateRoot.
    SetRect(rect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f});
    Image* image = AddSlicedImage(root, resources.backgroundSprite);
    image->set_color(kPanelColor);
    return root;
}

GameObject* DefaultControls::CreateButton(Resources resources)
{
    GameObject* root = CreateRoot("Button", kThickSize);
    GameObject* caption = CreateChild("Caption", root);
    AddSlicedImage(root, resources.standard);
    ApplyColourDefaults(root->AddComponent<Button>());
    auto* text = caption->AddComponent<Text>();
    text->set_text(KestromStringFromUTF8("Button"));
    text->set_alignment(TextAnchor::MiddleCenter);
    ApplyTextDefaults(text);
    RectTransform* rect = RectOf(caption);
    Stretch(rect);
    // With the anchors stretched, a zero delta gives the caption exactly the button's rectangle,
    // so centred text is centred on the button.
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    return root;
}

// The sprites are not used; the parameter keeps the signature the same as that of the other
// factories.
GameObject* DefaultControls::CreateText(Resources)
{
    GameObject* root = CreateRoot("Text", kThickSize);
    auto* text = root->AddComponent<Text>();
    text->set_text(KestromStringFromUTF8("Some text"));
    ApplyTextDefaults(text);
    return root;
}

GameObject* DefaultControls::CreateImage(Resources)
{
    GameObject* root = CreateRoot("Image", kImageSize);
    root->AddComponent<Image>();
    return root;
}

GameObject* DefaultControls::CreateRawImage(Resources)
{
    GameObject* root = CreateRoot("Raw Image", kImageSize);
    root->AddComponent<RawImage>();
    return root;
}

GameObject* DefaultControls::CreateSlider(Resources resources)
{
    GameObject* root = CreateRoot("Slider", kThinSize);
    GameObject* background = CreateChild("Track", root);
    GameObject* fillArea = CreateChild("Fill Area", root);
    GameObject* fill = CreateChild("Fill", fillArea);
    GameObject* handleArea = CreateChild("Handle Area", root);
    GameObject* handle = CreateChild("Handle", handleArea);

    AddSlicedImage(background, resources.backgroundSprite);
    // The track takes the middle half of the height: in a slider 20 high it runs from 5 to 15. Its
    // present position is passed back in, so only anchors and size change.
    SetRect(RectOf(background), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f}, RectOf(background)->get_anchoredPosition(),
            Vector2{0.0f, 0.0f});
    // With a centred pivot, a slider 160 wide gets a fill area from 5 to 145. The fill is 10 wider
    // than its anchors, so spread over the whole area it runs from 0 to 150, which is where the
    // handle's centre stops.
    SetRect(RectOf(fillArea), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f}, Vector2{-5.0f, 0.0f}, Vector2{-20.0f, 0.0f});
    AddSlicedImage(fill, resources.standard);
    RectOf(fill)->set_sizeDelta(Vector2{10.0f, 0.0f});
    // Takes 10 off each end, so a handle 20 wide, centred on the end of its area, just reaches the
    // slider's edge. In a slider 160 wide the area runs from 10 to 150.
    RectOf(handleArea)->set_sizeDelta(Vector2{-20.0f, 0.0f});
    Stretch(RectOf(handleArea));
    auto* knob = handle->AddComponent<Image>();
    knob->set_sprite(resources.knobSprite);
    knob->set_color(kDefaultSelectableColor);
    // A zero height delta means the handle's height comes from its anchors alone.
    RectOf(handle)->set_sizeDelta(Vector2{20.0f, 0.0f});

    auto* slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(knob);
    slider->set_direction(SliderDirection::LeftToRight);
    ApplyColourDefaults(slider);
    return root;
}

GameObject* DefaultControls::CreateScrollbar(Resources resources)
{
    GameObject* root = CreateRoot("Scrollbar", kThinSize);
    GameObject* slidingArea = CreateChild("Sliding Area", root);
    GameObject* handle = CreateChild("Handle", slidingArea);

    AddSlicedImage(root, resources.backgroundSprite);
    Image* handleImage = AddSlicedImage(handle, resources.standard);
    RectTransform* areaRect = RectOf(slidingArea);
    // The area loses 20 on each axis and the handle gains 20, so the two cancel. In a bar of 160
    // by 20 the area is 140 by 0, and a handle spanning it measures 160 by 20 again.
    areaRect->set_sizeDelta(Vector2{-20.0f, -20.0f});
    Stretch(areaRect);
    RectOf(handle)->set_sizeDelta(Vector2{20.0f, 20.0f});

    auto* scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    ApplyColourDefaults(scrollbar);
    return root;
}

GameObject* DefaultControls::CreateToggle(Resources resources)
{
    GameObject* root = CreateRoot("Toggle", kThinSize);
    GameObject* background = CreateChild("Box", root);
    GameObject* checkmark = CreateChild("Checkmark", background);
    GameObject* label = CreateChild("Label", root);

    auto* toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    Image* box = AddSlicedImage(background, resources.standard);
    auto* mark = checkmark->AddComponent<Image>();
    mark->set_sprite(resources.checkmarkSprite);
    auto* text = label->AddComponent<Text>();
    text->set_text(KestromStringFromUTF8("Toggle"));
    ApplyTextDefaults(text);
    // The two graphics have separate jobs: the mark shows whether the toggle is on, the box is
    // what reacts to the pointer.
    toggle->set_graphic(mark);
    toggle->set_targetGraphic(box);
    ApplyColourDefaults(toggle);

    // The position is that of the box's centre, so a box of 20 by 20 at 10, -10 sits flush in the
    // top left corner.
    SetRect(RectOf(background), Vector2{0.0f, 1.0f}, Vector2{0.0f, 1.0f}, Vector2{10.0f, -10.0f},
            Vector2{20.0f, 20.0f});
    SetRect(RectOf(checkmark), Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{0.0f, 0.0f}, Vector2{20.0f, 20.0f});
    RectTransform* labelRect = RectOf(label);
    Stretch(labelRect);
    // The box ends at 20, so starting the label at 23 leaves a gap of 3.
    labelRect->set_offsetMin(Vector2{23.0f, 1.0f});
    labelRect->set_offsetMax(Vector2{-5.0f, -2.0f});
    return root;
}

GameObject* DefaultControls::CreateInputField(Resources resources)
{
    GameObject* root = CreateRoot("Input Field", kThickSize);
    GameObject* placeholderObject = CreateChild("Placeholder", root);
    GameObject* textObject = CreateChild("Text", root);

    AddSlicedImage(root, resources.inputFieldSprite);
    auto* field = root->AddComponent<InputField>();
    ApplyColourDefaults(field);

    auto* text = textObject->AddComponent<Text>();
    text->set_text(KestromStringFromUTF8(""));
    // Typed markup tags appear as plain characters instead of styling the text.
    text->set_supportRichText(false);
    ApplyTextDefaults(text);

    auto* placeholder = placeholderObject->AddComponent<Text>();
    placeholder->set_text(KestromStringFromUTF8("Type here"));
    placeholder->set_fontStyle(FontStyle::Italic);
    // Without a font the hint would never show.
    placeholder->AssignDefaultFont();
    // A copy, so halving the alpha leaves the shared text colour as it was.
    Color faded = kTextColor;
    faded.a *= 0.5f;
    placeholder->set_color(faded);

    // Both texts get the same insets, so the hint stands where typed text will appear. A field of
    // 160 by 30 leaves them 140 by 17.
    for (GameObject* child : {textObject, placeholderObject})
    {
        RectTransform* rect = RectOf(child);
        Stretch(rect);
        rect->set_sizeDelta(Vector2{0.0f, 0.0f});
        rect->set_offsetMin(Vector2{10.0f, 6.0f});
        rect->set_offsetMax(Vector2{-10.0f, -7.0f});
    }
    field->set_textDisplay(text);
    field->set_placeholder(placeholder);
    return root;
}

namespace
{
// In the image from the start, so that a listed script names the class.
const KestromImageRegistrar s_DefaultControlsRegistrar([] { DefaultControls::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
