// The factory's shapes: sizes, anchors and wiring of each control, with the package's own names.
#include "Managed/UI/DefaultControls/DefaultControls.h"

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const Vector2 kThickSize{160.0f, 30.0f};
const Vector2 kThinSize{160.0f, 20.0f};
const Vector2 kImageSize{100.0f, 100.0f};
const Color kDefaultSelectableColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color kPanelColor{1.0f, 1.0f, 1.0f, 0.392f};
const Color kTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

RectTransform* RectOf(GameObject* object)
{
    return ManagedCastTo<RectTransform>(object->get_transform());
}

void Stretch(RectTransform* rect)
{
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
}

// An image of the sprite, sliced, in the default selectable colour.
Image* AddSlicedImage(GameObject* object, Sprite* sprite)
{
    auto* image = object->AddComponent<Image>();
    image->set_sprite(sprite);
    image->set_imageType(ImageType::NinePatch);
    image->set_color(kDefaultSelectableColor);
    return image;
}

// A bar made by the factory, renamed and hung under its owner.
Scrollbar* AttachScrollbar(DefaultControls::Resources resources, const char* name, GameObject* parent)
{
    GameObject* bar = DefaultControls::CreateScrollbar(resources);
    bar->set_name(KestromStringFromUTF8(name));
    DefaultControls::AttachTo(bar, parent);
    return bar->GetComponent<Scrollbar>();
}

// A bar along the right edge that fills from the bottom, its thickness kept.
void DockVertically(Scrollbar* bar)
{
    bar->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* rect = RectOf(bar->get_gameObject());
    rect->set_anchorMin(Vector2{1.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_pivot(Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0.0f});
}

// The viewport clips by stencil; the mask's own image is not drawn.
void MaskViewport(GameObject* viewport, Sprite* maskSprite)
{
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    auto* image = viewport->AddComponent<Image>();
    image->set_sprite(maskSprite);
    image->set_imageType(ImageType::NinePatch);
}

void SetRect(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}
} // namespace

KestromClass* DefaultControls::Resources::ManagedClass()
{
    DefaultControls::ManagedClass();
    return g_ManagedClassDefined<Resources>;
}

KestromClass* DefaultControls::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DefaultControls> definition(UIImage(), "OrvixEngine.UI", "DefaultControls", nullptr);
        ManagedClassDefinition<Resources>(definition.Class(), "Resources", nullptr, kKestromClassValueType)
            .Field<&Resources::standard>("standard", kKestromFieldPublic)
            .Field<&Resources::backgroundSprite>("backgroundSprite", kKestromFieldPublic)
            .Field<&Resources::inputFieldSprite>("inputFieldSprite", kKestromFieldPublic)
            .Field<&Resources::knobSprite>("knobSprite", kKestromFieldPublic)
            .Field<&Resources::checkmarkSprite>("checkmarkSprite", kKestromFieldPublic)
            .Field<&Resources::dropdownArrowSprite>("dropdownArrowSprite", kKestromFieldPublic)
            .Field<&Resources::maskSprite>("maskSprite", kKestromFieldPublic)
            .Done();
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

