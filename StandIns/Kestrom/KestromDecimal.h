#pragma once
// System.Decimal: a 96-bit integer with a power-of-ten scale (0 to 28) and a sign, laid out as the
// class library's flags, hi, lo, mid. A float converts through its 7 significant decimal digits and
// a double through its 15, as the class library converts them, so 0.1f becomes 0.1 exactly and
// back to the double nearest 0.1.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromCorlibClasses;
struct KestromImage;

struct KestromDecimal
{
    // Bits 16 to 23 the scale, bit 31 the sign.
    int32_t flags;
    uint32_t hi;
    uint32_t lo;
    uint32_t mid;
};
static_assert(sizeof(KestromDecimal) == 16, "the class library's decimal");

KestromClass* KestromDecimalClass();
// NaN, infinities and magnitudes of 2^96 or more raise OverflowException; magnitudes below 1e-28
// become zero.
KestromDecimal KestromDecimalFromSingle(float value);
KestromDecimal KestromDecimalFromDouble(double value);
// The double nearest the decimal's value.
double KestromDecimalToDouble(KestromDecimal value);

void KestromDefineDecimalClasses(KestromImage* image, KestromCorlibClasses* corlib);
