// Scratch formatting: the shared bounded formatter with the TempAlloc label.
#include "Runtime/Core/Strings/FormatToTempString.h"

#include <cstdarg>

#include "Runtime/Core/Strings/StringFormat.h"

core::string FormatToTempString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormatStringWithLabel(kMemTempAlloc, format, args);
    va_end(args);
    return result;
}
