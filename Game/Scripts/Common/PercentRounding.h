#pragma once
// Percentages in steps of five: a value rounds down to a multiple of 5 unless it is 4 above one.
#include <cstdint>

struct PercentRounding
{
    static int32_t RoundToFive(float x);
};
