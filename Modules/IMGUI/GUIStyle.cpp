// Drawing a GUI style: the state that draws, its background, the content's layout and its text
// (see GUIStyle.h).
#include "Modules/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/ITextRendering.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// DrawGUIStyle fixes the rectangle, picks a style state, draws the background, measures and lays
// out the content, and draws text and then image, narrowing the clip when the content overflows.
// The drawing itself goes through s_DrawHooks, and a hook that is null skips its part. The
// clip-texture matrix on the device is shared by these draws, so it is set at the start and put
// back after a narrower clip. DoGUILabel adds the repaint check and the tooltip.
GUIStyleDrawHooks s_DrawHooks;

// Onto whole device pixels: the GUI draws with pixels per point 1.
Rectf AlignRectToDevice(const Rectf& r)
{
    // Rounds the edges, not the size, so rectangles sharing an edge still meet: x 0.4 with width
    // 10.2 has edges 0 and 11, hence width 11.
    const float x0 = std::floor(r.x + 0.5f), y0 = std::floor(r.y + 0.5f);
    const float x1 = std::floor(r.x + r.width + 0.5f), y1 = std::floor(r.y + r.height + 0.5f);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

Texture* ResolveTexture(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtrResolveInstanceID(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(Texture::GetClassTypeRecord()))
        return nullptr;
    return static_cast<Texture*>(object);
}

bool StateHasTexture(const GUIStyleState& state)
{
    return ResolveTexture(state.background) != nullptr;
}

ColorRGBA Multiply(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

Rectf Shrink(const Rectf& r, const RectOffset& o)
{
    return Rectf(r.x + o.left, r.y + o.top, r.width - o.left - o.right, r.height - o.top - o.bottom);
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.GetXMax(), b.GetXMax()), y1 = std::min(a.GetYMax(), b.GetYMax());
    // Rectangles that don't overlap get a size of exactly 0, never a negative one; DrawGUIStyle
    // relies on this when it compares with 0.
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Vector2f ScaleImage(Vector2f size, float s)
{
    return Vector2f(std::floor(size.x * s + 0.5f), std::floor(size.y * s + 0.5f));
}

CachedTextMesh* GetStyleTextGenerator(const GUIStyle& style, const GUIDisplayState& state, const Rectf& contentRect,
                                      const NativeGUIContent& content, const ColorRGBA& textTint)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr)
        return nullptr;
    const Rectf r = AlignRectToDevice(contentRect);
    // Stays 0 when the style does not wrap.
    float wrapWidth = 0.0f;
    if (style.wordWrap)
    {
        if (style.imagePosition == kGUIImageOnly)
            return nullptr;
        wrapWidth = r.width;
        Texture* image = ResolveTexture(content.image);
        if (style.imagePosition == kGUIImageLeft && image != nullptr)
        {
            const float w = float(image->GetDataWidth()), h = float(image->GetDataHeight());
            // The image takes its share of the line first, and is shrunk but never enlarged. A 64
            // x 32 image in a 200 x 16 rectangle gets scale 0.5, so it takes 32 and leaves 168 for
            // the text.
            const float s = std::clamp(std::min(r.height / h, r.width / w), 0.0f, 1.0f);
            wrapWidth -= std::floor(w * s + 0.5f);
        }
    }
    return text->GetTextMeshGenerator(
        reinterpret_cast<const uint16_t*>(content.text.data()), int32_t(content.text.size()), GetGUIStyleFont(style),
        style.alignment, 3, style.richText, true, PackedColorRGBA::FromColorRGBA(textTint), style.fontSize, wrapWidth,
        16.0f, 1.0f, state.pixelsPerPoint * state.clipStack.GetTopScale(), style.fontStyle);
}
} // namespace

int32_t SelectGUIStyleState(const GUIStyle& style, bool enabled, bool hoverSwitch, bool isHover, bool isActive, bool on,
                            bool hasKeyboardFocus, GUIStateHasBackground hasBackground)
{
    const bool hover = isHover && hoverSwitch;
    const int32_t base = on ? kGUIStateOnNormal : kGUIStateNormal;
    const int32_t hoverIndex = base + 1, activeIndex = base + 2, focusedIndex = base + 3;
    // The tests below run from weakest to strongest, each overwriting the one before: hover, then
    // keyboard focus, then active.
    int32_t candidate = -1;
    if (hover && hasBackground(style.states[hoverIndex]))
        candidate = hoverIndex;
    if (hasKeyboardFocus)
    {
        if (hasBackground(style.states[focusedIndex]))
            candidate = focusedIndex;
        else if (hasBackground(style.states[hoverIndex]))
            candidate = hoverIndex;
    }
    // Active needs hover as well, so a pressed control loses this look once the pointer leaves it
    // or hover is switched off.
    if (hover && isActive && hasBackground(style.states[activeIndex]))
        candidate = activeIndex;
    // A disabled control drops its candidate and falls through to the plain states.
    if (enabled && candidate >= 0 && hasBackground(style.states[candidate]))
        return candidate;
    // An "on" control without an on-normal background shows the normal state instead.
    if (!on || hasBackground(style.states[kGUIStateOnNormal]))
        return base;
    return kGUIStateNormal;
}

