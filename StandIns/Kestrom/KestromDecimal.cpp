// Conversions go through decimal digit texts: the class library rounds a binary value to a number
// of significant digits first, and the nearest double of a digit text is what strtod gives.
#include "StandIns/Kestrom/KestromDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
KestromClass* s_DecimalClass = nullptr;

const char kOverflow[] = "Value was either too large or too small for a Decimal.";

// 96-bit magnitude as three 32-bit words (low first), multiplied and added in place.
struct Magnitude
{
    uint32_t words[3] = {0, 0, 0};

    // False on overflow.
    bool MultiplyAdd(uint32_t factor, uint32_t addend)
    {
        uint64_t carry = addend;
        for (uint32_t& word : words)
        {
            const uint64_t product = uint64_t(word) * factor + carry;
            word = uint32_t(product);
            carry = product >> 32;
        }
        return carry == 0;
    }
    uint32_t DivideBy10()
    {
        uint64_t remainder = 0;
        for (int i = 2; i >= 0; --i)
        {
            const uint64_t value = (remainder << 32) | words[i];
            words[i] = uint32_t(value / 10);
            remainder = value % 10;
        }
        return uint32_t(remainder);
    }
    bool IsZero() const { return words[0] == 0 && words[1] == 0 && words[2] == 0; }
};

// value rounded to the given significant digits.
KestromDecimal FromBinary(double value, int digits)
{
    if (!std::isfinite(value))
        KestromThrowCorlib("OverflowException", kOverflow);
    KestromDecimal result = {0, 0, 0, 0};
    if (value == 0.0 || std::fabs(value) < 1e-28)
        return result;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
    // "d.ddddde[+-]xx": the mantissa's digits, then the exponent of the first.
    std::string mantissa;
    const char* at = text;
    for (; *at != 'e'; ++at)
        if (*at != '.')
            mantissa += *at;
    int exponent = std::atoi(at + 1) - (int(mantissa.size()) - 1);
    while (mantissa.size() > 1 && mantissa.back() == '0')
    {
        mantissa.pop_back();
        ++exponent;
    }
    Magnitude magnitude;
    for (char digit : mantissa)
        magnitude.MultiplyAdd(10, uint32_t(digit - '0'));
    for (; exponent > 0; --exponent)
        if (!magnitude.MultiplyAdd(10, 0))
            KestromThrowCorlib("OverflowException", kOverflow);
    int scale = -exponent;
    // More than 28 places: the digits beyond are rounded away.
    uint32_t dropped = 0;
    while (scale > 28)
    {
        dropped = magnitude.DivideBy10();
        --scale;
    }
    if (dropped >= 5)
        magnitude.MultiplyAdd(1, 1);
    if (magnitude.IsZero())
        return result;
    result.lo = magnitude.words[0];
    result.mid = magnitude.words[1];
    result.hi = magnitude.words[2];
    result.flags = (scale << 16) | (value < 0 ? int32_t(0x80000000u) : 0);
    return result;
}
} // namespace

KestromClass* KestromDecimalClass()
{
    return s_DecimalClass;
}

KestromDecimal KestromDecimalFromSingle(float value)
{
    return FromBinary(double(value), 7);
}

KestromDecimal KestromDecimalFromDouble(double value)
{
    return FromBinary(value, 15);
}

double KestromDecimalToDouble(KestromDecimal value)
{
    Magnitude magnitude;
    magnitude.words[0] = value.lo;
    magnitude.words[1] = value.mid;
    magnitude.words[2] = value.hi;
    std::string digits;
    while (!magnitude.IsZero())
        digits.insert(digits.begin(), char('0' + magnitude.DivideBy10()));
    if (digits.empty())
        return 0.0;
    const int scale = (value.flags >> 16) & 0xFF;
    const std::string text = (value.flags < 0 ? "-" : "") + digits + "e-" + std::to_string(scale);
    return std::strtod(text.c_str(), nullptr);
}

void KestromDefineDecimalClasses(KestromImage* image, KestromCorlibClasses* corlib)
{
    s_DecimalClass = KestromDefineClass(image, "System", "Decimal", corlib->valueType, kKestromClassValueType, 0x101);
    for (const char* name : {"flags", "hi", "lo", "mid"})
        KestromAddField(s_DecimalClass, name, &corlib->int32Class->type, 0x1);
}
