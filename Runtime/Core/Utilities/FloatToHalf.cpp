// The table is computed at compile time so that conversions are right even
// before start-up runs; the start-up hook only rebuilds the same values.
#include "Runtime/Core/Utilities/FloatToHalf.h"

#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"

// Packs, for each of the 256 float exponents, the base pattern and mantissa shift that FloatToHalf
// looks up, and widens halves back to floats. The compile-time table and the start-up rebuild both
// go through this one function, so they hold the same values. HalfToFloat works from the bits
// alone and needs no table.
static constexpr uint32_t FloatToHalfEntry(int e)
{
    int i = e - 127;
    uint32_t base, shift;
    if (i < -25)
    {
        base = 0;
        shift = 24;
    }
    else if (i <= -15)
    {
        // Half subnormals: the implicit leading 1 moves right as the exponent falls. For 2^-25, i
        // is -25, base is 0x400 >> 10 = 1 and shift 23 leaves no mantissa, so rounding gives 1,
        // the smallest half.
        base = 0x400u >> (-15 - i);
        shift = uint32_t(-2 - i);
    }
    else if (i <= 15)
    {
        base = uint32_t(i + 15) << 11;
        shift = 12;
    }
    else if (i <= 127)
    {
        // Too large for a half: shift 24 drops the whole mantissa, which leaves infinity, 0x7C00
        // after the final halving.
        base = 0xF800;
        shift = 24;
    }
    else
    {
        base = 0xF800;
        // Infinity and NaN share this exponent, so the upper mantissa bits are kept here.
        shift = 12;
    }
    return base | (shift << 16);
}

static constexpr FloatToHalfTable MakeFloatToHalfTable()
{
    FloatToHalfTable table{};
    for (int e = 0; e < 256; ++e)
        table.entries[e] = FloatToHalfEntry(e);
    return table;
}

constinit FloatToHalfTable g_FloatToHalfTable = MakeFloatToHalfTable();

void BuildFloatToHalfTable(uint32_t* table)
{
    for (int e = 0; e < 256; ++e)
        table[e] = FloatToHalfEntry(e);
}

void BuildFloatToHalfTable()
{
    BuildFloatToHalfTable(g_FloatToHalfTable.entries);
}

static void BuildFloatToHalfTableHook(void*)
{
    BuildFloatToHalfTable();
}

static RegisterRuntimeInitializeAndCleanup s_FloatToHalfTableRegistration(BuildFloatToHalfTableHook, nullptr, 0);

float HalfToFloat(uint16_t h)
{
    uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        magnitude = mantissa ? NAN : INFINITY;
    else
        magnitude = std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    uint32_t bits;
    memcpy(&bits, &magnitude, 4);
    // Setting the sign bit directly also preserves negative zero: 0x8000 becomes -0.0f.
    bits |= sign;
    float result;
    memcpy(&result, &bits, 4);
    return result;
}
