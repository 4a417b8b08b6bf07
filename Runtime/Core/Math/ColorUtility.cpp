// Colour string parsing, colour temperature conversion and the sRGB curves.
#include "Runtime/Core/Math/ColorUtility.h"

#include <cmath>

namespace
{
// Names must be written in lower case, because EqualsIgnoreCase folds only the caller's text.
// There is no alpha here; ParseHtmlColor supplies 255.
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},           {"cyan", 0, 255, 255},    {"blue", 0, 0, 255},       {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},     {"white", 255, 255, 255}, {"silver", 192, 192, 192}, {"black", 0, 0, 0},
    {"orange", 255, 165, 0},      {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},     {"green", 0, 128, 0},
    {"olive", 128, 128, 0},       {"navy", 0, 0, 128},      {"teal", 0, 128, 128},     {"aqua", 0, 255, 255},
    {"magenta", 255, 0, 255},     {"grey", 128, 128, 128},
};
} // namespace

static char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The text is bounded by length and needs no terminator, while name must have one. "re" against
// "red" runs out of text with name[2] still 'd' and fails; "reds" fails on the terminator at index
// 3.
static bool EqualsIgnoreCase(const char* text, size_t length, const char* name)
{
    size_t i = 0;
    for (; i < length; ++i)
        if (name[i] == '\0' || ToLowerAscii(text[i]) != name[i])
            return false;
    return name[i] == '\0';
}

static int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHtmlColor(const char* text, size_t length, PackedColorRGBA& out)
{
    // Written before any check, so each failing return below leaves opaque white.
    out = PackedColorRGBA(255, 255, 255, 255);
    if (text == nullptr || length == 0)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoreCase(text, length, named.name))
            {
                out = PackedColorRGBA(named.r, named.g, named.b, 255);
                return true;
            }
        }
        return false;
    }

    if (length > 9)
        return false;
    // All digits are checked first, so the -1 of HexDigitValue never reaches the byte arithmetic.
    for (size_t i = 1; i < length; ++i)
        if (HexDigitValue(text[i]) < 0)
            return false;

    // Short forms write every digit twice ("#f08" is "#ff0088").
    char expanded[9];
    const char* digits = text + 1;
    size_t digitCount = length - 1;
    // Three or four digits become six or eight, which fit in expanded. No terminator is added,
    // since digitCount bounds the reading.
    if (length == 4 || length == 5)
    {
        for (size_t i = 0; i < digitCount; ++i)
            expanded[2 * i] = expanded[2 * i + 1] = text[1 + i];
        digits = expanded;
        digitCount *= 2;
    }
    else if (length != 7 && length != 9)
        return false;

    // Alpha starts at 255 and is replaced only when a fourth digit pair exists. "#ff8000" gives
    // 255, 128, 0, 255.
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < digitCount / 2; ++i)
        bytes[i] = uint8_t(HexDigitValue(digits[2 * i]) * 16 + HexDigitValue(digits[2 * i + 1]));
    out = PackedColorRGBA(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool ParseHtmlColor(const core::string& text, PackedColorRGBA& out)
{
    return ParseHtmlColor(text.c_str(), text.size(), out);
}

static float ClampPositive01(float v)
{
    return v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f);
}

// For example, 6500 K gives t = 6.5, red 1, green about 0.943 and blue about 0.983.
ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin)
{
    // Rational fits in thousands of kelvin; the two halves meet at 6570 K.
    const float t = kelvin < 1000.0f ? 1.0f : (kelvin < 40000.0f ? kelvin : 40000.0f) / 1000.0f;
    const float tt = t * t;

    float red, green, blue;
    if (t < 6.57f)
    {
        red = 1.0f;
        green = ClampPositive01((111.543f * tt + 414.271f * t - 399.809f) / (84.7356f * tt + 164.143f * t + 2779.24f));
    }
    else
    {
        // The denominators of these two fits reach zero near t = 3.53 and t = 2.72, so they are
        // usable only in this upper branch.
        red = ClampPositive01((0.000633715f * tt + 0.216422f * t + 1.35651f) / (0.918711f * t - 3.24223f));
        green = ClampPositive01((0.689955f * tt + 734.616f * t + 1370.38f) / (1699.87f * t - 4625.69f));
    }
    // The blue numerator is negative around t = 1.4, where the clamp turns it into 0.
    if (t <= 6.57f)
        blue = ClampPositive01((183.62f * tt - 523.53f * t + 348.963f) / (78.8614f * tt - 214.52f * t + 2848.82f));
    else
        blue = 1.0f;
    return ColorRGBA(red, green, blue, 1.0f);
}

float GammaToLinearSpaceForDecode(float v)
{
    // The linear segment also takes negative input, which stays negative; LinearToGammaSpace
    // instead returns 0 for it.
    if (v <= 0.04045f)
        return v / 12.92f;
    // An input of 0.5 decodes to about 0.214.
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

float LinearToGammaSpace(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    // The segment ends at about 0.04045, the threshold used by the decoding side.
    if (v <= 0.0031308f)
        return 12.92f * v;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 0.45454547f);
}
