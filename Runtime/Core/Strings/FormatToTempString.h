#pragma once
// printf-style formatting into a scratch engine string (label TempAlloc); output
// beyond 10239 characters is cut.
#include "Runtime/Core/Strings/CoreString.h"

core::string FormatToTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
