// Fixed printf formats keep the text form identical on every platform.
#include "Runtime/Core/Strings/NumberConversion.h"

#include <cstdio>
#include <cstdlib>

// Converts numbers to engine strings and C text back to numbers. Each formatter prints into a
// stack buffer and passes snprintf's result to FromBuffer, which copies that many characters and
// turns a failed (negative) result into an empty string. The count must therefore stay within what
// the buffer holds. Integer parsing is left to the C library, while the float reader scans the
// digits itself.
static core::string FromBuffer(const char* buffer, int written)
{
    return core::string(buffer, written > 0 ? size_t(written) : size_t(0), kMemString);
}

core::string IntToString(int32_t value)
{
    char buffer[255];
    return FromBuffer(buffer, snprintf(buffer, sizeof(buffer), "%i", value));
}

core::string UIntToString(uint32_t value)
{
    char buffer[255];
    return FromBuffer(buffer, snprintf(buffer, sizeof(buffer), "%u", value));
}

core::string Int64ToString(int64_t value)
{
    char buffer[255];
    return FromBuffer(buffer, snprintf(buffer, sizeof(buffer), "%lli", (long long)value));
}

core::string UInt64ToString(uint64_t value)
{
    char buffer[255];
    return FromBuffer(buffer, snprintf(buffer, sizeof(buffer), "%llu", (unsigned long long)value));
}

core::string DoubleToString(double value)
{
    // "%f" of a large double needs more than 255 characters: the text is cut
    // there, as snprintf does, rather than overrunning.
    char buffer[255];
    int written = snprintf(buffer, sizeof(buffer), "%f", value);
    // snprintf returns the length the full text would have had, so a 300-character result is
    // lowered to the 254 characters really stored.
    if (written >= int(sizeof(buffer)))
        written = int(sizeof(buffer)) - 1;
    return FromBuffer(buffer, written);
}

long StringToLong(const char* text)
{
    return atol(text);
}

uint64_t StringToUInt64(const char* text)
{
    return strtoull(text, nullptr, 10);
}

float SimpleStringToFloat(const char* text, int* outUsed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + double(*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        // The weight is the place value of the next digit: "2.75" adds 7 * 0.1, then 5 * 0.01.
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += double(*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    // Text without digits yields zero: "abc" consumes 0 characters, "-" consumes 1.
    if (outUsed)
        *outUsed = int(p - text);
    return float(sign * value);
}
