#pragma once
// The first scene's canvas graphics in the UI sprites: "Panel", a nine-patch of the panel sprite;
// "Fill", the knob filled radially to 0.6; "Label", the text "UI ★" with a shadow. They sit in the
// free band at the bottom of the screen, in colours that no white-pixel probe of the scene's label
// mistakes for its own. Stored fields need a StoredFieldSession.
#include "Runtime/Core/Math/Vector2.h"

class MonoBehaviour;
namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;
struct UISprites;

// Children are placed by the screen pixels they cover: the canvas has no scaler yet (one canvas unit
// a pixel).
inline Vector2f ScreenPixels(float x, float y)
{
    const float kCanvasUnitsPerPixel = 1.0f;
    return Vector2f(x * kCanvasUnitsPerPixel, y * kCanvasUnitsPerPixel);
}

// Each joins the canvas as its next child (drawn over the ones before it).
void AddCanvasPanel(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
// The fill and the label return their graphic (the controls' listeners write them).
MonoBehaviour* AddCanvasFill(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
MonoBehaviour* AddCanvasLabel(DemoFile& file, UI::RectTransform& canvasRect);
} // namespace DemoAuthoring
