// Formatting helpers. The placeholder formatter measures first so that it writes
// the result in one allocation.
#include "Runtime/Core/Strings/StringFormat.h"

#include <cstdio>
#include <cstring>

// Builds text in two ways: printf formats and numbered placeholders such as "{0}". The printf
// functions that return strings go through VFormatStringWithLabel, which formats on the stack and
// copies the result under the given label; the ToBuffer ones write straight into the caller's
// memory. The placeholder functions gather C strings and run ExpandPlaceholders twice, first to
// count, then to write. Both passes must see the same format and arguments, because the second
// fills exactly the length the first returned.
static const size_t kFormatBufferSize = 10240;
// A placeholder index is a single digit, so 9 is the highest.
static const int kMaxPlaceholderArgs = 10;

core::string VFormatStringWithLabel(MemoryLabel label, const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        written = 0;
    // vsnprintf returns the uncut length; a result of 10240 or more means only 10239 characters
    // were stored.
    size_t length = size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1;
    return core::string(buffer, length, label);
}

core::string VFormatString(const char* format, va_list args)
{
    return VFormatStringWithLabel(kMemString, format, args);
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormatStringWithLabel(kMemString, format, args);
    va_end(args);
    return result;
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

// One pass over the format; with out null it only counts.
static size_t ExpandPlaceholders(const char* format, const char* const* args, const size_t* lengths, int argCount,
                                 char* out)
{
    size_t n = 0;
    const char* p = format;
    while (*p)
    {
        char c = *p;
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}".
        if (c == '{' && p[1] == '{')
        {
            if (out)
                out[n] = '{';
            ++n;
            p += 2;
            continue;
        }
        if (c == '}' && p[1] == '}')
        {
            if (out)
                out[n] = '}';
            ++n;
            p += 2;
            continue;
        }
        if (c != '{')
        {
            if (out)
                out[n] = c;
            ++n;
            ++p;
            continue;
        }

        const char* close = strchr(p + 1, '}');
        // An opening brace that is never closed ends the output there.
        if (close == nullptr)
            break;
        char digit = p[1];
        // Only the character right after the brace counts, so "{1:x}" also selects argument 1. A
        // group that starts with anything else, such as "{name}", writes nothing.
        if (digit >= '0' && digit <= '9')
        {
            int index = digit - '0';
            if (index < argCount)
            {
                if (out)
                    memcpy(out + n, args[index], lengths[index]);
                n += lengths[index];
            }
            else
            {
                // An index without an argument is copied as it stands: "{3}" stays "{3}" when two
                // are given.
                size_t span = size_t(close - p) + 1;
                if (out)
                    memcpy(out + n, p, span);
                n += span;
            }
        }
        p = close + 1;
    }
    return n;
}

core::string FormatWithPlaceholdersArray(const char* format, const char* const* args, int argCount)
{
    if (argCount > kMaxPlaceholderArgs)
        argCount = kMaxPlaceholderArgs;
    // Without arguments the format is copied unexpanded, so "{{" stays doubled.
    if (argCount <= 0)
        return core::string(format);

    size_t lengths[kMaxPlaceholderArgs];
    for (int i = 0; i < argCount; ++i)
        lengths[i] = strlen(args[i]);

    size_t length = ExpandPlaceholders(format, args, lengths, argCount, nullptr);
    core::string result;
    result.resize(length);
    ExpandPlaceholders(format, args, lengths, argCount, result.begin());
    return result;
}

core::string FormatWithPlaceholders(const char* format, ...)
{
    const char* args[kMaxPlaceholderArgs];
    int count = 0;
    va_list list;
    va_start(list, format);
    // A null pointer ends the list, so a caller passing fewer than ten arguments must add one.
    while (count < kMaxPlaceholderArgs)
    {
        const char* arg = va_arg(list, const char*);
        if (arg == nullptr)
            break;
        args[count++] = arg;
    }
    va_end(list);
    return FormatWithPlaceholdersArray(format, args, count);
}

// The byte count is a short scratch text, so it is formatted on the stack and labelled TempAlloc
// here rather than through the scratch formatter, which is built on this file.
core::string FormatBytes(int64_t count)
{
    char buffer[64];
    // Each larger unit starts at half its size: 512 prints "0.5 KB" and 524288 prints "0.5 MB".
    // The MB and GB branches first drop the remainder by integer division.
    if (count < 0)
        FormatToBuffer(buffer, sizeof(buffer), "Unknown");
    else if (count <= 511)
        FormatToBuffer(buffer, sizeof(buffer), "%lld B", (long long)count);
    else if (count < 524288)
        FormatToBuffer(buffer, sizeof(buffer), "%01.1f KB", double(count) / 1024.0);
    else if (count <= 536870911)
        FormatToBuffer(buffer, sizeof(buffer), "%01.1f MB", double(count / 1024) / 1024.0);
    else
        FormatToBuffer(buffer, sizeof(buffer), "%01.2f GB", double(count / 1048576) / 1024.0);
    return core::string(buffer, kMemTempAlloc);
}
