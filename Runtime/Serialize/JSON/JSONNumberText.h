#pragma once
// Conversions between JSON scalars and engine numbers that both JSON visitors
// share: the lenient integer parse, the text forms of non-finite doubles, and
// the 16-digit hexadecimal form of 64-bit values.
#include <cstdint>

// Optional leading white space and sign, then decimal digits; no digits give 0.
// Saturates at the int64 range.
int64_t ParseJSONDecimalInteger(const char* text);
// Truncation toward zero; negative and NaN give 0, beyond the range 4294967295.
uint32_t JSONDoubleToUInt32(double value);

// "NaN", "Infinity", "-Infinity": JSON has no such numbers, so they travel as strings.
const char* JSONNonFiniteText(double value);
// True when text is one of the strings above (or "Inf"/"-Inf"); value receives it.
bool ParseJSONNonFiniteText(const char* text, double& value);

// Exactly 16 hexadecimal digits, two per byte, first byte first in memory.
bool ParseJSONHex64(const char* text, uint64_t length, void* bytes8);
void FormatJSONHex64(const void* bytes8, char output[17]);
