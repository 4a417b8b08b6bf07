#include "Managed/UI/Masks/MaskStencil.h"

namespace OrvixEngine::UI::MaskStencil
{
namespace
{
const int32_t kKeep = 0, kZero = 1, kReplace = 2;
const int32_t kEqual = 3, kAlways = 8;
const int32_t kColorAll = 15, kColorNone = 0;
const int32_t kAllBits = 255;
} // namespace

bool ForMask(int32_t depth, bool showMaskGraphic, StencilSettings& mask, StencilSettings& unmask)
{
    if (depth < 0 || depth >= kMaxDepth)
        return false;
    const int32_t colorMask = showMaskGraphic ? kColorAll : kColorNone;
    if (depth == 0)
    {
        // The outermost mask owns the buffer: it writes bit 0 everywhere it draws and clears it after.
        mask = StencilSettings{1, kReplace, kAlways, colorMask, kAllBits, kAllBits};
        unmask = StencilSettings{1, kZero, kAlways, kColorNone, kAllBits, kAllBits};
        return true;
    }
    const int32_t bit = 1 << depth;
    const int32_t below = bit - 1;
    mask = StencilSettings{bit | below, kReplace, kEqual, colorMask, below, bit | below};
    unmask = StencilSettings{below, kReplace, kEqual, kColorNone, below, bit | below};
    return true;
}

StencilSettings ForMaskedGraphic(int32_t stencilValue)
{
    // Past 30 masks the shift would overflow; every bit the device keeps is set long before.
    const int32_t bits = stencilValue >= 31 ? 0x7FFFFFFF : (1 << stencilValue) - 1;
    return StencilSettings{bits, kKeep, kEqual, kColorAll, bits, 0};
}
} // namespace OrvixEngine::UI::MaskStencil
