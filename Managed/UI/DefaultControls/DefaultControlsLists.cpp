// The factory's list shapes: the scroll view and the dropdown, whose list template is a scroll
// view of toggles clipped by a stencil mask on its viewport.
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DefaultControls/DefaultControls.h"
#include "Managed/UI/DefaultControls/DefaultControlsParts.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Text/Text.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
using namespace DefaultControlsParts;

namespace
{
// A bar made by the factory, renamed and hung under its owner.
Scrollbar* AttachScrollbar(DefaultControls::Resources resources, const char* name, GameObject* parent)
{
    // CreateScrollbar gives each bar the same name, so the caller's name replaces it; the scroll
    // view needs this to tell its two bars apart.
    GameObject* bar = DefaultControls::CreateScrollbar(resources);
    bar->set_name(KestromStringFromUTF8(name));
    DefaultControls::AttachTo(bar, parent);
    // The factory returns only the object, so the behaviour is looked up again for the caller to
    // wire.
    return bar->GetComponent<Scrollbar>();
}

// A bar along the right edge that fills from the bottom, its thickness kept.
void DockVertically(Scrollbar* bar)
{
    // Must come before the size is read below. The true argument turns the rectangle along with
    // the direction, so a bar of 160 by 20 becomes 20 by 160 and its x size is then the thickness.
    bar->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* rect = RectOf(bar->get_gameObject());
    rect->set_anchorMin(Vector2{1.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_pivot(Vector2{1.0f, 1.0f});
    // The height delta of 0 makes the bar as tall as its parent, while the pivot on the right edge
    // makes the thickness extend inwards.
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0.0f});
}

// The viewport clips by stencil; the mask's own image is not drawn.
void MaskViewport(GameObject* viewport, Sprite* maskSprite)
{
    // The mask takes its shape from the image on the same object, so the two belong together.
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    auto* image = viewport->AddComponent<Image>();
    image->set_sprite(maskSprite);
    image->set_imageType(ImageType::NinePatch);
}

} // namespace

// Builds the whole tree first, then the graphics and behaviours, then the rectangles, and switches
// the list off at the end. The template holds a single sample row, whose label and toggle are set
// up here.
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
    // The list scrolls vertically only, so no horizontal bar is made for it.
    scrollRect->set_horizontal(false);
    scrollRect->set_movementType(MovementType::Clamped);
    scrollRect->set_verticalScrollbar(scrollbar);
    scrollRect->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    // Negative spacing lets the viewport reach 3 units under the bar instead of leaving a gap
    // beside it.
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
    // The dropdown has to know its template, caption and row label before the options are added
    // and the view is refreshed below.
    dropdown->set_listTemplate(RectOf(listTemplate));
    dropdown->set_selectedText(labelText);
    dropdown->set_itemLabel(itemText);
    itemText->set_text(KestromStringFromUTF8("Option A"));
    ManagedStringList* texts = ManagedStringList::New();
    for (const char* option : {"Option A", "Option B", "Option C"})
        texts->Add(KestromStringFromUTF8(option));
    dropdown->AddTextOptions(texts);
    // Needed after the options are in: the caption is given no text of its own in this method, so
    // it relies on this refresh to show the selected option.
    dropdown->RefreshSelectedView();

    RectTransform* labelRect = RectOf(label);
    Stretch(labelRect);
    labelRect->set_offsetMin(Vector2{10.0f, 6.0f});
    // The right inset of 25 leaves room for the arrow, which is 20 wide and centred 15 from the
    // right edge, so it covers the strip from 25 to 5.
    labelRect->set_offsetMax(Vector2{-25.0f, -7.0f});
    RectTransform* arrowRect = RectOf(arrow);
    arrowRect->set_anchorMin(Vector2{1.0f, 0.5f});
    arrowRect->set_anchorMax(Vector2{1.0f, 0.5f});
    arrowRect->set_sizeDelta(Vector2{20.0f, 20.0f});
    arrowRect->set_anchoredPosition(Vector2{-15.0f, 0.0f});
    RectTransform* templateRect = RectOf(listTemplate);
    SetRect(templateRect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f}, Vector2{0.0f, 2.0f}, Vector2{0.0f, 150.0f});
    // With the pivot on the top edge, the position of 2 places the list's top 2 units above the
    // control's bottom edge. The list overlaps the control by that much and hangs down to 148
    // below it.
    templateRect->set_pivot(Vector2{0.5f, 1.0f});
    RectTransform* viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    // The pivot on the left edge puts all 18 units of the reduction on the right, where the bar is
    // docked.
    viewportRect->set_sizeDelta(Vector2{-18.0f, 0.0f});
    viewportRect->set_pivot(Vector2{0.0f, 1.0f});
    RectTransform* contentRect = RectOf(content);
    // The content hangs from the top of the viewport, and its top pivot makes it grow downwards.
    // Its height of 28 holds the row of 20 with 4 to spare above and below.
    SetRect(contentRect, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f}, Vector2{0.0f, 0.0f}, Vector2{0.0f, 28.0f});
    contentRect->set_pivot(Vector2{0.5f, 1.0f});
    RectTransform* itemRect = RectOf(item);
    itemRect->set_anchorMin(Vector2{0.0f, 0.5f});
    itemRect->set_anchorMax(Vector2{1.0f, 0.5f});
    itemRect->set_sizeDelta(Vector2{0.0f, 20.0f});
    RectTransform* backgroundRect = RectOf(itemBackground);
    Stretch(backgroundRect);
    backgroundRect->set_sizeDelta(Vector2{0.0f, 0.0f});
    // Centred at 10 and 20 wide, the mark covers 0 to 20, which is exactly where the row's label
    // begins.
    SetRect(RectOf(itemCheckmark), Vector2{0.0f, 0.5f}, Vector2{0.0f, 0.5f}, Vector2{10.0f, 0.0f},
            Vector2{20.0f, 20.0f});
    RectTransform* itemLabelRect = RectOf(itemLabel);
    Stretch(itemLabelRect);
    itemLabelRect->set_offsetMin(Vector2{20.0f, 1.0f});
    itemLabelRect->set_offsetMax(Vector2{-10.0f, -2.0f});

    // Hides the finished template, so a new dropdown appears closed. The children are inactive
    // along with it, without being switched off one by one.
    listTemplate->SetActive(false);
    return root;
}