GameObject* DefaultControls::CreateRoot(const char* name, Vector2 size)
{
    GameObject* root = GameObject::New(KestromStringFromUTF8(name));
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

GameObject* DefaultControls::CreateChild(const char* name, GameObject* parent)
{
    GameObject* child = GameObject::New(KestromStringFromUTF8(name));
    child->AddComponent<RectTransform>();
    AttachTo(child, parent);
    return child;
}

void DefaultControls::AttachTo(GameObject* child, GameObject* parent)
{
    if (!Object::op_Implicit(parent))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControls::SetLayerRecursively(GameObject* object, int32_t layer)
{
    object->set_layer(layer);
    Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControls::ApplyTextDefaults(Text* text)
{
    text->set_color(kTextColor);
    text->AssignDefaultFont();
}

void DefaultControls::ApplyColourDefaults(Selectable*)
{
    // The created controls keep the default colour block: the greys a tinted theme would use
    // (0.882, 0.698 and 0.521) are not applied.
}

GameObject* DefaultControls::CreatePanel(Resources resources)
{
    GameObject* root = CreateRoot("Panel", kThickSize);
    RectTransform* rect = RectOf(root);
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
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    return root;
}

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
    SetRect(RectOf(background), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f}, RectOf(background)->get_anchoredPosition(),
            Vector2{0.0f, 0.0f});
    SetRect(RectOf(fillArea), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f}, Vector2{-5.0f, 0.0f}, Vector2{-20.0f, 0.0f});
    AddSlicedImage(fill, resources.standard);
    RectOf(fill)->set_sizeDelta(Vector2{10.0f, 0.0f});
    RectOf(handleArea)->set_sizeDelta(Vector2{-20.0f, 0.0f});
    Stretch(RectOf(handleArea));
    auto* knob = handle->AddComponent<Image>();
    knob->set_sprite(resources.knobSprite);
    knob->set_color(kDefaultSelectableColor);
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
    toggle->set_graphic(mark);
    toggle->set_targetGraphic(box);
    ApplyColourDefaults(toggle);

    SetRect(RectOf(background), Vector2{0.0f, 1.0f}, Vector2{0.0f, 1.0f}, Vector2{10.0f, -10.0f},
            Vector2{20.0f, 20.0f});
    SetRect(RectOf(checkmark), Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{0.0f, 0.0f}, Vector2{20.0f, 20.0f});
    RectTransform* labelRect = RectOf(label);
    Stretch(labelRect);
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
    text->set_supportRichText(false);
    ApplyTextDefaults(text);

    auto* placeholder = placeholderObject->AddComponent<Text>();
    placeholder->set_text(KestromStringFromUTF8("Type here"));
    placeholder->set_fontStyle(FontStyle::Italic);
    // Without a font the hint would never show.
    placeholder->AssignDefaultFont();
    Color faded = kTextColor;
    faded.a *= 0.5f;
    placeholder->set_color(faded);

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

GameObject* DefaultControls::CreateDropdown(Resources resources)
{
    GameObject* root = CreateRoot("Dropdown", kThickSize);
    GameObject* label = CreateChild("Label", root);
    GameObject* arrow = CreateChild("Arrow", root);
    GameObject* listTemplate = CreateChild("Template", root);
    GameObject* viewport = CreateChild("Viewport", listTemplate);
    GameObject* content = CreateChild("Content", viewport);
    GameObject* item = CreateChild("Item", content);
    GameObject* itemBackground = CreateChild("Item Background", item);
    GameObject* itemCheckmark = CreateChild("Item Checkmark", item);
    GameObject* itemLabel = CreateChild("Item Label", item);
    Scrollbar* scrollbar = AttachScrollbar(resources, "Scrollbar", listTemplate);
    DockVertically(scrollbar);

    auto* itemText = itemLabel->AddComponent<Text>();
    ApplyTextDefaults(itemText);
    itemText->set_alignment(TextAnchor::MiddleLeft);
    auto* itemBackgroundImage = itemBackground->AddComponent<Image>();
    itemBackgroundImage->set_color(Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    auto* itemCheckmarkImage = itemCheckmark->AddComponent<Image>();
    itemCheckmarkImage->set_sprite(resources.checkmarkSprite);
    auto* itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->set_graphic(itemCheckmarkImage);
    itemToggle->set_isOn(true);

    auto* templateImage = listTemplate->AddComponent<Image>();
    templateImage->set_sprite(resources.standard);
    templateImage->set_imageType(ImageType::NinePatch);
    auto* scrollRect = listTemplate->AddComponent<ScrollRect>();
    scrollRect->set_content(RectOf(content));
    scrollRect->set_viewport(RectOf(viewport));
    scrollRect->set_horizontal(false);
    scrollRect->set_movementType(MovementType::Clamped);
    scrollRect->set_verticalScrollbar(scrollbar);
    scrollRect->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scrollRect->set_verticalScrollbarSpacing(-3.0f);
    MaskViewport(viewport, resources.maskSprite);

    auto* labelText = label->AddComponent<Text>();
    ApplyTextDefaults(labelText);
    labelText->set_alignment(TextAnchor::MiddleLeft);
    arrow->AddComponent<Image>()->set_sprite(resources.dropdownArrowSprite);

    Image* rootImage = AddSlicedImage(root, resources.standard);
    auto* dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    ApplyColourDefaults(dropdown);
    dropdown->set_listTemplate(RectOf(listTemplate));
    dropdown->set_selectedText(labelText);
    dropdown->set_itemLabel(itemText);
    itemText->set_text(KestromStringFromUTF8("Option A"));
    ManagedStringList* texts = ManagedStringList::New();
    for (const char* option : {"Option A", "Option B", "Option C"})
        texts->Add(KestromStringFromUTF8(option));
    dropdown->AddTextOptions(texts);
    dropdown->RefreshSelectedView();

    RectTransform* labelRect = RectOf(label);
    Stretch(labelRect);
    labelRect->set_offsetMin(Vector2{10.0f, 6.0f});
    labelRect->set_offsetMax(Vector2{-25.0f, -7.0f});
    RectTransform* arrowRect = RectOf(arrow);
    arrowRect->set_anchorMin(Vector2{1.0f, 0.5f});
    arrowRect->set_anchorMax(Vector2{1.0f, 0.5f});
    arrowRect->set_sizeDelta(Vector2{20.0f, 20.0f});
    arrowRect->set_anchoredPosition(Vector2{-15.0f, 0.0f});
    RectTransform* templateRect = RectOf(listTemplate);
    SetRect(templateRect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f}, Vector2{0.0f, 2.0f}, Vector2{0.0f, 150.0f});
    templateRect->set_pivot(Vector2{0.5f, 1.0f});
    RectTransform* viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect->set_sizeDelta(Vector2{-18.0f, 0.0f});
    viewportRect->set_pivot(Vector2{0.0f, 1.0f});
    RectTransform* contentRect = RectOf(content);
    SetRect(contentRect, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f}, Vector2{0.0f, 0.0f}, Vector2{0.0f, 28.0f});
    contentRect->set_pivot(Vector2{0.5f, 1.0f});
    RectTransform* itemRect = RectOf(item);
    itemRect->set_anchorMin(Vector2{0.0f, 0.5f});
    itemRect->set_anchorMax(Vector2{1.0f, 0.5f});
    itemRect->set_sizeDelta(Vector2{0.0f, 20.0f});
    RectTransform* backgroundRect = RectOf(itemBackground);
    Stretch(backgroundRect);
    backgroundRect->set_sizeDelta(Vector2{0.0f, 0.0f});
    SetRect(RectOf(itemCheckmark), Vector2{0.0f, 0.5f}, Vector2{0.0f, 0.5f}, Vector2{10.0f, 0.0f},
            Vector2{20.0f, 20.0f});
    RectTransform* itemLabelRect = RectOf(itemLabel);
    Stretch(itemLabelRect);
    itemLabelRect->set_offsetMin(Vector2{20.0f, 1.0f});
    itemLabelRect->set_offsetMax(Vector2{-10.0f, -2.0f});

    listTemplate->SetActive(false);
    return root;
}

