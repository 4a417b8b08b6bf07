/*
 * Builds two groups of UI objects under a canvas's rect transform: a vertically scrolling list
 * with its bar, and a row of three tinted icons. Each of the two entry points makes its own
 * CanvasParts with its own first local ID, hangs parts and behaviours on it, fills in the
 * behaviours' stored fields and ends with Write. Stored fields refer to other parts through
 * wrappers, so the content, viewport and scrollbar are made before the scroll view's fields are
 * set.
 */
#include "Tools/DemoDataBuilder/DemoScrollList.h"

#include <string>

#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/LinearLayoutGroup.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoCanvasLayout.h"
#include "Tools/DemoDataBuilder/DemoCanvasParts.h"
#include "Tools/DemoDataBuilder/DemoUIParts.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
namespace ManagedUI = OrvixEngine::UI;

const int64_t kScrollRectScriptID = 120, kScrollbarScriptID = 121, kVerticalGroupScriptID = 122,
              kHorizontalGroupScriptID = 123, kContentFitterScriptID = 124;
// One table serves both AddLayoutScriptAssets and ListLayoutScripts, so a listed script has its
// asset at the same ID. The behaviours below use these IDs too.
const PackageScript kLayoutScripts[] = {{"ScrollRect", kScrollRectScriptID},
                                        {"Scrollbar", kScrollbarScriptID},
                                        {"VerticalLayoutGroup", kVerticalGroupScriptID},
                                        {"HorizontalLayoutGroup", kHorizontalGroupScriptID},
                                        {"ContentSizeFitter", kContentFitterScriptID}};

// First scene objects past the controls'. What a stored field names is read before the behaviour
// naming it: the viewport, the content and the bar's handle first (from the first ID on), then the
// bar, then the scroll view.
const int64_t kFirstListLocalID = 8200, kScrollbarLocalID = 8380, kListLocalID = 8390, kFirstIconLocalID = 8400;

// The rows take their IDs from the run that starts at 8200, along with the viewport, content and
// handle. That run has 180 IDs before the bar's 8380, so a much larger count needs the fixed IDs
// moved.
const int kRowCount = 8;
// The middle of a layout group's nine alignments.
const int32_t kMiddleCentre = 4;

const OrvixEngine::Color kListBackground{0.886f, 0.902f, 0.925f, 1.0f}, kTrack{0.55f, 0.6f, 0.68f, 1.0f},
    kHandle{0.31f, 0.35f, 0.43f, 1.0f};

// Anchors are fractions of the parent's rect. Where they span 0 to 1 on an axis, the part's size
// on that axis is added to the parent's, so a size of 0 means exactly as large as the parent.
void Anchor(UI::RectTransform& rect, Vector2f anchorMin, Vector2f anchorMax, Vector2f pivot)
{
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
}

// A white image of the colour on the part.
MonoBehaviour* PlainImage(CanvasParts& parts, CanvasPart& part, const UISprites& sprites, OrvixEngine::Color color)
{
    // The last argument is true for the images and texts in this file and false for the layout,
    // scroll and mask behaviours.
    MonoBehaviour* behaviour = parts.Behaviour(part, kCanvasImageScriptID, true);
    if (ManagedUI::Image* image = StoredImage(*behaviour, sprites.white, ManagedUI::ImageType::Simple))
        image->m_Color = color;
    return behaviour;
}

// The bar on the list's right edge, full height, its handle's position and length the scroll view's.
MonoBehaviour* AddListScrollbar(CanvasParts& parts, CanvasPart& list, const UISprites& sprites)
{
    CanvasPart& bar = parts.Child("Scrollbar", *list.rect, Vector2f(0.0f, 0.0f),
                                  Vector2f(CanvasLayout::kBarWidth, 0.0f), kScrollbarLocalID);
    // Both anchors lie at x = 1 and span y from 0 to 1: the bar is kBarWidth wide and as high as
    // the list. The pivot at x = 1 keeps it inside the list's right edge.
    Anchor(*bar.rect, Vector2f(1.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 1.0f));
    PlainImage(parts, bar, sprites, kTrack);
    MonoBehaviour* scrollbar = parts.Behaviour(bar, kScrollbarScriptID, false);
    // No ID is given, so the handle takes one from the run that starts at 8200, below the bar's
    // 8380, and is read before the bar that names it.
    CanvasPart& handle = parts.Child("Handle", *bar.rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
    Anchor(*handle.rect, Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.5f, 0.5f));
    PlainImage(parts, handle, sprites, kHandle);
    if (ManagedUI::Scrollbar* instance = MakeStoredInstance<ManagedUI::Scrollbar>(*scrollbar))
    {
        instance->m_HandleRect = CanvasWrapper<OrvixEngine::RectTransform>(handle.rect);
        instance->m_Direction = ManagedUI::ScrollbarDirection::BottomToTop;
        // On a bottom-to-top bar 1 is the upper end, which matches a list that starts at its first
        // row.
        instance->m_Value = 1.0f;
    }
    return scrollbar;
}