// Works in three steps: the first switch shrinks the image and sizes the content block, the
// alignment places that block in r, and the second switch divides it between image and text.
GUIContentRects CalcGUIContentRects(const Rectf& r, Vector2f image, Vector2f text, int32_t position, int32_t alignment,
                                    const Vector2f& offset)
{
    GUIContentRects out;
    float w = 0.0f, h = 0.0f;
    switch (position)
    {
    case kGUIImageLeft:
        // The text keeps its full width and the image gets what is left. In a 100 x 20 rectangle,
        // a 40 x 40 image beside 70 x 16 text scales by min(30 / 40, 20 / 40) = 0.5 to 20 x 20,
        // making the block 90 x 20. Text wider than the rectangle scales the image to 0. The outer
        // test avoids dividing by a zero width.
        if (image.x > 0)
            image =
                ScaleImage(image, std::clamp(std::min((r.width - text.x) / image.x, r.height / image.y), 0.0f, 1.0f));
        w = image.x + text.x;
        h = std::max(image.y, text.y);
        break;
    case kGUIImageAbove:
        // As for the image on the left, but here the text keeps its height and the image shrinks
        // into the rest.
        if (image.x > 0)
            image =
                ScaleImage(image, std::clamp(std::min(r.width / image.x, (r.height - text.y) / image.y), 0.0f, 1.0f));
        w = std::max(image.x, text.x);
        h = image.y + text.y;
        break;
    case kGUIImageOnly:
        if (image.x > 0)
            image = ScaleImage(image, std::min({r.width / image.x, r.height / image.y, 1.0f}));
        w = image.x;
        h = image.y;
        break;
    case kGUITextOnly:
        w = text.x;
        h = text.y;
        break;
    default:
        break;
    }
    static const float kHorizontal[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float kVertical[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    // Alignments 0 to 8 run row by row from the top left: 5 is the right column of the middle row.
    // Other values act as top left.
    const bool known = alignment >= 0 && alignment < 9;
    // The factor shares out the free space: a block 90 wide in a width of 100 starts 5 further
    // right when centred.
    const float x0 = offset.x + r.x + (known ? kHorizontal[alignment] : 0.0f) * (r.width - w);
    const float y0 = offset.y + r.y + (known ? kVertical[alignment] : 0.0f) * (r.height - h);
    switch (position)
    {
    case kGUIImageLeft:
        if (image.x > 0)
            out.imageRect = Rectf(x0, y0 + (h - image.y) / 2, image.x, image.y);
        if (text.x > 0)
            out.textRect = image.x > 0 ? Rectf(x0 + image.x + 1, y0 + (h - text.y) / 2, text.x, text.y)
                                       : Rectf(x0, y0 + (h - text.y) / 2, text.x, text.y);
        break;
    case kGUIImageAbove:
        // The centred image starts on a whole unit, while the text may start on a half.
        if (image.x > 0)
            out.imageRect = Rectf(std::floor(x0 + (w - image.x) / 2 + 0.5f), y0, image.x, image.y);
        if (text.x > 0)
            out.textRect = Rectf(x0 + (w - text.x) / 2, y0 + image.y, text.x, text.y);
        break;
    case kGUIImageOnly:
        if (image.x > 0)
            out.imageRect = Rectf(std::floor(x0 + (w - image.x) / 2 + 0.5f), y0, image.x, image.y);
        break;
    case kGUITextOnly:
        if (text.x > 0)
            out.textRect = Rectf(x0, y0, text.x, text.y);
        break;
    default:
        break;
    }
    // Can be larger than r; DrawGUIStyle compares the two to decide whether to clip.
    out.contentSize = Vector2f(w, h);
    return out;
}

GUIStyleDrawHooks SetGUIStyleDrawHooks(const GUIStyleDrawHooks& hooks)
{
    // Handed back so that a caller can restore the earlier hooks.
    GUIStyleDrawHooks previous = s_DrawHooks;
    s_DrawHooks = hooks;
    return previous;
}

void DrawGUIStyle(const GUIStyle& style, GUIDisplayState& state, const Rectf& position, const NativeGUIContent& content,
                  bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Rectf rect = position;
    // A fixed size of 0 means not fixed. Both are applied before the alignment, so the final edges
    // are the ones rounded.
    if (style.fixedWidth != 0.0f)
        rect.width = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        rect.height = style.fixedHeight;
    rect = AlignRectToDevice(rect);
    const bool enabled = state.enabled != 0;
    const int32_t selected = SelectGUIStyleState(style, enabled, state.guiFlags->hoverEnabled != 0, isHover, isActive,
                                                 on, hasKeyboardFocus, &StateHasTexture);
    const GUIStyleState& drawn = style.states[selected];
    const Rectf visible = state.clipStack.GetVisibleRect();
    const bool device = IsGfxDevicePresent();
    // An earlier draw may have left another rectangle in the matrix. Without a device the hooks
    // below still run.
    if (device)
        SetGUIClipTextureMatrix(GetGfxDevice(), visible);

    if (Texture* background = ResolveTexture(drawn.background))
    {
        ColorRGBA tint = Multiply(state.color, state.backgroundColor);
        if (!enabled)
            tint.a *= 0.5f;
        const RectOffset& o = style.GetOverflow();
        // Overflow enlarges the background alone: x 10 and width 100 with 4 on each side draw from
        // 6 with width 108, while the content is still laid out in rect.
        const Rectf drawRect(rect.x - o.left, rect.y - o.top, rect.width + o.left + o.right,
                             rect.height + o.top + o.bottom);
        if (s_DrawHooks.drawTexture != nullptr)
            s_DrawHooks.drawTexture(drawRect, background, style.GetBorder(), tint, GetGUITextureClipMaterial());
    }

    ColorRGBA contentTint = Multiply(state.color, state.contentColor);
    // Computed before the halving below; taken afterwards, the text's alpha would be halved twice,
    // to 0.25 instead of 0.5.
    ColorRGBA textTint = Multiply(drawn.textColor, contentTint);
    if (!enabled)
    {
        contentTint.a *= 0.5f;
        textTint.a *= 0.5f;
    }
    const Rectf contentRect = Shrink(rect, style.GetPadding());
    CachedTextMesh* generator = nullptr;
    // Stays zero when there is no text or no generator, and CalcGUIContentRects then leaves the
    // text rectangle empty.
    Vector2f textSize;
    if (style.imagePosition != kGUIImageOnly && !content.text.empty())
    {
        generator = GetStyleTextGenerator(style, state, contentRect, content, textTint);
        if (generator != nullptr)
            textSize = generator->GetBounds().GetSize();
    }
    Texture* image = style.imagePosition != kGUITextOnly ? ResolveTexture(content.image) : nullptr;
    const Vector2f imageSize =
        image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
    GUIContentRects rects = CalcGUIContentRects(contentRect, imageSize, textSize, style.imagePosition, style.alignment,
                                                style.contentOffset);
    // Alignment and content offset can leave the image between pixels, so it is rounded once more.
    rects.imageRect = AlignRectToDevice(rects.imageRect);

    bool clipped = false;
    // Content that fits is drawn under the full visible rectangle, which saves changing the matrix
    // twice.
    if (style.textClipping == 1 &&
        (rects.contentSize.x > contentRect.width || rects.contentSize.y > contentRect.height))
    {
        Rectf moved = contentRect;
        moved.x += style.contentOffset.x + style.clipOffset.x;
        moved.y += style.contentOffset.y + style.clipOffset.y;
        // Intersecting with the visible rectangle keeps the narrower clip from reaching outside
        // the pass's own.
        const Rectf clip = Intersect(moved, visible);
        // Nothing of the content would show. The matrix still holds the visible rectangle here, so
        // there is nothing to restore.
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        if (device)
            SetGUIClipTextureMatrix(GetGfxDevice(), clip);
        clipped = true;
    }
    if (generator != nullptr && rects.textRect.width != 0.0f && s_DrawHooks.drawText != nullptr)
        s_DrawHooks.drawText(*generator, rects.textRect, GetGUIStyleFont(style), textTint);
    // Drawn after the text, so the image covers it where they overlap; the default RectOffset
    // passes no border of the style.
    if (image != nullptr && rects.imageRect.width != 0.0f && s_DrawHooks.drawTexture != nullptr)
        s_DrawHooks.drawTexture(rects.imageRect, image, RectOffset(), contentTint, GetGUITextureClipMaterial());
    // Without this, later draws that don't set the matrix themselves would be cut to this
    // content's clip.
    if (clipped && device)
        SetGUIClipTextureMatrix(GetGfxDevice(), visible);
}

void DoGUILabel(GUIDisplayState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style)
{
    // Other events, layout included, neither draw the label nor touch the tooltip.
    if (state.GetEvent().type != kGUIEventRepaint)
        return;
    // With all four flags false the selection ends at the normal state.
    DrawGUIStyle(style, state, position, content, false, false, false, false);
    const Vector2f& mouse = state.GetEvent().mousePosition;
    // The mouse is already in clip coordinates, like both rectangles. The second test leaves out
    // parts of the label that are clipped away. Where labels overlap, the last one drawn with a
    // tooltip wins, and EndContainer clears it.
    if (!content.tooltip.empty() && position.Contains(mouse) && state.clipStack.GetVisibleRect().Contains(mouse))
        state.mouseTooltip = content.tooltip;
}
