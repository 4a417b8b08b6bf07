// Counting and logging of broken Metal usage rules.
#include "StandIns/Metal/MTLRules.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Guards the count and the last text together, so both are updated as one step.
std::mutex gViolationMutex;
size_t gViolationCount = 0;
std::string gLastViolation;
} // namespace

void MTLReportViolation(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    {
        // The inner scope releases the lock before ErrorString() runs, so a log handler that asks
        // for the violation count does not deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(gViolationMutex);
        ++gViolationCount;
        gLastViolation = text;
    }
    const std::string message = std::string("Metal usage rule broken: ") + text;
    ErrorString(message.c_str());
}

size_t MTLGetViolationCount()
{
    std::lock_guard<std::mutex> lock(gViolationMutex);
    return gViolationCount;
}

std::string MTLGetLastViolation()
{
    std::lock_guard<std::mutex> lock(gViolationMutex);
    // Copied while the lock is held; a reference could change under the caller.
    return gLastViolation;
}

void MTLResetViolations()
{
    std::lock_guard<std::mutex> lock(gViolationMutex);
    gViolationCount = 0;
    gLastViolation.clear();
}

bool MTLCheckIndirectArguments(size_t bufferLength, size_t offset, size_t size, const char* call)
{
    if (offset % 4 != 0)
    {
        MTLReportViolation("%s: indirect buffer offset %zu is not a multiple of 4", call, offset);
        return false;
    }
    // Testing the offset first keeps the subtraction from wrapping. For 16 bytes at offset 8, a
    // size of 12 exceeds the 8 left and is refused.
    if (offset > bufferLength || size > bufferLength - offset)
    {
        MTLReportViolation("%s: %zu argument bytes at %zu outside a buffer of %zu", call, size, offset, bufferLength);
        return false;
    }
    return true;
}
