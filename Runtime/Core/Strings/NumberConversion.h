#pragma once
// Number <-> text conversions with the engine's fixed formats.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

core::string IntToString(int32_t value);
core::string UIntToString(uint32_t value);
core::string Int64ToString(int64_t value);
core::string UInt64ToString(uint64_t value);
core::string DoubleToString(double value);

long StringToLong(const char* text);
uint64_t StringToUInt64(const char* text);

// Sign, digits, optionally "." and digits; no exponent, no white space. The
// count of characters consumed (a trailing "." included) goes to outUsed.
float SimpleStringToFloat(const char* text, int* outUsed = nullptr);
