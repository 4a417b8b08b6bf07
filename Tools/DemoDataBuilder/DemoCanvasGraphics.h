#pragma once
// The first scene's canvas graphics in the UI sprites: "Panel", a nine-patch of the panel sprite;
// "Fill", the knob filled radially to 0.6; "Label", the text "UI ★" with a shadow. They sit in the
// free band at the bottom of the screen, in colours that no white-pixel probe of the scene's label
// mistakes for its own. Stored fields need a StoredFieldSession.
#include "Runtime/Core/Math/Vector2.h"

namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;
struct UISprites;

// The canvas's scaler scales from 640 x 360, width and height matched equally: on the 64 x 64 screen
// the tests run on that is 64 / sqrt(640 x 360) = 2/15, so one screen pixel is 7.5 of the canvas's
// units. Children are placed by the screen pixels they cover there.
inline Vector2f ScreenPixels(float x, float y)
{
    const float kCanvasUnitsPerPixel = 7.5f;
    return Vector2f(x * kCanvasUnitsPerPixel, y * kCanvasUnitsPerPixel);
}

// Each joins the canvas as its next child (drawn over the ones before it).
void AddCanvasPanel(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
void AddCanvasFill(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
void AddCanvasLabel(DemoFile& file, UI::RectTransform& canvasRect);
} // namespace DemoAuthoring
