#pragma once
// printf-style and "{0}"-style formatting into engine strings, and the
// human-readable byte count used in memory reports.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// Formats through a 10240-byte stack buffer: output beyond 10239 characters is cut.
core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string VFormatString(const char* format, va_list args);
// The same, with the result under the given label.
core::string VFormatStringWithLabel(MemoryLabel label, const char* format, va_list args);

int FormatToBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args);

// Replaces "{d}" with the d-th text argument; the argument list ends with a null
// pointer and holds at most 10 texts. "{{" and "}}" stand for "{" and "}".
core::string FormatWithPlaceholders(const char* format, ...);
core::string FormatWithPlaceholdersArray(const char* format, const char* const* args, int argCount);

// "511 B", "0.5 KB", "1.0 MB", "1.00 GB"; "Unknown" below zero. Label TempAlloc.
core::string FormatBytes(int64_t count);
