#pragma once
// The native record behind a managed GUIStyle: a background and text colour for each of eight
// interaction states, border, margin, padding and overflow, font, alignment, wrapping, clipping and
// image placement; and the drawing of a style (state selection, background, content layout, text).
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/CoreString.h"

struct GUIDisplayState;
class Texture;
class Material;
class CachedTextMesh;
namespace TextRendering
{
class Font;
}

struct GUIStyleState
{
    int32_t background = 0; // instance ID of a Texture2D, 0 = none
    ColorRGBA textColor = ColorRGBA(0, 0, 0, 1);
};

struct RectOffset
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

enum GUIStyleStateIndex
{
    kGUIStateNormal = 0,
    kGUIStateHover,
    kGUIStateActive,
    kGUIStateFocused,
    kGUIStateOnNormal,
    kGUIStateOnHover,
    kGUIStateOnActive,
    kGUIStateOnFocused,
    kGUIStateCount,
};

enum GUIStyleOffsetIndex
{
    kGUIOffsetBorder = 0,
    kGUIOffsetMargin,
    kGUIOffsetPadding,
    kGUIOffsetOverflow,
    kGUIOffsetCount,
};

enum GUIImagePosition
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

struct GUIStyle
{
    core::string name;
    GUIStyleState states[kGUIStateCount];
    RectOffset offsets[kGUIOffsetCount];
    int32_t font = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    int32_t imagePosition = kGUIImageLeft;
    Vector2f contentOffset;
    Vector2f clipOffset;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    const RectOffset& GetBorder() const { return offsets[kGUIOffsetBorder]; }
    const RectOffset& GetPadding() const { return offsets[kGUIOffsetPadding]; }
    const RectOffset& GetOverflow() const { return offsets[kGUIOffsetOverflow]; }
};

struct NativeGUIContent
{
    std::u16string text;
    std::u16string tooltip;
    int32_t image = 0;
};

// Which state draws: the flags of the control and whether a state has a background (a background
// reference that resolves to a texture).
typedef bool (*GUIStateHasBackground)(const GUIStyleState& state);
int32_t SelectGUIStyleState(const GUIStyle& style, bool enabled, bool hoverSwitch, bool isHover, bool isActive, bool on,
                            bool hasKeyboardFocus, GUIStateHasBackground hasBackground);

struct GUIContentRects
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f contentSize;
};
// Places image and text inside the content rectangle for the image position and alignment.
GUIContentRects CalcGUIContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize,
                                    int32_t imagePosition, int32_t alignment, const Vector2f& contentOffset);

// How a style puts pixels on the target: the GUI texture drawing (nine-part border, 8-bit tint,
// material) and the text mesh drawing. Filled by the layer that owns them; without them DrawStyle
// still makes every decision and draws nothing.
struct GUIStyleDrawHooks
{
    void (*drawTexture)(const Rectf& rect, Texture* texture, const RectOffset& border, const ColorRGBA& tint,
                        Material* material) = nullptr;
    void (*drawText)(CachedTextMesh& mesh, const Rectf& textRect, TextRendering::Font* font,
                     const ColorRGBA& tint) = nullptr;
};
GUIStyleDrawHooks SetGUIStyleDrawHooks(const GUIStyleDrawHooks& hooks);

void DrawGUIStyle(const GUIStyle& style, GUIDisplayState& state, const Rectf& position, const NativeGUIContent& content,
                  bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
// Only for a repaint: draws with all flags off, and keeps the tooltip when the mouse is over it.
void DoGUILabel(GUIDisplayState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style);

// The fonts and skin the GUI falls back on.
TextRendering::Font* GetGUIStyleFont(const GUIStyle& style);
TextRendering::Font* GetDefaultGUIFont();
void SetDefaultGUIStyleFont(int32_t fontInstanceID);
int32_t GetDefaultGUISkinInstanceID();