// The rows top down, each as wide as the content (the group controls the width) and 10 high.
UI::RectTransform* AddListContent(DemoFile& file, CanvasParts& parts, CanvasPart& viewport)
{
    CanvasPart& content = parts.Child("Content", *viewport.rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
    // As wide as the viewport and hung from its top edge. With the pivot at the top, the height
    // the fitter sets grows downwards and the first row stays in place.
    Anchor(*content.rect, Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(0.5f, 1.0f));
    if (auto* group = MakeStoredInstance<ManagedUI::VerticalLayoutGroup>(
            *parts.Behaviour(content, kVerticalGroupScriptID, false)))
    {
        // The group neither sets nor stretches the heights, so each row keeps the kRowHeight given
        // below: eight rows of 10 take 80.
        group->m_ControlChildHeight = false;
        group->m_ExpandChildHeight = false;
    }
    if (auto* fitter =
            MakeStoredInstance<ManagedUI::ContentSizeFitter>(*parts.Behaviour(content, kContentFitterScriptID, false)))
        fitter->m_VerticalFit = ManagedUI::FitMode::PreferredSize;
    // Counted from 1 because the name is also the text shown, "Item 1" to "Item 8".
    for (int row = 1; row <= kRowCount; ++row)
    {
        const std::string name = "Item " + std::to_string(row);
        // The width is only a starting value, since the group sets it from the content's.
        CanvasPart& text =
            parts.Child(name.c_str(), *content.rect, Vector2f(0.0f, 0.0f),
                        Vector2f(CanvasLayout::kListSize.x - CanvasLayout::kBarWidth, CanvasLayout::kRowHeight));
        StoredText(file, *parts.Behaviour(text, kCanvasTextScriptID, true), name.c_str(), CanvasLayout::kRowFontSize);
    }
    return content.rect;
}
} // namespace

void AddLayoutScriptAssets(DemoFile& file)
{
    AddPackageScriptAssets(file, kLayoutScripts);
}

void ListLayoutScripts(MonoManager& manager, int32_t assetsFile)
{
    ListPackageScripts(manager, assetsFile, kLayoutScripts);
}

void AddCanvasScrollList(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites)
{
    // The list's background, track and handle all use the white sprite, so without it no list is
    // added.
    if (sprites.white == nullptr)
        return;
    CanvasParts parts(file, kFirstListLocalID);
    // The list has the highest ID of its parts, 8390, because its scroll view names the content,
    // the viewport and the bar.
    CanvasPart& list =
        parts.Child("List", canvasRect, CanvasLayout::kListCentre, CanvasLayout::kListSize, kListLocalID);
    PlainImage(parts, list, sprites, kListBackground);
    // Made now, but its fields are filled in last, once the parts they name exist.
    MonoBehaviour* scrollRect = parts.Behaviour(list, kScrollRectScriptID, false);

    // The scroll view sizes the viewport: the whole list, less the bar's width while the bar shows.
    CanvasPart& viewport = parts.Child("Viewport", *list.rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
    // The pivot is the top left corner, so the width given up to the bar comes off the right side
    // and the rows do not shift.
    Anchor(*viewport.rect, Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 1.0f));
    MakeStoredInstance<ManagedUI::RectMask2D>(*parts.Behaviour(viewport, kCanvasRectMaskScriptID, false));
    UI::RectTransform* content = AddListContent(file, parts, viewport);
    MonoBehaviour* scrollbar = AddListScrollbar(parts, list, sprites);

    if (ManagedUI::ScrollRect* instance = MakeStoredInstance<ManagedUI::ScrollRect>(*scrollRect))
    {
        instance->m_Content = CanvasWrapper<OrvixEngine::RectTransform>(content);
        instance->m_Viewport = CanvasWrapper<OrvixEngine::RectTransform>(viewport.rect);
        instance->m_Horizontal = false;
        instance->m_VerticalScrollbar = CanvasWrapper<ManagedUI::Scrollbar>(scrollbar);
        instance->m_VerticalScrollbarVisibility = ManagedUI::ScrollbarVisibility::AutoHideAndExpandViewport;
    }
    // Comes after the last stored field is set, here and in AddCanvasIcons.
    parts.Write();
}

void AddCanvasIcons(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites)
{
    if (sprites.knob == nullptr)
        return;
    CanvasParts parts(file, kFirstIconLocalID);
    CanvasPart& icons = parts.Child("Icons", canvasRect, CanvasLayout::kIconsCentre, CanvasLayout::kIconsSize);
    if (auto* group = MakeStoredInstance<ManagedUI::HorizontalLayoutGroup>(
            *parts.Behaviour(icons, kHorizontalGroupScriptID, false)))
    {
        // The icons keep their own sizes and sit in the middle of the row.
        group->m_Spacing = CanvasLayout::kIconSpacing;
        group->m_ChildAlignment = kMiddleCentre;
        // With control and expansion off on both axes, each icon keeps the kIconSize it is made
        // with, and the group only places it.
        group->m_ControlChildWidth = group->m_ControlChildHeight = false;
        group->m_ExpandChildWidth = group->m_ExpandChildHeight = false;
    }
    const struct
    {
        const char* name;
        Sprite* sprite;
        OrvixEngine::Color color;
    } kIcons[] = {{"Knob Icon", sprites.knob, OrvixEngine::Color{0.95f, 0.55f, 0.2f, 1.0f}},
                  {"Check Icon", sprites.checkmark, OrvixEngine::Color{0.2f, 0.75f, 0.35f, 1.0f}},
                  {"Panel Icon", sprites.panel, OrvixEngine::Color{0.55f, 0.65f, 0.95f, 1.0f}}};
    // The group lays out its children in the order they are made, so this is the row from left to
    // right.
    for (const auto& icon : kIcons)
    {
        CanvasPart& part = parts.Child(icon.name, *icons.rect, Vector2f(0.0f, 0.0f), CanvasLayout::kIconSize);
        if (ManagedUI::Image* image = StoredImage(*parts.Behaviour(part, kCanvasImageScriptID, true), icon.sprite,
                                                  ManagedUI::ImageType::Simple))
            image->m_Color = icon.color;
    }
    parts.Write();
}
} // namespace DemoAuthoring
