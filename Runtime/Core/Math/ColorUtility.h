#pragma once
// Colour conversions shared by text, lights and renderers: named and hex colour
// strings (rich text), the colour of a black body at a given temperature and the
// sRGB transfer curves.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/CoreString.h"

// Accepts one of the named colours (any letter case) or "#RGB", "#RGBA", "#RRGGBB",
// "#RRGGBBAA". On failure the result is opaque white and false is returned.
bool ParseHtmlColor(const core::string& text, PackedColorRGBA& out);
bool ParseHtmlColor(const char* text, size_t length, PackedColorRGBA& out);

// Black-body colour for a temperature in kelvin (alpha 1); temperatures are taken
// within [1000, 40000].
ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin);

// sRGB to linear for one channel; values above 1 use a plain 2.2 power.
float GammaToLinearSpaceForDecode(float value);
// Its inverse: linear to sRGB, values above 1 by a plain 1/2.2 power.
float LinearToGammaSpace(float value);
