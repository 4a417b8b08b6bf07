// Texture format to Metal pixel format tables.
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

// Fixed tables that map texture formats to Metal pixel format numbers and answer questions about
// those numbers. The functions keep no state, and each has a fallback for numbers it does not
// list. Where the returned upload format differs from the one asked for, the data must be
// converted first: format 2 gives pixel format 42 with data in format 13.
MetalPixelFormatChoice GetMetalPixelFormat(int f, bool sRGB)
{
    // In the switch an sRGB variant is the linear number plus one, as 70 and 71; cases without s
    // ignore the flag.
    const uint32_t s = sRGB ? 1 : 0;
    switch (f)
    {
    case 1: return {1, 1};
    case 2:
    case 13: return {42, 13};
    case 3:
    case 4:
    case 5:
    case 8: return {70 + s, 4};
    case 6:
    case 20: return {125, f};
    case 7: return {40, 7};
    case 9: return {20, 9};
    case 14: return {80 + s, 14};
    case 15: return {25, 15};
    case 16: return {65, 16};
    case 17: return {115, 17};
    case 18: return {55, 18};
    case 19: return {105, 19};
    case 21: return {240, 21};
    case 22: return {93, 22};
    case 30: return {160 + s, 30};
    case 31: return {164 + s, 31};
    case 32: return {162 + s, 32};
    case 33: return {166 + s, 33};
    case 41: return {170, 41};
    case 42: return {172, 42};
    case 43: return {174, 43};
    case 44: return {176, 44};
    case 45: return {180 + s, 45};
    case 46: return {182 + s, 46};
    case 47: return {178 + s, 47};
    case 62: return {30 + s, 62};
    case 63: return {10 + s, 63};
    default: break;
    }
    if (f >= 48 && f <= 59)
    {
        static const uint32_t kLinear[6] = {204, 206, 208, 212, 216, 218};
        static const uint32_t kSRGB[6] = {186, 188, 190, 194, 198, 200};
        // Two runs of six formats share the tables: 49 and 55 both give block 1, so 206 linear or
        // 188 sRGB.
        const int block = (f - 48) % 6;
        return {sRGB ? kSRGB[block] : kLinear[block], f};
    }
    return {0, f};
}

int GetReadbackTextureFormat(uint32_t p)
{
    switch (p)
    {
    case 70:
    case 71: return 4;
    case 115: return 17;
    case 125: return 20;
    default: return 14;
    }
}

int GetMetalFormatBlockWidth(uint32_t p)
{
    if (p == 160 || p == 161 || p == 164 || p == 165)
        return 16;
    if (p == 162 || p == 163 || p == 166 || p == 167)
        return 8;
    if (p == 170 || p == 172 || p == 174 || p == 176 || (p >= 178 && p <= 183))
        return 4;
    // ASTC: the sRGB range 186-200 and the linear range 204-218 share one layout.
    if ((p >= 186 && p <= 200) || (p >= 204 && p <= 218))
    {
        static const int kWidths[15] = {4, 5, 5, 6, 6, 0, 8, 8, 8, 10, 10, 10, 10, 12, 12};
        // Pixel formats 198 and 216 both land on entry 12, width 10. The unused number in each
        // range holds 0 and is reported as 1, so callers can divide by the result.
        const int w = kWidths[p >= 204 ? p - 204 : p - 186];
        return w != 0 ? w : 1;
    }
    return 1;
}

bool IsMetalRenderableColorFormat(uint32_t p)
{
    static const uint32_t kFormats[] = {10, 11, 20, 25,  30,  31,  40,  41,  42,  53,  55,  60,  65, 70,
                                        71, 80, 81, 90, 92, 93, 103, 105, 110, 115, 123, 125, 552, 554};
    for (uint32_t f : kFormats)
        if (f == p)
            return true;
    return false;
}

bool IsMetalBlendableColorFormat(uint32_t p)
{
    // Blendable formats are the renderable ones minus three.
    return IsMetalRenderableColorFormat(p) && p != 53 && p != 103 && p != 123;
}
