#pragma once
// Lower-case hexadecimal encoding of byte ranges.
#include <cstddef>
#include <cstdint>

// Two lower-case digits per byte, high nibble first; no terminator is written.
void BytesToHexString(const void* bytes, size_t count, char* output);
// Reads 2 * count characters. Digits and letters are taken without validation
// (letters count from 10 upward, as in base 36).
void HexStringToBytes(const char* text, size_t count, void* output);
