#pragma once
// Table-driven float -> half conversion for vertex and texture format
// converters: round to nearest, ties away from zero; NaN stays NaN.
#include <cstdint>
#include <cstring>

// One entry per biased float exponent: bits 0-15 the half pattern shifted left by
// one (the low bit rounds), bits 16-23 the right shift for the 23-bit mantissa.
struct FloatToHalfTable
{
    uint32_t entries[256];
};
extern FloatToHalfTable g_FloatToHalfTable;

// Fills the table. It is already filled at compile time; start-up rebuilds it
// for the record and tests use it to check the compile-time copy.
void BuildFloatToHalfTable();
void BuildFloatToHalfTable(uint32_t* table);

inline uint16_t FloatToHalf(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof(b));
    uint32_t t = g_FloatToHalfTable.entries[(b >> 23) & 0xFF];
    uint32_t v = t | ((b & 0x7FFFFF) >> (t >> 16));
    bool isNaN = (b & 0x7F800000) == 0x7F800000 && (b & 0x7FFFFF) != 0;
    uint32_t magnitude = isNaN ? (((v >> 1) & 0x7FFF) | 0x100) : (((v & 0xFFFF) + 1) >> 1);
    return uint16_t(magnitude | ((b >> 16) & 0x8000));
}

// Exact widening, for checks and readers of half data.
float HalfToFloat(uint16_t h);
