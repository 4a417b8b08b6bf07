// Interim console-only log until the full dispatcher lands.
#include "Runtime/Core/Log/LogMessage.h"
#include <cstdio>

void LogMessage(const char* message, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, void*)
{
    printf("%s\n", message);
}
void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}