GameObject* DefaultControls::CreateScrollView(Resources resources)
{
    GameObject* root = CreateRoot("Scroll View", Vector2{200.0f, 200.0f});
    GameObject* viewport = CreateChild("Viewport", root);
    GameObject* content = CreateChild("Content", viewport);
    Scrollbar* horizontal = AttachScrollbar(resources, "Scrollbar Horizontal", root);
    Scrollbar* vertical = AttachScrollbar(resources, "Scrollbar Vertical", root);

    RectTransform* horizontalRect = RectOf(horizontal->get_gameObject());
    horizontalRect->set_anchorMin(Vector2{0.0f, 0.0f});
    horizontalRect->set_anchorMax(Vector2{1.0f, 0.0f});
    horizontalRect->set_pivot(Vector2{0.0f, 0.0f});
    horizontalRect->set_sizeDelta(Vector2{0.0f, horizontalRect->get_sizeDelta().y});
    DockVertically(vertical);

    RectTransform* viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect->set_sizeDelta(Vector2{0.0f, 0.0f});
    viewportRect->set_pivot(Vector2{0.0f, 1.0f});
    RectTransform* contentRect = RectOf(content);
    contentRect->set_anchorMin(Vector2{0.0f, 1.0f});
    contentRect->set_anchorMax(Vector2{1.0f, 1.0f});
    contentRect->set_sizeDelta(Vector2{0.0f, 300.0f});
    contentRect->set_pivot(Vector2{0.0f, 1.0f});

    auto* scrollRect = root->AddComponent<ScrollRect>();
    scrollRect->set_content(contentRect);
    scrollRect->set_viewport(viewportRect);
    scrollRect->set_horizontalScrollbar(horizontal);
    scrollRect->set_verticalScrollbar(vertical);
    scrollRect->set_horizontalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scrollRect->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scrollRect->set_horizontalScrollbarSpacing(-3.0f);
    scrollRect->set_verticalScrollbarSpacing(-3.0f);
    Image* background = AddSlicedImage(root, resources.backgroundSprite);
    background->set_color(kPanelColor);
    MaskViewport(viewport, resources.maskSprite);
    return root;
}
} // namespace OrvixEngine::UI
