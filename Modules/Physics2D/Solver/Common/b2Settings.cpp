// Heap access and text output of the 2D solver.
#include "Modules/Physics2D/Solver/Common/b2Settings.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void* b2Alloc(int32_t size)
{
    // A negative size is a caller bug; serving one byte keeps the pointer valid and freeable.
    size_t bytes = size > 0 ? static_cast<size_t>(size) : 1;
    return AllocateMemory(bytes, 16, kMemPhysics2D, 0, "", __LINE__);
}

void b2Free(void* memory)
{
    FreeMemory(memory, kMemPhysics2D);
}

void b2Log(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    PrintConsole("%s", buffer);
}
