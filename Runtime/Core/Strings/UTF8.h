#pragma once
// Conversions between UTF-8 and UTF-16. Malformed input never stops a
// conversion: each maximal ill-formed subsequence becomes one U+FFFD, so the
// output is always well-formed and never longer than the worst case below.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// The output must have room for byteCount units (one unit per input byte is the
// most any input can produce). The number of units written goes to outUnitCount.
void UTF8ToUTF16(const char* utf8, size_t byteCount, uint16_t* output, size_t* outUnitCount);

// Appends the UTF-8 form of the units to out; an unpaired surrogate becomes U+FFFD.
void UTF16ToUTF8(const uint16_t* units, size_t count, core::string& out);

const uint32_t kUnicodeReplacementCharacter = 0xFFFD;
