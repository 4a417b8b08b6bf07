#pragma once
// Where the first scene's canvas children sit, in one place: centres from the canvas's middle and
// sizes, in canvas units. The canvas scales with the screen from 640 x 360, width and height matched
// equally, so a 160 x 90 screen shows 640 x 360 units (4 a pixel) and a 64 x 64 screen 480 x 480
// (7.5 a pixel). Every child keeps inside the 480 x 360 units both show: the clipped checker and the
// button on the left, the panel under the label in the middle (between the scene's pentagon and its
// square, above the disc's rest), and on the right the toggle and its badge, the slider, the icons,
// the fill right of the square and, below it, the list. On the 64 x 64 screen the left side keeps
// clear of the scene's beacon and, with the middle, above the ground (y -97), clear of the scene's
// row of sprites and its white label. The top band between the rope and the toggle (x -112 to 136,
// y 142 to 178) is the controls showcase's field and dropdown, which the game's script places at
// its start (Game/Demo/ControlsShowcase.cpp).
#include "Runtime/Core/Math/Vector2.h"

namespace DemoAuthoring::CanvasLayout
{
// The clip shows the middle 75 of its image's 120 units (8 x 8 checker squares of 15).
inline constexpr Vector2f kClipCentre{-180.0f, 105.0f}, kClipSize{75.0f, 120.0f}, kImageSize{120.0f, 120.0f};

// The label's text lies on the panel; the button's click rewrites it.
inline constexpr Vector2f kPanelCentre{0.0f, 10.0f}, kPanelSize{96.0f, 48.0f};
inline constexpr Vector2f kLabelCentre = kPanelCentre, kLabelSize = kPanelSize;
inline constexpr int kLabelFontSize = 24;
// The label's shadow, down and right by a little less than a 64 x 64 screen's pixel.
inline constexpr Vector2f kLabelShadowDistance{6.0f, -6.0f};

inline constexpr Vector2f kButtonCentre{-202.5f, -50.0f}, kButtonSize{75.0f, 40.0f};
inline constexpr int kButtonFontSize = 24;

inline constexpr Vector2f kToggleCentre{160.0f, 150.0f}, kToggleSize{44.0f, 44.0f};
inline constexpr Vector2f kBadgeCentre{218.0f, 150.0f}, kBadgeSize{32.0f, 32.0f};

// The knob's slide area is narrower than the slider by the knob's width.
inline constexpr Vector2f kSliderCentre{180.0f, 100.0f}, kSliderSize{120.0f, 24.0f};
inline constexpr Vector2f kSlideAreaSize{96.0f, 24.0f}, kHandleSize{24.0f, 0.0f};

// Three icons in the middle of their row, a spacing apart.
inline constexpr Vector2f kIconsCentre{180.0f, 55.0f}, kIconsSize{120.0f, 30.0f}, kIconSize{26.0f, 26.0f};
inline constexpr float kIconSpacing = 8.0f;

inline constexpr Vector2f kFillCentre{218.0f, -30.0f}, kFillSize{40.0f, 40.0f};

// Four of the eight rows show at a time.
inline constexpr Vector2f kListCentre{195.0f, -130.0f}, kListSize{90.0f, 100.0f};
inline constexpr float kRowHeight = 25.0f, kBarWidth = 14.0f;
inline constexpr int kRowFontSize = 18;
} // namespace DemoAuthoring::CanvasLayout