GameObject* DefaultControls::CreateScrollView(Resources resources)
{
    GameObject* root = CreateRoot("Scroll View", Vector2{200.0f, 200.0f});
    GameObject* viewport = CreateChild("Viewport", root);
    GameObject* content = CreateChild("Content", viewport);
    Scrollbar* horizontal = AttachScrollbar(resources, "Scrollbar Horizontal", root);
    // Both bars start out horizontal, as CreateScrollbar makes them; this one is turned upright by
    // DockVertically below.
    Scrollbar* vertical = AttachScrollbar(resources, "Scrollbar Vertical", root);

    RectTransform* horizontalRect = RectOf(horizontal->get_gameObject());
    horizontalRect->set_anchorMin(Vector2{0.0f, 0.0f});
    horizontalRect->set_anchorMax(Vector2{1.0f, 0.0f});
    horizontalRect->set_pivot(Vector2{0.0f, 0.0f});
    // Spans the bottom edge: a width delta of 0 follows the parent's width, and the height the bar
    // was made with is kept as its thickness.
    horizontalRect->set_sizeDelta(Vector2{0.0f, horizontalRect->get_sizeDelta().y});
    DockVertically(vertical);

    RectTransform* viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    // The viewport starts at the full size of the view, with no strip held back for the bars as
    // there is in the dropdown's list.
    viewportRect->set_sizeDelta(Vector2{0.0f, 0.0f});
    viewportRect->set_pivot(Vector2{0.0f, 1.0f});
    RectTransform* contentRect = RectOf(content);
    contentRect->set_anchorMin(Vector2{0.0f, 1.0f});
    contentRect->set_anchorMax(Vector2{1.0f, 1.0f});
    // The content is as wide as the viewport and 300 high. In a view of 200 by 200 that leaves 100
    // units to scroll vertically and none horizontally.
    contentRect->set_sizeDelta(Vector2{0.0f, 300.0f});
    contentRect->set_pivot(Vector2{0.0f, 1.0f});

    // Added once the content, viewport and both bars exist, since it is handed references to all
    // four.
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
    // The same tint as CreatePanel uses, so a scroll view and a panel given the same sprite match.
    background->set_color(kPanelColor);
    MaskViewport(viewport, resources.maskSprite);
    return root;
}
} // namespace OrvixEngine::UI
